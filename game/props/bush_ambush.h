#pragma once
// A bush the avatar can hide in: leaves burst where the avatar enters it and
// again where it leaves.
#include "engine/core/component.h"

namespace sv {
class Collider;
class ParticleSystem;
}  // namespace sv

namespace game {

class BushAmbush : public sv::Component {
  SV_COMPONENT(BushAmbush)

  sv::Ref<sv::ParticleSystem> enterLeaves, exitLeaves;
  sv::Ref<sv::Collider> bushCollider;  // its own, taken at creation

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;

 private:
  void Burst(sv::ParticleSystem* leaves, const sv::Collider& other);
};

}  // namespace game
