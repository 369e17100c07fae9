// The lion's bite, its strikes against predators and tribesmen, the strength
// and speed upgrades, and holding still while meat fills.
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/spine_animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/sdk/haptics.h"
#include "engine/ui/text.h"
#include "game/avatar/player_controller.h"
#include "game/core/damage_receiver.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"

namespace game {

// --- bite -------------------------------------------------------------------------

sv::Sequence PlayerController::Attack() { return AttackIE(sv::Ref<PlayerController>(this)); }

void PlayerController::StartAttack() { StartSequence(Attack()); }

sv::Sequence PlayerController::AttackIE(sv::Ref<PlayerController> self) {
  PlayerController* lion = self.get();
  if (!lion) co_return;
  lion->isAttacking = true;
  lion->canHit = true;
  if (sv::Animator* a = lion->animator.get()) a->SetTrigger("Attack");
  lion->MakeAttack1Sound();
  // The interaction sensor may land the bite during this second; landing it
  // uses up canHit.
  co_await lion->oneSecondDelay;
  if (!(lion = self.get())) co_return;
  if (lion->canHit) {
    lion->canHit = false;
    lion->isAttacking = false;
    co_return;
  }
  co_await lion->threeSecondDelay;
  if (!(lion = self.get())) co_return;
  lion->isAttacking = false;
}

// --- strikes ----------------------------------------------------------------------

sv::Sequence PlayerController::HitTheEnemy(sv::Ref<sv::Object> theDanger) {
  return StrikeIE(sv::Ref<PlayerController>(this), theDanger, false);
}

sv::Sequence PlayerController::HitTheTribe(sv::Ref<sv::Object> theTribe) {
  return StrikeIE(sv::Ref<PlayerController>(this), theTribe, true);
}

void PlayerController::StartHitTheEnemy(sv::Ref<sv::Object> theDanger) {
  StartSequence(HitTheEnemy(theDanger));
}

void PlayerController::StartHitTheTribe(sv::Ref<sv::Object> theTribe) {
  StartSequence(HitTheTribe(theTribe));
}

sv::Sequence PlayerController::StrikeIE(sv::Ref<PlayerController> self, sv::Ref<sv::Object> target,
                                        bool tribe) {
  PlayerController* lion = self.get();
  sv::Object* t = target.get();
  if (!lion || !t) co_return;
  // Only what stands in front of the lion is struck; the crocodile strikes
  // a predator on any side.
  const sv::Vec3 toTarget = t->transform.position() - lion->transform().position();
  const bool facingNeeded = tribe || !lion->IsCroc();
  if (facingNeeded && glm::dot(lion->transform().forward(), toTarget) <= 0.f) co_return;
  (tribe ? lion->tribeTarget : lion->dangerTarget) = target;
  sv::Animator* a = lion->animator.get();
  if (lion->hitAnimationType < 1) {
    if (a) a->SetTrigger(tribe ? "AttackTribe2" : "AttackDanger");
    lion->hitAnimationType = 1;
    lion->MakeAttack2Sound();
  } else {
    if (a) a->SetTrigger(tribe ? "AttackTribe1" : "Hit");
    lion->hitAnimationType = 0;
    lion->MakeAttack1Sound();
  }
  // The sensor is blind for half a second; switching it back on while the
  // enemy is still inside reports it again, which paces the strikes.
  lion->SetSecondCollider(false);
  co_await lion->pointFiveSecondDelay;
  if (!(lion = self.get())) co_return;
  lion->SetSecondCollider(true);
  (tribe ? lion->tribeTarget : lion->dangerTarget) = nullptr;
}

void PlayerController::SetSecondCollider(bool enabled) {
  InteractionHub* sensor = playerSecondSensor.get();
  if (!sensor) return;
  if (enabled) {
    sensor->EnableSecondCollider();
  } else {
    sensor->DisableSecondCollider();
  }
}

void PlayerController::HitDangerTarget() { Blow(dangerTarget); }

void PlayerController::HitTribeTarget() { Blow(tribeTarget); }

void PlayerController::Blow(sv::Ref<sv::Object>& target) {
  // A blow after the strike's window, or of a refused strike, finds no target.
  sv::Object* t = target.get();
  if (!t) return;
  PlayDamageParticle(*t);
  if (DamageReceiver* r = FindDamageReceiver(*t)) {
    r->DangerTakesDamage(gameObject(), static_cast<float>(playerDamage), 0);
  }
  sv::ParticleSystem* spark = hitParticle.get();
  sv::Object* place = hitPlaceT.get();
  if (spark && place) {
    spark->transform().SetPosition(place->transform.position());
    spark->Play();
  }
}

void PlayerController::PlayDamageParticle(sv::Object& target) {
  const size_t i = static_cast<size_t>(damageParticleIndex);
  if (damageParticleIndex >= 0 && i < damageParticles.size()) {
    if (sv::Object* fx = damageParticles[i].get()) {
      fx->transform.SetPosition(target.transform.position() + sv::vec3::up * 3.5f);
      // A shown effect is switched off and on again so that it plays anew.
      if (fx->activeSelf()) fx->SetActive(false);
      fx->SetActive(true);
    }
  }
  damageParticleIndex += 1;
  if (damageParticleIndex > damageParticleMaxIndex) damageParticleIndex = damageParticleMinIdex;
}

// --- sounds -----------------------------------------------------------------------

void PlayerController::PlayClip(size_t index) {
  if (index < audioClips.size()) {
    if (sv::AudioSource* src = audioSource.get()) {
      src->PlayOneShot(audioClips[index]);
    } else if (auto* audio = scene().Get<sv::Audio>()) {
      audio->PlayOneShot(audioClips[index]);
    }
  }
  if (auto* haptics = scene().Get<sv::Haptics>()) haptics->HeavyImpact();
}

void PlayerController::MakeAttack1Sound() { PlayClip(0); }

void PlayerController::MakeAttack2Sound() { PlayClip(1); }

// --- upgrades ---------------------------------------------------------------------

void PlayerController::UpgradeStrength() {
  WriteStrengthStep();
  Store(*this).Save();
}

void PlayerController::WriteStrengthStep() {
  playerScale += 0.075f;
  transform().SetLocalScale(sv::vec3::one * playerScale);
  // The health fraction stays; every later hit costs a smaller share of it.
  maxHealth += 120.f;
  UpdateNewDamage();
  sv::KeyValueStore& store = Store(*this);
  store.SetFloat(Key(*this, keys::PlayerScale), playerScale);
  store.SetFloat(Key(*this, keys::MaxHealth), maxHealth);
  KeepRecieverSensorUp();
}

void PlayerController::UpdateNewDamage() {
  playerDamage += 50;
  damageParticleMinIdex += 4;
  damageParticleIndex = damageParticleMinIdex;
  damageParticleMaxIndex += 4;
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, keys::PlayerDamage), playerDamage);
  store.SetInt(Key(*this, keys::DamageParticleMinIdex), damageParticleMinIdex);
}

void PlayerController::UpgradeSpeed() {
  speedLevel += 1;
  maxSpeed += upgradeSpeedAmount;
  sv::Text* label = speedLevelText.get();
  if (label) label->text = "Lvl. " + std::to_string(speedLevel);
  if (speedLevel > maxSpeedLevel - 1) {
    if (label) label->text = "Lvl. Max";
    if (sv::Object* buttons = speedPayButtons.get()) buttons->SetActive(false);
  }
  // The upgrade that called this saves the store.
  Store(*this).SetInt(Key(*this, keys::SpeedLevel), speedLevel);
}

// --- meat ---------------------------------------------------------------------------

void PlayerController::GrabMeat() {
  noSpine = true;
  StraightenSpine();
  if (sv::Animator* a = animator.get()) a->SetBool("IsEating", true);
  StopMovement();
}

void PlayerController::MeatIsGrabbed() {
  noSpine = false;
  if (sv::Animator* a = animator.get()) a->SetBool("IsEating", false);
  MoveForward = true;
  stopMoving = false;
}

}  // namespace game
