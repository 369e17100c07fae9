// A predator's roles: the family attack, the haven raid, the patrol and the
// fetching of meat from corpses.
#include "game/predators/danger_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/camera/arrow_controller.h"
#include "game/interaction/player_second_sensor.h"
#include "game/predators/danger_fighter_controller.h"
#include "game/predators/predator_rules.h"
#include "game/prey/prey_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

using sv::Vec3;

void DangerController::Describe(sv::TypeBuilder<DangerController>& t, const Twin& twin) {
  SV_FIELDS(t, pointIndex, remainTargetDistance, walkSpeed, runSpeed, playerHealthReduction,
            familyDanger, havenDanger, preyDanger, hasMeat, chasingDeadPrey, attacking,
            isAttackingPlayer, isTrackingPoints, dangerContainer, playerT, dangerFighterT, motherT,
            haven, dangerZone, dangerMouth, points, meat, ostrichMeat, buffaloMeat, preyFinder,
            meatIns, agent);
  // The crocodile world has no tutorial arrow.
  if (twin.world == World::Lion) SV_FIELDS(t, arrowController);
  // The registered name depends on the world while the member stays the same, so both worlds share
  // one class. The corpse operation below works the same way.
  t.Field(TwinName(twin, "dangerFighterController").c_str(),
          &DangerController::dangerFighterController);
  SV_FIELDS(t, dangerFirstSensorCollider, animator);
  t.Field(TwinName(twin, "gameManager").c_str(), &DangerController::gameManager)
      .Field(TwinName(twin, "playerSecondSensor").c_str(), &DangerController::playerSecondSensor);
  SV_OPS(t, AttackPlayer, HitPlayer, LeavePlayer, AttackDangerFighter, LeaveDangerFighter);
  t.Op(PredatorRulesOf(twin.world).firstCorpseOp, &DangerController::GoToZebraCorpse);
  SV_OPS(t, GoToOstrichCorpse, GoToBuffaloCorpse, RunAgain, DropTheMeat, MakeDangerDead);
}

// Returns the first problem found as text, or an empty string when the content is valid. Having no
// role at all is accepted: Start then begins nothing.
std::string DangerController::ValidateContent() const {
  // Each flag counts as 0 or 1, so familyDanger with preyDanger gives 2 and is refused. Start and
  // MakeDangerDead test the roles in an else-if chain and would act on the first one only.
  if (int(familyDanger) + int(havenDanger) + int(preyDanger) > 1) {
    return "familyDanger, havenDanger, preyDanger: at most one role";
  }
  if (preyDanger && points.empty()) return "points: a prey predator needs a patrol point";
  // A predator that raids the haven after giving up on the lion carries
  // its loot there; without one it would stand on the haven for good.
  const bool raids = havenDanger || familyDanger ||
                     (preyDanger && PredatorRulesOf(WorldOf(*this)).everyRoleRaidsAfterPlayer);
  if (raids && !dangerZone) return "dangerZone: a predator that raids needs a place to eat";
  // Written as a negated comparison so that NaN, which fails every comparison, is refused as well.
  if (!(remainTargetDistance > 0.f)) return "remainTargetDistance: must be above 0";
  if (!(walkSpeed >= 0.f) || !(runSpeed >= 0.f)) return "walkSpeed, runSpeed: must be 0 or more";
  if (!(playerHealthReduction >= 0.f)) return "playerHealthReduction: must be 0 or more";
  return {};
}

void DangerController::Awake() {
  // References already set in the content are kept; only empty ones are looked up.
  if (!animator) animator = GetComponent<sv::Animator>();
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!playerSecondSensor) playerSecondSensor = scene().FindObjectOfType<PlayerSecondSensor>();
}

void DangerController::Start() {
  if (familyDanger) {
    SetBool("IsRunning", true);
    StartSequence(AttackFamily());
  } else if (havenDanger) {
    StartSequence(AttackHaven());
  } else if (preyDanger) {
    StartPatrol();
  }
}

// --- small helpers ---------------------------------------------------------

void DangerController::SetSpeed(float speed) {
  if (sv::NavAgent* a = agent.get()) a->speed = speed;
}

// The agent is enabled before it gets its destination, since an attack, a patrol or death may have
// left it in either state. The speed is set here too because arrivals stop the body with speed 0,
// which would otherwise still hold.
void DangerController::Walk(const Vec3& to, float speed) {
  sv::NavAgent* a = agent.get();
  if (!a) return;
  a->speed = speed;
  a->SetEnabled(true);
  a->SetDestination(to);
}

void DangerController::SetBool(const char* name, bool value) {
  if (sv::Animator* a = animator.get()) a->SetBool(name, value);
}

void DangerController::SetTrigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->SetTrigger(name);
}

// Measures from the body anchor, or from this object's own position when no anchor is set.
float DangerController::AnchorDistanceTo(const sv::Object& o) const {
  const sv::Object* anchor = dangerContainer.get();
  const Vec3 from = anchor ? anchor->transform.position() : transform().position();
  return sv::Distance(o.transform.position(), from);
}

// Steers only: the caller must have enabled the agent and set a speed, usually through Walk, and
// must stop the body afterwards. The caller isn't told whether the target was reached or vanished.
sv::Sequence DangerController::WalkUntilNear(sv::Ref<sv::Object> target, float reach,
                                             bool fromAnchor) {
  for (;;) {
    // Read again after each wait, because the target can be destroyed between frames.
    const sv::Object* t = target.get();
    if (!t) co_return;
    const float d = fromAnchor ? AnchorDistanceTo(*t)
                               : sv::Distance(t->transform.position(), transform().position());
    // With a reach of 2, a distance of exactly 2 counts as arrived.
    if (d <= reach) co_return;
    if (sv::NavAgent* a = agent.get()) a->SetDestination(t->transform.position());
    co_await sv::NextFrame();
  }
}

// Also records the piece in meatIns, which is how DropTheMeat finds it later. A second piece
// replaces that record.
sv::Object* DangerController::MeatInMouth(const sv::Object* meatTemplate) {
  sv::Object* mouth = dangerMouth.get();
  if (!meatTemplate || !mouth) return nullptr;
  sv::Object* piece = scene().Instantiate(*meatTemplate, mouth);
  piece->transform.SetLocalPosition(Vec3(0.f));
  piece->transform.SetLocalRotation(sv::Euler(90.f, 0.f, 0.f));
  // The copy is switched on explicitly, so the template itself may be inactive.
  piece->SetActive(true);
  meatIns = piece;
  return piece;
}

sv::Sequence DangerController::EatTheMeat(sv::Ref<sv::Object> piece) {
  while (sv::Object* p = piece.get()) {
    const Vec3 s = p->transform.localScale();
    // The shrinking below slows as the piece gets smaller and would not reach zero at normal frame
    // times, so a piece at 0.05 or less is destroyed. Only x is tested, which relies on the scale
    // being about equal on all axes.
    if (s.x <= 0.05f) {
      scene().Destroy(p);
      co_return;
    }
    // Each frame takes away the share deltaTime of what is left: at 0.02 seconds a scale of 1
    // becomes 0.98, then 0.9604, and a full-size piece lasts about 3 seconds. The clamp keeps a
    // frame longer than a second from turning the scale negative.
    p->transform.SetLocalScale(s + (Vec3(0.f) - s) * sv::Clamp01(Time().deltaTime));
    co_await sv::NextFrame();
  }
}

// --- the family attack -----------------------------------------------------

sv::Sequence DangerController::AttackFamily() {
  // Makes one approach and one attack, then ends; the repetition comes from RunAgain starting it
  // anew.
  sv::Ref<sv::Object> mate = motherT;
  if (!mate) co_return;
  Walk(mate->transform.position(), runSpeed);
  while (const sv::Object* m = mate.get()) {
    if (AnchorDistanceTo(*m) <= remainTargetDistance) break;
    if (sv::NavAgent* a = agent.get()) a->SetDestination(m->transform.position());
    co_await sv::NextFrame();
  }
  // The loop ends either within reach or because the mate is gone, and only the first may trigger
  // the attack.
  if (!mate) co_return;
  // The attack animation's end re-arms this through RunAgain.
  SetTrigger("Attack");
}

// --- the haven raid --------------------------------------------------------

sv::Sequence DangerController::AttackHaven() {
  // Walks to the haven, takes a zebra meat if one is stored, then walks to the danger zone whether
  // or not it took anything. Besides havenDanger predators, those that give up a fight come here
  // through GiveUp.
  sv::Ref<sv::Object> target = haven;
  if (!target) co_return;
  SetBool("IsWalking", true);
  Walk(target->transform.position(), walkSpeed);
  co_await StartSequence(WalkUntilNear(target, kHavenReach, true));
  SetSpeed(0.f);
  SetBool("IsWalking", false);
  co_await oneSecondDelay;
  sv::Ref<sv::Object> loot;
  PlayerSecondSensor* stock = playerSecondSensor.get();
  const PredatorRules& rules = PredatorRulesOf(WorldOf(*this));
  if (stock && stock->meatCountZebra > 0) {
    hasMeat = true;
    loot = MeatInMouth(meat.get());
    // An empty suffix leaves the copy's name alone. A piece exists only if its template did, so
    // reading meat->name is valid here.
    if (sv::Object* piece = loot.get(); piece && *rules.stolenMeatSuffix) {
      piece->name = meat->name + rules.stolenMeatSuffix;
    }
    stock->PlayerLoseMeat();
    GameManager* gm = gameManager.get();
    if (gm) gm->PlayerGivesPower(kRaidPower, true);
    ArrowController* arrow = arrowController.get();
    // The arrow is told of the piece only in a world whose rules allow the tutorial raid, while
    // the tutorial runs and a piece was really made.
    if (rules.tutorialRaid && gm && gm->tutorial && loot && arrow) arrow->meatOnGround = loot;
  }
  sv::Ref<sv::Object> zone = dangerZone;
  if (!zone) co_return;
  SetBool("IsWalking", true);
  Walk(zone->transform.position(), walkSpeed);
  co_await StartSequence(WalkUntilNear(zone, remainTargetDistance, true));
  SetSpeed(0.f);
  SetBool("IsEating", true);
  // In the tutorial it stays with the piece in its mouth for the arrow.
  if (GameManager* gm = gameManager.get(); rules.tutorialRaid && gm && gm->tutorial) co_return;
  hasMeat = false;
  // With no loot the meal is skipped and the animation flags are cleared right away.
  if (loot) co_await StartSequence(EatTheMeat(loot));
  SetBool("IsWalking", false);
  SetBool("IsEating", false);
  // Fed, a patrolling predator goes back to its rounds.
  if (preyDanger) StartPatrol();
}

// --- the patrol and the corpses --------------------------------------------

void DangerController::StartPatrol() { StartSequence(TrackPoints()); }

// Runs until isTrackingPoints is cleared, which WillFetch does, or until all sequences are
// stopped. pointIndex is a field, so a later patrol resumes at the point this one was heading for.
sv::Sequence DangerController::TrackPoints() {
  SetBool("IsWalking", true);
  SetSpeed(walkSpeed);
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(true);
  isTrackingPoints = true;
  while (isTrackingPoints && !points.empty()) {
    // The index comes from content and may not fit the list, so a value out of range starts again
    // at the first point.
    if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= points.size()) pointIndex = 0;
    if (const sv::Object* p = points[static_cast<size_t>(pointIndex)].get()) {
      if (sv::NavAgent* a = agent.get()) a->SetDestination(p->transform.position());
      if (sv::Distance(transform().position(), p->transform.position()) < kPointReach) {
        // Wraps round: with 3 points, index 2 is followed by 0. The new destination is sent on the
        // next frame.
        pointIndex = (pointIndex + 1) % static_cast<int>(points.size());
      }
    }
    co_await sv::NextFrame();
  }
}

void DangerController::GoToZebraCorpse(sv::Ref<sv::Object> deadPreyT) {
  // WillFetch looks at the reference before it is moved into the sequence, which then holds its
  // own copy across waits.
  if (WillFetch(deadPreyT)) StartSequence(GoToZebraCorpseIE(std::move(deadPreyT)));
}

void DangerController::GoToOstrichCorpse(sv::Ref<sv::Object> deadPreyT) {
  if (WillFetch(deadPreyT)) StartSequence(GoToOstrichCorpseIE(std::move(deadPreyT)));
}

void DangerController::GoToBuffaloCorpse(sv::Ref<sv::Object> deadPreyT) {
  if (WillFetch(deadPreyT)) StartSequence(GoToBuffaloCorpseIE(std::move(deadPreyT)));
}

// A refused call returns before it touches isTrackingPoints, so the patrol goes on undisturbed. An
// accepted one ends the patrol at its next check, so that patrol and fetch don't both steer the
// agent.
bool DangerController::WillFetch(const sv::Ref<sv::Object>& corpse) {
  if (chasingDeadPrey || !corpse) return false;
  isTrackingPoints = false;
  return true;
}

// The three fetches differ only in the corpse's kind and the piece it gives.
sv::Sequence DangerController::GoToZebraCorpseIE(sv::Ref<sv::Object> corpse) {
  return GoToCorpseIE(std::move(corpse), PredatorRulesOf(WorldOf(*this)).firstCorpseTag, meat);
}
sv::Sequence DangerController::GoToOstrichCorpseIE(sv::Ref<sv::Object> corpse) {
  return GoToCorpseIE(std::move(corpse), "OstrichCorpse", ostrichMeat);
}
sv::Sequence DangerController::GoToBuffaloCorpseIE(sv::Ref<sv::Object> corpse) {
  return GoToCorpseIE(std::move(corpse), "BuffaloCorpse", buffaloMeat);
}

namespace {
// False when the corpse is gone and also when its tag has changed, so a body that no longer counts
// as this kind of corpse is given up.
bool StillA(const sv::Ref<sv::Object>& corpse, const char* tag) {
  const sv::Object* c = corpse.get();
  return c && c->CompareTag(tag);
}
}  // namespace

// The corpse must exist on entry, which WillFetch has checked. The tag is kept as a bare pointer
// and read after waits, so its text must outlive the sequence, as a string literal does.
sv::Sequence DangerController::GoToCorpseIE(sv::Ref<sv::Object> corpse, const char* tag,
                                            sv::Ref<sv::Object> meatTemplate) {
  SetBool("IsWalking", true);
  Walk(corpse->transform.position(), walkSpeed);
  chasingDeadPrey = true;
  while (chasingDeadPrey) {
    const sv::Object* c = corpse.get();
    // StillA comes first, so the distance is taken only from a corpse that exists. A lost corpse
    // and an arrival both end the loop here.
    if (!StillA(corpse, tag) ||
        sv::Distance(c->transform.position(), transform().position()) < kCorpseReach) {
      chasingDeadPrey = false;
    } else if (sv::NavAgent* a = agent.get()) {
      a->SetDestination(c->transform.position());
    }
    co_await sv::NextFrame();
  }
  // Tells the two endings apart: without a matching corpse the predator returns to its patrol and
  // takes no meat.
  if (!StillA(corpse, tag)) {
    StartPatrol();
    co_return;
  }
  SetSpeed(0.f);
  SetBool("IsEating", true);
  co_await oneSecondDelay;
  hasMeat = true;
  sv::Ref<sv::Object> piece = MeatInMouth(meatTemplate.get());
  // Owned by this predator, so an attack that stops its sequences stops this too.
  if (PreySensor* s = corpse ? corpse->GetComponent<PreySensor>() : nullptr) {
    StartSequence(s->ShineEffect(true));
  }
  SetBool("IsEating", false);
  sv::Ref<sv::Object> point;
  if (!points.empty()) {
    // The same range repair as in TrackPoints, needed because this reads the list itself. The
    // piece is carried to the point the patrol was heading for.
    if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= points.size()) pointIndex = 0;
    point = points[static_cast<size_t>(pointIndex)];
  }
  if (point) {
    Walk(point->transform.position(), walkSpeed);
    co_await StartSequence(WalkUntilNear(point, kPointReach, false));
  }
  // With no point to go to, the predator eats where it stands.
  SetSpeed(0.f);
  SetBool("IsEating", true);
  hasMeat = false;
  if (piece) co_await StartSequence(EatTheMeat(piece));
  SetBool("IsEating", false);
  // The patrol sets its own speed and walking flag, which undoes the zero speed from the meal.
  StartPatrol();
}

}  // namespace game
