#pragma once
// The roaming walker of the lion world: it stands on the ground with the
// shared ground fitting, run once a frame, and is steered only by its own
// sequences: to the haven's meat hole, where it takes a piece of meat in its
// mouth, then along its way; it can turn on the lion and chase it, strike,
// and drop what it carries. Nothing in the game calls it: the scene binds it.
#include <vector>

#include "engine/time/sequence.h"
#include "game/core/ground_fitter.h"

namespace sv {
class Animator;
class SpineAnimator;
}  // namespace sv

namespace game {

class ArrowController;
class GameManager;

class EnemyController : public GroundFitter {
  SV_COMPONENT(EnemyController)

  EnemyController();

  float maxSpeed = 3.f;
  float AccelerationSpeed = 10.f;
  std::vector<sv::Ref<sv::Object>> waypoint;
  int waypointIndex = 0;
  bool hasMeat = false;
  sv::Ref<sv::Object> meat;  // template of the piece it takes
  sv::Ref<sv::Object> meatIns;
  sv::Ref<sv::Object> lionMouth;
  sv::Ref<sv::Object> playerT;
  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::SpineAnimator> spineAnimator;
  sv::Ref<GameManager> gameManager;
  // The guidance arrow, told of a piece carried off in the tutorial.
  sv::Ref<ArrowController> arrowController;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Walks to `meatHole`, takes a piece of meat, then walks `theWay`. The
  // caller runs it on this component.
  sv::Sequence GoToDefinedTarget(sv::Ref<sv::Object> meatHole,
                                 std::vector<sv::Ref<sv::Object>> theWay);
  void DropTheMeat();
  sv::Sequence Attack();
  void HitThePlayer();
  void LeavePlayer();
  // Stands still with the walk animation at rest, as at the end of a walk.
  void Halt();
  // Ends every walk, chase and snap; a snap cut short bends the spine again.
  void StopBehaviours();

 protected:
  // Left Control held on a keyboard: the test key that walks it backwards.
  bool StepsBackward() const override;

 private:
  using Self = sv::Ref<EnemyController>;
  static sv::Sequence GoToDefinedTargetIE(Self self, sv::Ref<sv::Object> meatHole,
                                          std::vector<sv::Ref<sv::Object>> theWay);
  static sv::Sequence GoToWaypointsIE(Self self);
  static sv::Sequence ChasePlayerIE(Self self);
  sv::Sequence GoToWaypoints() { return GoToWaypointsIE(Self(this)); }
  sv::Sequence ChasePlayer() { return ChasePlayerIE(Self(this)); }
  static sv::Sequence AttackIE(Self self);
  void StartAttack();
  // The steering rule of every walk: head for `at` at `speed`.
  void SteerTowards(const sv::Vec3& at, float speed);
  float DistanceTo(const sv::Object& o) const;
  void TakeMeat();
  float Magnitude() const;
  void SetMagnitude(float value);
  void Trigger(const char* name);

  sv::WaitForSeconds oneSecondDelay{1.f};
  sv::WaitForSeconds pointFiveSecondDelay{0.5f};
};

}  // namespace game
