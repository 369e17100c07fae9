// A predator's fights: turning on the lion or a defender that comes within
// reach, its bites, giving up, dropping carried meat, and death.
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/avatar/player_controller.h"
#include "game/family/mother_controller.h"
#include "game/predators/danger_controller.h"
#include "game/predators/danger_fighter_controller.h"
#include "game/predators/predator_rules.h"
#include "game/progression/game_manager.h"

namespace game {

using sv::Vec3;

// True when the victim is less than 90 degrees off the forward direction; exactly sideways gives 0
// and fails. With forward (0, 0, 1), an offset of (3, 0, 1) gives 1 and passes, while (3, 0, -1)
// gives -1 and doesn't.
bool DangerController::Faces(const sv::Object& victim) const {
  return glm::dot(transform().forward(), victim.transform.position() - transform().position()) >
         0.f;
}

void DangerController::AttackPlayer() {
  // Ends any patrol, raid, fetch or earlier attack first, so that one sequence steers the agent.
  // In the reverse order the new attack would be stopped too.
  StopAllSequences();
  StartSequence(AttackPlayerIE());
}

void DangerController::AttackDangerFighter() {
  StopAllSequences();
  StartSequence(AttackDangerFighterIE());
}

sv::Sequence DangerController::AttackVictimIE(bool player) {
  sv::Ref<sv::Object> victim = player ? playerT : dangerFighterT;
  if (!victim) co_return;
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(true);
  SetSpeed(runSpeed);
  if (sv::NavAgent* a = agent.get()) a->SetDestination(victim->transform.position());
  SetBool("IsRunning", true);
  // HitPlayer reads this flag to decide who takes the bite.
  isAttackingPlayer = player;
  if (!player) {
    // The reach collider is off during a fight with a defender; LeaveDangerFighter has GiveUp
    // switch it on again.
    if (sv::Collider* reach = dangerFirstSensorCollider.get()) reach->SetEnabled(false);
  }
  for (;;) {
    const sv::Object* v = victim.get();
    // A vanished victim counts as 9 away, beyond the limit of 8, so the loop gives up on the same
    // pass.
    const float d = v ? AnchorDistanceTo(*v) : kGiveUpDistance + 1.f;
    if (v && Faces(*v) && d < remainTargetDistance) {
      SetSpeed(0.f);
      // The flag lets one trigger through per bite. RunAgain clears it for the next one, and so
      // does the victim slipping out of reach or from in front.
      if (!attacking) {
        attacking = true;
        SetTrigger("Attack");
      }
    } else {
      attacking = false;
      SetSpeed(runSpeed);
      if (v) {
        if (sv::NavAgent* a = agent.get()) a->SetDestination(v->transform.position());
      }
    }
    // A victim at exactly 8 is still chased.
    bool giveUp = d > kGiveUpDistance;
    if (player) {
      const GameManager* gm = gameManager.get();
      giveUp = giveUp || (gm && !gm->gameIsRunning);
    } else {
      const DangerFighterController* fighter = dangerFighterController.get();
      giveUp = giveUp || !fighter || fighter->isDead;
    }
    if (giveUp) {
      // This stops the sequence; it ends at its next wait.
      if (player) {
        LeavePlayer();
      } else {
        LeaveDangerFighter();
      }
      // The sequence returns at once, since the call above has already started the raid or patrol
      // that follows.
      co_return;
    }
    co_await sv::NextFrame();
  }
}

void DangerController::HitPlayer() {
  // A family predator's bite takes no health here, from the lion or from a defender.
  if (familyDanger) return;
  if (isAttackingPlayer) {
    const sv::Object* p = playerT.get();
    if (PlayerController* lion = p ? p->GetComponent<PlayerController>() : nullptr) {
      lion->PlayerLoseHealthFrom(playerHealthReduction, Killer::Hyena);
    }
    return;
  }
  if (DangerFighterController* fighter = dangerFighterController.get()) {
    fighter->DangerFighterLoseHealth(playerHealthReduction);
  }
}

void DangerController::RunAgain() {
  // For a family predator in a world with this rule, the whole approach restarts, so a mate who
  // has moved is followed again. Otherwise clearing the flag is enough, because the attack loop is
  // still running.
  if (familyDanger && PredatorRulesOf(WorldOf(*this)).rearmsFamily) {
    StartSequence(AttackFamily());
    return;
  }
  attacking = false;
}

void DangerController::LeavePlayer() {
  const PredatorRules& rules = PredatorRulesOf(WorldOf(*this));
  // A prey predator returns to its patrol unless the world's rules send every role to raid; the
  // other roles raid in either case.
  GiveUp(rules.everyRoleRaidsAfterPlayer || !preyDanger, rules.reopensReachAfterPlayer);
}

void DangerController::LeaveDangerFighter() { GiveUp(true, true); }

void DangerController::GiveUp(bool raidAfter, bool reopenReach) {
  // Must come before the new sequence is started below, or it would stop that one as well.
  StopAllSequences();
  if (sv::Animator* a = animator.get()) a->Rebind();
  attacking = false;
  if (sv::Collider* reach = dangerFirstSensorCollider.get(); reach && reopenReach) {
    reach->SetEnabled(true);
  }
  if (raidAfter) {
    StartSequence(AttackHaven());
  } else {
    StartPatrol();
  }
}

void DangerController::DropTheMeat() {
  // Cleared even when there is no piece, since hasMeat can be true without one if the mouth or the
  // template was missing.
  hasMeat = false;
  sv::Object* piece = meatIns.get();
  if (!piece) return;
  piece->transform.SetParent(nullptr, true);
  if (auto* c = piece->GetComponent<sv::Collider>()) c->SetEnabled(true);
  // Once off the mouth, the piece is handed to physics and can fall.
  if (auto* rb = piece->GetComponent<sv::Rigidbody>()) rb->isKinematic = false;
}

void DangerController::MakeDangerDead() {
  // Stopped first, so no sequence goes on steering the body or starts eating the piece that is
  // dropped next.
  StopAllSequences();
  if (hasMeat) DropTheMeat();
  if (familyDanger) {
    const sv::Object* mate = motherT.get();
    if (MotherController* m = mate ? mate->GetComponent<MotherController>() : nullptr) {
      m->CheckFamilyDangers();
    }
  } else if (preyDanger) {
    if (sv::Object* nose = preyFinder.get()) nose->SetActive(false);
  }
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(false);
}

}  // namespace game
