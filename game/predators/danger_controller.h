#pragma once
// A predator (a hyena) in one of three roles set on its object: a family
// predator runs at the mate and attacks her again and again; a haven
// predator walks to the haven, steals a stored zebra meat with 25 power,
// carries it to its danger zone and eats it; a prey predator patrols a loop
// of points and fetches meat from the player's corpses its nose finds. Any
// of them turns on the lion or a defender that enters its reach, bites them
// while they stay close and in front of it, and gives up when they get
// away. Bites and re-arming come from its attack animation.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"
#include "game/core/world.h"

namespace sv {
class Animator;
class Collider;
class NavAgent;
}  // namespace sv

namespace game {

class ArrowController;
class DangerFighterController;
class GameManager;
class MotherController;
class PlayerController;
class PlayerSecondSensor;

class DangerController : public sv::Component {
  SV_COMPONENT_VARIANTS(DangerController, Twin)

  // Fixed ranges of the behaviour.
  static constexpr float kHavenReach = 2.f;      // arrival at the haven
  static constexpr float kPointReach = 2.f;      // arrival at a patrol point
  static constexpr float kCorpseReach = 1.f;     // arrival at a corpse
  static constexpr float kGiveUpDistance = 8.f;  // a victim farther than this is let go
  static constexpr int kRaidPower = 25;

  int pointIndex = 0;
  float remainTargetDistance = 1.5f;
  float walkSpeed = 1.f;
  float runSpeed = 3.f;
  float playerHealthReduction = 10.f;
  bool familyDanger = false;
  bool havenDanger = false;
  bool preyDanger = false;
  bool hasMeat = false;
  bool chasingDeadPrey = false;
  bool attacking = false;
  bool isAttackingPlayer = false;
  bool isTrackingPoints = false;
  sv::Ref<sv::Object> dangerContainer;  // body anchor: distances are measured from it
  sv::Ref<sv::Object> playerT;
  sv::Ref<sv::Object> dangerFighterT;
  sv::Ref<sv::Object> motherT;
  sv::Ref<sv::Object> haven;
  sv::Ref<sv::Object> dangerZone;
  sv::Ref<sv::Object> dangerMouth;
  std::vector<sv::Ref<sv::Object>> points;
  sv::Ref<sv::Object> meat;
  sv::Ref<sv::Object> ostrichMeat;
  sv::Ref<sv::Object> buffaloMeat;
  sv::Ref<sv::Object> preyFinder;
  sv::Ref<sv::Object> meatIns;
  sv::Ref<sv::NavAgent> agent;
  // The tutorial arrow, told of a piece stolen in the tutorial.
  sv::Ref<ArrowController> arrowController;
  sv::Ref<DangerFighterController> dangerFighterController;
  sv::Ref<sv::Collider> dangerFirstSensorCollider;
  sv::Ref<sv::Animator> animator;
  sv::Ref<GameManager> gameManager;
  sv::Ref<PlayerSecondSensor> playerSecondSensor;
  sv::WaitForSeconds oneSecondDelay{1.f};

  void Awake() override;
  void Start() override;
  std::string ValidateContent() const override;

  void AttackPlayer();
  void HitPlayer();
  void LeavePlayer();
  void AttackDangerFighter();
  void LeaveDangerFighter();
  void GoToZebraCorpse(sv::Ref<sv::Object> deadPreyT);
  void GoToOstrichCorpse(sv::Ref<sv::Object> deadPreyT);
  void GoToBuffaloCorpse(sv::Ref<sv::Object> deadPreyT);
  void RunAgain();
  void DropTheMeat();
  void MakeDangerDead();

 private:
  // Sequences of this component; they stop when it is switched off or
  // destroyed, so they may use it after every wait.
  sv::Sequence AttackFamily();
  sv::Sequence AttackHaven();
  sv::Sequence TrackPoints();
  sv::Sequence GoToZebraCorpseIE(sv::Ref<sv::Object> corpse);
  sv::Sequence GoToOstrichCorpseIE(sv::Ref<sv::Object> corpse);
  sv::Sequence GoToBuffaloCorpseIE(sv::Ref<sv::Object> corpse);
  sv::Sequence GoToCorpseIE(sv::Ref<sv::Object> corpse, const char* tag,
                            sv::Ref<sv::Object> meatTemplate);
  sv::Sequence AttackPlayerIE() { return AttackVictimIE(true); }
  sv::Sequence AttackDangerFighterIE() { return AttackVictimIE(false); }
  // The player attack (`player` true) or the defender attack.
  sv::Sequence AttackVictimIE(bool player);
  // Shrinks the carried piece away and destroys it.
  sv::Sequence EatTheMeat(sv::Ref<sv::Object> piece);
  // Walks to `target` until the body anchor (or the body, `fromAnchor`
  // false) is within `reach`; ends early when the target is gone.
  sv::Sequence WalkUntilNear(sv::Ref<sv::Object> target, float reach, bool fromAnchor);
  // Clears the patrol for a fetch, unless one is on or there is no corpse.
  bool WillFetch(const sv::Ref<sv::Object>& corpse);
  void StartPatrol();
  void GiveUp(bool raidAfter, bool reopenReach);
  // A piece of `meatTemplate` in the mouth; null without template or mouth.
  sv::Object* MeatInMouth(const sv::Object* meatTemplate);
  void Walk(const sv::Vec3& to, float speed);
  void SetSpeed(float speed);
  void SetBool(const char* name, bool value);
  void SetTrigger(const char* name);
  float AnchorDistanceTo(const sv::Object& o) const;
  bool Faces(const sv::Object& victim) const;
};

}  // namespace game
