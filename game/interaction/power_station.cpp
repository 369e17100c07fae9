/*
 * Runs a power-bought station from locked to bought, with the differences between stations read
 * from the StationKind row that kind() returns. Awake settles the state from the key-value store.
 * While the station is locked, the trigger callbacks start and stop the hand-over of power, and
 * Unlock makes the purchase. BoughtLook serves both a fresh purchase and a restored one, told
 * apart by its flag, while a pond buys through the timed sequence PondIsUnlocked instead. Both
 * purchase paths set isUnlocked, store the key and switch the object off last.
 */
#include "game/interaction/power_station.h"

#include "engine/anim/tween.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderable.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"
#include "game/sound/soundscape.h"

namespace game {

// Only the fields that the station's row uses are registered, so a new flag in StationKind that
// needs a reference also needs its line here. Unlock is registered under the row's own operation
// name.
void PowerStation::Describe(sv::TypeBuilder<PowerStation>& t, const StationKind& k) {
  t.Order(-50);  // after the manager has loaded, before anyone pays
  SV_FIELDS(t, isUnlocked, playerSecondSensor, powerPlace, unlockParticle, gameManager);
  if (k.zoneParticle) SV_FIELDS(t, zoneParticle);
  if (k.realMaterial || k.hidesStone) SV_FIELDS(t, stoneRenderer);
  if (k.realMaterial) SV_FIELDS(t, realMaterial);
  if (k.models) SV_FIELDS(t, realModel, transModel);
  if (k.shrine) SV_FIELDS(t, dangerManager, arrowController);
  if (k.hidesStone) SV_FIELDS(t, dangerFighterCon);
  if (k.risingWater) SV_FIELDS(t, fillingCanvas, pondModel, fountainParticle, waterCollider);
  t.Op(k.unlockOp, &PowerStation::Unlock);
}

const StationKind& PowerStation::kind() const {
  static const StationKind kPlain{};
  // A name without settings falls back to a default row, whose null give and save pointers are why
  // the trigger callbacks test them before calling.
  const StationKind* k = NameSettings<StationKind>();
  return k ? *k : kPlain;
}

void PowerStation::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!playerSecondSensor) playerSecondSensor = scene().FindObjectOfType<PlayerSecondSensor>();
  sv::KeyValueStore& store = Store(*this);
  const std::string key = KeyOf(kind().world, kind().unlockKey);
  // A stored value above 0 means bought. The look is restored before the object goes inactive, and
  // the early return keeps the key from being touched again.
  if (store.HasKey(key) && store.GetInt(key) > 0) {
    isUnlocked = true;
    BoughtLook(false);
    gameObject().SetActive(false);
    return;
  }
  if (!store.HasKey(key) && kind().createsKey) {
    store.SetInt(key, 0);
    store.Save();
  }
}

void PowerStation::Start() {
  if (kind().unlocksItself) Unlock();
}

void PowerStation::OnTriggerEnter(sv::Collider& other) {
  // isUnlocked is tested first, so a bought station no longer counts volumes or asks for power.
  if (isUnlocked || !lionVolumes_.Enter(other)) return;
  PlayerSecondSensor* sensor = playerSecondSensor.get();
  if (sensor && kind().give) (sensor->*kind().give)(powerPlace);
}

void PowerStation::OnTriggerExit(sv::Collider& other) {
  if (isUnlocked || !lionVolumes_.Exit(other)) return;
  // The hand-over stops before the save, so the save runs after the last request to give power has
  // been ended.
  if (PlayerSecondSensor* sensor = playerSecondSensor.get()) sensor->StopGivingPower();
  GameManager* gm = gameManager.get();
  if (gm && kind().save) (gm->*kind().save)();
}

void PowerStation::BoughtLook(bool atUnlock) {
  const StationKind& k = kind();
  GameManager* gm = gameManager.get();
  if (k.zoneParticle) {
    // The shrine's zone effect marks the next extension; past the last one it
    // shows only at the moment of buying.
    const bool zone = !k.shrine || atUnlock || (gm && gm->extendShrineLevel <= 2);
    Show(zoneParticle, zone);
  }
  if (k.realMaterial) {
    if (sv::Renderable* r = stoneRenderer.get()) r->SetMaterial(realMaterial);
  }
  if (k.models) {
    Show(realModel, true);
    Show(transModel, false);
  }
  if (k.shrine) {
    if (gm) gm->tutorial = false;
    Show(dangerManager, true);
    if (atUnlock) Show(arrowController, false);
  }
  if (k.hidesStone) {
    if (sv::Renderable* r = stoneRenderer.get()) r->SetEnabled(false);
    Show(dangerFighterCon, true);
  }
  // Applies to a restored pond only: the water is put straight at height 0, where the tween in
  // PondIsUnlocked ends, and its collider is opened at once.
  if (k.risingWater && !atUnlock) {
    if (sv::Object* water = pondModel.get()) water->transform.SetLocalPosition(sv::Vec3(0.f));
    if (sv::Collider* c = waterCollider.get()) c->SetEnabled(true);
  }
}

void PowerStation::StoreBought() {
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(KeyOf(kind().world, kind().unlockKey), 1);
  // The manager has written the wallet and the paid amount beside it: this
  // one flush stores the last unit, the amount and the purchase together.
  store.Save();
}

void PowerStation::Unlock() {
  // Makes a repeated call harmless: the look, the sound and the store write happen once.
  if (isUnlocked) return;
  if (kind().risingWater) {
    StartSequence(PondIsUnlocked());
    return;
  }
  isUnlocked = true;
  Show(unlockParticle, true);
  BoughtLook(true);
  StoreBought();
  if (GameManager* gm = gameManager.get()) gm->MakeAppearSound();
  Soundscape::Sting(scene(), sound::Moment::StationBought);
  gameObject().SetActive(false);
}

sv::Sequence PowerStation::PondIsUnlocked() {
  if (sv::Collider* c = waterCollider.get()) c->SetEnabled(false);
  isUnlocked = true;
  if (sv::ParticleSystem* p = fountainParticle.get()) p->Play();
  Show(fillingCanvas, false);
  // Stored before the first wait, so quitting during the animation doesn't lose the purchase.
  StoreBought();
  if (GameManager* gm = gameManager.get()) gm->MakeAppearSound();
  Soundscape::Sting(scene(), sound::Moment::StationBought);
  co_await oneSecondDelay;
  if (sv::Object* water = pondModel.get()) sv::Tween::MoveLocalY(water->transform, 0.f, 4.f);
  // The rise takes 4 seconds and this wait 5, which leaves a second of margin before the collider
  // opens, about 6 seconds after the purchase.
  co_await fiveSecondDelay;
  // Switching the object off ends this sequence, so the water opens first.
  if (sv::Collider* c = waterCollider.get()) c->SetEnabled(true);
  gameObject().SetActive(false);
}

}  // namespace game
