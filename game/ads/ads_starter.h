#pragma once
// Starts the ad SDK once for the run: sets its key, initializes it, and has
// the rewarded placement load its first video when the SDK is up. Like the
// full-screen placements it survives scene changes, so a later scene's copy
// neither subscribes nor initializes again.
#include "engine/core/component.h"

namespace game {

class AdsStarter : public sv::Component {
  SV_COMPONENT(AdsStarter)

  static sv::Ref<AdsStarter> Instance;

  void Awake() override;
};

}  // namespace game
