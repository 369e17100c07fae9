#pragma once
#include "engine/math/math.h"

namespace sv {

// An axis-aligned rectangle; y grows upwards.
struct UiRect {
  Vec2 min{0.f};
  Vec2 max{0.f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

}  // namespace sv
