#include "game/prey/prey_sensor.h"

#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderable.h"
#include "game/core/body_removal.h"
#include "game/core/shooter.h"
#include "game/core/threat_damage.h"
#include "game/prey/prey_controller.h"
#include "game/prey/ragdoll_maker.h"
#include "game/progression/game_manager.h"

namespace game {

using sv::Vec3;

void PreySensor::Describe(sv::TypeBuilder<PreySensor>& t) {
  SV_FIELDS(t, preyController, ragdollMaker, hunterman, huntermanScript, huntermanScriptCroc,
            huntermanRagdoll, corpseTag, numberOfRemainMeat, untouchedSinkTime, meatPower,
            forceAmount, spine, modelRederer, shineMaterial, normalMaterial, LionLevel, crocLevel,
            gameManager, gameManagerCroc);
  // The cast picks the overload that takes an object reference, since the name alone fits two
  // methods.
  t.Op("MakePreyDeadd",
       static_cast<void (PreySensor::*)(sv::Ref<sv::Object>)>(&PreySensor::MakePreyDeadd))
      .Op("ShineEffect", &PreySensor::StartShineEffect);
}

void PreySensor::Awake() {
  if (LionLevel) {
    if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  }
}

sv::Object* PreySensor::PreyRoot() const {
  if (PreyController* mover = preyController.get()) return &mover->gameObject();
  return &transform().root().gameObject();
}

void PreySensor::MakePreyDeadd(sv::Ref<sv::Object> attacker) {
  // An empty attacker reference is no bite: the prey stays alive.
  if (sv::Object* a = attacker.get()) MakePreyDeadd(a->transform);
}

void PreySensor::MakePreyDeadd(sv::Transform& attackerT) {
  // One death only: a second bite would throw the body again and hand an
  // emptied corpse its corpse tag back.
  if (!hunterman) {
    if (PreyController* mover = preyController.get(); mover && mover->preyIsDead) return;
  }
  gameObject().tag = corpseTag;
  if (hunterman) {
    if (Shooter* man = huntermanScript.get(); LionLevel && man) man->MakeHuntermanDead();
    if (Shooter* man = huntermanScriptCroc.get(); crocLevel && man) man->MakeHuntermanDead();
    gameObject().SetActive(false);
    return;
  }
  PreyController* mover = preyController.get();
  if (!mover) return;
  mover->MakePreyDead();
  if (RagdollMaker* ragdoll = ragdollMaker.get())
    ragdoll->ToggleRagdoll(true, attackerT.position());
  StartSequence(SinkWhenUntouched());
  // The kill reads on the body that fell: it flashes white as it is thrown.
  StartSequence(ThreatDamage::ShineFlash(modelRederer, shineMaterial, normalMaterial));
}

sv::Sequence PreySensor::SinkWhenUntouched() {
  // The count is compared only once per wait. With 120 s, a piece taken at 10 s is noticed at 120
  // s, and the corpse goes at 240 s if nothing more is taken.
  int left = numberOfRemainMeat;
  for (;;) {
    co_await sv::Wait(untouchedSinkTime);
    if (numberOfRemainMeat <= 0) co_return;  // finished: it sinks already
    if (numberOfRemainMeat == left) break;   // nothing taken the whole time
    left = numberOfRemainMeat;
  }
  gameObject().tag = "Untagged";
  numberOfRemainMeat = 0;  // nothing more to give while it goes
  StartSequence(DisappearTheCorpse());
}

void PreySensor::StartShineEffect(bool warning) { StartSequence(ShineEffect(warning)); }

sv::Sequence PreySensor::ShineEffect(bool warning) {
  // The taker owns this sequence; the corpse may be gone when it resumes.
  sv::Ref<PreySensor> self(this);
  // An emptied corpse has nothing left to give: no negative count, no
  // second sinking, no charge for meat that is not there.
  if (numberOfRemainMeat <= 0) co_return;
  numberOfRemainMeat -= 1;
  if (warning && LionLevel) {
    // PlayerGivesPower takes nothing from a wallet holding less than meatPower, but the piece is
    // gone all the same.
    if (GameManager* gm = gameManager.get()) gm->PlayerGivesPower(meatPower, true);
  }
  if (numberOfRemainMeat <= 0) {
    gameObject().tag = "Untagged";
    StartSequence(DisappearTheCorpse());
  }
  if (sv::Object* s = spine.get()) {
    if (auto* rb = s->GetComponent<sv::Rigidbody>()) {
      rb->AddForce(sv::vec3::up * forceAmount, sv::ForceMode::Impulse);
    }
  }
  sv::Transform& root = PreyRoot()->transform;
  // Each piece halves the height: from 1 it goes to 0.5, 0.25 and 0.125 over three pieces.
  root.SetLocalScale(Vec3(1.f, root.localScale().y * 0.5f, 1.f));
  // Kept in a local reference because the sensor's own fields can't be read after the wait if the
  // sensor is gone.
  sv::Ref<sv::Renderable> look = modelRederer;
  if (sv::Renderable* r = look.get()) r->SetMaterial(shineMaterial);
  co_await pointTwoSecondDelay;
  PreySensor* me = self.get();
  sv::Renderable* r = look.get();
  if (me && r) r->SetMaterial(me->normalMaterial);
}

sv::Sequence PreySensor::DisappearTheCorpse() {
  co_await threeSecondDelay;
  // A dead mover still fits itself to the ground in Update, which would work against the sinking,
  // so it is disabled first.
  if (PreyController* mover = preyController.get()) mover->SetEnabled(false);
  if (RagdollMaker* ragdoll = ragdollMaker.get()) ragdoll->RagdollToDisappear();
  StartSequence(BodyRemoval::SinkAway(PreyRoot()));
}

}  // namespace game
