/*
 * Drives the crocodile with three sequences that hand over to one another: the walk, the attack
 * and the way home. Each starter stops every running sequence before starting its own, so the old
 * one cannot go on steering the agent. The walk ends in a lunge, which either arms the close
 * detector or goes straight into the attack. The attack repeats bites, held apart by `hitting`,
 * until the lion is lost, and the way home then resets the agent and both detectors. A sequence
 * fetches its controller again after each wait, since it may be gone by then.
 */
#include "game/enemies/enemy_croc_controller.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/avatar/player_controller.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"

namespace game {

void EnemyCrocController::Describe(sv::TypeBuilder<EnemyCrocController>& t) {
  SV_FIELDS(t, animator, agent, crocContainer, crocHome, playerT, gameManager, remainTargetDistance,
            remainHomeDistance, walkSpeed, runSpeed, playerHealthReduction, detectorCollider,
            bigDetector, _collider, healthCanvas, ripples, isDead, attacking, hitting);
  SV_OPS(t, WalkToPlayer, AttackPlayer, GoToHome, HitPlayerCroc, RunAgain, CrocIsDead);
}

// Zero passes; the first negative value ends the check with the message.
std::string EnemyCrocController::ValidateContent() const {
  for (float v :
       {remainTargetDistance, remainHomeDistance, walkSpeed, runSpeed, playerHealthReduction}) {
    if (v < 0.f) return "distances, speeds and the bite must not be negative";
  }
  return {};
}

void EnemyCrocController::Awake() {
  if (!animator) animator = GetComponent<sv::Animator>();
  if (!_collider) _collider = GetComponent<sv::Collider>();
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

// --- small steps ----------------------------------------------------------------------

sv::Object* EnemyCrocController::Container() const {
  return crocContainer ? crocContainer.get() : &gameObject();
}

// Measured from the container, not from this component's own object. With no lion the result is
// infinite, so a missing lion can never count as being in reach.
float EnemyCrocController::LionDistance() const {
  const sv::Object* lion = playerT.get();
  if (!lion) return INFINITY;
  return sv::Distance(Container()->transform.position(), lion->transform.position());
}

// Without a game manager the lion counts as up, and an attack then ends by distance alone or when
// the lion is gone.
bool EnemyCrocController::LionIsUp() const {
  const GameManager* gm = gameManager.get();
  return !gm || gm->gameIsRunning;
}

void EnemyCrocController::SendTo(const sv::Vec3& to) {
  if (sv::NavAgent* a = agent.get()) a->SetDestination(to);
}

// Unlike SendTo, which only moves the destination, this also sets the pace and switches the agent
// on. HomeIE leaves the agent off on arrival, so every new trip has to begin here.
void EnemyCrocController::Go(float speed, const sv::Vec3& to) {
  sv::NavAgent* a = agent.get();
  if (!a) return;
  a->speed = speed;
  a->SetEnabled(true);
  a->SetDestination(to);
}

void EnemyCrocController::SetBool(const char* name, bool value) {
  if (sv::Animator* a = animator.get()) a->SetBool(name, value);
}

void EnemyCrocController::Trigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->SetTrigger(name);
}

void EnemyCrocController::Ripples(bool on) {
  sv::ParticleSystem* p = ripples.get();
  if (!p) return;
  // The attack asks for ripples the walk has already started; the check keeps them from being
  // started again.
  if (on && !p->isPlaying()) p->Play();
  if (!on) p->Stop();
}

// --- waking -----------------------------------------------------------------------------

void EnemyCrocController::OnTriggerEnter(sv::Collider& other) {
  if (isDead || !other.CompareTag("PlayerAttacker")) return;
  WalkToPlayer();
}

void EnemyCrocController::WalkToPlayer() {
  StopAllSequences();
  walkTracker = StartSequence(WalkIE(Self(this)));
}

// Follows the lion by renewing the destination once a frame. With the default reach of 2, a lion
// at 1.8 draws the lunge, one at 10 is followed, and one at 13.5 sends the crocodile home.
sv::Sequence EnemyCrocController::WalkIE(Self self) {
  EnemyCrocController* c = self.get();
  if (!c) co_return;
  const sv::Object* lion = c->playerT.get();
  if (!lion) co_return;
  c->SetBool("IsWalking", true);
  c->Ripples(true);
  c->Go(c->walkSpeed, lion->transform.position());
  for (;;) {
    co_await sv::NextFrame();
    if (!(c = self.get()) || !(lion = c->playerT.get())) co_return;
    const float d = c->LionDistance();
    if (d <= c->remainTargetDistance) {
      c->Trigger("JumpAttack");
      sv::Collider* close = c->detectorCollider.get();
      // A walk restarted in the middle of a fight finds its close detector
      // armed with the lion already inside, which sends no fresh enter: the
      // fight goes on from here instead of leaving the crocodile standing.
      if (close && close->enabled()) {
        c->AttackPlayer();
      } else if (close) {
        close->SetEnabled(true);
      }
      co_return;
    }
    if (d > kWalkGiveUp) {
      c->GoToHome();
      co_return;
    }
    // The lion moves, so the point given at the start would soon be stale.
    c->SendTo(lion->transform.position());
  }
}

// --- the attack ---------------------------------------------------------------------------

void EnemyCrocController::AttackPlayer() {
  StopAllSequences();
  playerAttacker = StartSequence(AttackIE(Self(this)));
}

// Runs after the lion and triggers a bite whenever it is in reach and the last bite is over.
sv::Sequence EnemyCrocController::AttackIE(Self self) {
  EnemyCrocController* c = self.get();
  if (!c) co_return;
  const sv::Object* lion = c->playerT.get();
  if (!lion) co_return;
  Show(c->healthCanvas, true);
  c->SetBool("IsRunning", true);
  c->SetBool("IsWalking", true);
  c->Ripples(true);
  c->Go(c->runSpeed, lion->transform.position());
  c->attacking = true;
  // A bite cut short by a fresh attack never sends its RunAgain.
  c->hitting = false;
  while (c->attacking) {
    if (!(lion = c->playerT.get())) co_return;
    c->SendTo(lion->transform.position());
    const float d = c->LionDistance();
    // `hitting` stays set until RunAgain clears it. A lion standing 1.9 away for many frames
    // therefore draws one "Attack" trigger per bite, not one per frame.
    if (d < c->remainTargetDistance && !c->hitting) {
      c->hitting = true;
      c->Trigger("Attack");
    }
    // Checked after the bite, in the same pass. The return matters: LeaveThePlayer has already
    // started the way home, and another turn of this loop would steer back to the lion.
    if (!c->LionIsUp() || d > kAttackGiveUp) {
      c->LeaveThePlayer();
      co_return;
    }
    co_await sv::NextFrame();
    if (!(c = self.get())) co_return;
  }
  // Reached only when `attacking` is cleared from outside during a wait; the giving-up path
  // returns earlier and leaves this flag to HomeIE.
  c->SetBool("IsRunning", false);
}

void EnemyCrocController::LeaveThePlayer() {
  StopAllSequences();
  homeTracker = StartSequence(HomeIE(Self(this)));
  attacking = false;
}

// Tests the reach again at the moment of the hit: a lion that was 1.9 away when the bite was
// triggered and is 2.5 away now takes nothing.
void EnemyCrocController::HitPlayerCroc() {
  sv::Object* lion = playerT.get();
  if (!lion || LionDistance() > remainTargetDistance) return;
  if (auto* player = lion->GetComponent<PlayerController>()) {
    player->ThrowClear(Container()->transform.forward() * 20.f);
    player->PlayerLoseHealthFrom(playerHealthReduction, Killer::Crocodile);
  }
}

void EnemyCrocController::RunAgain() { hitting = false; }

// --- home -----------------------------------------------------------------------------

void EnemyCrocController::GoToHome() {
  StopAllSequences();
  homeTracker = StartSequence(HomeIE(Self(this)));
}

sv::Sequence EnemyCrocController::HomeIE(Self self) {
  EnemyCrocController* c = self.get();
  if (!c) co_return;
  c->SetBool("IsRunning", false);
  // Go is called for the walking pace and the switched-on agent. The loop below puts home in place
  // of this destination in its first pass, before any wait.
  if (const sv::Object* lion = c->playerT.get()) {
    // The way home is set from the next frame on.
    c->Go(c->walkSpeed, lion->transform.position());
  }
  for (;;) {
    const sv::Object* home = c->crocHome.get();
    if (!home) co_return;
    if (sv::Distance(c->Container()->transform.position(), home->transform.position()) <=
        c->remainHomeDistance) {
      break;
    }
    c->SendTo(home->transform.position());
    co_await sv::NextFrame();
    if (!(c = self.get())) co_return;
  }
  c->SetBool("IsWalking", false);
  if (sv::NavAgent* a = c->agent.get()) a->SetEnabled(false);
  // Back to the waiting state. With the close detector off, the next walk that reaches the lion
  // arms it afresh instead of attacking at once.
  if (sv::Collider* big = c->bigDetector.get()) big->SetEnabled(true);
  if (sv::Collider* close = c->detectorCollider.get()) close->SetEnabled(false);
  Show(c->healthCanvas, false);
  c->Ripples(false);
}

// --- death ------------------------------------------------------------------------------

void EnemyCrocController::CrocIsDead() {
  Trigger("Dead");
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(false);
  // From here on the body's trigger ignores the lion, so a touch no longer starts a walk.
  isDead = true;
  Ripples(false);
}

}  // namespace game
