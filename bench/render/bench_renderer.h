#pragma once
// The hidden phone-sized window (720 x 1280) the render benchmarks draw in.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace bench {

inline std::unique_ptr<sv::Renderer> PhoneRenderer(std::string* error, int msaa = -1) {
  sv::RenderOptions o;
  o.width = 720;
  o.height = 1280;
  o.fitToDisplay = false;
  o.hidden = true;
  o.vsync = false;
  o.msaa = msaa;
  return sv::CreateRenderer(o, error);
}

}  // namespace bench
