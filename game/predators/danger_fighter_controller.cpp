/*
 * Runs a defender through three states: fighting, walking home and dead. FightIE chases the
 * predator and triggers hits, HitDangerTarget passes the damage to the predator's DangerSensor,
 * and HittingIsDone either leaves the loop to hit again or sends the defender home. The sequences
 * are steered by shared flags: clearing attacking ends FightIE and clearing walking ends
 * BackToHome, each at its next pass. Health is a fraction of 1, and death is kept in the key-value
 * store, from which Awake restores it.
 */
#include "game/predators/danger_fighter_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/world.h"
#include "game/predators/danger_sensor.h"
#include "game/predators/predator_rules.h"

namespace game {

void DangerFighterController::Describe(sv::TypeBuilder<DangerFighterController>& t,
                                       const Twin& twin) {
  SV_FIELDS(t, animator, agent, walkSpeed, runSpeed, remainTargetDistance, dangerFighterDamage,
            attacking, hitting, walking, dangerTarget, hitAnimationType, detectorCollider,
            attackCollider, mainCollider, dangerFighterPlace, healthAmount, maxHealth, healthCanvas,
            reviveManager, isDead, healthCanvasFirstRot, healthLineImage);
  SV_OPS(t, HitDangerTarget, HittingIsDone, DangerFighterLoseHealth, DangerFighterBackAlive);
  (void)twin;
}

std::string DangerFighterController::ValidateContent() const {
  // The negated comparisons also reject NaN, which a plain "below 0" test would let through.
  if (!(walkSpeed >= 0.f) || !(runSpeed >= 0.f)) return "walkSpeed, runSpeed: must be 0 or more";
  if (!(remainTargetDistance > 0.f)) return "remainTargetDistance: must be above 0";
  if (!(dangerFighterDamage >= 0.f)) return "dangerFighterDamage: must be 0 or more";
  if (!(maxHealth >= 1.f)) return "maxHealth: must be 1 or more";
  return {};
}

void DangerFighterController::Awake() {
  if (!animator) animator = GetComponent<sv::Animator>();
  sv::KeyValueStore& store = Store(*this);
  const std::string key = Key(*this, keys::DangerFighterIsDead);
  // The first launch writes an explicit 0; a later one finds the key and acts on its value.
  if (!store.HasKey(key)) {
    store.SetInt(key, 0);
    store.Save();
  } else if (store.GetInt(key, 0) > 0) {
    // Goes through the whole death again, so the parts are off, the bar is hidden and the revive
    // station is shown, just as when it died.
    DangerFighterDies();
  }
}

void DangerFighterController::Start() {
  if (const sv::Object* canvas = healthCanvas.get()) {
    healthCanvasFirstRot = canvas->transform.rotation();
  }
}

void DangerFighterController::Update() {
  const sv::Input* input = scene().Get<sv::Input>();
  if (input && input->GetMouseButtonDown(1)) DangerFighterDies();
}

void DangerFighterController::LateUpdate() {
  // A hidden canvas is left alone; DangerFighterBackAlive sets the rotation itself before showing
  // it again.
  if (sv::Object* canvas = healthCanvas.get(); canvas && canvas->activeSelf()) {
    canvas->transform.SetRotation(healthCanvasFirstRot);
  }
}

void DangerFighterController::SetBool(const char* name, bool value) {
  if (sv::Animator* a = animator.get()) a->SetBool(name, value);
}

void DangerFighterController::SetTrigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->SetTrigger(name);
}

// --- the fight -------------------------------------------------------------

sv::Sequence DangerFighterController::AttackDanger(sv::Ref<sv::Object> dangerT) {
  return FightIE(sv::Ref<DangerFighterController>(this), std::move(dangerT));
}

// Static, with the defender held by a reference that can turn null: a member coroutine would keep
// a bare this pointer across its waits, though the detector running it can outlive the defender.
sv::Sequence DangerFighterController::FightIE(sv::Ref<DangerFighterController> self,
                                              sv::Ref<sv::Object> dangerT) {
  // The detector runs this, so the defender is looked up after every wait.
  DangerFighterController* f = self.get();
  if (!f || f->isDead || !dangerT) co_return;
  if (sv::NavAgent* a = f->agent.get()) {
    a->speed = f->runSpeed;
    a->SetDestination(dangerT->transform.position());
  }
  f->SetBool("IsRunning", true);
  f->dangerTarget = dangerT;
  // Ends a BackToHome still under way, so that the two loops do not both steer the agent.
  f->walking = false;
  f->attacking = true;
  // Off during the fight, so that a second predator coming near does not start another fight
  // sequence beside this one.
  if (sv::Collider* c = f->detectorCollider.get()) c->SetEnabled(false);
  for (;;) {
    if (!f->attacking) {
      f->SetBool("IsRunning", false);
      if (sv::Collider* c = f->detectorCollider.get()) c->SetEnabled(true);
      co_return;
    }
    if (const sv::Object* danger = dangerT.get()) {
      const sv::Vec3 at = danger->transform.position();
      if (sv::NavAgent* a = f->agent.get()) a->SetDestination(at);
      // A new hit waits until HittingIsDone has cleared hitting, however long the predator stays
      // in reach. The target position is still refreshed on each pass, so the defender follows a
      // predator that moves.
      if (sv::Distance(at, f->transform().position()) < f->remainTargetDistance && !f->hitting) {
        f->hitting = true;
        // Alternates the two animations: 0 plays "Attack" and stores 1, then 1 plays "Hit" and
        // stores 0.
        if (f->hitAnimationType <= 0) {
          f->SetTrigger("Attack");
          f->hitAnimationType = 1;
        } else {
          f->SetTrigger("Hit");
          f->hitAnimationType = 0;
        }
      }
    }
    co_await sv::NextFrame();
    // The defender may have been destroyed during the wait, so f must be fetched again before the
    // next pass uses it.
    if (!(f = self.get())) co_return;
  }
}

void DangerFighterController::HitDangerTarget() {
  const sv::Object* target = dangerTarget.get();
  if (DangerSensor* sensor = target ? target->GetComponent<DangerSensor>() : nullptr) {
    // The kind tells the sensor who struck: a defender's blow does not shake the camera, and its
    // kill pays at once.
    sensor->DangerTakesDamage(gameObject(), dangerFighterDamage, DangerSensor::kDefenderBlow);
  }
}

void DangerFighterController::HittingIsDone() {
  hitting = false;
  const sv::Object* target = dangerTarget.get();
  // DangerSensor::Die changes the tag to "Untagged", so a target still tagged is alive and FightIE
  // may hit it again. A dead or vanished target ends the fight.
  if (target && target->CompareTag("DangerSensor")) return;
  if (PredatorRulesOf(WorldOf(*this)).fighterLogs) sv::Log("stop attacking");
  attacking = false;
  StartSequence(BackToHome());
}

sv::Sequence DangerFighterController::BackToHome() {
  // HittingIsDone can still arrive after the defender's death; a dead one must not walk.
  if (isDead) co_return;
  sv::Ref<sv::Object> post = dangerFighterPlace;
  walking = true;
  if (sv::NavAgent* a = agent.get()) {
    a->speed = walkSpeed;
    if (post) a->SetDestination(post->transform.position());
  }
  SetBool("IsWalking", true);
  for (;;) {
    if (!walking) {
      SetBool("IsWalking", false);
      co_return;
    }
    const sv::Object* p = post.get();
    // Within 2 units counts as home, and a missing post counts as reached, so the defender stops
    // where it is. The next pass then sees walking cleared, ends the animation and returns.
    if (!p || sv::Distance(transform().position(), p->transform.position()) < kHomeReach) {
      walking = false;
      if (sv::NavAgent* a = agent.get()) a->speed = 0.f;
    }
    co_await sv::NextFrame();
  }
}

// --- health, death and revival ---------------------------------------------

void DangerFighterController::DangerFighterLoseHealth(float amount) {
  // Damage is scaled to the 0 to 1 range of the bar: with maxHealth 100, a bite of 20 takes 0.2.
  healthAmount -= amount / maxHealth;
  sv::Image* bar = healthLineImage.get();
  if (bar) bar->SetFillAmount(healthAmount);
  // With no bar assigned, the same fraction is clamped here, so the defender can die without one.
  // Death comes below 0.05, not at 0: a fill of 0.04 already kills.
  const float fill = bar ? bar->fillAmount() : sv::Clamp01(healthAmount);
  if (fill < kDeathLevel) DangerFighterDies();
}

void DangerFighterController::SetParts(bool on) {
  if (sv::NavAgent* a = agent.get()) a->SetEnabled(on);
  for (const sv::Ref<sv::Collider>* ref : {&attackCollider, &mainCollider, &detectorCollider}) {
    if (sv::Collider* c = ref->get()) c->SetEnabled(on);
  }
}

void DangerFighterController::SaveDead(bool dead) {
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, keys::DangerFighterIsDead), dead ? 1 : 0);
  store.Save();
}

void DangerFighterController::DangerFighterDies() {
  // AttackVictimIE reads this flag and gives up on a dead defender; FightIE refuses to start for
  // one.
  isDead = true;
  SetTrigger("Dead");
  walking = false;
  attacking = false;
  SetParts(false);
  if (sv::Object* canvas = healthCanvas.get()) canvas->SetActive(false);
  if (sv::Object* station = reviveManager.get()) station->SetActive(true);
  SaveDead(true);
}

void DangerFighterController::DangerFighterBackAlive() {
  SetTrigger("Revive");
  // Must be cleared before BackToHome is started, because that returns at once for a dead
  // defender.
  isDead = false;
  // A death in the middle of a hit never saw that hit end: left set, it
  // would keep the revived defender from ever hitting again.
  hitting = false;
  // The agent has to be on again before BackToHome gives it a destination.
  SetParts(true);
  if (sv::Object* canvas = healthCanvas.get()) {
    canvas->transform.SetRotation(healthCanvasFirstRot);
    canvas->SetActive(true);
  }
  healthAmount = 1.f;
  if (sv::Image* bar = healthLineImage.get()) bar->SetFillAmount(1.f);
  StartSequence(BackToHome());
  SaveDead(false);
}

}  // namespace game
