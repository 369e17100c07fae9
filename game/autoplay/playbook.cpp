#include "game/autoplay/playbook.h"

namespace game::autoplay {
namespace {

// The field paths of one world's manager.
struct Manager {
  const char* prefix;  // "/Object#Type."
  std::string Field(const std::string& name) const { return prefix + name; }

  Purchase Station(const char* name, const char* place, const char* paid, const char* cost) const {
    Purchase p;
    p.name = name;
    p.kind = Purchase::Kind::Station;
    p.place = place;
    p.paid = Field(paid);
    p.cost = Field(cost);
    return p;
  }

  Purchase Offer(const char* name, const char* place, const char* op,
                 std::vector<std::string> needs, const char* countKey, int most,
                 const std::vector<std::string>& costs, const char* shown = "") const {
    Purchase p;
    p.name = name;
    p.kind = Purchase::Kind::Offer;
    p.place = place;
    p.op = op;
    p.needs = std::move(needs);
    p.countKey = countKey;
    p.most = most;
    p.shown = shown;
    for (const auto& c : costs) p.costs.push_back(Field(c));
    return p;
  }
};

const std::vector<std::string> kExtensionCosts = {"level1ExtensionCost", "level2ExtensionCost",
                                                  "level3ExtensionCost"};
constexpr const char* kShrineZone = "/Shrine/ZoneParticle/ShrineZone";
constexpr const char* kBreedOffer = "/BreedPlace/RealModel/BreedOfferZone";

// The upgrade panel's pay buttons, the same in both worlds.
std::vector<std::string> UpgradeButtons() {
  std::vector<std::string> out;
  for (const char* row :
       {"SpeedRow/SpeedButtons", "CarryRow/CarryButtons", "StrengthRow/StrengthButtons"}) {
    for (int i = 0; i < 4; ++i) {
      out.push_back(std::string("/Canvas/UpgradePanel/") + row + "/Pay" + std::to_string(i));
    }
  }
  return out;
}

Playbook Make() {
  const Manager gm{"/GameManager#GameManager."};
  Playbook b;
  b.worldScenes = {1};
  b.player = "/Player";
  b.power = gm.Field("powerAmount");
  b.carrying = "/Player/PlayerSecondSensor#PlayerSecondSensor.hasMeat";
  b.health = "/Player#PlayerController.healthAmount";
  b.running = gm.Field("gameIsRunning");
  b.cubsWaiting = gm.Field("childCount");
  b.meatStock = {"MeatCountZebra", "MeatCountOstrich", "MeatCountBuffalo"};
  b.preyTags = {"PreySensor"};
  // Zebras fall to one bite; buffalos take long and fight back.
  b.preyWeights = {{"Zebra", 1.f}, {"Ostrich", 1.5f}, {"Buffalo", 4.f}};
  b.corpseTags = {"ZebraCorpse", "OstrichCorpse", "BuffaloCorpse"};
  b.threatTags = {"DangerSensor", "Tribe"};
  b.holeTag = "Hole";
  b.canRun = "/Player#PlayerController.HeCanRun";
  b.energy = "/Player#PlayerController.energyAmount";
  b.waterTag = "Water";
  b.feedPlace = "/GrowMeatPlace";
  b.feedStock = "/Player/PlayerSecondSensor#PlayerSecondSensor.meatCountZebra";
  b.feedHeld = "/GrowMeatPlace/PowerPlace/MeatCatcher#MeatCatcher.growMeatAmount";
  b.feedEnough = 3;
  b.rescueOps = {"ReviveButtonIsClicked", "ResetTheGameInPanel"};
  // The upgrade stone first (upgrades), then the shrine and its first
  // extension (new prey), the family, then the rest as the map opens.
  b.purchases = {
      gm.Station("upgrade stone", "/UpgradeStone/UpgradeStoneZone", "upgradeStoneAmount",
                 "upgradeStoneCost"),
      gm.Station("shrine", "/Shrine/ShrineUnlockZone", "shrineAmount", "shrineCost"),
      gm.Offer("extension level 1", kShrineZone, "ExtendMap", {"ShrineUnlocked"},
               "ExtendShrineLevel", 1, kExtensionCosts),
      gm.Station("breed place", "/BreedPlace/BreedPlaceZone", "breedAmount", "breedCost"),
      gm.Offer("breeding", kBreedOffer, "StartBreedingProcess", {"BreedUnlocked"}, "ChildIndex", 1,
               {"childCost"}),
      gm.Station("pond", "/Pond/PondZone", "pondAmount", "pondCost"),
      gm.Offer("extension level 2", kShrineZone, "ExtendMap", {"ShrineUnlocked"},
               "ExtendShrineLevel", 2, kExtensionCosts),
      gm.Station("defenders' post", "/DangerFighterPost/DangerFighterPostZone",
                 "dangerFighterAmount", "dangerFighterCost"),
      gm.Offer("second breeding", kBreedOffer, "StartBreedingProcess", {"BreedUnlocked"},
               "ChildIndex", 2, {"childCost"}),
      gm.Offer("extension level 3", kShrineZone, "ExtendMap", {"ShrineUnlocked"},
               "ExtendShrineLevel", 3, kExtensionCosts),
      gm.Offer("crocodile world", "/AnimalChooser", "UnlockCrocLevel", {}, "CrocLevelIsUnlocked", 1,
               {"crocLevelCost"}),
  };
  b.upgradePlace = "/UpgradeStone/UpgradePanelZone";
  b.upgradeNeeds = "StoneUnlocked";
  b.upgradeButtons = UpgradeButtons();
  b.upgradeMeat = 10;
  using K = Milestone::Kind;
  b.milestones = {
      {"first kill", K::Tag, b.corpseTags, 1},
      {"first delivery", K::StoreRise, b.meatStock, 1},
      {"upgrade stone bought", K::StoreAtLeast, {"StoneUnlocked"}, 1},
      {"shrine bought", K::StoreAtLeast, {"ShrineUnlocked"}, 1},
      {"breed place bought", K::StoreAtLeast, {"BreedUnlocked"}, 1},
      {"pond bought", K::StoreAtLeast, {"PondUnlocked"}, 1},
      {"defenders' post bought", K::StoreAtLeast, {"DangerFighterUnlocked"}, 1},
      {"first cub", K::StoreRise, {"ChildIndex"}, 1},
      {"extension level 1", K::StoreAtLeast, {"ExtendShrineLevel"}, 1},
      {"extension level 2", K::StoreAtLeast, {"ExtendShrineLevel"}, 2},
      {"extension level 3", K::StoreAtLeast, {"ExtendShrineLevel"}, 3},
      {"crocodile world bought", K::StoreAtLeast, {"CrocLevelIsUnlocked"}, 1},
  };
  return b;
}

// The crocodile world: the lion world's places under its own names and keys,
// deer for zebras, no pond, a defenders' post that opens by itself, and
// swimming instead of drinking.
Playbook MakeCroc() {
  const Manager gm{"/GameManager#GameManagerCroc."};
  const char* sensor = "/Player/PlayerSecondSensor#PlayerSecondSensorCroc.";
  Playbook b;
  b.worldScenes = {2};
  b.player = "/Player";
  b.power = gm.Field("powerAmountCroc");
  b.carrying = std::string(sensor) + "hasMeat";
  b.health = "/Player#PlayerControllerCroc.healthAmount";
  b.running = gm.Field("gameIsRunning");
  b.cubsWaiting = gm.Field("childCountCroc");
  b.meatStock = {"MeatCountZebraCroc", "MeatCountOstrichCroc", "MeatCountBuffaloCroc"};
  b.preyTags = {"PreySensor"};
  b.preyWeights = {{"Deer", 1.f}, {"Ostrich", 1.5f}, {"Buffalo", 4.f}};
  b.corpseTags = {"DeerCorpse", "OstrichCorpse", "BuffaloCorpse"};
  b.threatTags = {"DangerSensor", "Tribe"};
  b.holeTag = "Hole";
  b.canRun = "/Player#PlayerControllerCroc.HeCanRun";
  b.energy = "/Player#PlayerControllerCroc.energyAmount";
  // Only a swim refills the crocodile, and its stamina falls at every step on
  // land: it goes a long way for water, into the lake or a river.
  b.waterTag = "Swim";
  b.waterNear = 90.f;
  b.waterStop = 1.f;
  b.waterInside = 3.f;
  b.refreshBelow = 0.25f;
  b.feedPlace = "/GrowMeatPlace";
  b.feedStock = std::string(sensor) + "meatCountZebraCroc";
  b.feedHeld = "/GrowMeatPlace/PowerPlace/MeatCatcher#MeatCatcherCroc.growMeatAmountCroc";
  b.feedEnough = 3;
  b.rescueOps = {"ReviveButtonIsClicked", "ResetTheGameInPanel"};
  // The mate shows once the delivery lesson has introduced her; breeding
  // while she is hidden would walk the crocodile to a meeting she never comes to.
  const std::vector<std::string> breedNeeds = {"BreedUnlockedCroc", "MotherTutCroc"};
  b.purchases = {
      gm.Station("upgrade stone", "/UpgradeStone/UpgradeStoneZone", "upgradeStoneAmountCroc",
                 "upgradeStoneCost"),
      gm.Station("shrine", "/Shrine/ShrineUnlockZone", "shrineAmountCroc", "shrineCost"),
      gm.Offer("extension level 1", kShrineZone, "ExtendMap", {"ShrineUnlockedCroc"},
               "ExtendShrineLevelCroc", 1, kExtensionCosts),
      gm.Station("breed place", "/BreedPlace/BreedPlaceZone", "breedAmountCroc", "breedCost"),
      gm.Offer("breeding", kBreedOffer, "StartBreedingProcess", breedNeeds, "ChildIndexCroc", 1,
               {"childCost"}, "/Mother"),
      gm.Offer("extension level 2", kShrineZone, "ExtendMap", {"ShrineUnlockedCroc"},
               "ExtendShrineLevelCroc", 2, kExtensionCosts),
      gm.Offer("second breeding", kBreedOffer, "StartBreedingProcess", breedNeeds, "ChildIndexCroc",
               2, {"childCost"}, "/Mother"),
      gm.Offer("extension level 3", kShrineZone, "ExtendMap", {"ShrineUnlockedCroc"},
               "ExtendShrineLevelCroc", 3, kExtensionCosts),
  };
  b.upgradePlace = "/UpgradeStone/UpgradePanelZone";
  b.upgradeNeeds = "StoneUnlockedCroc";
  b.upgradeButtons = UpgradeButtons();
  b.upgradeMeat = 10;
  using K = Milestone::Kind;
  b.milestones = {
      {"croc: first kill", K::Tag, b.corpseTags, 1},
      {"croc: first delivery", K::StoreRise, b.meatStock, 1},
      {"croc: mate shown", K::StoreAtLeast, {"MotherTutCroc"}, 1},
      {"croc: upgrade stone bought", K::StoreAtLeast, {"StoneUnlockedCroc"}, 1},
      {"croc: shrine bought", K::StoreAtLeast, {"ShrineUnlockedCroc"}, 1},
      {"croc: breed place bought", K::StoreAtLeast, {"BreedUnlockedCroc"}, 1},
      {"croc: defenders' post opened", K::StoreAtLeast, {"DangerFighterUnlockedCroc"}, 1},
      {"croc: first egg", K::StoreRise, {"ChildIndexCroc"}, 1},
      {"croc: extension level 1", K::StoreAtLeast, {"ExtendShrineLevelCroc"}, 1},
      {"croc: extension level 2", K::StoreAtLeast, {"ExtendShrineLevelCroc"}, 2},
      {"croc: extension level 3", K::StoreAtLeast, {"ExtendShrineLevelCroc"}, 3},
  };
  return b;
}

}  // namespace

const Playbook& DefaultPlaybook() {
  static const Playbook book = Make();
  return book;
}

const Playbook& CrocPlaybook() {
  static const Playbook book = MakeCroc();
  return book;
}

const std::vector<const Playbook*>& Playbooks() {
  static const std::vector<const Playbook*> books = {&DefaultPlaybook(), &CrocPlaybook()};
  return books;
}

}  // namespace game::autoplay
