// Map extension: the price of each step and its refusals, the world a
// relaunch restores at each level (without any sequence), and the step to
// the last level ending with the tree grown and control given back at any
// frame rate.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "tests/game/progression/manager_world.h"

namespace game::test {
namespace {

enum class Ask { Paid, Rewarded, VideoButton };

struct PriceCase {
  const char* name;
  int level, power;
  Ask ask;
  int levelAfter, powerAfter;
  bool noPowerPanel;
  int finishes, starts;  // "level_finish" and "level_start" reports the step makes
};
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class ExtensionTest : public GameManagerTest {
 protected:
  int Reports(const char* name, size_t from) const {
    int n = 0;
    const auto& events = sdk->analytics.events();
    for (size_t i = from; i < events.size(); ++i) n += events[i].name == name ? 1 : 0;
    return n;
  }
  // Frames of `dt` until the step has given control back; false past `limit` s.
  bool RunStep(float dt, float limit = 40.f) {
    for (float t = 0.f; t < limit; t += dt) {
      if (!gm->IsExtending()) return true;
      Frames(1, dt);
    }
    return !gm->IsExtending();
  }
  // The world is opened exactly to `level`, as a load at that level leaves it.
  void ExpectWorldAt(int level) {
    EXPECT_EQ(gm->ostriches->activeSelf(), level >= 1);
    EXPECT_EQ(gm->ostrichMeatUI->activeSelf(), level >= 1);
    EXPECT_EQ(gm->pond->activeSelf(), level >= 1);
    EXPECT_EQ(gm->vultures->activeSelf(), level >= 1);
    EXPECT_EQ(gm->extendShrineArc->activeSelf(), level >= 1);
    EXPECT_EQ(gm->buffalos->activeSelf(), level >= 2);
    EXPECT_EQ(gm->buffaloMeatUI->activeSelf(), level >= 2);
    EXPECT_EQ(gm->tribes->activeSelf(), level >= 2);
    EXPECT_EQ(gm->animalChooser->activeSelf(), level >= 2);
    EXPECT_EQ(gm->shrineZone->activeSelf(), level < 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(gm->hugePreysT[static_cast<size_t>(i)]->activeSelf(), level > i) << i;
      EXPECT_EQ(gm->lockedAreas[static_cast<size_t>(i)]->activeSelf(), level <= i) << i;
      EXPECT_EQ(gm->panelForLevels[static_cast<size_t>(i)]->activeSelf(), level == i) << i;
    }
    const sv::Material* tree = services->materials->Find("TreeOnShrine");
    EXPECT_EQ(tree->GetFloat(GameManager::kTreeGrowParameter), level >= 3 ? 1.f : 0.f);
  }
  // Control is the player's: the camera follows the lion and the stick is back.
  void ExpectControlBack() {
    EXPECT_FALSE(gm->IsExtending());
    EXPECT_FALSE(cam->notShowingPlayer);
    EXPECT_TRUE(gm->joystickCanvas->activeSelf());
  }
};

class ExtensionPrice : public ExtensionTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(ExtensionPrice, AStepIsPaidOnceOrRefusedWithoutChange) {
  const PriceCase& c = GetParam();
  store.SetInt("PowerAmount", c.power);
  store.SetInt("ExtendShrineLevel", c.level);
  Make();
  Frames(1);
  const size_t before = sdk->analytics.events().size();
  switch (c.ask) {
    case Ask::Paid:
      gm->ExtendMap();
      break;
    case Ask::Rewarded:
      gm->ExtendWithReward();
      break;
    case Ask::VideoButton:  // no rewarded placement in this world
      gm->ExtendWithRewardAdIsClicked();
      break;
  }
  // The new level and the power are saved when the step starts, before any
  // animation: a quit during the tour still finds the step made.
  EXPECT_EQ(store.GetInt("ExtendShrineLevel"), c.levelAfter);
  EXPECT_EQ(store.GetInt("PowerAmount"), c.powerAfter);
  EXPECT_EQ(noPower->activeSelf(), c.noPowerPanel);
  ASSERT_TRUE(RunStep(1.f / 60.f));
  EXPECT_EQ(gm->extendShrineLevel, c.levelAfter);
  EXPECT_EQ(gm->powerAmount, c.powerAfter);
  EXPECT_EQ(LabelOf("Power"), std::to_string(c.powerAfter));
  EXPECT_EQ(Reports("level_finish", before), c.finishes);
  EXPECT_EQ(Reports("level_start", before), c.starts);
  if (c.finishes > 0) {
    const auto& finish = sdk->analytics.events()[before].params;
    EXPECT_EQ(std::get<int>(finish.at("level_number")), c.levelAfter);
    EXPECT_EQ(std::get<std::string>(finish.at("level_name")),
              "lion_extend_level_" + std::to_string(c.levelAfter));
  }
  ExpectWorldAt(c.levelAfter);
  ExpectControlBack();
  // The next request asks the next level's price.
  const int nextPrice[] = {150, 500, 800, -1};
  EXPECT_EQ(gm->ExtensionCostOf(gm->extendShrineLevel), nextPrice[c.levelAfter]);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ExtensionPrice,
    ::testing::Values(PriceCase{"Level0Power149", 0, 149, Ask::Paid, 0, 149, true, 0, 0},
                      PriceCase{"Level0Power150", 0, 150, Ask::Paid, 1, 0, false, 1, 0},
                      PriceCase{"Level1Power499", 1, 499, Ask::Paid, 1, 499, true, 0, 0},
                      // Only the paid step to level 2 reports the next level's start too.
                      PriceCase{"Level1Power600", 1, 600, Ask::Paid, 2, 100, false, 1, 1},
                      PriceCase{"Level1Rewarded", 1, 0, Ask::Rewarded, 2, 0, false, 1, 0},
                      PriceCase{"Level2Power799", 2, 799, Ask::Paid, 2, 799, true, 0, 0},
                      PriceCase{"Level2Power800", 2, 800, Ask::Paid, 3, 0, false, 1, 0},
                      PriceCase{"Level3Paid", 3, 5000, Ask::Paid, 3, 5000, false, 0, 0},
                      PriceCase{"Level3Rewarded", 3, 5000, Ask::Rewarded, 3, 5000, false, 0, 0},
                      PriceCase{"VideoWithoutPlacement", 0, 0, Ask::VideoButton, 0, 0, false, 0,
                                0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExtensionTest, ARequestDuringAStepDoesNotStartTheNextOne) {
  store.SetInt("PowerAmount", 2000);
  Make();
  Frames(1);
  gm->ExtendMap();
  Frames(30);
  ASSERT_TRUE(gm->IsExtending());
  gm->ExtendMap();
  gm->ExtendWithReward();
  EXPECT_EQ(gm->extendShrineLevel, 1);
  EXPECT_EQ(gm->powerAmount, 1850);
  ASSERT_TRUE(RunStep(1.f / 60.f));
  EXPECT_EQ(gm->extendShrineLevel, 1);
  ExpectWorldAt(1);
}

class ExtensionRelaunch : public ExtensionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExtensionRelaunch, ALoadRestoresTheLevelsWorldWithoutAnySequence) {
  const int level = GetParam();
  store.SetInt("PowerAmount", 10);
  store.SetInt("ExtendShrineLevel", level);
  Make();
  const sv::Vec3 cameraAt = camera->transform.position();
  Frames(30);
  EXPECT_EQ(gm->extendShrineLevel, level);
  ExpectWorldAt(level);
  ExpectControlBack();
  EXPECT_EQ(gm->extendShrineArc->activeSelf(), level >= 1);
  if (level >= 1) {
    EXPECT_NEAR(gm->extendShrineArc->transform.position().y, 0.f, 1e-4f);
  }
  EXPECT_EQ(gm->shrineWithNewMat->activeSelf(), level >= 2);
  EXPECT_EQ(gm->shrineWithOldMat->activeSelf(), level < 2);
  // No tour took the camera, nothing was reported but the world's start.
  EXPECT_NEAR(sv::Distance(camera->transform.position(), cameraAt), 0.f, 0.5f);
  EXPECT_EQ(Reports("level_finish", 0), 0);
  EXPECT_EQ(Reports("level_start", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ExtensionRelaunch, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(ExtensionTest, ADamagedLevelInTheStoreLoadsAsTheNearestLevelTheGameHas) {
  store.SetInt("PowerAmount", 10);
  store.SetInt("ExtendShrineLevel", 41);
  Make();
  EXPECT_EQ(gm->extendShrineLevel, 3);
  ExpectWorldAt(3);
}

class TreeGrowth : public ExtensionTest, public ::testing::WithParamInterface<int> {};

TEST_P(TreeGrowth, TheLastStepEndsWithTheTreeGrownAndControlBackAtAnyFrameRate) {
  const float dt = 1.f / static_cast<float>(GetParam());
  store.SetInt("PowerAmount", 800);
  store.SetInt("ExtendShrineLevel", 2);
  Make();
  Frames(1, dt);
  const sv::Vec3 cameraAt = camera->transform.position();
  gm->ExtendMap();
  EXPECT_TRUE(cam->notShowingPlayer);
  EXPECT_FALSE(gm->joystickCanvas->activeSelf());
  ASSERT_TRUE(RunStep(dt));
  EXPECT_EQ(gm->growingTreeValue, 1.f);
  ExpectWorldAt(3);
  ExpectControlBack();
  EXPECT_LE(sv::Distance(camera->transform.position(), cameraAt), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, TreeGrowth, ::testing::Values(10, 60),
                         [](const auto& info) { return std::to_string(info.param) + "Fps"; });

}  // namespace
}  // namespace game::test
