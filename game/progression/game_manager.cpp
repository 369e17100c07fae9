/*
 * Keeps one world's progress and its power wallet, both mirrored in the key-value store. Awake
 * either restores stored progress or writes a fresh set of values; Start then reports the level
 * and brings back the family. Power is collected through the receiving methods and leaves one unit
 * at a time into stations, as a price, or as the cost of a death. Some of these paths flush the
 * store at once, while others only change values and rely on a later save. The same class serves
 * both worlds, with rules() and IsCroc() telling them apart.
 */
#include "game/progression/game_manager.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/sdk/analytics.h"
#include "engine/sdk/haptics.h"
#include "engine/ui/text.h"
#include "game/ads/banner_manager.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/core/keys.h"
#include "game/core/spawner.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/progression/counter.h"

namespace game {

// The fields and operations listed here are the same for both worlds; `twin` matters only to
// DescribeWorld, which gets it at the end.
void GameManager::Describe(sv::TypeBuilder<GameManager>& t, const Twin& twin) {
  t.Order(-100);  // the saved progress exists before anyone else reads it
  SV_FIELDS(t, powerAmount, extendShrineLevel, upgradeStoneAmount, upgradeStoneCost, breedAmount,
            breedCost, pondAmount, pondCost, shrineAmount, shrineCost, dangerFighterAmount,
            dangerFighterCost, level1ExtensionCost, level2ExtensionCost, level3ExtensionCost,
            childLevelCost, childCost, deathCost, crocLevelCost, childIndex, childCount,
            grownChildCount, firstChildEatenCount, currentScene, currentLevel, nextSceneToLoad,
            soundDelta, testingTime, growingTreeValue, _timeTicksStartLevel, gameIsRunning,
            tutorial, childTutIsDone, GrowMeatManagerManagerIsOn, notPowerIsShowing,
            powerAmountText, upgradeStoneAmountText, breedAmountText, pondAmountText,
            shrineAmountText, dangerFighterAmountText, childCostText, powerConAnimator,
            joystickCanvas, noPowerPanel, comingSoonPanel, extensionPanel, breedPanel,
            panelForLevels, crocPayButtons, crocPlayButton, extendShrineArc, hugePreysT, ostriches,
            ostrichMeatUI, pond, huntermans, preyDangers, vultures, shrineWithOldMat,
            shrineWithNewMat, buffalos, buffaloMeatUI, dangerFighter, animalChooser, tribes,
            shrineZone, shrineT, treeOnShrineMat, extendShrineMatNoEmission,
            extendShrineMatWithEmission, camPosBeforeExtension, lockedAreas, cameraT, audioSource,
            audioClips, playerSecondSensor, playerController, upgradeStoneManager, breedManager,
            pondManager, extendShrineManager, dangerFighterUnlocker, childControllers, child,
            grownChild, grownChildIns, childBirthT, afterBirthT, waitForMeatPlace, meatPlaceT,
            motherController, meatPlaceManager, camCam, arrowController);
  SV_OPS(t, PlayerRecivePower, UpdatePowerAmount, SetPowerForArrow, UpdatePowerLossForStone,
         UpdatePowerLossForBreed, UpdatePowerLossForPond, UpdatePowerLossForShrine,
         UpdatePowerLossForDangerFighter, SaveStoneAmount, SaveBreedAmount, SavePondAmount,
         SaveShrineAmount, SaveDangerFighterAmount, SavePower, MakePowerSound, MakeAppearSound,
         MakeMovingSound, GameIsStarted, ReducePowerForDeath, ShowBannerWithDelay, ResetTheGame,
         StartBreedingProcess, BreedWithRewardIsClicked, StartBreedingProcessWithReward,
         CreateChild, ChildGrows, CheckChildsCollider, CheckGrowMeatManager, SetChilds,
         MotherBackToSleep, ExtendMap, ExtendWithRewardAdIsClicked, ExtendWithReward,
         ComingSoonPanelInButton);
  // Bound to the starter and not to the method of that name: NoPowerPanelAppear only returns a
  // sequence, which shows nothing until StartSequence runs it.
  t.Op("NoPowerPanelAppear", &GameManager::StartNoPowerPanel);
  DescribeWorld(t, twin);
}

// --- creation and start -------------------------------------------------------

void GameManager::Awake() {
  // A camera found by tag replaces whatever cameraT held; the two lookups below only fill
  // references that are still empty.
  if (sv::Object* cam = scene().FindWithTag("MainCamera")) cameraT = cam;
  gameIsRunning = true;
  if (!playerController) playerController = scene().FindObjectOfType<Avatar>();
  if (!camCam) camCam = scene().FindObjectOfType<CamCam>();
  // The stored power doubles as the mark that progress exists. FirstLogin writes this key, so the
  // next launch takes the loading branch even if the player has spent down to 0.
  if (Store(*this).HasKey(Key(*this, keys::PowerAmount))) {
    LoadEverything();
  } else {
    FirstLogin();
  }
}

// Restores the counters and their labels from the store and writes nothing back, so a value
// corrected here stays uncorrected in the store until something saves it.
void GameManager::LoadEverything() {
  sv::KeyValueStore& store = Store(*this);
  powerAmount = store.GetInt(Key(*this, keys::PowerAmount));
  RefreshPowerLabel();
  // A tutorial left unfinished goes on in the next launch (the shrine, once
  // bought, ends it).
  if (rules().tutorial && store.HasKey(Key(*this, keys::ArrowTargetIndex)) &&
      store.GetInt(Key(*this, keys::ShrineUnlocked)) <= 0)
    tutorial = true;
  upgradeStoneAmount = store.GetInt(Key(*this, keys::StoneAmount));
  SetLabel(upgradeStoneAmountText, std::to_string(upgradeStoneAmount) + "/50");
  breedAmount = store.GetInt(Key(*this, keys::BreedAmount));
  SetLabel(breedAmountText, std::to_string(breedAmount) + "/50");
  // The step starts at 1: a store without it (or damaged) must not make the
  // next breedings cheaper.
  childLevelCost = std::max(store.GetInt(Key(*this, keys::ChildLevelCost)), 1);
  // The price is not stored: it is worked out from the step each time, so the step is the value
  // that must survive.
  childCost = ChildCostOf(childLevelCost);
  SetLabel(childCostText, std::to_string(childCost));
  if (!IsCroc()) {
    pondAmount = store.GetInt(Key(*this, keys::PondAmount));
    SetLabel(pondAmountText, std::to_string(pondAmount) + "/100");
  }
  shrineAmount = store.GetInt(Key(*this, keys::ShrineAmount));
  SetLabel(shrineAmountText, std::to_string(shrineAmount) + "/50");
  // A damaged store must not open a level the game does not have.
  extendShrineLevel =
      std::clamp(store.GetInt(Key(*this, keys::ExtendShrineLevel)), 0, kTopExtensionLevel);
  // Runs after the clamp because the level decides how many locked areas are opened and which
  // panel is shown.
  ApplyExtensionLevel(extendShrineLevel);
  dangerFighterAmount = store.GetInt(Key(*this, keys::DangerFighterAmount));
  SetLabel(dangerFighterAmountText, std::to_string(dangerFighterAmount) + "/150");
  if (!IsCroc() && store.GetInt(Key(*this, keys::CrocLevelIsUnlocked)) > 0) ShowCrocPlayButton();
  if (IsCroc() && store.GetInt(Key(*this, keys::DangerManagerIsEnabled)) > 0) EnableDangerManager();
}

// Sets the fields, the labels and the stored keys to their starting values together. A new counter
// needs all of these here, and a matching read in LoadEverything, or it will differ between the
// first launch and the second.
void GameManager::FirstLogin() {
  progressIsNew_ = true;
  sv::KeyValueStore& store = Store(*this);
  powerAmount = rules().firstPower;
  tutorial = rules().tutorial;
  store.SetInt(Key(*this, keys::PowerAmount), powerAmount);
  RefreshPowerLabel();
  childIndex = childCount = 0;
  store.SetInt(Key(*this, keys::ChildCount), 0);
  store.SetInt(Key(*this, keys::ChildIndex), 0);
  store.SetInt(Key(*this, keys::FirstChildEatenCount), 0);
  SetIfInWorld(keys::GrowManagerIsUnlocked, 0);
  childLevelCost = 1;
  store.SetInt(Key(*this, keys::ChildLevelCost), 1);
  grownChildCount = 0;
  store.SetInt(Key(*this, keys::GrownChildCount), 0);
  upgradeStoneAmount = breedAmount = pondAmount = shrineAmount = 0;
  store.SetInt(Key(*this, keys::StoneAmount), 0);
  store.SetInt(Key(*this, keys::BreedAmount), 0);
  SetIfInWorld(keys::PondAmount, 0);
  store.SetInt(Key(*this, keys::ShrineAmount), 0);
  SetLabel(upgradeStoneAmountText, "0/50");
  SetLabel(breedAmountText, "0/50");
  SetLabel(pondAmountText, "0/100");
  SetLabel(shrineAmountText, "0/50");
  extendShrineLevel = 0;
  store.SetInt(Key(*this, keys::ExtendShrineLevel), 0);
  // The same panel that ApplyExtensionLevel would show for level 0, where it has nothing else to
  // do.
  ShowAt(panelForLevels, 0, true);
  if (!IsCroc()) SetTreeGrowth(0.f);
  dangerFighterAmount = 0;
  store.SetInt(Key(*this, keys::DangerFighterAmount), 0);
  SetLabel(dangerFighterAmountText, "0/150");
  // The keys are built from each name plus a suffix, so a name added to kHugePreyNames gets its
  // bonus cleared here as well.
  for (const char* name : keys::kHugePreyNames) {
    store.SetInt(KeyOf(WorldOf(*this), std::string(name) + keys::BigBonusSuffix), 0);
  }
  SetIfInWorld(keys::CrocLevelIsUnlocked, 0);
  SetIfInWorld(keys::DangerManagerIsEnabled, 0);
  currentLevel = rules().level;
  store.SetInt(Key(*this, keys::IsMutedIndex), 0);
  // One flush for all the values set above.
  store.Save();
}

// The value is kept in growingTreeValue even when the scene has no material library or the
// material is not found, so the field can be ahead of what is drawn.
void GameManager::SetTreeGrowth(float value) {
  growingTreeValue = value;
  if (auto* lib = sv::Materials(scene())) {
    if (sv::Material* m = lib->Find(treeOnShrineMat)) m->SetFloat(kTreeGrowParameter, value);
  }
}

// Levels add up: each block tests for "at least", so a restored game gets in one call everything
// the earlier extensions opened. Level 2, for example, hides locked areas 0 and 1, shows panel 2,
// and runs the blocks for levels 1 and 2, which show huge preys 0 and 1. Tree growth is touched
// only from level 3 on.
void GameManager::ApplyExtensionLevel(int level) {
  for (int i = 0; i < level; ++i) ShowAt(lockedAreas, static_cast<size_t>(i), false);
  // Level 3 is the top and has no next extension to offer, so no panel is shown. A negative level
  // falls back to panel 0.
  if (level <= 2) ShowAt(panelForLevels, static_cast<size_t>(std::max(level, 0)), true);
  if (level >= 1) {
    if (sv::Object* arc = extendShrineArc.get()) {
      arc->SetActive(true);
      sv::Tween::MoveY(arc->transform, 0.f, 0.1f);
    }
    ShowAt(hugePreysT, 0, true);
    for (auto* o : {&ostriches, &ostrichMeatUI, &pond, &huntermans, &preyDangers, &vultures}) {
      Show(*o, true);
    }
  }
  if (level >= 2) {
    Show(shrineWithOldMat, false);
    Show(shrineWithNewMat, true);
    ShowAt(hugePreysT, 1, true);
    for (auto* o : {&buffalos, &buffaloMeatUI, &dangerFighter, &animalChooser, &tribes}) {
      Show(*o, true);
    }
  }
  if (level >= 3) {
    SetTreeGrowth(1.f);
    Show(shrineZone, false);
    ShowAt(hugePreysT, 2, true);
  }
}

void GameManager::Start() {
  int index = scene().sceneIndex();
  nextSceneToLoad = index + 1;
  currentScene = currentLevel = index;
  Invoke("ShowBannerWithDelay", 30.f);
  levelstart["level_number"] = rules().levelName + std::to_string(extendShrineLevel);
  ReportLevelStart();
  // The starting mark for the playing time that ReportLevelFinish measures.
  _timeTicksStartLevel = Time().time;
  // The family comes back whatever the tutorial step: the arrow's resume
  // rebuilds it from step 7 on, a player who bred earlier needs it too.
  if (FamilyWasStarted()) SetChilds();
  CompleteOwedBreeding();
}

void GameManager::ShowBannerWithDelay() {
  if (BannerManager* banner = BannerManager::Instance.get()) banner->ShowBannerAd();
}

void GameManager::ReportLevelStart() {
  if (auto* analytics = scene().Get<sv::Analytics>())
    analytics->ReportEvent("level_start", levelstart);
}

// The time is in whole seconds with the fraction cut off, so 95.8 is reported as 95. The mark is
// then moved to now, which makes each report cover only the stretch since the previous one.
void GameManager::ReportLevelFinish() {
  const float now = Time().time;
  levelfinish["level_number"] = extendShrineLevel;
  levelfinish["level_name"] = rules().levelName + std::to_string(extendShrineLevel);
  levelfinish["time"] = static_cast<int>(now - _timeTicksStartLevel);
  if (auto* analytics = scene().Get<sv::Analytics>()) {
    analytics->ReportEvent("level_finish", levelfinish);
  }
  _timeTicksStartLevel = now;
}

// --- labels and sounds ----------------------------------------------------------

void GameManager::RefreshPowerLabel() { SetLabel(powerAmountText, std::to_string(powerAmount)); }

// An index past the end of the list is ignored, so a world with fewer clips just stays silent.
// Without an audio source of its own the clip goes through the scene's audio.
void GameManager::PlayClip(size_t index) {
  if (index >= audioClips.size()) return;
  if (sv::AudioSource* src = audioSource.get()) {
    src->PlayOneShot(audioClips[index]);
  } else if (auto* audio = scene().Get<sv::Audio>()) {
    audio->PlayOneShot(audioClips[index]);
  }
}

// Meant to be called every frame while power flows, as the countdown moves only inside the call.
// With `theTime` 0.1 and frames of 0.03 s, the rest goes 0.07, 0.04, 0.01, -0.02, so the clip and
// the haptic tap come at every fourth call.
void GameManager::MakePowerSound(float theTime) {
  soundDelta -= Time().deltaTime;
  if (soundDelta < 0.f) {
    PlayClip(0);
    if (auto* haptics = scene().Get<sv::Haptics>()) haptics->SoftImpact();
    soundDelta = theTime;
  }
}

// Shares soundDelta with MakePowerSound: when both run in one frame the countdown drops twice, and
// whichever plays first holds the other back. The pause comes from testingTime; the argument is
// ignored.
void GameManager::MakeMovingSound(float) {
  soundDelta -= Time().deltaTime;
  if (soundDelta < 0.f) {
    PlayClip(2);
    soundDelta = testingTime;
  }
}

void GameManager::MakeAppearSound() { PlayClip(1); }

// --- wallet ---------------------------------------------------------------------

void GameManager::SavePower() { SaveAmount(Key(*this, keys::PowerAmount), powerAmount); }

// The sum stops at the int limit and at zero: with 10 in the wallet, an amount of -15 leaves 0.
// The result is flushed to the store at once.
void GameManager::PlayerRecivePower(int amount) {
  powerAmount = AddToCount(powerAmount, amount);
  RefreshPowerLabel();
  SavePower();
}

// All or nothing: a wallet holding less than `amount` is left untouched, with no animation and no
// save. With 5 in it, a charge of 8 takes nothing.
void GameManager::PlayerGivesPower(int amount, bool warning) {
  if (powerAmount < amount) return;
  powerAmount -= amount;
  RefreshPowerLabel();
  if (warning) {
    if (sv::Animator* a = powerConAnimator.get()) a->SetTrigger("PowerLost");
  }
  SavePower();
}

// Adds a single unit and does not store it, which keeps a flush out of every frame of a steady
// flow. Whoever drives the flow must call SavePower when it ends.
void GameManager::UpdatePowerAmount() {
  powerAmount = AddToCount(powerAmount, 1);
  RefreshPowerLabel();
  MakePowerSound(0.1f);
}

// Sets the wallet instead of adding to it; adding zero through AddToCount serves only to turn a
// negative amount into 0.
void GameManager::SetPowerForArrow(int amount) {
  powerAmount = AddToCount(amount, 0);
  RefreshPowerLabel();
  SavePower();
}

// Moves one unit per call and returns true only on the call that fills the station. With a cost of
// 50, the step from 49 to 50 returns true, and a further call is refused by the first test and
// returns false, so the purchase is not made twice. `priceText` is just the tail of the label; the
// limit that counts is `cost`.
bool GameManager::MoveUnitInto(int& amount, int cost, WorldKey amountKey,
                               const sv::Ref<sv::Text>& label, const char* priceText) {
  if (powerAmount <= 0 || amount >= cost) return false;
  powerAmount -= 1;
  RefreshPowerLabel();
  amount += 1;
  SetLabel(label, std::to_string(amount) + priceText);
  // The unit leaves the wallet and enters the station in one write: whichever
  // flush comes next (the lion leaving, the purchase, anyone else's) stores
  // both or neither, so a unit is never lost between them.
  sv::KeyValueStore& store = Store(*this);
  // Both values are set without a Save here, since this can run once for every unit moved.
  store.SetInt(Key(*this, keys::PowerAmount), powerAmount);
  store.SetInt(Key(*this, amountKey), amount);
  return amount >= cost;
}

void GameManager::StationBought(const sv::Ref<Unlockable>& station) {
  // The station stores its purchase first, so that its flush carries the
  // last unit with it; a purchase is never saved without its payment.
  if (Unlockable* s = station.get()) s->Unlock();
  // Giving is stopped even when the station reference is empty.
  if (InteractionHub* sensor = playerSecondSensor.get()) sensor->StopGivingPower();
}

// This and the four methods below differ only in their counter, cost, key, label and station; the
// purchase follows in the same call as the last unit.
void GameManager::UpdatePowerLossForStone() {
  if (MoveUnitInto(upgradeStoneAmount, upgradeStoneCost, keys::StoneAmount, upgradeStoneAmountText,
                   "/50")) {
    StationBought(upgradeStoneManager);
  }
}
void GameManager::UpdatePowerLossForBreed() {
  if (MoveUnitInto(breedAmount, breedCost, keys::BreedAmount, breedAmountText, "/50")) {
    StationBought(breedManager);
  }
}
void GameManager::UpdatePowerLossForPond() {
  if (MoveUnitInto(pondAmount, pondCost, keys::PondAmount, pondAmountText, "/100")) {
    StationBought(pondManager);
  }
}
void GameManager::UpdatePowerLossForShrine() {
  if (MoveUnitInto(shrineAmount, shrineCost, keys::ShrineAmount, shrineAmountText, "/50")) {
    StationBought(extendShrineManager);
  }
}
void GameManager::UpdatePowerLossForDangerFighter() {
  if (MoveUnitInto(dangerFighterAmount, dangerFighterCost, keys::DangerFighterAmount,
                   dangerFighterAmountText, "/150")) {
    StationBought(dangerFighterUnlocker);
  }
}

// The flush also writes whatever else is waiting in the store, such as the wallet value
// MoveUnitInto set beside the station's amount.
void GameManager::SaveAmount(const std::string& key, int amount) {
  Store(*this).SetInt(key, amount);
  Store(*this).Save();
}
void GameManager::SaveStoneAmount() {
  SaveAmount(Key(*this, keys::StoneAmount), upgradeStoneAmount);
}
void GameManager::SaveBreedAmount() { SaveAmount(Key(*this, keys::BreedAmount), breedAmount); }
void GameManager::SavePondAmount() { SaveAmount(Key(*this, keys::PondAmount), pondAmount); }
void GameManager::SaveShrineAmount() { SaveAmount(Key(*this, keys::ShrineAmount), shrineAmount); }
void GameManager::SaveDangerFighterAmount() {
  SaveAmount(Key(*this, keys::DangerFighterAmount), dangerFighterAmount);
}

sv::Sequence GameManager::NoPowerPanelAppear() {
  // A request made while the panel is up is dropped; it does not lengthen the two seconds.
  if (notPowerIsShowing) co_return;
  Show(noPowerPanel, true);
  // Must be set before the wait, since other requests can arrive while this sequence is suspended.
  notPowerIsShowing = true;
  co_await twoSecondDelay;
  Show(noPowerPanel, false);
  notPowerIsShowing = false;
}

void GameManager::StartNoPowerPanel() { StartSequence(NoPowerPanelAppear()); }

void GameManager::GameIsStarted() {
  gameIsRunning = true;
  Show(joystickCanvas, true);
}

void GameManager::ResetTheGame() {
  gameIsRunning = true;
  Show(joystickCanvas, true);
  if (Avatar* lion = playerController.get()) {
    // The reset comes before the position is read, because the clearance below is measured from
    // where the lion stands afterwards.
    lion->ResetPlayerController();
    // A fair start: what crowded the start place while the lion lay dead is
    // sent away, and the spawners hold back their next group for a while.
    const sv::Vec3 start = lion->transform().position();
    for (Spawner* spawner : scene().FindObjectsOfType<Spawner>()) {
      spawner->SendAwayFrom(start, kRestartClearance);
    }
  }
  // The cost of the death is charged here, at the restart, and also when there is no lion to
  // reset.
  ReducePowerForDeath();
  CompleteOwedBreeding();
}

// A player who cannot pay the full cost pays nothing: with a cost of 50, a wallet of 40 stays at
// 40, while one of 50 goes to 0. The loss animation plays only when power was really charged.
void GameManager::ReducePowerForDeath() {
  if (powerAmount < deathCost) return;
  powerAmount = std::max(0, powerAmount - deathCost);
  RefreshPowerLabel();
  SavePower();
  if (sv::Animator* a = powerConAnimator.get()) a->SetTrigger("PowerLost");
}

}  // namespace game
