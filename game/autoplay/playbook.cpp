#include "game/autoplay/playbook.h"

namespace game::autoplay {
namespace {

constexpr const char* kShrineZone = "/Shrine/ZoneParticle/ShrineZone";
constexpr const char* kBreedOffer = "/BreedPlace/RealModel/BreedOfferZone";

// One world's names: the crocodile world names its types, its saved keys and
// the fields both worlds share as the lion world does, followed by a suffix.
struct WorldNames {
  std::string suffix;  // "" in the lion world
  // What breeding needs besides the breed place: more keys reading 1 and an
  // object that must be shown.
  std::vector<std::string> breedNeeds;
  const char* breedShown = "";

  // This world's name for what the lion world calls `name`.
  std::string Key(const std::string& name) const { return name + suffix; }
  // A field of this world's type `type` on the object at `path`.
  std::string FieldOf(const char* path, const char* type, const std::string& field) const {
    return std::string(path) + "#" + Key(type) + "." + field;
  }
  std::string Field(const std::string& name) const {
    return FieldOf("/GameManager", "GameManager", name);
  }

  Purchase Station(const char* name, const char* place, const char* paid, const char* cost,
                   const char* flag) const {
    Purchase p;
    p.name = name;
    p.kind = Purchase::Kind::Station;
    p.place = place;
    p.paid = Field(paid + suffix);
    p.cost = Field(cost);
    p.flag = Key(flag);
    return p;
  }

  Purchase Offer(const char* name, const char* place, const char* op,
                 std::vector<std::string> needs, const std::string& countKey, int most,
                 const std::vector<std::string>& costs) const {
    Purchase p;
    p.name = name;
    p.kind = Purchase::Kind::Offer;
    p.place = place;
    p.op = op;
    p.needs = std::move(needs);
    p.countKey = countKey;
    p.most = most;
    for (const auto& c : costs) p.costs.push_back(Field(c));
    return p;
  }

  // The purchases both worlds have.
  Purchase Stone() const {
    return Station("upgrade stone", "/UpgradeStone/UpgradeStoneZone", "upgradeStoneAmount",
                   "upgradeStoneCost", "StoneUnlocked");
  }
  Purchase Shrine() const {
    return Station("shrine", "/Shrine/ShrineUnlockZone", "shrineAmount", "shrineCost",
                   "ShrineUnlocked");
  }
  Purchase BreedPlace() const {
    return Station("breed place", "/BreedPlace/BreedPlaceZone", "breedAmount", "breedCost",
                   "BreedUnlocked");
  }
  Purchase Extension(int level) const {
    static const char* const kNames[] = {"extension level 1", "extension level 2",
                                         "extension level 3"};
    return Offer(kNames[level - 1], kShrineZone, "ExtendMap", {Key("ShrineUnlocked")},
                 Key("ExtendShrineLevel"), level,
                 {"level1ExtensionCost", "level2ExtensionCost", "level3ExtensionCost"});
  }
  Purchase Breeding(int nth) const {
    std::vector<std::string> needs = {Key("BreedUnlocked")};
    needs.insert(needs.end(), breedNeeds.begin(), breedNeeds.end());
    // Counted by the breeding price's level (1 before the first, one more at
    // each): the child index goes back to 0 as each child grows up, which
    // would have the player breed again and again instead of saving.
    Purchase p =
        Offer(nth == 1 ? "breeding" : "second breeding", kBreedOffer, "StartBreedingProcess", needs,
              Key("ChildLevelCost"), nth + 1, {"childCost"});
    p.shown = breedShown;
    return p;
  }

  // What both worlds have alike: the player, the haven, the prey's sensors,
  // the threats, the feeding place, the upgrade panel and the ways back.
  Playbook Common() const {
    Playbook b;
    b.player = "/Player";
    b.carrying = FieldOf("/Player/PlayerSecondSensor", "PlayerSecondSensor", "hasMeat");
    b.health = FieldOf("/Player", "PlayerController", "healthAmount");
    b.canRun = FieldOf("/Player", "PlayerController", "HeCanRun");
    b.energy = FieldOf("/Player", "PlayerController", "energyAmount");
    b.power = Field(Key("powerAmount"));
    b.running = Field("gameIsRunning");
    b.cubsWaiting = Field(Key("childCount"));
    b.meatStock = {Key("MeatCountZebra"), Key("MeatCountOstrich"), Key("MeatCountBuffalo")};
    b.preyTags = {"PreySensor"};
    b.threatTags = {"DangerSensor", "Tribe"};
    b.countedTags = {"DangerSensor", "Tribe", "Vulture", "Bullet", "Prey"};
    const std::string sensor = "/Player/PlayerSecondSensor";
    auto onSensor = [&](const char* f) {
      return FieldOf(sensor.c_str(), "PlayerSecondSensor", Key(f));
    };
    auto onLion = [&](const char* f) { return FieldOf("/Player", "PlayerController", f); };
    b.savedFields = {
        {Key("PowerAmount"), Field(Key("powerAmount"))},
        {Key("MeatCountZebra"), onSensor("meatCountZebra")},
        {Key("MeatCountOstrich"), onSensor("meatCountOstrich")},
        {Key("MeatCountBuffalo"), onSensor("meatCountBuffalo")},
        {Key("ChildCount"), Field(Key("childCount"))},
        {Key("GrownChildCount"), Field(Key("grownChildCount"))},
        {Key("ChildLevelCost"), Field("childLevelCost")},
        {Key("ExtendShrineLevel"), Field("extendShrineLevel")},
        {Key("CapacityLevel"), ""},
        {Key("StrengthLevel"), ""},
        {Key("SpeedLevel"), ""},
        {Key("MaxHealth"), onLion("maxHealth")},
        {Key("Health"), onLion("healthAmount")},
        {Key("StoneUnlocked"), ""},
        {Key("BreedUnlocked"), ""},
        {Key("ShrineUnlocked"), ""},
        {Key("DangerFighterUnlocked"), ""},
        {Key("StoneAmount"), ""},
        {Key("BreedAmount"), ""},
        {Key("ShrineAmount"), ""},
        {Key("DangerFighterAmount"), ""},
        {"LevelNumber", ""},
    };
    b.familyTypes = {{"cubs", Key("ChildController")}, {"grown", Key("GrownChildController")}};
    b.mate = "/Mother";
    b.breedPlace = "/BreedPlace";
    b.holeTag = "Hole";
    b.feedPlace = "/GrowMeatPlace";
    b.feedStock =
        FieldOf("/Player/PlayerSecondSensor", "PlayerSecondSensor", Key("meatCountZebra"));
    b.feedHeld =
        FieldOf("/GrowMeatPlace/PowerPlace/MeatCatcher", "MeatCatcher", Key("growMeatAmount"));
    b.feedEnough = 3;
    b.rescueOps = {"ReviveButtonIsClicked", "ResetTheGameInPanel"};
    b.heldBy = {FieldOf("/Player", "PlayerController", "stopMoving"),
                FieldOf("/Player", "PlayerController", "autoRun"),
                "/MainCamera#CamCam.notShowingPlayer"};
    b.upgradePlace = "/UpgradeStone/UpgradePanelZone";
    b.upgradeNeeds = Key("StoneUnlocked");
    for (const char* row :
         {"SpeedRow/SpeedButtons", "CarryRow/CarryButtons", "StrengthRow/StrengthButtons"}) {
      for (int i = 0; i < 4; ++i) {
        b.upgradeButtons.push_back(std::string("/Canvas/UpgradePanel/") + row + "/Pay" +
                                   std::to_string(i));
      }
    }
    b.upgradeMeat = 10;
    return b;
  }

  // The milestones both worlds have, each name after `label`; `cub` names a
  // newborn.
  void AddMilestones(Playbook& b, const std::string& label, const char* cub) const {
    using K = Milestone::Kind;
    auto add = [&](const std::string& name, K kind, std::vector<std::string> keys, int n) {
      b.milestones.push_back({label + name, kind, std::move(keys), n});
    };
    add("first kill", K::Tag, b.corpseTags, 1);
    add("first delivery", K::StoreRise, b.meatStock, 1);
    add("upgrade stone bought", K::StoreAtLeast, {Key("StoneUnlocked")}, 1);
    add("shrine bought", K::StoreAtLeast, {Key("ShrineUnlocked")}, 1);
    add("breed place bought", K::StoreAtLeast, {Key("BreedUnlocked")}, 1);
    add(cub, K::StoreRise, {Key("ChildIndex")}, 1);
    for (int level = 1; level <= 3; ++level) {
      add("extension level " + std::to_string(level), K::StoreAtLeast, {Key("ExtendShrineLevel")},
          level);
    }
  }
};

Playbook Make() {
  const WorldNames w{"", {}, ""};
  Playbook b = w.Common();
  b.worldScenes = {1};
  // Zebras fall to one bite; buffalos take long and fight back.
  b.preyWeights = {{"Zebra", 1.f}, {"Ostrich", 1.5f}, {"Buffalo", 4.f}};
  b.corpseTags = {"ZebraCorpse", "OstrichCorpse", "BuffaloCorpse"};
  b.waterTag = "Water";
  for (const char* k : {"PondUnlocked", "PondAmount", "ArrowTargetIndex", "CrocLevelIsUnlocked"})
    b.savedFields.push_back({k, ""});
  // The upgrade stone first (upgrades), then the shrine and its first
  // extension (new prey), the family, then the rest as the map opens.
  b.purchases = {
      w.Stone(),
      w.Shrine(),
      w.Extension(1),
      w.BreedPlace(),
      w.Breeding(1),
      w.Station("pond", "/Pond/PondZone", "pondAmount", "pondCost", "PondUnlocked"),
      w.Extension(2),
      w.Station("defenders' post", "/DangerFighterPost/DangerFighterPostZone",
                "dangerFighterAmount", "dangerFighterCost", "DangerFighterUnlocked"),
      w.Breeding(2),
      w.Extension(3),
      w.Offer("crocodile world", "/AnimalChooser", "UnlockCrocLevel", {}, "CrocLevelIsUnlocked", 1,
              {"crocLevelCost"}),
  };
  using K = Milestone::Kind;
  w.AddMilestones(b, "", "first cub");
  b.milestones.push_back({"pond bought", K::StoreAtLeast, {"PondUnlocked"}, 1});
  b.milestones.push_back({"defenders' post bought", K::StoreAtLeast, {"DangerFighterUnlocked"}, 1});
  b.milestones.push_back({"crocodile world bought", K::StoreAtLeast, {"CrocLevelIsUnlocked"}, 1});
  return b;
}

// The crocodile world: the lion world's places under its own names and keys,
// deer for zebras (its zebra stock counts deer meat), no pond, a defenders'
// post that opens by itself, and swimming instead of drinking.
Playbook MakeCroc() {
  // The mate shows once the delivery lesson has introduced her; breeding while
  // she is hidden would walk the crocodile to a meeting she never comes to.
  const WorldNames w{"Croc", {"MotherTutCroc"}, "/Mother"};
  Playbook b = w.Common();
  b.worldScenes = {2};
  b.preyWeights = {{"Deer", 1.f}, {"Ostrich", 1.5f}, {"Buffalo", 4.f}};
  b.corpseTags = {"DeerCorpse", "OstrichCorpse", "BuffaloCorpse"};
  // Only a swim refills the crocodile, and its stamina falls at every step on
  // land: it goes a long way for water, into the lake or a river, and early.
  b.waterTag = "Swim";
  b.waterNear = 90.f;
  b.waterStop = 1.f;
  b.waterInside = 3.f;
  b.refreshBelow = 0.25f;
  b.purchases = {w.Stone(),     w.Shrine(),     w.Extension(1), w.BreedPlace(),
                 w.Breeding(1), w.Extension(2), w.Breeding(2),  w.Extension(3)};
  using K = Milestone::Kind;
  w.AddMilestones(b, "croc: ", "first egg");
  b.milestones.push_back({"croc: mate shown", K::StoreAtLeast, {"MotherTutCroc"}, 1});
  b.milestones.push_back(
      {"croc: defenders' post opened", K::StoreAtLeast, {"DangerFighterUnlockedCroc"}, 1});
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
