/*
 * Runs a hunter as a chain of sequences, each steering the nav agent in a loop that lasts while
 * its flag is set. TrackIE walks to the herd, RunIE chases, AttackIE lunges, EatIE carries meat
 * away, Deliver hands it over and BackToCorpseIE returns for more until the corpse is used up. A
 * later step ends an earlier loop by clearing its flag: tracking, running, attacking, hasMeat or
 * trackingCorpse. Two flags left on together would have two loops steering one agent. After each
 * wait a sequence fetches its object again, as it may be gone.
 */
#include "game/family/grown_child_controller.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "game/interaction/player_second_sensor.h"
#include "game/prey/prey_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

namespace {
bool IsCorpseTag(const std::string& tag) { return tag.find("Corpse") != std::string::npos; }
}  // namespace

// Both worlds fill the same members under different registered names: the herd is "zebras" in one
// and "deers" in the other, yet both land in zebras.
void GrownChildController::Describe(sv::TypeBuilder<GrownChildController>& t, const Twin& twin) {
  if (twin.world == World::Lion) {
    SV_FIELDS(t, animator, agent, gChildContainer, haven, meatHole, zebras, remainTargetDistance,
              walkSpeed, runSpeed, tracking, trackingCorpse, running, attacking, hasMeat,
              hittedPrey, meatIns, meat, ostrichMeat, buffaloMeat, gChildMouth, playerSecondSensor,
              corpse, preyTarget, hunterCollider, attackCollider, mainSensorCollider);
    return;
  }
  SV_FIELDS(t, animator, agent, gChildContainer, haven, meatHole, remainTargetDistance, walkSpeed,
            runSpeed, tracking, trackingCorpse, running, attacking, hasMeat, hittedPrey, meatIns,
            meat, ostrichMeat, buffaloMeat, gChildMouth, corpse, preyTarget, hunterCollider,
            attackCollider, mainSensorCollider, gameManagerCroc, gChildswimming,
            waterExplosionPlace);
  t.Field("deers", &GrownChildController::zebras)
      .Field("playerSecondSensorCroc", &GrownChildController::playerSecondSensor);
  SV_OPS(t, GchildSwimming, GchildNotSwimming, ExplodeWater);
}

void GrownChildController::Awake() {
  if (!playerSecondSensor) playerSecondSensor = scene().FindObjectOfType<PlayerSecondSensor>();
  if (!animator) animator = gameObject().GetComponent<sv::Animator>();
  if (IsCroc() && !gameManagerCroc) gameManagerCroc = scene().FindObjectOfType<GameManager>();
}

void GrownChildController::Start() { StartSequence(StartIE(Self(this))); }

sv::Sequence GrownChildController::StartIE(Self self) {
  GrownChildController* g = self.get();
  if (!g) co_return;
  co_await g->twoSecondDelay;
  if ((g = self.get())) g->StartSequence(g->TrackPreyTarget());
}

// --- small steps ----------------------------------------------------------------------

void GrownChildController::SetSpeed(float speed) {
  if (sv::NavAgent* a = agent.get()) a->speed = speed;
}

// With no agent or no target nothing is sent, so the previous destination stands.
void GrownChildController::Send(const sv::Ref<sv::Object>& to) {
  sv::NavAgent* a = agent.get();
  const sv::Object* o = to.get();
  if (a && o) a->SetDestination(o->transform.position());
}

void GrownChildController::SetBool(const char* name, bool value) {
  if (sv::Animator* a = animator.get()) a->SetBool(name, value);
}

void GrownChildController::EnableCollider(const sv::Ref<sv::Collider>& c, bool on) {
  if (sv::Collider* collider = c.get()) collider->SetEnabled(on);
}

// A corpse counts while its object exists and its tag still contains "Corpse". The object
// remembered at the kill is tagged "PreySensor" at that moment, so it passes this test only after
// its tag changes.
bool GrownChildController::CorpseLeft() const {
  const sv::Object* c = corpse.get();
  return c && IsCorpseTag(c->tag);
}

void GrownChildController::BackToHerd() {
  StartSequence(TrackPreyTarget());
  // RunIE switched the hunting range off; it has to come back on here for the next prey to start a
  // run.
  EnableCollider(hunterCollider, true);
  EnableCollider(attackCollider, true);
}

// --- tracking the herd ----------------------------------------------------------------

sv::Sequence GrownChildController::TrackPreyTarget() { return TrackIE(Self(this)); }

sv::Sequence GrownChildController::TrackIE(Self self) {
  GrownChildController* g = self.get();
  if (!g) co_return;
  // Takes the first child tagged exactly "Prey" in hierarchy order, not the nearest one. If none
  // matches, the earlier preyTarget is kept.
  if (const sv::Object* herd = g->zebras.get()) {
    for (sv::Transform* t : herd->transform.children()) {
      if (t->gameObject().tag == "Prey") {
        g->preyTarget = &t->gameObject();
        break;
      }
    }
  }
  g->SetSpeed(g->walkSpeed);
  if (sv::NavAgent* a = g->agent.get()) a->SetEnabled(true);
  g->Send(g->preyTarget);
  g->tracking = true;
  g->SetBool("IsWalking", true);
  g->SetBool("IsRunning", false);
  // While she walks after the herd the short attack range stays off; RunIE switches it on once a
  // chase begins.
  g->EnableCollider(g->attackCollider, false);
  while (g->tracking) {
    // The prey moves, so its position is sent afresh each frame until RunIE clears tracking.
    g->Send(g->preyTarget);
    co_await sv::NextFrame();
    if (!(g = self.get())) co_return;
  }
}

// --- the hunt -------------------------------------------------------------------------

sv::Sequence GrownChildController::RunTowardsPreyTarget(sv::Ref<sv::Object> target) {
  return RunIE(Self(this), target);
}

sv::Sequence GrownChildController::RunIE(Self self, sv::Ref<sv::Object> prey) {
  GrownChildController* g = self.get();
  if (!g) co_return;
  // Rearms the kill: OnTriggerEnter accepts live prey only while hittedPrey is false.
  g->hittedPrey = false;
  // With the wide range off, a second prey coming near cannot start another run beside this one.
  g->EnableCollider(g->hunterCollider, false);
  g->SetSpeed(g->runSpeed);
  g->Send(prey);
  g->running = true;
  // Ends TrackIE's loop, which would otherwise keep sending the agent to preyTarget while this one
  // sends it to the prey being chased.
  g->tracking = false;
  g->SetBool("IsRunning", true);
  g->EnableCollider(g->attackCollider, true);
  while (g->running) {
    g->Send(prey);
    co_await sv::NextFrame();
    if (!(g = self.get())) co_return;
  }
}

sv::Sequence GrownChildController::AttackPreyTarget(sv::Ref<sv::Object> target) {
  return AttackIE(Self(this), target);
}

// A lunge of about a second, a second's halt, then a choice: walk to the corpse if there is one,
// otherwise go back to the herd. The kill itself happens in OnTriggerEnter, when the body meets
// the prey.
sv::Sequence GrownChildController::AttackIE(Self self, sv::Ref<sv::Object> prey) {
  GrownChildController* g = self.get();
  if (!g) co_return;
  g->EnableCollider(g->attackCollider, false);
  g->SetSpeed(g->runSpeed);
  g->Send(prey);
  g->running = false;
  g->attacking = true;
  if (sv::Animator* a = g->animator.get()) a->SetTrigger("Attack");
  g->SetBool("IsRunning", false);
  g->SetBool("IsWalking", false);
  // t counts seconds and the end is inclusive: with frames of 0.25 seconds the body runs at 0,
  // 0.25, 0.5, 0.75 and 1, five times.
  for (float t = 0.f; t <= 1.f; t += g->Time().deltaTime) {
    g->Send(prey);
    co_await sv::NextFrame();
    if (!(g = self.get())) co_return;
  }
  g->SetSpeed(0.f);
  co_await g->oneSecondDelay;
  if (!(g = self.get())) co_return;
  // The kill switched this trigger off; it must be on again for contact with the corpse to start
  // the eating.
  g->EnableCollider(g->mainSensorCollider, true);
  g->SetSpeed(g->walkSpeed);
  g->SetBool("IsWalking", true);
  if (g->corpse) {
    // EatIE clears attacking when the meal starts, which ends this walk.
    while (g->attacking) {
      g->Send(g->corpse);
      co_await sv::NextFrame();
      if (!(g = self.get())) co_return;
    }
  } else {
    g->attacking = false;
    g->StartSequence(g->TrackPreyTarget());
  }
}

sv::Sequence GrownChildController::SheFoundACorpse(sv::Ref<sv::Object> target) {
  return FoundCorpseIE(Self(this), target);
}

sv::Sequence GrownChildController::FoundCorpseIE(Self self, sv::Ref<sv::Object> found) {
  GrownChildController* g = self.get();
  if (!g) co_return;
  g->EnableCollider(g->attackCollider, false);
  g->running = false;
  g->SetBool("IsRunning", false);
  g->SetBool("IsWalking", false);
  g->EnableCollider(g->mainSensorCollider, false);
  g->SetSpeed(0.f);
  g->corpse = found;
  // Marks the prey as dealt with, so a live one met on the way to this corpse is not killed as
  // well.
  g->hittedPrey = true;
  co_await g->oneSecondDelay;
  if (!(g = self.get())) co_return;
  g->EnableCollider(g->mainSensorCollider, true);
  g->SetSpeed(g->walkSpeed);
  g->SetBool("IsWalking", true);
  g->Send(g->corpse);
  // This sequence does not set attacking itself. If no attack came before, the loop is skipped and
  // the single Send above directs the walk.
  while (g->attacking) {
    g->Send(g->corpse);
    co_await sv::NextFrame();
    if (!(g = self.get())) co_return;
  }
}

// --- contacts -------------------------------------------------------------------------

void GrownChildController::OnTriggerEnter(sv::Collider& other) {
  // What a contact means depends on hasMeat: with an empty mouth prey and corpses matter and the
  // hole is ignored, with meat it is the reverse.
  sv::Object& o = other.gameObject();
  if (!hasMeat) {
    if (o.tag == "PreySensor" && !hittedPrey) {
      corpse = &o;
      hittedPrey = true;
      // Off until AttackIE or FoundCorpseIE turns it on again, so eating does not begin in the
      // middle of the lunge.
      EnableCollider(mainSensorCollider, false);
      if (auto* sensor = o.GetComponent<PreySensor>()) {
        sensor->MakePreyDeadd(
            sv::Ref<sv::Object>(gChildContainer ? gChildContainer.get() : &gameObject()));
      }
      return;
    }
    // The crocodile world's deer is its zebra: the same sequence and piece.
    const char* zebraKind = IsCroc() ? "DeerCorpse" : "ZebraCorpse";
    using Eat = sv::Sequence (GrownChildController::*)();
    // These tags must match exactly, so a corpse of an unlisted kind leaves eat null and the
    // contact has no effect.
    const Eat eat = o.tag == zebraKind         ? &GrownChildController::EatZebraMeat
                    : o.tag == "OstrichCorpse" ? &GrownChildController::EatOstrichMeat
                    : o.tag == "BuffaloCorpse" ? &GrownChildController::EatBuffaloMeat
                                               : nullptr;
    if (eat) {
      corpse = &o;
      // Ends BackToCorpseIE's loop, which would go on steering to the corpse after the meal has
      // begun.
      trackingCorpse = false;
      StartSequence((this->*eat)());
    }
    return;
  }
  if (o.tag == "Hole") Deliver();
}

// --- meat -----------------------------------------------------------------------------

sv::Sequence GrownChildController::EatIE(Self self, sv::Ref<sv::Object> templ) {
  GrownChildController* g = self.get();
  if (!g) co_return;
  g->SetSpeed(0.f);
  // Releases the loops in AttackIE and FoundCorpseIE, so they do not pull the agent back to the
  // corpse once it leaves for haven.
  g->attacking = false;
  g->SetBool("IsEating", true);
  // Set before the wait, though the piece does not exist yet, so another corpse contact in those
  // two seconds cannot start a second meal.
  g->hasMeat = true;
  co_await g->twoSecondDelay;
  if (!(g = self.get())) co_return;
  if (const sv::Object* t = templ.get()) {
    sv::Object* piece = g->scene().Instantiate(*t);
    piece->SetActive(true);
    if (sv::Object* mouth = g->gChildMouth.get())
      piece->transform.SetParent(&mouth->transform, false);
    piece->transform.SetLocalPosition(sv::Vec3(0.f));
    piece->transform.SetLocalRotation(sv::Euler(90.f, 0.f, 0.f));
    g->meatIns = piece;
  }
  if (sv::Object* c = g->corpse.get()) {
    if (auto* sensor = c->GetComponent<PreySensor>()) sensor->StartShineEffect(false);
  }
  g->SetSpeed(g->walkSpeed);
  g->Send(g->haven);
  g->SetBool("IsEating", false);
  // Deliver clears hasMeat on contact with the hole, and that ends the walk.
  while (g->hasMeat) {
    g->Send(g->haven);
    co_await sv::NextFrame();
    if (!(g = self.get())) co_return;
  }
}

void GrownChildController::Deliver() {
  hasMeat = false;
  sv::Object* piece = meatIns.get();
  // The kind of meat is known only by the piece's name. Without a piece the name stays empty, no
  // kind matches and nothing is credited.
  std::string name = piece ? piece->name : std::string();
  if (piece) {
    if (const sv::Object* hole = meatHole.get()) {
      // The end point lies five units below the hole along its own up axis: an upright hole at
      // height 0 takes the piece down to -5 in one second.
      sv::Tween::Move(piece->transform, hole->transform.position() - hole->transform.up() * 5.f,
                      1.f);
    }
    piece->transform.SetParent(nullptr, true);
    // The piece has fallen out of sight once the tween ends; kept, every
    // delivery would leave one more object behind for good.
    scene().Destroy(piece, 1.1f);
    meatIns = nullptr;
  }
  if (PlayerSecondSensor* sensor = playerSecondSensor.get()) {
    // A meat template renamed so that it lacks these words would still be carried and dropped, but
    // would no longer count for the player.
    if (name.find("Zebra") != std::string::npos) {
      sensor->PlayerReciveMeatAndPowerFromZebra();
    } else if (name.find("Ostrich") != std::string::npos) {
      sensor->PlayerReciveMeatAndPowerFromOstrich();
    } else if (name.find("Buffalo") != std::string::npos) {
      sensor->PlayerReciveMeatAndPowerFromBuffalo();
    }
  }
  StartSequence(TrackPreyCorpse());
}

sv::Sequence GrownChildController::TrackPreyCorpse() { return BackToCorpseIE(Self(this)); }

sv::Sequence GrownChildController::BackToCorpseIE(Self self) {
  GrownChildController* g = self.get();
  if (!g) co_return;
  // The corpse may have been used up during the trip to the hole; then the walk back is skipped.
  if (!g->CorpseLeft()) {
    g->BackToHerd();
    co_return;
  }
  g->SetSpeed(g->walkSpeed);
  if (sv::NavAgent* a = g->agent.get()) a->SetEnabled(true);
  g->Send(g->corpse);
  g->trackingCorpse = true;
  while (g->trackingCorpse) {
    if (g->CorpseLeft()) {
      g->Send(g->corpse);
    } else {
      // Cleared before the herd walk starts, so this loop ends at its next check and leaves the
      // steering to TrackIE.
      g->trackingCorpse = false;
      g->BackToHerd();
    }
    co_await sv::NextFrame();
    if (!(g = self.get())) co_return;
  }
}

// --- the crocodile world's water ---------------------------------------------------------

void GrownChildController::GchildSwimming() {
  if (gChildswimming) return;
  gChildswimming = true;
  SetBool("IsSwimming", true);
}

void GrownChildController::GchildNotSwimming() {
  gChildswimming = false;
  SetBool("IsSwimming", false);
}

void GrownChildController::ExplodeWater() {
  // The animation can ask for a splash at any time; it is passed on only while swimming.
  if (!gChildswimming) return;
  if (GameManager* gm = gameManagerCroc.get()) gm->ExplodeWaterMain(waterExplosionPlace);
}

}  // namespace game
