#pragma once
// What the revive station asks of the defender: whether it is dead, and its
// revival. The station's library is linked by the defender's, so it reaches
// the defender through this base.
#include "engine/core/component.h"

namespace game {

class Defender : public sv::Component {
  SV_COMPONENT(Defender)

  bool isDead = false;

  virtual void DangerFighterBackAlive() = 0;
};

}  // namespace game
