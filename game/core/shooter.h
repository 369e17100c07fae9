#pragma once
// What a hunterman's prey sensor asks of him: his death at the player's bite.
// The prey's library is linked by the humans', so the sensor reaches him
// through this base.
#include "engine/core/component.h"

namespace game {

class Shooter : public sv::Component {
  SV_COMPONENT(Shooter)

  virtual void MakeHuntermanDead() = 0;
};

}  // namespace game
