#pragma once
// The lion world's progression manager: loads or creates the saved progress,
// owns the power wallet and the station counters, applies the saved
// map-extension level to the world and extends the map at the shrine.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/sdk/analytics.h"
#include "engine/time/sequence.h"
#include "game/core/avatar.h"
#include "game/core/family.h"
#include "game/core/interaction_hub.h"
#include "game/core/tutorial.h"
#include "game/core/unlockable.h"
#include "game/core/world.h"

namespace sv {
class Text;
class Animator;
class AudioSource;
class ParticleSystem;
}  // namespace sv

namespace game {

class ArrowController;
class CamCam;

// What a world's manager does differently, one row a world.
struct WorldRules {
  int level = 1;                                 // the world's scene
  int firstPower = 50;                           // power at the first launch
  const char* levelName = "lion_extend_level_";  // the level events' name, before the level
  bool tutorial = true;                          // a first launch starts the tutorial
  bool startAfterLevel2 = true;                  // the paid step to level 2 reports a start
};
const WorldRules& RulesOf(World world);

// The crocodile world's manager (GameManagerCroc) is this class registered as
// its twin; what differs is a row of `WorldRules` and a few operations of its
// own (game_manager_croc.cpp).
class GameManager : public TutorialProgress {
  SV_COMPONENT_VARIANTS(GameManager, Twin)

  // A Restart sends away the spawned threats this near the start place.
  static constexpr float kRestartClearance = 60.f;

  // Counters and prices.
  int powerAmount = 100;
  int extendShrineLevel = 0;
  int upgradeStoneAmount = 0, upgradeStoneCost = 50;
  int breedAmount = 0, breedCost = 50;
  int pondAmount = 0, pondCost = 100;
  int shrineAmount = 0, shrineCost = 50;
  int dangerFighterAmount = 0, dangerFighterCost = 150;
  int level1ExtensionCost = 150, level2ExtensionCost = 500, level3ExtensionCost = 800;
  int childLevelCost = 1;
  int childCost = 50;
  int deathCost = 100;
  int crocLevelCost = 1200;
  int childIndex = 0, childCount = 0, grownChildCount = 0, firstChildEatenCount = 0;
  int currentScene = 0, currentLevel = 0, nextSceneToLoad = 0;
  float soundDelta = 0.f;
  float testingTime = 0.3f;
  float growingTreeValue = 0.f;
  float _timeTicksStartLevel = 0.f;
  // The level events' parameters: made once, updated in place at each report.
  sv::AnalyticsParams levelstart = {{"level_number", 1},
                                    {"level_count", 1},
                                    {"level_diff", std::string("easy")},
                                    {"level_loop", 1},
                                    {"level_name", std::string("Level_1.0")}};
  sv::AnalyticsParams levelfinish = {{"time", 0},
                                     {"level_name", std::string("lion_extend_level_0")},
                                     {"level_number", 1},
                                     {"result", std::string("win")}};

  // Flags.
  bool gameIsRunning = false;
  bool tutorial = false;
  bool childTutIsDone = false;
  bool GrowMeatManagerManagerIsOn = false;
  bool notPowerIsShowing = false;

  // Screen objects.
  sv::Ref<sv::Text> powerAmountText, upgradeStoneAmountText, breedAmountText, pondAmountText,
      shrineAmountText, dangerFighterAmountText, childCostText;
  sv::Ref<sv::Animator> powerConAnimator;
  sv::Ref<sv::Object> joystickCanvas, noPowerPanel, comingSoonPanel, extensionPanel, breedPanel;
  std::vector<sv::Ref<sv::Object>> panelForLevels;
  std::vector<sv::Ref<sv::Object>> crocPayButtons;
  sv::Ref<sv::Object> crocPlayButton;

  // World objects enabled by the extension level.
  sv::Ref<sv::Object> extendShrineArc;
  std::vector<sv::Ref<sv::Object>> hugePreysT;
  sv::Ref<sv::Object> ostriches, ostrichMeatUI, pond, huntermans, preyDangers, vultures,
      shrineWithOldMat, shrineWithNewMat, buffalos, buffaloMeatUI, dangerFighter, animalChooser,
      tribes, shrineZone, shrineT;
  std::string treeOnShrineMat = "TreeOnShrine";
  std::string extendShrineMatNoEmission, extendShrineMatWithEmission;
  sv::Vec3 camPosBeforeExtension{0.f};
  // Barriers of the closed parts of the map: entry i falls at level i + 1.
  std::vector<sv::Ref<sv::Object>> lockedAreas;

  // Other references.
  sv::Ref<sv::Object> cameraT;
  sv::Ref<sv::AudioSource> audioSource;
  sv::Ref<InteractionHub> playerSecondSensor;
  sv::Ref<Avatar> playerController;  // found by type when the scene leaves it unset
  // The stations bought with power; a world without one still runs.
  sv::Ref<Unlockable> upgradeStoneManager, breedManager, pondManager, extendShrineManager,
      dangerFighterUnlocker;
  // 0 power, 1 appear, 2 moving.
  std::vector<std::string> audioClips = {"Power", "Appear", "Moving"};
  sv::WaitForSeconds twoSecondDelay{2.f};

  // The family: the roster of cubs, oldest first, and where they are made.
  std::vector<sv::Ref<Cub>> childControllers;
  sv::Ref<sv::Object> child, grownChild, grownChildIns;
  sv::Ref<sv::Object> childBirthT, afterBirthT, waitForMeatPlace, meatPlaceT;
  sv::Ref<Mate> motherController;
  sv::Ref<Unlockable> meatPlaceManager;  // opens the grow-meat place
  sv::Ref<CamCam> camCam;                // found by type when the scene leaves it unset
  // The guidance arrow rebuilds the family at its step; without one the
  // manager does it when it starts.
  sv::Ref<ArrowController> arrowController;

  // The crocodile world: its predator packs, let loose by the first grown
  // hatchling, and the splash effects played in turn.
  bool dangerManagerIsEnabled = false;
  sv::Ref<sv::Object> dangerManager;
  std::vector<sv::Ref<sv::ParticleSystem>> waterExplosions;
  int waterIndex = 0;
  sv::Ref<sv::Object> crocEgg;

  // The last extension level.
  static constexpr int kTopExtensionLevel = 3;

  // The shader parameter of the shrine's tree that says how far it has grown.
  static constexpr const char* kTreeGrowParameter = "Vector1_d0a06acdc9684a7eaf3fbd33a30fde97";

  void Awake() override;
  void Start() override;

  // World choice (ChooseLevel in the lion world, ChooseLevelLevel in the
  // crocodile world) and the crocodile world's unlock.
  void ChooseLevel(int levelNumber);
  void UnlockCrocLevel();
  void UnlockCrocLevelWithRewardIsClicked();
  void UnlockCrocLevelWithReward();

  // The crocodile world's family and splashes.
  void CreateCrocEgg();
  // A hatchling joins the roster (its egg hatched); `hatchling` holds its Cub.
  void CreateCrocChild(sv::Ref<sv::Object> hatchling);
  void CrocChildGrows();
  void ExplodeWaterMain(sv::Ref<sv::Object> where);
  bool IsCroc() const { return WorldOf(*this) == World::Croc; }

  // Wallet.
  void PlayerRecivePower(int amount);
  void PlayerGivesPower(int amount, bool warning);
  void UpdatePowerAmount();
  void SetPowerForArrow(int amount);
  void UpdatePowerLossForStone();
  void UpdatePowerLossForBreed();
  void UpdatePowerLossForPond();
  void UpdatePowerLossForShrine();
  void UpdatePowerLossForDangerFighter();
  void SaveStoneAmount();
  void SaveBreedAmount();
  void SavePondAmount();
  void SaveShrineAmount();
  void SaveDangerFighterAmount();
  void SavePower();
  sv::Sequence NoPowerPanelAppear();
  void StartNoPowerPanel();  // starts the sequence (for bindings and callers)
  void MakePowerSound(float theTime);
  void MakeAppearSound();
  void MakeMovingSound(float theTime);
  void GameIsStarted();
  void ReducePowerForDeath();
  // The restart after death: play on from the start of the world.
  void ResetTheGame();
  void ShowBannerWithDelay();
  // "level_finish" for the extension level just reached (`extendShrineLevel`);
  // the next level's clock starts here.
  void ReportLevelFinish();
  // "level_start" with the map as it stands.
  void ReportLevelStart();

  // Breeding and the child roster.
  void StartBreedingProcess();
  void BreedWithRewardIsClicked();
  void StartBreedingProcessWithReward();
  void CreateChild();
  void ChildGrows();
  void CheckChildsCollider();
  void CheckGrowMeatManager();
  void SetChilds() override;
  bool TutorialIsOn() const override { return tutorial; }
  bool ProgressIsNew() const override { return progressIsNew_; }
  void SetChildTutIsDone() override { childTutIsDone = true; }
  void MotherBackToSleep();
  // The lion died on its breeding walk: the walk stops, the mate goes back.
  void BreedingWalkCutShort();
  // A breeding paid (or watched) whose birth has not come: it comes now.
  void CompleteOwedBreeding();
  // The price of a breeding at `step`.
  static int ChildCostOf(int step);

  // Applies the world state of an extension level, as at load.
  void ApplyExtensionLevel(int level);

  // Map extension: three priced steps at the shrine, each raising the saved
  // level at once and then shown at the shrine and in a camera tour.
  void ExtendMap();
  void ExtendWithRewardAdIsClicked();
  void ExtendWithReward();
  void ComingSoonPanelInButton();
  sv::Sequence UpgradeExtendShrine();
  sv::Sequence ExtendWithRewardIE();
  sv::Sequence ComingSoonPanelAppear();
  sv::Sequence SetExtensionCameraForGirOst();
  sv::Sequence SetExtensionCameraForRhinoBuff();
  sv::Sequence SetExtensionCameraForElph();
  // The price of the step from `level`; -1 where there is none.
  int ExtensionCostOf(int level) const;
  // A step is under way, from its start to the return of control.
  bool IsExtending() const { return extending_; }

 private:
  static void DescribeWorld(sv::TypeBuilder<GameManager>& t, const Twin& twin);
  // Writes `value` under `key` where this manager's world has the key.
  void SetIfInWorld(WorldKey key, int value);
  void EnableDangerManager();
  void ShowCrocPlayButton();
  const WorldRules& rules() const { return RulesOf(WorldOf(*this)); }
  void LoadEverything();
  void SetTreeGrowth(float value);
  // Writes one amount and flushes.
  void SaveAmount(const std::string& key, int amount);
  void FirstLogin();
  void RefreshPowerLabel();
  void RefreshStationLabels();
  void PlayClip(size_t index);
  // Moves one unit into a station; true when it has just been bought.
  bool MoveUnitInto(int& amount, int cost, WorldKey amountKey, const sv::Ref<sv::Text>& label,
                    const char* priceText);
  void StationBought(const sv::Ref<Unlockable>& station);
  void BeginBreeding();
  void SaveRoster();
  // Whether the store holds a breeding, a cub or a grown child.
  bool FamilyWasStarted() const;

  // Extension steps.
  void BeginExtension();
  void RaiseExtensionLevel(int from);
  sv::Sequence ExtensionStepIE(int level, bool paid);
  sv::Sequence CameraToShrineIE();
  // Glides the camera above and behind `target` for `seconds`.
  sv::Sequence TourPhaseIE(sv::Ref<sv::Object> target, float height, float seconds);
  sv::Sequence CameraBackIE();
  void GiveBackControl();
  bool extending_ = false;
  bool progressIsNew_ = false;
  bool familyRestored_ = false;
  sv::SequenceId breedingWalk_{};
  bool eggLaid_ = false;
};

}  // namespace game
