#pragma once
// Sets a prop down on the terrain where it stands, so trees and rocks placed
// by x and z sit on the hills.
#include "engine/core/component.h"

namespace game {

class GroundSnap : public sv::Component {
  SV_COMPONENT(GroundSnap)

  float sink = 0.05f;  // how far into the ground, so nothing floats on a slope

  void Awake() override;
};

}  // namespace game
