/*
 * Drives a real GameManager through launch, loading, paying, dying and breeding, and compares its
 * fields, labels and stored keys after each step. A test first seeds the fixture's store, because
 * the manager reads it while Make wakes it, then calls the manager's methods directly and advances
 * time with Frames where something is timed. The "PowerAmount" key matters most: with it present
 * the manager loads, without it the manager takes the first-launch path and starts the tutorial.
 * Most tests therefore store it even when its value is 0.
 */
#include "game/progression/game_manager.h"

#include <gtest/gtest.h>

#include "game/core/keys.h"
#include "tests/game/progression/manager_world.h"

namespace game {
namespace {

using test::GameManagerTest;

// Nothing is stored before Make, so the missing "PowerAmount" key sends the manager down the
// first-launch path.
TEST_F(GameManagerTest, FirstLaunchWritesEveryProgressKeyAndStartsTheTutorial) {
  GameManager& g = Make();
  EXPECT_EQ(g.powerAmount, 50);
  EXPECT_TRUE(g.tutorial);
  EXPECT_TRUE(g.gameIsRunning);
  for (const char* key :
       {"ChildCount", "ChildIndex", "FirstChildEatenCount", "GrownChildCount", "StoneAmount",
        "BreedAmount", "PondAmount", "ShrineAmount", "ExtendShrineLevel", "DangerFighterAmount",
        "CrocLevelIsUnlocked", "IsMutedIndex", "GiraffeBigBonus", "RhinoBigBonus",
        "CrocodileBigBonus", "ElephantBigBonus"}) {
    // GetInt alone could not tell a written 0 from an absent key, since an absent one also reads
    // 0, so presence is checked first.
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key), 0) << key;
  }
  EXPECT_EQ(store.GetInt("PowerAmount"), 50);
  // This key holds the price step, not the price: step 1 stands for a cost of 50.
  EXPECT_EQ(store.GetInt("ChildLevelCost"), 1);
  EXPECT_EQ(LabelOf("Power"), "50");
  EXPECT_EQ(LabelOf("Stone"), "0/50");
  EXPECT_EQ(LabelOf("Breed"), "0/50");
  EXPECT_EQ(LabelOf("Pond"), "0/100");
  EXPECT_EQ(LabelOf("Shrine"), "0/50");
  EXPECT_EQ(LabelOf("Fighter"), "0/150");
  EXPECT_EQ(LabelOf("ChildCost"), "");  // keeps its scene text until the first breeding
  EXPECT_TRUE(scene.Find("/Canvas/Panel0")->activeSelf());
  Frames(1);
  // An assertion that ends the test is needed here, because back() on an empty list is undefined.
  ASSERT_FALSE(sdk->analytics.events().empty());
  const auto& e = sdk->analytics.events().back();
  EXPECT_EQ(e.name, "level_start");
  // The parameter must hold a string: std::get throws if the variant holds another type, and at()
  // throws if the name is missing.
  EXPECT_EQ(std::get<std::string>(e.params.at("level_number")), "lion_extend_level_0");
  EXPECT_EQ(g.currentLevel, scene.sceneIndex());
}

// One store content and the state expected after loading it. The stored "ChildLevelCost" is a step
// while childCost is the resulting price: absent or 1 gives 50, 2 gives 150, 3 gives 500 and 7
// gives 900.
struct LoadCase {
  const char* name;
  std::vector<std::pair<const char*, int>> stored;
  int power;
  bool tutorial;
  int childCost;
  const char* stoneLabel;
  bool ostriches, buffalos, shrineZone;
};

class GameManagerLoadTest : public GameManagerTest,
                            public ::testing::WithParamInterface<LoadCase> {};

// The world objects follow "ExtendShrineLevel": at 0 neither herd is active, at 1 the ostriches
// are, and at 3 both herds are while the shrine zone is switched off.
TEST_P(GameManagerLoadTest, MarkerKeyDecidesLoadAndLevelOpensTheWorld) {
  const LoadCase& c = GetParam();
  // Seeding has to come before Make, which wakes the manager and so triggers the load.
  for (auto& [k, v] : c.stored) store.SetInt(k, v);
  GameManager& g = Make();
  EXPECT_EQ(g.powerAmount, c.power);
  EXPECT_EQ(g.tutorial, c.tutorial);
  EXPECT_EQ(g.childCost, c.childCost);
  EXPECT_EQ(LabelOf("Stone"), c.stoneLabel);
  EXPECT_EQ(scene.Find("/Ostriches")->activeSelf(), c.ostriches);
  EXPECT_EQ(scene.Find("/Buffalos")->activeSelf(), c.buffalos);
  EXPECT_EQ(scene.Find("/Shrine/ShrineZone")->activeSelf(), c.shrineZone);
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Stores, GameManagerLoadTest,
    ::testing::Values(
        LoadCase{"Fresh", {}, 50, true, 50, "0/50", false, false, true},
        // A store holding only the marker loads: everything else reads 0.
        LoadCase{
            "PowerAmountOnly", {{"PowerAmount", 75}}, 75, false, 50, "0/50", false, false, true},
        LoadCase{"Full",
                 {{"PowerAmount", 320},
                  {"StoneAmount", 37},
                  {"ChildLevelCost", 3},
                  {"ExtendShrineLevel", 3}},
                 320,
                 false,
                 500,
                 "37/50",
                 true,
                 true,
                 false},
        LoadCase{"ChildLevel2",
                 {{"PowerAmount", 1}, {"ChildLevelCost", 2}},
                 1,
                 false,
                 150,
                 "0/50",
                 false,
                 false,
                 true},
        LoadCase{"ChildLevel7",
                 {{"PowerAmount", 1}, {"ChildLevelCost", 7}, {"ExtendShrineLevel", 1}},
                 1,
                 false,
                 900,
                 "0/50",
                 true,
                 false,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// With 10 in the wallet a payment of 25 is refused whole rather than taken in part, while one of
// exactly 10 goes through and leaves 0. Payments and receipts reach the store at once, unlike the
// unit-by-unit count at the end.
TEST_F(GameManagerTest, PaymentsAreRefusedWhenTooLargeAndSavedWhenMade) {
  store.SetInt("PowerAmount", 10);
  GameManager& g = Make();
  g.PlayerGivesPower(25, true);
  EXPECT_EQ(g.powerAmount, 10);
  EXPECT_FALSE(noPower->activeSelf());  // the wallet itself shows nothing
  g.PlayerGivesPower(10, false);
  EXPECT_EQ(g.powerAmount, 0);
  EXPECT_EQ(store.GetInt("PowerAmount"), 0);
  g.PlayerRecivePower(30);
  EXPECT_EQ(store.GetInt("PowerAmount"), 30);
  EXPECT_EQ(LabelOf("Power"), "30");
  g.UpdatePowerAmount();  // counted in but not saved until the count ends
  EXPECT_EQ(g.powerAmount, 31);
  EXPECT_EQ(store.GetInt("PowerAmount"), 30);
}

// Starts one unit short of the stone's price with one unit in the wallet, so a single transfer
// reaches both limits: 49 + 1 = 50 and 1 - 1 = 0.
TEST_F(GameManagerTest, StationTransferStopsAtThePriceAndAtAnEmptyWallet) {
  store.SetInt("PowerAmount", 1);
  store.SetInt("StoneAmount", 49);
  GameManager& g = Make();
  g.UpdatePowerLossForStone();
  EXPECT_EQ(g.upgradeStoneAmount, 50);
  EXPECT_EQ(g.powerAmount, 0);
  EXPECT_EQ(LabelOf("Stone"), "50/50");
  g.PlayerRecivePower(5);
  g.UpdatePowerLossForStone();  // bought: nothing more moves in
  EXPECT_EQ(g.powerAmount, 5);
  // Set directly on the field, so the store keeps the 5 saved by the receipt above. The pond is
  // still far from its price of 100, which leaves the empty wallet as the reason nothing moves.
  g.powerAmount = 0;
  g.UpdatePowerLossForPond();
  EXPECT_EQ(g.pondAmount, 0);
  // The unit left the wallet and entered the stone in one write, ready for
  // the next flush: a payment is never stored half made.
  EXPECT_EQ(store.GetInt("StoneAmount"), 50);
  EXPECT_EQ(store.GetInt("PowerAmount"), 5);
}

// The threshold is inclusive: 99 is left alone, while 100 drops to 0. The penalty is a flat
// hundred, not the whole wallet, so 150 leaves 50.
TEST_F(GameManagerTest, DeathPenaltyTakesAHundredOnlyFromAHundredUp) {
  struct Case {
    int before, after;
  } cases[] = {{99, 99}, {100, 0}, {120, 20}, {150, 50}};
  store.SetInt("PowerAmount", 0);
  GameManager& g = Make();
  for (const auto& c : cases) {
    g.powerAmount = c.before;
    g.ReducePowerForDeath();
    EXPECT_EQ(g.powerAmount, c.after) << c.before;
  }
  // The balances were assigned to the field without saving, so finding 50 here, the result of the
  // last case, shows that the penalty itself writes the store.
  EXPECT_EQ(store.GetInt("PowerAmount"), 50);
}

// The repeat comes 1 s in. If it restarted the two seconds, the panel would stay up until 3 s, but
// it must be gone after 60 + 62 = 122 frames, about 2.03 s.
TEST_F(GameManagerTest, NoPowerPanelShowsOnceForTwoSecondsAndIgnoresRepeats) {
  store.SetInt("PowerAmount", 0);
  GameManager& g = Make();
  g.StartNoPowerPanel();
  EXPECT_TRUE(noPower->activeSelf());
  Frames(60);  // 1 s
  g.StartNoPowerPanel();
  Frames(62);  // just past 2 s after the first request
  EXPECT_FALSE(noPower->activeSelf());
  EXPECT_FALSE(g.notPowerIsShowing);
}

TEST_F(GameManagerTest, PowerSoundIsThrottledByFrameTime) {
  store.SetInt("PowerAmount", 0);
  GameManager& g = Make();
  Frames(1);
  // Drops sounds from waking and the first frame, so that the list's size counts just those made
  // by the loop below.
  audio->ClearPlayed();
  int sounds = 0;
  std::vector<int> frames;
  for (int f = 0; f < 30; ++f) {
    g.UpdatePowerAmount();
    // The played list grows and is not cleared in the loop, so a larger size than last time means
    // this call made a sound.
    if (static_cast<int>(audio->played().size()) > sounds) frames.push_back(f);
    sounds = static_cast<int>(audio->played().size());
    Frames(1);
  }
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0], 0);  // the first count plays at once
  for (size_t i = 1; i < frames.size(); ++i) {
    int gap = frames[i] - frames[i - 1];
    // At 60 frames a second these gaps are about 0.1 to 0.117 s. Two values are accepted because
    // the interval may end between frames.
    EXPECT_TRUE(gap == 6 || gap == 7) << gap;
  }
  // The throttle holds back the sound alone: all 30 calls still add their unit.
  EXPECT_EQ(g.powerAmount, 30);
}

// --- breeding ------------------------------------------------------------------

struct BreedingCase {
  const char* name;
  // Must be as long as paid, since the test indexes both with the same counter.
  std::vector<bool> rewarded;  // one entry per breeding, in order
  std::vector<int> paid;       // power each one took
  int nextCost;
  int step;  // "ChildLevelCost" afterwards
};
// GoogleTest finds this overload by argument lookup and prints the case's name on failure instead
// of its raw bytes.
void PrintTo(const BreedingCase& c, std::ostream* os) { *os << c.name; }

class BreedingPriceTest : public GameManagerTest,
                          public ::testing::WithParamInterface<BreedingCase> {};

// A rewarded breeding is free but still moves the price on. In "RewardedFirstThenPaid" the first
// takes 0 and raises the price from 50 to 150, the second pays 150, and the next then costs 500 at
// step 3.
TEST_P(BreedingPriceTest, EachBreedingRaisesThePriceByStepPaidOrRewarded) {
  const BreedingCase& c = GetParam();
  // A store without "ChildLevelCost" starts at the first step.
  store.SetInt("PowerAmount", 5000);
  GameManager& g = Make();
  for (size_t i = 0; i < c.rewarded.size(); ++i) {
    const int before = g.powerAmount;
    if (c.rewarded[i]) {
      g.StartBreedingProcessWithReward();
    } else {
      g.StartBreedingProcess();
    }
    EXPECT_EQ(before - g.powerAmount, c.paid[i]) << "breeding " << i;
    EXPECT_EQ(store.GetInt("PowerAmount"), g.powerAmount);
  }
  EXPECT_EQ(g.childCost, c.nextCost);
  EXPECT_EQ(LabelOf("ChildCost"), std::to_string(c.nextCost));
  EXPECT_EQ(store.GetInt("ChildLevelCost"), c.step);
  // A relaunch asks the same price.
  EXPECT_EQ(GameManager::ChildCostOf(store.GetInt("ChildLevelCost")), c.nextCost);
}

// The price stops rising at 900 while the step goes on counting: four paid breedings end at step 5
// and five at step 6, both asking 900. The longest case spends 2500, well within the 5000 stored.
INSTANTIATE_TEST_SUITE_P(
    Steps, BreedingPriceTest,
    ::testing::Values(BreedingCase{"One", {false}, {50}, 150, 2},
                      BreedingCase{
                          "FourPaid", {false, false, false, false}, {50, 150, 500, 900}, 900, 5},
                      BreedingCase{"FifthCostsNineHundredAgain",
                                   {false, false, false, false, false},
                                   {50, 150, 500, 900, 900},
                                   900,
                                   6},
                      BreedingCase{"RewardedFirstThenPaid", {true, false}, {0, 150}, 500, 3},
                      BreedingCase{"RewardedRaisesToo", {false, true, true}, {50, 0, 0}, 900, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// 49 is one short of the first price. Loading does not fill in missing keys, so the absent
// "ChildLevelCost" also shows that the refusal saved no step.
TEST_F(GameManagerTest, BreedingWithoutEnoughPowerIsRefusedWithThePanel) {
  store.SetInt("PowerAmount", 49);
  GameManager& g = Make();
  g.StartBreedingProcess();
  EXPECT_EQ(g.powerAmount, 49);
  EXPECT_EQ(g.childLevelCost, 1);
  EXPECT_EQ(g.childCost, 50);
  EXPECT_TRUE(noPower->activeSelf());
  EXPECT_FALSE(store.HasKey("ChildLevelCost")) << "nothing written";
}

// Goes through the button's handler rather than StartBreedingProcessWithReward, which would breed
// at once. The fixture sets up no placement, and the few frames leave time for a late effect to
// show.
TEST_F(GameManagerTest, RewardedBreedingWithoutAPlacementEndsWithoutEffect) {
  store.SetInt("PowerAmount", 500);
  GameManager& g = Make();
  g.BreedWithRewardIsClicked();
  Frames(5);
  EXPECT_EQ(g.powerAmount, 500);
  EXPECT_EQ(g.childLevelCost, 1);
}

}  // namespace
}  // namespace game
