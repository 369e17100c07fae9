#pragma once
// A huge prey (giraffe, rhino, elephant): a single heavy animal that walks
// its route with a navigation agent, browses for five seconds at every
// "Tree" point, and fights back. A lion inside its trigger is chased; a lion
// in front of it and near is attacked, once per approach, and the attack
// animation lands the blow (HitAttacker, RhinoHitsAttacker,
// ElephantHitAttacker) that throws the lion aside and costs it health. When
// the lion leaves, or dies, the animal goes back to its route. Its damage
// trigger (a predator's) removes this component at its death. The
// crocodile world's twin is the same animal under its own name.
#include <vector>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/killer.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class NavAgent;
}  // namespace sv

namespace game {

class GameManager;

class HugePreyController : public sv::Component {
  SV_COMPONENT_VARIANTS(HugePreyController, Twin)

  static constexpr float kHitImpulse = 20.f;
  // Its blows are heavy: the camera shakes with them.
  static constexpr float kBlowShake = 0.8f;

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::NavAgent> agent;
  std::vector<sv::Ref<sv::Object>> targets;  // the route; "Tree" points are browsed
  int targetIndex = 0;
  sv::Ref<sv::Object> hugePreyContainer;  // the moving body
  float remainTargetDistance = 3.f;
  sv::Ref<sv::Object> playerT;
  float walkSpeed = 1.f;
  float runSpeed = 3.f;
  sv::Ref<GameManager> gameManager;
  sv::WaitForSeconds fiveSecondDelay{5.f};
  bool attacking = false;
  float playerHealthReductionGir = 30.f;
  float playerHealthReductionRhi = 40.f;
  float playerHealthReductionEle = 60.f;
  sv::SequenceId tracker;
  sv::SequenceId eat;
  sv::SequenceId attack;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
  std::string ValidateContent() const override;

  // The blows the attack animations land.
  void HitAttacker();
  void RhinoHitsAttacker();
  void ElephantHitAttacker();

  sv::Sequence TrackPoints();
  sv::Sequence Eat();
  sv::Sequence AttackPlayer();

 private:
  void BackToTheRoute();
  void HitPlayer(const sv::Vec3& direction, float health, Killer by);
  bool PlayerIsInReach() const;
  bool GameIsRunning() const;
  sv::Object* CurrentPoint();
  void NextPoint();
  sv::Vec3 BodyPosition() const;
  void Trigger(const char* name);
};

}  // namespace game
