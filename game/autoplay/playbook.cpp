#include "game/autoplay/playbook.h"

namespace game::autoplay {
namespace {

constexpr const char* kManager = "/GameManager#GameManager.";

std::string Field(const char* name) { return std::string(kManager) + name; }

Purchase Station(const char* name, const char* place, const char* paid, const char* cost) {
  Purchase p;
  p.name = name;
  p.kind = Purchase::Kind::Station;
  p.place = place;
  p.paid = Field(paid);
  p.cost = Field(cost);
  return p;
}

Purchase Offer(const char* name, const char* place, const char* op, const char* needs,
               const char* countKey, int most, std::vector<std::string> costs) {
  Purchase p;
  p.name = name;
  p.kind = Purchase::Kind::Offer;
  p.place = place;
  p.op = op;
  p.needs = needs;
  p.countKey = countKey;
  p.most = most;
  for (auto& c : costs) p.costs.push_back(Field(c.c_str()));
  return p;
}

Playbook Make() {
  Playbook b;
  b.worldScenes = {1};
  b.player = "/Player";
  b.power = Field("powerAmount");
  b.carrying = "/Player/PlayerSecondSensor#PlayerSecondSensor.hasMeat";
  b.health = "/Player#PlayerController.healthAmount";
  b.running = Field("gameIsRunning");
  b.cubsWaiting = Field("childCount");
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
  const char* shrine = "/Shrine/ZoneParticle/ShrineZone";
  std::vector<std::string> extension = {"level1ExtensionCost", "level2ExtensionCost",
                                        "level3ExtensionCost"};
  b.purchases = {
      Station("upgrade stone", "/UpgradeStone/UpgradeStoneZone", "upgradeStoneAmount",
              "upgradeStoneCost"),
      Station("shrine", "/Shrine/ShrineUnlockZone", "shrineAmount", "shrineCost"),
      Offer("extension level 1", shrine, "ExtendMap", "ShrineUnlocked", "ExtendShrineLevel", 1,
            extension),
      Station("breed place", "/BreedPlace/BreedPlaceZone", "breedAmount", "breedCost"),
      Offer("breeding", "/BreedPlace/RealModel/BreedOfferZone", "StartBreedingProcess",
            "BreedUnlocked", "ChildIndex", 1, {"childCost"}),
      Station("pond", "/Pond/PondZone", "pondAmount", "pondCost"),
      Offer("extension level 2", shrine, "ExtendMap", "ShrineUnlocked", "ExtendShrineLevel", 2,
            extension),
      Station("defenders' post", "/DangerFighterPost/DangerFighterPostZone", "dangerFighterAmount",
              "dangerFighterCost"),
      Offer("second breeding", "/BreedPlace/RealModel/BreedOfferZone", "StartBreedingProcess",
            "BreedUnlocked", "ChildIndex", 2, {"childCost"}),
      Offer("extension level 3", shrine, "ExtendMap", "ShrineUnlocked", "ExtendShrineLevel", 3,
            extension),
      Offer("crocodile world", "/AnimalChooser", "UnlockCrocLevel", "", "CrocLevelIsUnlocked", 1,
            {"crocLevelCost"}),
  };
  b.upgradePlace = "/UpgradeStone/UpgradePanelZone";
  b.upgradeNeeds = "StoneUnlocked";
  for (const char* row :
       {"SpeedRow/SpeedButtons", "CarryRow/CarryButtons", "StrengthRow/StrengthButtons"}) {
    for (int i = 0; i < 4; ++i) {
      b.upgradeButtons.push_back(std::string("/Canvas/UpgradePanel/") + row + "/Pay" +
                                 std::to_string(i));
    }
  }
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

}  // namespace

const Playbook& DefaultPlaybook() {
  static const Playbook book = Make();
  return book;
}

}  // namespace game::autoplay
