#pragma once
// The player's volumes ("PlayerAttacker") inside a zone: the avatar carries
// two, and the player is in while either is. A volume switched off inside the
// zone (the player's death) never reports its exit, so one that is off, or
// enters again without having left, has left unseen.
#include <vector>

#include "engine/core/handle.h"

namespace sv {
class Collider;
}

namespace game {

class PlayerVolumes {
 public:
  // True when this contact brings the player in (the first volume inside).
  bool Enter(sv::Collider& other);
  // True when this contact takes the player out (the last volume left).
  bool Exit(sv::Collider& other);

 private:
  void ForgetSwitchedOff();
  std::vector<sv::Ref<sv::Collider>> inside_;
};

}  // namespace game
