// The meat stocks and levels: created on a first launch, loaded later, and
// changed by the operations other parts call, each change shown and stored.
#include <functional>

#include "game/interaction/register.h"
#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

// One launch: what the store holds beforehand, and the counts, levels, label texts and button
// states the hub must show once the world is built.
struct LoadCase {
  const char* name;
  std::map<std::string, int> saved;  // empty: a first launch
  int zebra, ostrich, buffalo, capacity, strength;
  const char* capacityText;
  const char* strengthText;
  // Upgrade buttons stay up while there is a level left to buy. In the rows below levels 1, 2, 3
  // show them, and level 5, whose text is "Lvl. Max", hides them.
  bool capacityButtonsShown, strengthButtonsShown;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// LoadCase. Without it a failure would print the row as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class MeatStockCreation : public HuntWorld, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(MeatStockCreation, LoadsTheSavedStockOrCreatesItUnflushed) {
  const LoadCase& c = GetParam();
  // The saved values go in before the world is built, because the hub reads them while it is being
  // created. Values set later would not be loaded.
  for (const auto& [k, v] : c.saved) flushing.SetInt(k, v);
  MakeHuntWorld();
  EXPECT_EQ(hub->meatCountZebra, c.zebra);
  EXPECT_EQ(hub->meatCountOstrich, c.ostrich);
  EXPECT_EQ(hub->meatCountBuffalo, c.buffalo);
  EXPECT_EQ(hub->capacityLevel, c.capacity);
  EXPECT_EQ(hub->strengthLevel, c.strength);
  EXPECT_EQ(zebraLabel->text, std::to_string(c.zebra));
  EXPECT_EQ(ostrichLabel->text, std::to_string(c.ostrich));
  EXPECT_EQ(buffaloLabel->text, std::to_string(c.buffalo));
  EXPECT_EQ(capacityLabel->text, c.capacityText);
  EXPECT_EQ(strengthLabel->text, c.strengthText);
  EXPECT_EQ(capacityButtons->activeSelf(), c.capacityButtonsShown);
  EXPECT_EQ(strengthButtons->activeSelf(), c.strengthButtonsShown);
  // With nothing saved, the launch itself has to create the keys, so only this row looks at what
  // was written.
  if (c.saved.empty()) {
    for (const char* k : {"MeatCountZebra", "MeatCountOstrich", "MeatCountBuffalo"}) {
      // The default of -1 tells a missing key from a stored 0, which a default of 0 would hide.
      EXPECT_EQ(flushing.GetInt(k, -1), 0) << k;
      EXPECT_FALSE(flushing.flushedInts.count(k)) << k << " waits for someone else's flush";
    }
    // For the levels only the stored value is checked, not whether it has been flushed.
    EXPECT_EQ(flushing.GetInt("CapacityLevel"), 1);
    EXPECT_EQ(flushing.GetInt("StrengthLevel"), 1);
  }
}

// The row's name becomes the end of the test's name, so GoogleTest needs it unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Launches, MeatStockCreation,
    ::testing::Values(LoadCase{"FirstLaunch", {}, 0, 0, 0, 1, 1, "Lvl. 1", "Lvl. 1", true, true},
                      LoadCase{"Returning",
                               {{"MeatCountZebra", 4},
                                {"MeatCountOstrich", 2},
                                {"MeatCountBuffalo", 1},
                                {"CapacityLevel", 3},
                                {"StrengthLevel", 5}},
                               4,
                               2,
                               1,
                               3,
                               5,
                               "Lvl. 3",
                               "Lvl. Max",
                               true,
                               false},
                      LoadCase{"CapacityAtTheTop",
                               {{"MeatCountZebra", 0}, {"CapacityLevel", 5}, {"StrengthLevel", 2}},
                               0,
                               0,
                               0,
                               5,
                               2,
                               "Lvl. Max",
                               "Lvl. 2",
                               false,
                               true},
                      // A lost level key would make deliveries worth nothing.
                      LoadCase{"LostLevelsCountAsTheFirst",
                               {{"MeatCountZebra", 6}},
                               6,
                               0,
                               0,
                               1,
                               1,
                               "Lvl. 1",
                               "Lvl. 1",
                               true,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// The crocodile world's sensor is the same class under its twin's name: on a
// first launch it creates its own world's keys and none of the other's.
struct TwinCase {
  // The name the sensor is registered under; it chooses which twin the world creates.
  const char* type;
  const char* suffix;       // of the keys it must write
  const char* otherSuffix;  // of the keys it must leave alone
};
void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.type; }

// Runs one body against both twins, with the two suffixes swapped between the rows, so that each
// world is checked for leaks into the other.
class MeatStockTwin : public HuntWorld, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(MeatStockTwin, WritesOnlyItsOwnWorldsKeys) {
  const TwinCase& c = GetParam();
  // The type is chosen by name, so the names are registered and sensorType is set before the world
  // creates its sensor.
  RegisterInteractionTypes();
  sensorType = c.type;
  MakeHuntWorld();
  // Stops here if the wrong twin was created, since the key checks below would then describe the
  // other world.
  ASSERT_EQ(hub->Type().name, c.type);
  // Base names with their first-launch values: counts start at 0, levels at 1. The suffix is added
  // in the loop.
  const std::pair<const char*, int> created[] = {{"MeatCountZebra", 0},
                                                 {"MeatCountOstrich", 0},
                                                 {"MeatCountBuffalo", 0},
                                                 {"CapacityLevel", 1},
                                                 {"StrengthLevel", 1}};
  for (const auto& [name, value] : created) {
    EXPECT_EQ(flushing.GetInt(std::string(name) + c.suffix, -1), value) << name;
    // For the PlayerSecondSensor row this looks for MeatCountZebraCroc and the like, which must
    // not exist at all, not even with a zero.
    EXPECT_FALSE(flushing.HasKey(std::string(name) + c.otherSuffix)) << name;
  }
  // A delivery is stored under the same world's key.
  hub->meatCountZebra = 3;
  hub->PlayerReciveMeatAndPowerFromZebra();
  // Compared with the hub's own count and not with a literal 4, so this test depends on the key
  // and not on how much a delivery brings.
  EXPECT_EQ(flushing.flushedInts[std::string("MeatCountZebra") + c.suffix], hub->meatCountZebra);
  EXPECT_FALSE(flushing.flushedInts.count(std::string("MeatCountZebra") + c.otherSuffix));
}

INSTANTIATE_TEST_SUITE_P(Worlds, MeatStockTwin,
                         ::testing::Values(TwinCase{"PlayerSecondSensor", "", "Croc"},
                                           TwinCase{"PlayerSecondSensorCroc", "Croc", ""}),
                         [](const auto& info) { return std::string(info.param.type); });

// One operation on the hub, with the zebra stock before it and the whole state expected after it.
struct OperationCase {
  const char* name;
  int zebraBefore;
  // Takes the live sensor, so a row can call any method with its own arguments, as the tutorial
  // row does.
  std::function<void(PlayerSecondSensor&)> run;
  int zebra, ostrich, buffalo;
  int power;  // wallet afterwards, from 50
  // The stock key whose flushed value is checked. It also picks which of the three expected counts
  // that value is compared with.
  const char* key;
};
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class MeatOperations : public HuntWorld, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(MeatOperations, ChangeTheStockShowItAndCommitItAtOnce) {
  const OperationCase& c = GetParam();
  MakeHuntWorld();
  // Set on the field, past the store, so a nonzero flushed zebra count can only come from the
  // operation under test.
  hub->meatCountZebra = c.zebraBefore;
  // Taken after the world is built, so that saves made during the launch are not credited to the
  // operation.
  const int saves = flushing.saves;
  c.run(*hub);
  EXPECT_EQ(hub->meatCountZebra, c.zebra);
  EXPECT_EQ(hub->meatCountOstrich, c.ostrich);
  EXPECT_EQ(hub->meatCountBuffalo, c.buffalo);
  EXPECT_EQ(gm->powerAmount, c.power);
  EXPECT_EQ(flushing.GetInt("PowerAmount"), c.power);
  // Ostrich and buffalo start at 0 and the wallet at 50, so any difference means a change. The
  // raid on an empty stock gives 0 against 0, a sum of 0 and 50 against 50: unchanged, so it must
  // not save.
  const bool changed = c.zebra != c.zebraBefore || c.ostrich + c.buffalo > 0 || c.power != 50;
  EXPECT_EQ(flushing.saves > saves, changed);
  const int expected = std::string(c.key) == "MeatCountOstrich"   ? c.ostrich
                       : std::string(c.key) == "MeatCountBuffalo" ? c.buffalo
                                                                  : c.zebra;
  // In the empty raid row the operation flushes nothing; a key missing from the map reads as 0
  // here, which is also the expected count.
  EXPECT_EQ(flushing.flushedInts[c.key], expected);
  EXPECT_EQ(zebraLabel->text, std::to_string(c.zebra));
}

// A grown child adds one piece plus power by prey: 50 + 25 = 75 for zebra, 50 + 30 = 80 for
// ostrich, 50 + 35 = 85 for buffalo. The tutorial row sets totals instead of adding: from 1 piece
// and 50 power, the arguments 2 and 75 give exactly 2 and 75, not 3 and 125.
INSTANTIATE_TEST_SUITE_P(
    Operations, MeatOperations,
    ::testing::Values(
        OperationCase{"HavenRaidTakesAZebraPiece", 3,
                      [](PlayerSecondSensor& s) { s.PlayerLoseMeat(); }, 2, 0, 0, 50,
                      "MeatCountZebra"},
        // A count of pieces never goes below none.
        OperationCase{"HavenRaidOnAnEmptyStockTakesNothing", 0,
                      [](PlayerSecondSensor& s) { s.PlayerLoseMeat(); }, 0, 0, 0, 50,
                      "MeatCountZebra"},
        OperationCase{"GrownChildBringsZebra", 2,
                      [](PlayerSecondSensor& s) { s.PlayerReciveMeatAndPowerFromZebra(); }, 3, 0, 0,
                      75, "MeatCountZebra"},
        OperationCase{"GrownChildBringsOstrich", 0,
                      [](PlayerSecondSensor& s) { s.PlayerReciveMeatAndPowerFromOstrich(); }, 0, 1,
                      0, 80, "MeatCountOstrich"},
        OperationCase{"GrownChildBringsBuffalo", 0,
                      [](PlayerSecondSensor& s) { s.PlayerReciveMeatAndPowerFromBuffalo(); }, 0, 0,
                      1, 85, "MeatCountBuffalo"},
        OperationCase{"TutorialRestore", 1,
                      [](PlayerSecondSensor& s) { s.SetMeatAndPowerForArrow(2, 75); }, 2, 0, 0, 75,
                      "MeatCountZebra"}),
    [](const auto& info) { return std::string(info.param.name); });

using MeatStock = HuntWorld;

// Level 4 is loaded, yet a delivery still adds a single piece to the stock of 0. A delivery that
// scaled with the level would end above 1.
TEST_F(MeatStock, TheCapacityLevelDoesNotChangeWhatAGrownChildBrings) {
  flushing.SetInt("MeatCountZebra", 0);
  flushing.SetInt("CapacityLevel", 4);
  MakeHuntWorld();
  hub->PlayerReciveMeatAndPowerFromZebra();
  EXPECT_EQ(hub->meatCountZebra, 1);
}

}  // namespace
}  // namespace game::test
