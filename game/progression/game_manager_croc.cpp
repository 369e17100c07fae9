// What the crocodile world's manager (GameManagerCroc) does differently from
// the lion world's, and the switch between the worlds: the lion world sells
// the crocodile world, either world opens the other, and the crocodile world
// lays eggs, lets its predator packs loose and plays its water splashes.
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "game/camera/cam_cam.h"
#include "game/core/ad_requests.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"

namespace game {

namespace {
// Supplies the per-world settings and the operations in which the two worlds part, all on one
// shared class. The registration code picks the names and operations a world exposes, while the
// methods work on the same members in both. Progress goes through the store under keys looked up
// for the manager's world, and writes stay pending until a save follows. Hatching feeds the cub
// roster and its counters, and growth then builds on them through the shared family methods.
constexpr WorldRules kLionRules{keys::kLionWorld, 50, "lion_extend_level_", true, true};
constexpr WorldRules kCrocRules{keys::kCrocWorld, 0, "crocodile_extend_level_", false, false};
// Splash effects used in turn.
constexpr size_t kSplashesInTurn = 10;
}  // namespace

// Falls back to the lion row for every value other than Croc.
const WorldRules& RulesOf(World world) { return world == World::Croc ? kCrocRules : kLionRules; }

// Runs per twin and registers under different names the same member pointers, so a Croc-suffixed
// field and its plain counterpart share one piece of storage. The lion branch returns early, which
// keeps the egg, splash and predator entries out of its registration.
void GameManager::DescribeWorld(sv::TypeBuilder<GameManager>& t, const Twin& twin) {
  if (twin.world == World::Lion) {
    t.Op("ChooseLevel", &GameManager::ChooseLevel);
    SV_OPS(t, UnlockCrocLevel, UnlockCrocLevelWithRewardIsClicked, UnlockCrocLevelWithReward);
    return;
  }
  t.Op("ChooseLevelLevel", &GameManager::ChooseLevel);
  SV_FIELDS(t, dangerManagerIsEnabled, dangerManager, waterExplosions, waterIndex, crocEgg);
  SV_OPS(t, CreateCrocEgg, CreateCrocChild, CrocChildGrows, ExplodeWaterMain);
  // The crocodile world's names of the fields both worlds share.
  t.Field("extendShrineLevelCroc", &GameManager::extendShrineLevel)
      .Field("powerAmountCroc", &GameManager::powerAmount)
      .Field("firstChildEatenCountCroc", &GameManager::firstChildEatenCount)
      .Field("childIndexCroc", &GameManager::childIndex)
      .Field("childCountCroc", &GameManager::childCount)
      .Field("grownChildCountCroc", &GameManager::grownChildCount)
      .Field("upgradeStoneAmountCroc", &GameManager::upgradeStoneAmount)
      .Field("breedAmountCroc", &GameManager::breedAmount)
      .Field("shrineAmountCroc", &GameManager::shrineAmount)
      .Field("dangerFighterAmountCroc", &GameManager::dangerFighterAmount)
      .Field("childLevelCostCroc", &GameManager::childLevelCost)
      .Field("growingTreeValueCroc", &GameManager::growingTreeValue)
      .Field("childControllersCroc", &GameManager::childControllers)
      .Field("crocChild", &GameManager::child)
      .Field("grownCrocChild", &GameManager::grownChild)
      .Field("grownCrocChildIns", &GameManager::grownChildIns)
      .Field("playerControllerCroc", &GameManager::playerController)
      .Field("playerSecondSensorCroc", &GameManager::playerSecondSensor);
}

// An empty key marks a value this world doesn't keep, and the write is then skipped. Nothing is
// flushed here, so the caller has to see to a save.
void GameManager::SetIfInWorld(WorldKey key, int value) {
  const std::string k = Key(*this, key);
  if (!k.empty()) Store(*this).SetInt(k, value);
}

// --- world choice ---------------------------------------------------------------

void GameManager::ChooseLevel(int levelNumber) {
  // Choosing the world already being played neither saves nor reloads the scene.
  if (levelNumber == currentLevel) return;
  if (levelNumber != keys::kLionWorld && levelNumber != keys::kCrocWorld) {
    // A button set to no world must not save a launch that opens nothing.
    sv::LogWarn("ChooseLevel " + std::to_string(levelNumber) + " names no world");
    return;
  }
  currentLevel = levelNumber;
  Store(*this).SetInt(Key(*this, keys::LevelNumber), levelNumber);
  // Flushed before the scene is switched, so the choice is stored by the time this scene is left.
  Store(*this).Save();
  scene().LoadScene(levelNumber);
}

void GameManager::ShowCrocPlayButton() {
  for (const auto& b : crocPayButtons) Show(b, false);
  Show(crocPlayButton, true);
}

void GameManager::UnlockCrocLevel() {
  // The exact price is enough: at the default cost of 1200, 1199 power brings up the panel and
  // 1200 buys.
  if (powerAmount < crocLevelCost) {
    StartNoPowerPanel();
    return;
  }
  ShowCrocPlayButton();
  Store(*this).SetInt(Key(*this, keys::CrocLevelIsUnlocked), 1);
  PlayerGivesPower(crocLevelCost, false);  // its power save flushes the flag too
}

void GameManager::UnlockCrocLevelWithRewardIsClicked() {
  // The callback holds a Ref instead of a bare `this`, because the manager may be gone when the
  // video ends; the reward is then dropped.
  sv::Ref<GameManager> self(this);
  AskForRewardedVideo(*this, [self] {
    if (GameManager* gm = self.get()) gm->UnlockCrocLevelWithReward();
  });
}

void GameManager::UnlockCrocLevelWithReward() {
  ShowCrocPlayButton();
  // A watched video is bought at once: a kill before some later flush once lost it.
  Store(*this).SetInt(Key(*this, keys::CrocLevelIsUnlocked), 1);
  Store(*this).Save();
}

// --- the crocodile world's family -------------------------------------------------

void GameManager::CreateCrocEgg() {
  sv::Object* templ = crocEgg.get();
  if (!templ) return;
  sv::Object* egg =
      scene().Instantiate(*templ, templ->transform.position(), templ->transform.rotation());
  egg->SetActive(true);
  eggLaid_ = true;  // owed until it hatches
  if (CamCam* cam = camCam.get()) cam->FollowEggInCroc(egg);
}

void GameManager::CreateCrocChild(sv::Ref<sv::Object> hatchling) {
  Cub* cub = hatchling ? hatchling->GetComponentInChildren<Cub>(true) : nullptr;
  if (!cub) return;  // only a hatchling can be counted
  childCount += 1;
  childControllers.emplace_back(cub);
  const size_t walking =
      std::min(static_cast<size_t>(std::max(childIndex, 0)), childControllers.size() - 1);
  if (Cub* next = childControllers[walking].get()) StartSequence(next->GotoMeatPlace(afterBirthT));
  childIndex += 1;
  if (Store(*this).GetInt(Key(*this, keys::GrowManagerIsUnlocked)) <= 0) {
    SetIfInWorld(keys::GrowManagerIsUnlocked, 1);
    CheckGrowMeatManager();
  }
  // The hatchling is counted: the breeding it came from is paid off.
  eggLaid_ = false;
  Store(*this).SetInt(Key(*this, keys::BreedingOwed), 0);
  SaveRoster();
}

void GameManager::CrocChildGrows() {
  // The predators are released once; later hatchlings go straight to the shared growth step.
  if (!dangerManagerIsEnabled) {
    SetIfInWorld(keys::DangerManagerIsEnabled, 1);
    EnableDangerManager();
  }
  ChildGrows();  // flushes the flag with the counters
}

void GameManager::EnableDangerManager() {
  // Setting the member here is what stops CrocChildGrows from releasing them again.
  dangerManagerIsEnabled = true;
  Show(dangerManager, true);
}

// --- splashes -----------------------------------------------------------------------

void GameManager::ExplodeWaterMain(sv::Ref<sv::Object> where) {
  // Cycles through at most ten effects, fewer if the list is shorter: three effects play as 0, 1,
  // 2, 0.
  const size_t inTurn = std::min(waterExplosions.size(), kSplashesInTurn);
  if (!where || inTurn == 0) return;
  // A negative index is raised to 0 before the cast, which would otherwise make it a huge unsigned
  // number.
  const size_t i = static_cast<size_t>(std::max(waterIndex, 0)) % inTurn;
  if (sv::ParticleSystem* splash = waterExplosions[i].get()) {
    sv::Transform& at = splash->transform();
    const sv::Vec3 to = where->transform.position();
    // Takes x and z from the target but keeps the effect's own height.
    at.SetPosition(sv::Vec3(to.x, at.position().y, to.z));
    splash->Play();
  }
  // The turn advances even when the slot is empty, so one missing effect can't block the rest.
  waterIndex = static_cast<int>((i + 1) % inTurn);
}

}  // namespace game
