#pragma once
// The window's size in the units pointer positions use. The renderer keeps it
// current; headless runs keep the portrait default.
#include "engine/math/math.h"

namespace sv {

struct Screen {
  int width = 720;
  int height = 1280;
  Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
};

}  // namespace sv
