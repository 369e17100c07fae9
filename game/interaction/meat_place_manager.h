#pragma once
// The grow-meat place before it is built: a preview that the progression
// manager turns into the real place when the first cub is there.
#include "game/core/unlockable.h"

namespace game {

class MeatPlaceManager : public Unlockable {
  SV_COMPONENT(MeatPlaceManager)

  sv::Ref<sv::Object> unlockParticle, realModel, transModel, growMeatManager;

  void MeetPlaceGetsUnlocked();
  void Unlock() override { MeetPlaceGetsUnlocked(); }
};

}  // namespace game
