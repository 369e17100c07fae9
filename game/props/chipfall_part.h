#pragma once
// A fragment of a broken object: its body goes to sleep 5 s after its last
// collision ended, so resting pieces cost the physics nothing.
#include "engine/core/component.h"

namespace sv {
class Rigidbody;
}

namespace game {

class ChipfallPart : public sv::Component {
  SV_COMPONENT(ChipfallPart)

  sv::Ref<sv::Rigidbody> rb;  // taken at creation
  static constexpr float kSleepDelay = 5.f;

  void Awake() override;
  void Start() override;
  void OnCollisionExit(sv::Collision& collision) override;

  void MakeItSleep();
};

}  // namespace game
