#pragma once
// What a threat reaches of the lion, standing in for its interaction sensor
// and its avatar: the power a kill pays (with when it came) and the heals
// and blows the lion takes.
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "game/core/avatar.h"
#include "game/core/interaction_hub.h"

namespace game::test {

class Wallet : public InteractionHub {
  SV_COMPONENT(Wallet)
 public:
  std::vector<std::pair<int, sv::Object*>> paid;
  std::vector<float> at;
  void StopGivingPower() override {}
  void EnableSecondCollider() override {}
  void DisableSecondCollider() override {}
  void SetPayButtonForSpeed(int) override {}
  void CollectPower(int amount, sv::Ref<sv::Object> from) override {
    paid.emplace_back(amount, from.get());
    at.push_back(Time().time);
  }
};
inline void Wallet::Describe(sv::TypeBuilder<Wallet>&) {}

class Lion : public Avatar {
  SV_COMPONENT(Lion)
 public:
  int heals = 0;
  std::vector<float> lost;
  sv::Vec3 thrown{0.f};
  void StopMovement() override {}
  void StartMovement() override {}
  void ResetPlayerController() override {}
  void StartMovementWithTutorial() override {}
  sv::Sequence StartBreedingProcessIE() override { co_return; }
  void IncreaseHealth() override { ++heals; }
  void PlayerLoseHealth(float amount) override { lost.push_back(amount); }
  void ThrowClear(const sv::Vec3& impulse) override { thrown += impulse; }
  bool dead = false;
  bool isDead() const override { return dead; }
};
inline void Lion::Describe(sv::TypeBuilder<Lion>& t) { t.Inherit<Avatar>(); }

}  // namespace game::test
