#pragma once
// The lion's interaction sensor: a trigger volume that sorts every contact
// by tag. It lands bites on prey and vultures, starts strikes on predators
// and tribesmen, fills meat from corpses and carries it home to the meat
// hole, where the piece becomes meat stock and power. It keeps the three
// meat stocks and the capacity level, counts earned power into the wallet
// while icons fly to the counter, and hands power to stations unit by unit.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/ad_requests.h"
#include "game/core/interaction_hub.h"
#include "game/core/world.h"

namespace sv {
class Collider;
class Image;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace sv

namespace game {

class ArrowController;
class CamCam;
class GameManager;
class PlayerController;

class PlayerSecondSensor : public InteractionHub {
  // The crocodile world's sensor is its twin (world value Croc).
  SV_COMPONENT_VARIANTS(PlayerSecondSensor, Twin)

  // Meat stock and levels.
  int meatCountZebra = 0;
  int meatCountOstrich = 0;
  int meatCountBuffalo = 0;
  int capacityLevel = 1;
  int capacityMaxLevel = 5;
  int strengthLevel = 1;
  int strengthMaxLevel = 5;

  // Filling and the fight timer.
  float fillingAmount = 0.f;
  float fillingSpeed = 1.f;
  float normalizedFightTime = 0.f;
  float timeToShowInterstitial = 4.f;

  // Carrying and tutorial flags.
  bool hasMeat = false;
  bool meatOnGroundIsSeen = false;
  bool lakeIsSeen = false;
  bool dontShowFirstDanger = false;
  bool meatAndHoleTutisDone = false;
  bool panelIsShowing = false;

  // Places.
  sv::Ref<sv::Object> lionMouth;
  // The crocodile world's mate lesson, in place of the tutorial arrow.
  bool motherCrocTut = false;
  sv::Ref<sv::Object> mother, firstZebra;
  sv::Ref<sv::Object> firstFamilyDangers;  // the hyenas her lesson brings in
  sv::Ref<CamCam> camCam;
  sv::Ref<sv::Object> meatHole;
  sv::Ref<sv::Object> haven;
  sv::Ref<sv::Object> hitPlaceT;

  // Screen and effects.
  sv::Ref<sv::Object> fillingCanvas;
  sv::Ref<sv::Image> fillingCircle;
  sv::Ref<sv::Object> zebraMeat, ostrichMeat, buffaloMeat;  // carried-piece templates
  sv::Ref<sv::Object> meatIns;                              // the piece last taken
  sv::Ref<sv::Object> firstDangerWarner;
  sv::Ref<sv::Object> notEnoughMeatPanel;
  sv::Ref<sv::Text> meatCountTextZebra, meatCountTextOstrich, meatCountTextBufallo;
  sv::Ref<sv::Text> capacityLevelText, strengthLevelText;
  sv::Ref<sv::Object> capacityButtons, strengthButtons;
  // One pay button per step of each track: entry i buys level i + 1 to i + 2.
  std::vector<sv::Ref<sv::Object>> speedPayButtons, capacityPayButtons, strengthPayButtons;
  int speedPayButtonIndex = 0, capacityPayButtonIndex = 0, strengthPayButtonIndex = 0;
  sv::Ref<sv::ParticleSystem> hitParticle;

  // Collaborators. Without the tutorial arrow or the interstitial placement
  // their calls are just left out.
  sv::Ref<PlayerController> playerController;
  sv::Ref<ArrowController> playerArrowController;
  sv::Ref<InterstitialPlacement> interstitialManager;
  sv::Ref<sv::Collider> _collider;
  sv::Ref<GameManager> gameManager;

  // Power collection and transfer.
  std::vector<sv::Ref<sv::RectTransform>> powerIcons;  // screen icons, used in turn
  std::vector<sv::Ref<sv::Object>> powerIcons3D;       // world icons, used in turn
  std::vector<sv::Ref<sv::Object>> meatForGrowMeat;    // world meat pieces, used in turn
  sv::Ref<sv::RectTransform> powerIconUI;              // where the screen icons fly
  int powerCollectingIndex = 0;                        // shared by both icon lists
  int meatCollectingIndex = 0;
  int currentCollected = 0;  // units counted by the collections now running
  bool collectingPower = false;
  bool givingPower = false;
  bool givingMeat = false;

  sv::WaitForSeconds twoSecondDelay{2.f};
  sv::WaitForSeconds pointOneSecondDelay{0.1f};
  sv::WaitForSeconds pointZeroOneSecondDelay{0.01f};
  sv::WaitForSeconds pointZeroFiveSecondDelay{0.05f};
  sv::WaitForSeconds pointZeroTwoSecondDelay{0.02f};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerStay(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;

  // Meat.
  void PickUpTheMeat(sv::Ref<sv::Object> meat) override;
  bool CarriesMeat() const override { return hasMeat; }
  void PlayerLoseMeat();
  void PlayerReciveMeatAndPowerFromZebra();
  void PlayerReciveMeatAndPowerFromOstrich();
  void PlayerReciveMeatAndPowerFromBuffalo();
  void SetMeatAndPowerForArrow(int meatAmount, int powerAmount) override;
  bool FirstPreyLessonRuns() const override { return IsCroc() && !motherCrocTut; }
  void MarkLesson(Lesson lesson) override;
  void CheckHasMeat() override;
  void DisableSecondCollider() override;
  void EnableSecondCollider() override;
  sv::Sequence CheckFightToShowInterstitial();
  sv::Sequence NoMeatPanelAppear();

  // Power.
  void CollectPower(int amount, sv::Ref<sv::Object> firstPosT) override;
  void GivePowerForStone(sv::Ref<sv::Object> _target);
  void GivePowerForBreed(sv::Ref<sv::Object> _target);
  void GivePowerForPond(sv::Ref<sv::Object> _target);
  void GivePowerForShrine(sv::Ref<sv::Object> _target);
  void GivePowerForDangerFighter(sv::Ref<sv::Object> _target);
  void StopGivingPower() override;
  void GiveMeatForGrowMeat(sv::Ref<sv::Object> _target);
  void StopGivingMeat();

  // Upgrades. The meat handlers of the price ladder are registered as
  // CheckMeatForUpgradeInSpeedLvl1..4 and CheckMeatForUpgradeInCapacityLvl1..4.
  template <int Step>
  void CheckMeatForUpgradeInSpeed() {
    BuySpeedWithMeat(Step);
  }
  template <int Step>
  void CheckMeatForUpgradeInCapacity() {
    BuyCapacityWithMeat(Step);
  }
  void CheckPowerForUpgradeInStrength(int powerCost);
  void UpgradeSpeedWithRewardIsClicked();
  void UpgradeCapacityWithRewardIsClicked();
  void UpgradeStrengthWithRewardIsClicked();
  void UpgradeSpeedWithReward();
  void UpgradeCapacityWithReward();
  void UpgradeStrengthWithReward();
  void SetPayButtonForSpeed(int speedLvl) override;
  void SetPayButtonForCapacity(int capacityLvl);
  void SetPayButtonForStrength(int strengthLvl);

 private:
  enum class MeatKind { Zebra, Ostrich, Buffalo };
  enum class Station { Stone, Breed, Pond, Shrine, DangerFighter };

  void LoadOrCreateMeat();
  bool IsCroc() const { return WorldOf(*this) == World::Croc; }
  // The crocodile world's part (player_second_sensor_croc.cpp).
  static void DescribeCroc(sv::TypeBuilder<PlayerSecondSensor>& t, const Twin& twin);
  void LoadOrCreateCrocLessons(bool firstLaunch);
  void CrocDeliveryLesson();
  // The corpse that fills the zebra stock: the crocodile world's deer.
  const char* FirstCorpseTag() const;
  bool IsCorpse(const std::string& tag) const;
  // Upgrades.
  void BuySpeedWithMeat(int step);
  void BuyCapacityWithMeat(int step);
  // Takes the price of ladder step 1..4 from the stock; false (and the
  // not-enough-meat panel) when it is short.
  bool PayMeatForStep(int step);
  void RaiseCapacity();
  void RaiseStrength();
  // Hides the shown button, advances the index and shows the next one while
  // the new index is at most `lastShown` (the shown one goes anyway with `hideAlways`).
  static void NextPayButton(std::vector<sv::Ref<sv::Object>>& buttons, int& index, int lastShown,
                            bool hideAlways = false);
  static void PlacePayButton(const std::vector<sv::Ref<sv::Object>>& buttons, int& index,
                             int level);
  static void RegisterUpgradeOps(sv::TypeBuilder<PlayerSecondSensor>& t);
  void ShowLevel(const sv::Ref<sv::Text>& label, const sv::Ref<sv::Object>& buttons, int level,
                 int maxLevel);
  void ShowCounts();
  // Writes one stock counter to its key and commits the store.
  void SaveCount(MeatKind kind);
  int& Count(MeatKind kind);

  // Contacts.
  void LandBite(sv::Collider& preySensor);
  void BiteVulture(sv::Collider& vulture);
  void PlayHitEffect(const sv::Vec3& at);
  void DeliverMeat();
  void DrinkAt(sv::Collider& water);
  // One step of the tutorial arrow, when there is one.
  void ArrowStep(void (ArrowController::*step)());
  // Asks the interstitial placement for an ad after `seconds`.
  void AskForInterstitial(float seconds);
  // Mouth attachment shared by filled and picked-up pieces.
  void HoldInMouth(sv::Object& piece);

  sv::Sequence FillMeat(MeatKind kind, sv::Ref<sv::Collider> corpse);
  void TakeMeatFrom(MeatKind kind, sv::Collider* corpse);
  void StartFightTimer();
  void StartNoMeatPanel();

  // Power.
  sv::Sequence IncreasePowerAmount(int prize);
  sv::Sequence CollectPowerIcons(sv::Ref<sv::Object> t, sv::SequenceId counting);
  void GivePowerFor(Station station, sv::Ref<sv::Object> target);
  // The transfer into a station: one sequence serves the five of them
  // (DecreasePowerAmountForStone, ...ForBreed, ...ForPond, ...ForShrine,
  // ...ForDangerFighter).
  sv::Sequence DecreasePowerAmountFor(Station station);
  sv::Sequence GivePowerIcons(sv::Ref<sv::Object> _target);
  sv::Sequence DecreaseMeatAmountForGrowMeat(sv::Ref<sv::Object> _target);
  // The next entry of a pool of `size`; the first use after creation is entry 1.
  static int NextIndex(int& index, size_t size);
  int runningCounts_ = 0;  // counting sequences under way
  sv::SequenceId transfer_, transferIcons_, meatFlow_;
};

}  // namespace game
