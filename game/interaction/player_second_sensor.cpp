// The sensor's creation, its contact dispatch, filling, carrying and
// delivering meat, and the meat operations other parts call.
#include "game/interaction/player_second_sensor.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/sdk/camera_shake.h"
#include "engine/ui/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/avatar/player_controller.h"
#include "game/camera/arrow_controller.h"
#include "game/core/ad_requests.h"
#include "game/core/damage_receiver.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/prey/prey_sensor.h"
#include "game/progression/counter.h"
#include "game/progression/game_manager.h"

namespace game {

// Turns the lion's trigger contacts into bites, meat, drinks, fights and deliveries. A corpse
// contact starts a fill, a full fill puts a piece in the mouth, and a later contact with the hole
// turns that piece into stock and power. The flag hasMeat ties these steps together: it ends
// running fills and lets the hole accept a delivery. Each stock change here is shown and saved
// through SaveCount. Sequences stop when the object goes inactive, so OnDisable resets the state
// they share.
bool PlayerSecondSensor::IsCorpse(const std::string& tag) const {
  return tag == FirstCorpseTag() || tag == "OstrichCorpse" || tag == "BuffaloCorpse";
}

// Both worlds are described by this one method; DescribeCroc gets the twin and comes last, after
// the shared fields and operations.
void PlayerSecondSensor::Describe(sv::TypeBuilder<PlayerSecondSensor>& t, const Twin& twin) {
  SV_FIELDS(t, meatCountZebra, meatCountOstrich, meatCountBuffalo, capacityLevel, capacityMaxLevel,
            strengthLevel, strengthMaxLevel, fillingAmount, fillingSpeed, normalizedFightTime,
            timeToShowInterstitial, hasMeat, meatOnGroundIsSeen, lakeIsSeen, dontShowFirstDanger,
            meatAndHoleTutisDone, panelIsShowing, lionMouth, meatHole, haven, hitPlaceT,
            fillingCanvas, fillingCircle, zebraMeat, ostrichMeat, buffaloMeat, meatIns,
            firstDangerWarner, notEnoughMeatPanel, meatCountTextZebra, meatCountTextOstrich,
            meatCountTextBufallo, capacityLevelText, strengthLevelText, capacityButtons,
            strengthButtons, hitParticle, playerController, playerArrowController,
            interstitialManager, _collider, gameManager, powerIcons, powerIcons3D, meatForGrowMeat,
            powerIconUI, powerCollectingIndex, meatCollectingIndex, currentCollected,
            collectingPower, givingPower, givingMeat, speedPayButtons, capacityPayButtons,
            strengthPayButtons, speedPayButtonIndex, capacityPayButtonIndex,
            strengthPayButtonIndex);
  SV_OPS(t, PickUpTheMeat, PlayerLoseMeat, PlayerReciveMeatAndPowerFromZebra,
         PlayerReciveMeatAndPowerFromOstrich, PlayerReciveMeatAndPowerFromBuffalo, CheckHasMeat,
         DisableSecondCollider, EnableSecondCollider, GivePowerForStone, GivePowerForBreed,
         GivePowerForPond, GivePowerForShrine, GivePowerForDangerFighter, StopGivingPower,
         GiveMeatForGrowMeat, StopGivingMeat);
  // These two operations keep the names of the sequences but are bound to plain methods that pass
  // them to StartSequence. A caller that only invokes the operation therefore needs no sequence
  // handling of its own.
  t.Op("CheckFightToShowInterstitial", &PlayerSecondSensor::StartFightTimer)
      .Op("NoMeatPanelAppear", &PlayerSecondSensor::StartNoMeatPanel);
  RegisterUpgradeOps(t);
  DescribeCroc(t, twin);
}

// --- creation -------------------------------------------------------------------

void PlayerSecondSensor::Awake() {
  // The lookups fill only references that are still empty, so one already assigned wins. They run
  // before LoadOrCreateMeat, which goes on to set labels and buttons.
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!_collider) _collider = GetComponent<sv::Collider>();
  if (!playerController) playerController = GetComponentInParent<PlayerController>();
  LoadOrCreateMeat();
}

void PlayerSecondSensor::LoadOrCreateMeat() {
  sv::KeyValueStore& store = Store(*this);
  // The zebra count key alone decides whether this is a first launch. It has to be read before the
  // else branch below writes it, and the same answer is handed to the crocodile lessons.
  const bool firstLaunch = !store.HasKey(Key(*this, keys::MeatCountZebra));
  if (IsCroc()) LoadOrCreateCrocLessons(firstLaunch);
  if (!firstLaunch) {
    meatCountZebra = store.GetInt(Key(*this, keys::MeatCountZebra));
    meatCountOstrich = store.GetInt(Key(*this, keys::MeatCountOstrich));
    meatCountBuffalo = store.GetInt(Key(*this, keys::MeatCountBuffalo));
    // A level key lost from the store reads as 0, which would make every
    // delivery worth nothing and point the pay buttons before their first;
    // such a level counts as the first.
    capacityLevel = std::max(store.GetInt(Key(*this, keys::CapacityLevel)), 1);
    strengthLevel = std::max(store.GetInt(Key(*this, keys::StrengthLevel)), 1);
    ShowCounts();
    ShowLevel(capacityLevelText, capacityButtons, capacityLevel, capacityMaxLevel);
    ShowLevel(strengthLevelText, strengthButtons, strengthLevel, strengthMaxLevel);
  } else {
    // First launch; the next flush anywhere stores these.
    meatCountZebra = meatCountOstrich = meatCountBuffalo = 0;
    capacityLevel = strengthLevel = 1;
    store.SetInt(Key(*this, keys::MeatCountZebra), 0);
    store.SetInt(Key(*this, keys::MeatCountOstrich), 0);
    store.SetInt(Key(*this, keys::MeatCountBuffalo), 0);
    store.SetInt(Key(*this, keys::CapacityLevel), 1);
    store.SetInt(Key(*this, keys::StrengthLevel), 1);
    ShowCounts();
    SetLabel(capacityLevelText, "Lvl. 1");
    SetLabel(strengthLevelText, "Lvl. 1");
  }
  // Runs for both branches because the pay buttons depend on the level just loaded or created, so
  // the levels must be set before this point.
  SetPayButtonForCapacity(capacityLevel);
  SetPayButtonForStrength(strengthLevel);
}

void PlayerSecondSensor::ShowLevel(const sv::Ref<sv::Text>& label,
                                   const sv::Ref<sv::Object>& buttons, int level, int maxLevel) {
  // The top level counts as reached at maxLevel itself: with a maximum of 10, level 9 reads "Lvl.
  // 9", while 10 or more reads "Lvl. Max" and hides the buttons. Nothing here shows the buttons
  // again for a lower level.
  if (level > maxLevel - 1) {
    SetLabel(label, "Lvl. Max");
    Show(buttons, false);
  } else {
    SetLabel(label, "Lvl. " + std::to_string(level));
  }
}

void PlayerSecondSensor::ShowCounts() {
  SetLabel(meatCountTextZebra, std::to_string(meatCountZebra));
  SetLabel(meatCountTextOstrich, std::to_string(meatCountOstrich));
  SetLabel(meatCountTextBufallo, std::to_string(meatCountBuffalo));
}

// Returns a reference to the live counter, not a copy, so a caller could also change the stock
// through it. Zebra leaves the switch and shares the final return, which also serves as the
// fallback.
int& PlayerSecondSensor::Count(MeatKind kind) {
  switch (kind) {
    case MeatKind::Ostrich:
      return meatCountOstrich;
    case MeatKind::Buffalo:
      return meatCountBuffalo;
    case MeatKind::Zebra:
      break;
  }
  return meatCountZebra;
}

// Call this after the counter has changed: it refreshes the labels, writes the current value of
// that one kind and flushes the store at once, so a stock change does not wait for a later save.
void PlayerSecondSensor::SaveCount(MeatKind kind) {
  WorldKey key = keys::MeatCountZebra;
  if (kind == MeatKind::Ostrich) key = keys::MeatCountOstrich;
  if (kind == MeatKind::Buffalo) key = keys::MeatCountBuffalo;
  ShowCounts();
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, key), Count(kind));
  store.Save();
}

void PlayerSecondSensor::OnEnable() {
  // Revival switches the sensor back on with nothing under way.
  collectingPower = runningCounts_ > 0;
}

void PlayerSecondSensor::OnDisable() {
  if (gameObject().activeInHierarchy()) return;  // only the component was switched off
  // The object went out (the lion died): its sequences stopped where they
  // were, so nothing they would have finished may stay half done.
  runningCounts_ = 0;
  // A count or gift cut off by the death would otherwise still look under way when the lion comes
  // back.
  collectingPower = givingPower = givingMeat = false;
  // A value above 0 means that a timer is running. Left as it was, it would make the next fight
  // contact merely reset a timer that no longer exists.
  normalizedFightTime = 0.f;
  fillingAmount = 0.f;
  Show(fillingCanvas, false);
  if (panelIsShowing) {
    // NoMeatPanelAppear returns at once while this flag is set, so a panel cut off during its
    // delay would otherwise block later ones.
    panelIsShowing = false;
    Show(notEnoughMeatPanel, false);
  }
}

// --- contacts ---------------------------------------------------------------------

void PlayerSecondSensor::OnTriggerEnter(sv::Collider& other) {
  const std::string& tag = other.gameObject().tag;
  PlayerController* lion = playerController.get();
  GameManager* gm = gameManager.get();
  // Without a game manager the tutorial counts as off, so the arrow steps below are skipped while
  // the contacts themselves still work.
  const bool tutorial = gm && gm->tutorial;

  if (tag == "PreySensor") {
    LandBite(other);
    return;
  }
  if (IsCorpse(tag)) {
    // The first corpse tag depends on the world and is always counted as zebra meat. IsCorpse has
    // already passed, so a tag that is neither this one nor the ostrich's can only be the
    // buffalo's.
    MeatKind kind = tag == FirstCorpseTag()  ? MeatKind::Zebra
                    : tag == "OstrichCorpse" ? MeatKind::Ostrich
                                             : MeatKind::Buffalo;
    StartSequence(FillMeat(kind, sv::Ref<sv::Collider>(&other)));
    AskForInterstitial(2.f);
    return;
  }

  if (tag == "DangerSensor") {
    if (lion) StartSequence(lion->HitTheEnemy(sv::Ref<sv::Object>(&other.gameObject())));
    StartFightTimer();
    // The flag makes this arrow step happen once; MarkLesson can also set it beforehand, and then
    // the step is skipped.
    if (tutorial && !meatOnGroundIsSeen) {
      meatOnGroundIsSeen = true;
      ArrowStep(&ArrowController::TargetIsMeat);
    }
    return;
  }
  if (tag == "Vulture") {
    BiteVulture(other);
    return;
  }

  if (tag == "Tribe") {
    if (lion) StartSequence(lion->HitTheTribe(sv::Ref<sv::Object>(&other.gameObject())));
    StartFightTimer();
  }
  if (tag == "Water" && !IsCroc()) {
    DrinkAt(other);
    if (tutorial && !dontShowFirstDanger) {
      dontShowFirstDanger = true;
      Show(firstDangerWarner, true);
      ArrowStep(&ArrowController::TargetIsHaven);
    }
  }
  // Without a piece in the mouth the hole does nothing. DeliverMeat clears hasMeat first, so a
  // further contact with the hole cannot count the same piece twice.
  if (tag == "Hole" && hasMeat) DeliverMeat();
}

void PlayerSecondSensor::OnTriggerStay(sv::Collider& other) {
  // A bite lands on prey or a vulture already touching when the bite window
  // opens, not only on one that comes into touch during it.
  const std::string& tag = other.gameObject().tag;
  if (tag == "PreySensor") {
    LandBite(other);
  } else if (tag == "Vulture") {
    BiteVulture(other);
  }
}

void PlayerSecondSensor::OnTriggerExit(sv::Collider& other) {
  if (!IsCorpse(other.gameObject().tag)) return;
  // A fill under way is not stopped; it starts again from empty.
  fillingAmount = 0.f;
  Show(fillingCanvas, false);
}

void PlayerSecondSensor::LandBite(sv::Collider& preySensor) {
  PlayerController* lion = playerController.get();
  // canHit is the bite window, and one bite uses it up. OnTriggerStay calls this repeatedly while
  // the two touch, so clearing the flag below keeps a window from landing several bites.
  if (!lion || !lion->canHit) return;
  // The prey is looked up before canHit is cleared, so a contact that carries no PreySensor does
  // not waste the bite.
  PreySensor* prey = preySensor.gameObject().GetComponent<PreySensor>();
  if (!prey) return;
  lion->canHit = false;
  // The flash shows on the body bitten, taken before the kill throws it.
  const sv::Vec3 bitten = preySensor.WorldCenter();
  prey->MakePreyDeadd(sv::Ref<sv::Object>(&gameObject()));
  // The corpse offers its meat once it has stopped rolling.
  preySensor.SetEnabled(false);
  PlayHitEffect(bitten);
}

void PlayerSecondSensor::BiteVulture(sv::Collider& vulture) {
  PlayerController* lion = playerController.get();
  if (!lion || !lion->canHit) return;
  // As with prey, the bite is spent only once there is something that can take the damage.
  DamageReceiver* receiver = FindDamageReceiver(vulture.gameObject());
  if (!receiver) return;
  lion->canHit = false;
  lion->MakeAttack1Sound();
  const sv::Vec3 bitten = vulture.WorldCenter();
  receiver->DangerTakesDamage(gameObject(), 1000.f, 0);
  // The collider goes off after the hit, so the same vulture is not bitten again through it in the
  // next window.
  vulture.SetEnabled(false);
  PlayHitEffect(bitten);
  AskForInterstitial(2.f);
}

void PlayerSecondSensor::PlayHitEffect(const sv::Vec3& at) {
  // The effect rides on the running lion; its burst starts where the bite
  // landed, so it is not left behind the lion.
  if (sv::ParticleSystem* fx = hitParticle.get()) fx->PlayAt(at);
  if (sv::Camera* cam = sv::Camera::main(scene())) {
    if (auto* shake = cam->GetComponent<sv::CameraShake>()) shake->InduceStress(0.7f);
  }
}

void PlayerSecondSensor::DrinkAt(sv::Collider& water) {
  PlayerController* lion = playerController.get();
  // The water stays on unless someone is there to drink and switch it back.
  if (!lion) return;
  // The trigger is off while the lion drinks, so the same water cannot start a second drink.
  // DrinkWater receives the collider in order to switch it back on.
  water.SetEnabled(false);
  StartSequence(lion->DrinkWater(sv::Ref<sv::Collider>(&water)));
}

// --- the tutorial arrow and the interstitial placement --------------------------

void PlayerSecondSensor::ArrowStep(void (ArrowController::*step)()) {
  if (ArrowController* arrow = playerArrowController.get()) (arrow->*step)();
}

void PlayerSecondSensor::AskForInterstitial(float seconds) {
  // The game:: prefix is needed: inside the class the member of the same name hides the free
  // function, and an unqualified call would not find it.
  game::AskForInterstitial(*this, interstitialManager, seconds);
}

// --- filling and carrying -----------------------------------------------------------

sv::Sequence PlayerSecondSensor::FillMeat(MeatKind kind, sv::Ref<sv::Collider> corpse) {
  // Several may run at once, one per corpse touched; each adds its share
  // every frame and the first past full takes the meat.
  while (!hasMeat) {
    if (PlayerController* lion = playerController.get()) lion->GrabMeat();
    Show(fillingCanvas, true);
    // fillingAmount is shared by the fills under way. At a fillingSpeed of 0.5 a single corpse
    // takes about two seconds, while two touched together add 1.0 per second and take about one.
    fillingAmount += fillingSpeed * Time().deltaTime;
    if (sv::Image* circle = fillingCircle.get()) circle->SetFillAmount(fillingAmount);
    // Taking the meat sets hasMeat, which ends this loop at its next check and the other fills
    // when they resume, so only one piece is taken. The corpse may have gone by now, hence the
    // pointer that can be null.
    if (fillingAmount > 0.99f) TakeMeatFrom(kind, corpse.get());
    co_await sv::NextFrame();
  }
}

void PlayerSecondSensor::TakeMeatFrom(MeatKind kind, sv::Collider* corpse) {
  GameManager* gm = gameManager.get();
  if (kind == MeatKind::Zebra && gm && gm->tutorial) {
    // Until the meat and hole lesson is done, each zebra piece taken in the tutorial points the
    // arrow at the haven.
    if (!meatAndHoleTutisDone) ArrowStep(&ArrowController::TargetIsHaven);
    ArrowController* arrow = playerArrowController.get();
    // This later lesson waits for the child lesson and runs once. The flag it sets is what
    // DeliverMeat looks for before it points to the meat place again.
    if (arrow && arrow->childTutIsDone && !arrow->zebrasTutsIsDone) {
      arrow->zebrasTutsIsDone = true;
      ArrowStep(&ArrowController::TargetIsHaven);
    }
  }
  if (PlayerController* lion = playerController.get()) lion->MeatIsGrabbed();
  hasMeat = true;
  const sv::Ref<sv::Object>& tmpl = kind == MeatKind::Zebra     ? zebraMeat
                                    : kind == MeatKind::Ostrich ? ostrichMeat
                                                                : buffaloMeat;
  sv::Object* mouth = lionMouth.get();
  if (sv::Object* t = tmpl.get()) {
    sv::Object* piece = scene().Instantiate(*t, mouth);
    // The copy is switched on explicitly, so the template itself may stay inactive in the scene.
    piece->SetActive(true);
    // A higher capacity shows as a bigger piece.
    const float grow = 1.f + static_cast<float>(capacityLevel - 1) * 0.2f;
    // The factor multiplies the template's own scale: level 1 leaves it unchanged, level 2 gives
    // 1.2 and level 4 gives 1.6.
    piece->transform.SetLocalScale(piece->transform.localScale() * grow);
    // A kinematic body is not moved by gravity or collisions, so the piece stays where the mouth
    // holds it.
    if (auto* body = piece->GetComponent<sv::Rigidbody>()) body->isKinematic = true;
    HoldInMouth(*piece);
    meatIns = piece;
  }
  if (corpse) {
    if (PreySensor* prey = corpse->gameObject().GetComponent<PreySensor>()) {
      prey->StartShineEffect(false);
    }
  }
  // The next corpse starts from an empty circle; a leftover value above 0.99 would hand over its
  // meat on the first frame.
  fillingAmount = 0.f;
  Show(fillingCanvas, false);
}

void PlayerSecondSensor::HoldInMouth(sv::Object& piece) {
  sv::Object* mouth = lionMouth.get();
  // The parent is set first because the position and rotation below are local and must be measured
  // from the mouth. With no mouth the piece is left without a parent.
  piece.transform.SetParent(mouth ? &mouth->transform : nullptr, false);
  piece.transform.SetLocalPosition(sv::vec3::zero);
  piece.transform.SetLocalRotation(sv::Euler(sv::Vec3(90.f, 0.f, 0.f)));
}

// Takes a piece that already exists, where TakeMeatFrom makes a new one, so it is not resized by
// the capacity level. Setting hasMeat also ends fills under way. A null piece changes nothing.
void PlayerSecondSensor::PickUpTheMeat(sv::Ref<sv::Object> meat) {
  sv::Object* piece = meat.get();
  if (!piece) return;
  meatIns = meat;
  hasMeat = true;
  if (auto* body = piece->GetComponent<sv::Rigidbody>()) body->isKinematic = true;
  // The held piece should make no contacts of its own while the lion carries it about.
  if (auto* c = piece->GetComponent<sv::Collider>()) c->SetEnabled(false);
  HoldInMouth(*piece);
}

void PlayerSecondSensor::DeliverMeat() {
  // Cleared before anything else, so the lion counts as empty-mouthed for the rest of the delivery
  // and can start to fill again at the next corpse.
  hasMeat = false;
  if (IsCroc()) CrocDeliveryLesson();
  GameManager* gm = gameManager.get();
  if (gm && gm->tutorial) {
    if (!meatAndHoleTutisDone) {
      // The lesson goes on by the zebra stock before this delivery.
      switch (meatCountZebra) {
        // Starting from an empty stock at capacity level 1, the first delivery sees 0 and points
        // to prey, the second sees 1 and points to the lake or the upgrade stone, and the third
        // sees 2 and points to the mate. The switch must stay above the AddToCount calls, or each
        // step would come one delivery early.
        case 2:
          ArrowStep(&ArrowController::TargetIsMother);
          break;
        case 1:
          ArrowStep(lakeIsSeen ? &ArrowController::TargetIsUpgradeStone
                               : &ArrowController::TargetIsLake);
          break;
        case 0:
          ArrowStep(&ArrowController::TargetIsPrey);
          break;
        default:
          break;
      }
    }
    ArrowController* arrow = playerArrowController.get();
    // Runs once, on the first delivery after TakeMeatFrom has set zebrasTutsIsDone.
    if (arrow && arrow->zebrasTutsIsDone && !arrow->lastMeatTut) {
      arrow->lastMeatTut = true;
      ArrowStep(&ArrowController::TargetIsMeatPlaceAgain);
    }
  }
  if (sv::Object* piece = meatIns.get()) {
    if (sv::Object* hole = meatHole.get()) {
      // Once below the hole the piece is out of sight for good: drop it then
      // rather than keep one object a delivery.
      sv::Scene* s = &scene();
      // The callback keeps its own reference because meatIns may point to a new piece before the
      // one-second fall is over.
      sv::Ref<sv::Object> gone(piece);
      sv::Tween::Move(piece->transform, hole->transform.position() - sv::vec3::up * 5.f, 1.f)
          .OnComplete([s, gone] { s->Destroy(gone.get()); });
    }
    const std::string& name = piece->name;
    // The kind is read from the object's name, so a meat template must keep Zebra, Ostrich or
    // Buffalo in its name. A piece with none of these still falls into the hole but brings neither
    // stock nor power.
    if (name.find("Zebra") != std::string::npos) {
      // The capacity level is the number of pieces one delivery is worth: at level 3 a single
      // zebra piece is passed on as 3. The power collected below does not grow with it.
      meatCountZebra = AddToCount(meatCountZebra, capacityLevel);
      SaveCount(MeatKind::Zebra);
      CollectPower(25, haven);
    } else if (name.find("Ostrich") != std::string::npos) {
      meatCountOstrich = AddToCount(meatCountOstrich, capacityLevel);
      SaveCount(MeatKind::Ostrich);
      CollectPower(35, haven);
    } else if (name.find("Buffalo") != std::string::npos) {
      meatCountBuffalo = AddToCount(meatCountBuffalo, capacityLevel);
      SaveCount(MeatKind::Buffalo);
      CollectPower(45, haven);
    }
    // Out of the mouth's hierarchy, the falling piece no longer follows the lion as he walks on.
    piece->transform.SetParent(nullptr, true);
  }
  AskForInterstitial(1.5f);
}

// Discards the carried piece without stock or power. A piece already delivered is not touched,
// since hasMeat is false by then and its own fall destroys it.
void PlayerSecondSensor::CheckHasMeat() {
  if (!hasMeat) return;
  if (sv::Object* piece = meatIns.get()) scene().Destroy(piece);
  hasMeat = false;
}

void PlayerSecondSensor::DisableSecondCollider() {
  // Only the trigger goes off; the component stays enabled, so its sequences and flags carry on.
  if (sv::Collider* c = _collider.get()) c->SetEnabled(false);
}

void PlayerSecondSensor::EnableSecondCollider() {
  if (sv::Collider* c = _collider.get()) c->SetEnabled(true);
}

// --- meat operations of others ------------------------------------------------------

void PlayerSecondSensor::PlayerLoseMeat() {
  // The stock is a count of pieces: a raid on an empty stock takes nothing.
  if (meatCountZebra <= 0) return;
  meatCountZebra -= 1;
  SaveCount(MeatKind::Zebra);
}

// Credits a kill brought in by someone other than the lion: one piece whatever the capacity level,
// with the power given straight to the game manager instead of through CollectPower.
void PlayerSecondSensor::PlayerReciveMeatAndPowerFromZebra() {
  meatCountZebra = AddToCount(meatCountZebra, 1);
  SaveCount(MeatKind::Zebra);
  if (GameManager* gm = gameManager.get()) gm->PlayerRecivePower(25);
}

void PlayerSecondSensor::PlayerReciveMeatAndPowerFromOstrich() {
  meatCountOstrich = AddToCount(meatCountOstrich, 1);
  SaveCount(MeatKind::Ostrich);
  // Ostrich and buffalo pay less this way than by the lion's own delivery: 30 against 35 here, and
  // 35 against 45 for the buffalo. Zebra pays 25 both ways.
  if (GameManager* gm = gameManager.get()) gm->PlayerRecivePower(30);
}

void PlayerSecondSensor::PlayerReciveMeatAndPowerFromBuffalo() {
  meatCountBuffalo = AddToCount(meatCountBuffalo, 1);
  SaveCount(MeatKind::Buffalo);
  if (GameManager* gm = gameManager.get()) gm->PlayerRecivePower(35);
}

// Lets other code mark a lesson as done, so that its arrow step is skipped here. The flags are
// only ever set, and this method does not write them to the store.
void PlayerSecondSensor::MarkLesson(Lesson lesson) {
  switch (lesson) {
    case Lesson::LakeIsSeen:
      lakeIsSeen = true;
      break;
    case Lesson::DontShowFirstDanger:
      dontShowFirstDanger = true;
      break;
    case Lesson::MeatOnGroundIsSeen:
      meatOnGroundIsSeen = true;
      break;
    case Lesson::MeatAndHoleTutisDone:
      meatAndHoleTutisDone = true;
      break;
  }
}

void PlayerSecondSensor::SetMeatAndPowerForArrow(int meatAmount, int powerAmount) {
  // Replaces the zebra stock instead of adding to it, and the new value is saved at once.
  meatCountZebra = meatAmount;
  SaveCount(MeatKind::Zebra);
  if (GameManager* gm = gameManager.get()) gm->SetPowerForArrow(powerAmount);
}

// --- fight timer and the not-enough-meat panel ----------------------------------------

void PlayerSecondSensor::StartFightTimer() { StartSequence(CheckFightToShowInterstitial()); }

sv::Sequence PlayerSecondSensor::CheckFightToShowInterstitial() {
  // A contact while the timer runs starts it again from 0: the ad comes 4 s
  // after the last contact of the fight.
  if (normalizedFightTime > 0.f) {
    // This call only rewinds the shared time and ends; the sequence already running carries on
    // from 0 and is the one that asks for the ad.
    normalizedFightTime = 0.f;
    co_return;
  }
  while (normalizedFightTime <= 1.f) {
    // The time is kept as a fraction of timeToShowInterstitial: with 4 seconds, a frame of 0.02 s
    // adds 0.005. Adding before the first wait normally makes the value positive at once, which is
    // how a later contact can tell that a timer is running.
    normalizedFightTime += Time().deltaTime / timeToShowInterstitial;
    co_await sv::NextFrame();
  }
  // Back to 0 so that the next contact starts a new timer instead of being taken for a rewind.
  normalizedFightTime = 0.f;
  AskForInterstitial(0.f);
}

void PlayerSecondSensor::StartNoMeatPanel() { StartSequence(NoMeatPanelAppear()); }

sv::Sequence PlayerSecondSensor::NoMeatPanelAppear() {
  // A request while the panel is up is dropped and does not lengthen its stay.
  if (panelIsShowing) co_return;
  panelIsShowing = true;
  Show(notEnoughMeatPanel, true);
  co_await twoSecondDelay;
  // Cleared only after the wait, so the flag covers the whole time the panel is visible.
  panelIsShowing = false;
  Show(notEnoughMeatPanel, false);
}

}  // namespace game
