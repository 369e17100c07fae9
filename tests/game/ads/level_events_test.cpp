// The level events of the lion world's manager and its banner request.
#include <gtest/gtest.h>

#include "game/progression/game_manager.h"
#include "tests/game/ads/ad_world.h"

namespace game::test {
namespace {

using Params = sv::AnalyticsParams;

class LevelEvents : public AdWorld {
 protected:
  // The tick lets the new manager start, so its level_start event is there when this returns.
  // Saved values a test wants read must be in the store before the call.
  GameManager& StartWorld() {
    gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
    scene.Tick(kFrame, false);
    return *gm;
  }
  // Searches from the newest event back. When none matches it records a failure without stopping
  // the test and returns a static empty event, so the reference stays valid.
  const sv::AnalyticsEvent& Last(const char* name) {
    const auto& all = analytics().events();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->name == name) return *it;
    }
    ADD_FAILURE() << "no " << name;
    static const sv::AnalyticsEvent none;
    return none;
  }
  GameManager* gm = nullptr;
};

class LevelStart : public LevelEvents, public ::testing::WithParamInterface<int> {};

TEST_P(LevelStart, AWorldStartReportsItsSavedLevelByNameWithTheFixedEntries) {
  const int level = GetParam();
  // Level 0 writes no keys at all, so that row checks that an empty store reports
  // "lion_extend_level_0".
  if (level) {
    store.SetInt("PowerAmount", 10);
    store.SetInt("ExtendShrineLevel", level);
  }
  StartWorld();
  // level_number is text here, whereas level_finish sends it as a number and puts the text under
  // level_name.
  const Params want = {{"level_number", "lion_extend_level_" + std::to_string(level)},
                       {"level_count", 1},
                       {"level_diff", std::string("easy")},
                       {"level_loop", 1},
                       {"level_name", std::string("Level_1.0")}};
  EXPECT_EQ(Last("level_start").params, want);
}

INSTANTIATE_TEST_SUITE_P(SavedLevel, LevelStart, ::testing::Values(0, 3));

TEST_F(LevelEvents, EachExtensionReportsTheWholeSecondsItsLevelTook) {
  StartWorld();
  const float started = scene.time.time;
  RunUntil(started + 95.7f);
  // The test sets the level itself, because the report takes its number and name from this field.
  gm->extendShrineLevel = 1;
  gm->ReportLevelFinish();
  const Params first = {{"time", static_cast<int>(scene.time.time - started)},
                        {"level_name", std::string("lion_extend_level_1")},
                        {"level_number", 1},
                        {"result", std::string("win")}};
  EXPECT_EQ(Last("level_finish").params, first);
  // Seconds are cut, not rounded: the run stops between 95.7 and about 95.75, which gives 95. This
  // also pins the number, since `first` was computed from the same clock.
  EXPECT_EQ(std::get<int>(first.at("time")), 95);
  const float second = scene.time.time;
  RunUntil(second + 20.2f);
  gm->extendShrineLevel = 2;
  gm->ReportLevelFinish();
  // Had the clock kept running from the world start, this would be about 115 instead of 20.
  EXPECT_EQ(std::get<int>(Last("level_finish").params.at("time")), 20)
      << "the next level's clock starts at the extension, not at a level start";
  EXPECT_EQ(std::get<std::string>(Last("level_finish").params.at("level_name")),
            "lion_extend_level_2");
}

TEST_F(LevelEvents, TheBannerIsShownThirtySecondsAfterTheWorldStarts) {
  Make({{"loadSeconds", 0.5}}, {});
  StartWorld();
  // The ticks in Make and StartWorld have already used up to about 0.1 s, so thirty seconds after
  // the start lies just past 30 s, between the two checks.
  RunUntil(29.8f);
  EXPECT_FALSE(sdk().simulator().banner().visible);
  RunUntil(30.3f);
  EXPECT_TRUE(sdk().simulator().banner().visible);
}

}  // namespace
}  // namespace game::test
