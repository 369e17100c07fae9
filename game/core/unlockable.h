#pragma once
// What the progression manager asks of a station bought with power: its
// library links the manager's, so the manager reaches it through this base.
#include "engine/core/component.h"

namespace game {

class Unlockable : public sv::Component {
  SV_COMPONENT(Unlockable)

  // The station's price has just been paid: switch on what it unlocks and
  // store that it is bought.
  virtual void Unlock() = 0;
};

}  // namespace game
