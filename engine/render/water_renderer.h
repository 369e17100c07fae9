#pragma once
// A lake or pond surface with moving water, at the object's height.
#include <string>

#include "engine/core/component.h"

namespace sv {

class WaterRenderer : public Component {
  SV_COMPONENT(WaterRenderer)
 public:
  std::string shape = "disc";  // "disc" or "rect"
  Vec2 size{30.f, 30.f};       // diameter (disc) or extent (rect), x and z
  Vec4 shallowColor{0.35f, 0.85f, 0.9f, 0.78f};
  Vec4 deepColor{0.1f, 0.45f, 0.75f, 0.92f};
  float waveHeight = 0.08f;
  float waveSpeed = 1.f;
  bool foam = true;  // white rim along the edge
};

}  // namespace sv
