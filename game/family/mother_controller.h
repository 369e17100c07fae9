#pragma once
// The mate. She first defends herself against three family predators,
// running between her run points and facing the one she fights; once all
// three are dead she waits for the lion, follows him when he touches her,
// and lies down to sleep at the breed place. From then on she leaves it only
// for the breeding walk. One class for both worlds: `isCroc` says which.
#include <vector>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/family.h"

namespace sv {
class Animator;
class Collider;
class Image;
class NavAgent;
}  // namespace sv

namespace game {

class ArrowController;
class MotherSensor;

class MotherController : public Mate {
  SV_COMPONENT(MotherController)

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::NavAgent> agent;
  sv::Ref<sv::Object> motherContainer;
  sv::Ref<sv::Object> playerT, breedPlace, hidePlace;
  std::vector<sv::Ref<sv::Object>> runPoints;
  float remainTargetDistance = 1.f;
  float walkSpeed = 1.f, runSpeed = 3.f;
  float minDisToPlayer = 3.f, maxDisToPlayer = 8.f;
  float disToSleepPlace = 1.f;
  sv::Vec3 sleepVector{50.f, -0.29f, -1.f};
  int runIndex = 0;
  int enemyIndex = 0;
  bool startTrackingPlayer = true;
  bool fightIsStarted = false;
  bool motherSwimming = false;
  bool isCroc = false;
  sv::Ref<sv::Object> dangerTarget;
  sv::Ref<MotherSensor> motherSensor;
  sv::Ref<sv::Collider> mainCollider;
  sv::Ref<sv::Object> breedManager;
  sv::Ref<sv::Object> circleCanvas;
  sv::Ref<sv::Image> circle;
  // The guidance arrow of each world.
  sv::Ref<ArrowController> arrowController, arrowControllerCroc;

  void Awake() override;

  void StartFightAndRun();
  void SetDangerTarget(sv::Ref<sv::Object> danger);
  void CheckFamilyDangers();
  void FollowPlayer();
  sv::Sequence SleepNextToBreedPlace();
  void SetMotherNextToBreedPlace() override;
  void MotherGoToHidePlace() override;
  void MotherReachedHidePlace() override;
  sv::Sequence MotherNeedsSleep();
  void StartMotherNeedsSleep() override;
  void Swimming();
  void NotSwimming();
  sv::Object* Container() override;

 private:
  // On the breeding walk: from MotherGoToHidePlace to MotherReachedHidePlace.
  bool goingToHide_ = false;
  using Self = sv::Ref<MotherController>;
  static sv::Sequence RunAway(Self self);
  static sv::Sequence TrackPlayer(Self self);
  static sv::Sequence SleepIE(Self self);
  static sv::Sequence BackToSleepIE(Self self);
  void Trigger(const char* name);
  void ResetTrigger(const char* name);
  void SetSpeed(float speed);
  float AgentSpeed() const;
  void EnableAgent(bool on);
  void SendTo(const sv::Vec3& at);
  float DistanceTo(const sv::Object* o) const;
  void RingColour(bool nearPlayer);
  void PointArrowAtBreedPlace();
};

}  // namespace game
