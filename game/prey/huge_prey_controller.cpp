/*
 * Drives a large animal along a route, lets it browse at trees and makes it charge a player who
 * comes close. Three sequences share the work and hand over to each other: TrackPoints starts Eat
 * at a tree, Eat starts TrackPoints again, and the trigger callbacks stop whatever runs before
 * starting the attack or the route. targetIndex outlives these changes, so an interrupted walk
 * resumes at the same point. AttackPlayer only moves and animates the animal; damage is dealt by
 * the three registered hit operations.
 */
#include "game/prey/huge_prey_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/avatar.h"
#include "game/core/threat_damage.h"
#include "game/progression/game_manager.h"

namespace game {

using sv::Vec3;

void HugePreyController::Describe(sv::TypeBuilder<HugePreyController>& t, const Twin&) {
  SV_FIELDS(t, animator, agent, targets, targetIndex, hugePreyContainer, remainTargetDistance,
            playerT, walkSpeed, runSpeed, gameManager, attacking, playerHealthReductionGir,
            playerHealthReductionRhi, playerHealthReductionEle);
  SV_OPS(t, HitAttacker, RhinoHitsAttacker, ElephantHitAttacker);
}

std::string HugePreyController::ValidateContent() const {
  // The negated comparison also rejects NaN, which fails every comparison. Zero is refused because
  // the distance serves both as arrival radius and attack reach, and no player could ever be
  // nearer than 0.
  if (!(remainTargetDistance > 0.f) || remainTargetDistance > 100.f) {
    return "remainTargetDistance: above 0, at most 100";
  }
  if (!(walkSpeed >= 0.f) || walkSpeed > 50.f) return "walkSpeed: 0 to 50";
  if (!(runSpeed >= 0.f) || runSpeed > 50.f) return "runSpeed: 0 to 50";
  for (float h : {playerHealthReductionGir, playerHealthReductionRhi, playerHealthReductionEle}) {
    if (!(h >= 0.f) || h > 100000.f) return "playerHealthReduction: 0 to 100000";
  }
  if (targets.size() > 256) return "targets: at most 256 points";
  return {};
}

void HugePreyController::Awake() {
  if (!animator) animator = GetComponentInChildren<sv::Animator>();
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

void HugePreyController::Start() {
  if (sv::NavAgent* a = agent.get()) a->speed = walkSpeed;
  tracker = StartSequence(TrackPoints());
}

void HugePreyController::OnDestroy() {
  // A dead animal stays where it fell: its agent must not walk the body on.
  if (sv::NavAgent* a = agent.get()) {
    a->isStopped = true;
    a->SetEnabled(false);
  }
}

// Distances are measured from the container when one is set, as it may stand apart from this
// component's own object.
Vec3 HugePreyController::BodyPosition() const {
  if (const sv::Object* body = hugePreyContainer.get()) return body->transform.position();
  return transform().position();
}

// An index outside the list falls back to 0. The result is null for an empty list or an entry
// whose object is gone, so callers must check it.
sv::Object* HugePreyController::CurrentPoint() {
  if (targets.empty()) return nullptr;
  if (targetIndex < 0 || targetIndex >= static_cast<int>(targets.size())) targetIndex = 0;
  return targets[static_cast<size_t>(targetIndex)].get();
}

void HugePreyController::NextPoint() {
  // With three points the index runs 0, 1, 2, 0. An empty list gives 0 too.
  targetIndex = targetIndex + 1 < static_cast<int>(targets.size()) ? targetIndex + 1 : 0;
}

void HugePreyController::Trigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->SetTrigger(name);
}

// --- the route and browsing ------------------------------------------------------------

sv::Sequence HugePreyController::TrackPoints() {
  for (;;) {
    sv::Object* point = CurrentPoint();
    if (!point) co_return;  // no route: it stands where it is
    sv::NavAgent* a = agent.get();
    if (a) {
      // All of this is set anew on each leg, because an attack may have left the speed at runSpeed
      // or 0, and Eat leaves the agent disabled.
      a->speed = walkSpeed;
      a->isStopped = false;
      a->SetEnabled(true);
      a->SetDestination(point->transform.position());
    }
    // The point is looked up again every frame, so a moving point is followed and one that
    // disappears ends the wait instead of being read.
    while ((point = CurrentPoint()) &&
           sv::Distance(point->transform.position(), BodyPosition()) > remainTargetDistance) {
      if ((a = agent.get())) a->SetDestination(point->transform.position());
      co_await sv::NextFrame();
    }
    if (point && point->tag == "Tree") {
      // Eat takes over and this sequence ends, so that only one of them drives the animal.
      eat = StartSequence(Eat());
      co_return;
    }
    NextPoint();
    // A frame at each point: a route whose points all lie within reach of
    // each other would otherwise go round for ever within one frame.
    co_await sv::NextFrame();
  }
}

sv::Sequence HugePreyController::Eat() {
  // Moves on before the pause, not after it: if an attack cuts the meal short, the animal later
  // heads for the next point, not back to this tree.
  NextPoint();
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(false);
  Trigger("Eat");
  co_await fiveSecondDelay;
  Trigger("Walk");
  tracker = StartSequence(TrackPoints());
}

// --- fighting back -------------------------------------------------------------------------

void HugePreyController::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return;
  // Ends a walk or a meal at whatever wait it has reached; otherwise TrackPoints would keep
  // overwriting the attack's destination.
  StopAllSequences();
  attack = StartSequence(AttackPlayer());
}

void HugePreyController::OnTriggerExit(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return;
  StopAllSequences();
  BackToTheRoute();
}

void HugePreyController::BackToTheRoute() {
  tracker = StartSequence(TrackPoints());
  if (sv::Animator* a = animator.get()) {
    // A Run trigger not yet used up would send the animator back to running after Walk.
    a->ResetTrigger("Run");
    a->SetTrigger("Walk");
  }
}

bool HugePreyController::GameIsRunning() const {
  const GameManager* gm = gameManager.get();
  // Without a game manager the game counts as running, so a charge is not broken off.
  return !gm || gm->gameIsRunning;
}

bool HugePreyController::PlayerIsInReach() const {
  const sv::Object* player = playerT.get();
  if (!player) return false;
  const Vec3 p = player->transform.position();
  // Only a player strictly ahead counts. For an animal at the origin facing (0, 0, 1) with a reach
  // of 5, a player at (0, 0, 3) gives 3 and is in reach, while one at (0, 0, -3) gives -3 and is
  // not, though equally near.
  const bool inFront = glm::dot(transform().forward(), p - transform().position()) > 0.f;
  return inFront && sv::Distance(p, BodyPosition()) < remainTargetDistance;
}

sv::Sequence HugePreyController::AttackPlayer() {
  if (sv::NavAgent* a = agent.get()) {
    a->speed = runSpeed;
    a->isStopped = false;
    a->SetEnabled(true);
    if (const sv::Object* player = playerT.get()) a->SetDestination(player->transform.position());
  }
  Trigger("Run");
  for (;;) {
    sv::NavAgent* a = agent.get();
    if (PlayerIsInReach()) {
      if (a) a->speed = 0.f;
      // The flag limits the trigger to one for each stay in reach; it is cleared below once the
      // player gets out of reach or behind.
      if (!attacking) {
        attacking = true;
        Trigger("Attack");
      }
    } else {
      attacking = false;
      if (a) {
        a->speed = runSpeed;
        if (const sv::Object* player = playerT.get()) {
          a->SetDestination(player->transform.position());
        }
      }
    }
    if (!GameIsRunning()) {
      // The lion is down: back to grazing at once.
      StopAllSequences();
      // Must follow the stop, which would otherwise end the new route sequence too. The stop
      // covers this very sequence, hence the return right after.
      BackToTheRoute();
      attacking = false;
      co_return;
    }
    co_await sv::NextFrame();
  }
}

// --- the blows -----------------------------------------------------------------------------

void HugePreyController::HitPlayer(const Vec3& direction, float health, Killer by) {
  sv::Object* player = playerT.get();
  if (!player) return;
  auto* lion = player->GetComponent<Avatar>();
  // The lion is thrown through its Avatar, and the plain rigidbody push is only for a player
  // object without one, so the impulse is applied once.
  if (lion) {
    lion->ThrowClear(direction * kHitImpulse);
  } else if (auto* body = player->GetComponent<sv::Rigidbody>()) {
    body->AddForce(direction * kHitImpulse, sv::ForceMode::Impulse);
  }
  if (lion) lion->PlayerLoseHealthFrom(health, by);
  ThreatDamage::ShakeCamera(scene(), kBlowShake);
}

void HugePreyController::HitAttacker() {
  // The kick goes out on the side the lion stands: thrown to the right from
  // the left side, it would be thrown into the giraffe's own legs.
  Vec3 aside = transform().right();
  if (sv::Object* player = playerT.get()) {
    // With right at (1, 0, 0) and the lion 2 units to the left, the dot product is -2 and the
    // throw turns to (-1, 0, 0). A lion exactly in line, at 0, is thrown right.
    if (glm::dot(aside, player->transform.position() - BodyPosition()) < 0.f) aside = -aside;
  }
  HitPlayer(aside, playerHealthReductionGir, Killer::Giraffe);
}

void HugePreyController::RhinoHitsAttacker() {
  // Unlike the giraffe's sideways kick, this throws the lion straight ahead, wherever it stands;
  // the elephant's blow does the same with its own damage and killer.
  HitPlayer(transform().forward(), playerHealthReductionRhi, Killer::Rhino);
}

void HugePreyController::ElephantHitAttacker() {
  HitPlayer(transform().forward(), playerHealthReductionEle, Killer::Elephant);
}

}  // namespace game
