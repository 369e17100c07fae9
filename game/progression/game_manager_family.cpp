// The progression manager's family side: the rising price of breeding, the
// births, the roster of cubs waiting to be fed and the grown children, all
// kept in the store and rebuilt from it at load.
#include <algorithm>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/core/ad_requests.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"
#include "game/sound/soundscape.h"

namespace game {

namespace {
// A damaged or edited store must not make the load build thousands of
// animals. Cubs wait at the meat place until fed, so a player has a few at
// once; grown children come one breeding (up to 900 power) and three meat
// pieces at a time, and hours of play reach a few dozen. Beyond these bounds
// the roster is held to them, and the held count is saved.
constexpr int kMostCubsAtLoad = 16;
constexpr int kMostGrownChildrenAtLoad = 64;

int LoadedCount(sv::KeyValueStore& store, const std::string& key, int most) {
  const int stored = store.GetInt(key);
  const int held = std::clamp(stored, 0, most);
  if (held != stored) store.SetInt(key, held);
  return held;
}
}  // namespace

// Steps of 1 or less cost 50, so an unset or zero step still has a price; every step from 4 up
// costs 900.
int GameManager::ChildCostOf(int step) {
  if (step <= 1) return 50;
  if (step == 2) return 150;
  if (step == 3) return 500;
  return 900;
}

void GameManager::StartBreedingProcess() {
  if (powerAmount < childCost) {
    StartNoPowerPanel();
    return;
  }
  // The charge must come before BeginBreeding, which raises childCost for the next time: with step
  // 1 the player pays 50 here and the price then becomes 150. In the other order this birth would
  // cost 150.
  PlayerGivesPower(childCost, false);
  BeginBreeding();
}

void GameManager::BreedWithRewardIsClicked() {
  // The video's answer arrives through a callback, so it holds a Ref and tests it instead of
  // keeping a bare pointer to a manager that may be gone by then.
  sv::Ref<GameManager> self(this);
  AskForRewardedVideo(*this, [self] {
    if (GameManager* gm = self.get()) gm->StartBreedingProcessWithReward();
  });
}

// The watched video stands in for the power: nothing is charged, yet the price still climbs a step
// as it does after a paid breeding.
void GameManager::StartBreedingProcessWithReward() { BeginBreeding(); }

void GameManager::BeginBreeding() {
  Show(breedPanel, false);
  if (CamCam* cam = camCam.get()) cam->notShowingPlayer = true;
  if (Avatar* lion = playerController.get())
    breedingWalk_ = StartSequence(lion->StartBreedingProcessIE());
  childLevelCost += 1;
  childCost = ChildCostOf(childLevelCost);
  SetLabel(childCostText, std::to_string(childCost));
  Store(*this).SetInt(Key(*this, keys::ChildLevelCost), childLevelCost);
  Store(*this).SetInt(Key(*this, keys::BreedingOwed), 1);
  Store(*this).Save();
}

void GameManager::BreedingWalkCutShort() {
  if (!IsRunning(breedingWalk_)) return;
  StopSequence(breedingWalk_);
  if (Avatar* lion = playerController.get()) lion->EndBreedingWalk();
  if (CamCam* cam = camCam.get()) cam->notShowingPlayer = false;
  if (Mate* mate = motherController.get()) mate->StartMotherNeedsSleep();
}

void GameManager::CompleteOwedBreeding() {
  if (IsRunning(breedingWalk_) || eggLaid_ ||
      Store(*this).GetInt(Key(*this, keys::BreedingOwed)) <= 0)
    return;
  // The walk is over (a death, a quit): the cub (egg) it was for comes now.
  if (IsCroc()) {
    CreateCrocEgg();
  } else {
    CreateChild();
  }
}

void GameManager::CreateChild() {
  sv::Object* templ = child.get();
  if (!templ) return;  // without a cub template no birth can be counted
  childCount += 1;
  const sv::Object* at = childBirthT.get();
  sv::Object* copy =
      at ? scene().Instantiate(*templ, at->transform.position(), at->transform.rotation())
         : scene().Instantiate(*templ);
  Cub* cub = copy->GetComponentInChildren<Cub>(true);
  childControllers.emplace_back(cub);
  // The newborn is the last entry; its walk runs here, so it goes on while
  // the cub's own object is only just waking.
  if (cub) StartSequence(cub->GotoMeatPlace(afterBirthT));
  childIndex += 1;
  Store(*this).SetInt(Key(*this, keys::BreedingOwed), 0);
  SaveRoster();
}

void GameManager::ChildGrows() {
  if (!childTutIsDone) {
    childTutIsDone = true;
    if (ArrowController* arrow = arrowController.get()) arrow->TargetIsShrine();
  }
  childIndex = std::max(childIndex - 1, 0);
  childCount = std::max(childCount - 1, 0);
  grownChildCount += 1;
  Soundscape::Sting(scene(), sound::Moment::CubGrown);
  if (!childControllers.empty()) childControllers.erase(childControllers.begin());
  CheckChildsCollider();
  SaveRoster();
}

void GameManager::SaveRoster() {
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, keys::ChildCount), childCount);
  store.SetInt(Key(*this, keys::GrownChildCount), grownChildCount);
  store.SetInt(Key(*this, keys::ChildIndex), childIndex);
  store.Save();
}

// Stops at the first cub whose root is active in the scene, skipping empty entries, so one call
// enables one collider at most.
void GameManager::CheckChildsCollider() {
  for (const sv::Ref<Cub>& entry : childControllers) {
    Cub* cub = entry.get();
    if (!cub || !cub->Root() || !cub->Root()->activeInHierarchy()) continue;
    cub->EnableChildCollider();
    return;
  }
}

void GameManager::CheckGrowMeatManager() {
  // The flag makes the unlock happen once; SetChilds sets it too when it opens the place at load.
  if (GrowMeatManagerManagerIsOn) return;
  GrowMeatManagerManagerIsOn = true;
  if (Unlockable* place = meatPlaceManager.get()) place->Unlock();
}

void GameManager::SetChilds() {
  // Once a launch: a second rebuild would make every cub twice.
  if (familyRestored_) return;
  familyRestored_ = true;
  sv::KeyValueStore& store = Store(*this);
  // The crocodile world opens its grow-meat place at its first hatchling.
  if (!IsCroc() || store.GetInt(Key(*this, keys::GrowManagerIsUnlocked)) > 0) {
    GrowMeatManagerManagerIsOn = true;
    if (Unlockable* place = meatPlaceManager.get()) place->Unlock();
  }
  childCount = LoadedCount(store, Key(*this, keys::ChildCount), kMostCubsAtLoad);
  childIndex = LoadedCount(store, Key(*this, keys::ChildIndex), kMostCubsAtLoad);
  const sv::Object* wait = waitForMeatPlace.get();
  auto make = [&](const sv::Object& templ) {
    return wait ? scene().Instantiate(templ, wait->transform.position(), wait->transform.rotation())
                : scene().Instantiate(templ);
  };
  childControllers.clear();
  if (const sv::Object* templ = child.get()) {
    for (int i = 0; i < childCount; ++i) {
      sv::Object* copy = make(*templ);
      if (IsCroc()) copy->SetActive(true);
      if (auto* body = copy->GetComponent<sv::Collider>()) body->SetEnabled(true);
      childControllers.emplace_back(copy->GetComponentInChildren<Cub>(true));
    }
  }
  CheckChildsCollider();
  // Three pieces grow a cub; more than that was never saved by a game.
  firstChildEatenCount = LoadedCount(store, Key(*this, keys::FirstChildEatenCount), 3);
  if (!childControllers.empty()) {
    if (Cub* oldest = childControllers.front().get()) {
      oldest->SetNumberOfEatenMeats(firstChildEatenCount);
    }
  }
  grownChildCount = LoadedCount(store, Key(*this, keys::GrownChildCount), kMostGrownChildrenAtLoad);
  if (const sv::Object* templ = grownChild.get()) {
    for (int i = 0; i < grownChildCount; ++i) {
      sv::Object* copy = make(*templ);
      copy->SetActive(true);
      grownChildIns = copy;
    }
  }
}

// Reads the store and not the members, so the answer does not depend on SetChilds having run. A
// price step of 2 is enough, which covers a breeding that has begun but produced no cub yet.
bool GameManager::FamilyWasStarted() const {
  sv::KeyValueStore& store = Store(*this);
  return store.GetInt(Key(*this, keys::ChildLevelCost)) > 1 ||
         store.GetInt(Key(*this, keys::ChildCount)) > 0 ||
         store.GetInt(Key(*this, keys::GrownChildCount)) > 0;
}

void GameManager::MotherBackToSleep() {
  if (Mate* mate = motherController.get()) mate->StartMotherNeedsSleep();
}

}  // namespace game
