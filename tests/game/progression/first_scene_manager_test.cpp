/*
 * Checks which world the start scene opens for a given stored "LevelNumber". Each case fills a
 * memory store, offers it to a bare scene whose loader only notes the index, and then adds the
 * manager and ticks once. Missing, valid and out-of-range numbers are covered, along with what is
 * logged and what stays in the store.
 */
#include "game/progression/first_scene_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/memory_store.h"
#include "game/core/keys.h"

namespace game {
namespace {

struct StartCase {
  const char* name;
  // `nullopt` leaves the key unwritten, which differs from a stored 0: only the latter is logged.
  std::optional<int> stored;  // "LevelNumber" before launch
  int opened;                 // scene the start scene opens
  int storedAfter;
  bool logs;
};

class FirstSceneManagerTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(FirstSceneManagerTest, OpensTheSavedWorld) {
  const StartCase& c = GetParam();
  sv::MemoryStore store;
  if (c.stored) store.SetInt("LevelNumber", *c.stored);
  sv::Scene scene;
  scene.Provide<sv::KeyValueStore>(&store);
  std::vector<int> loads;
  scene.sceneLoader = [&](sv::Scene&, int i) { loads.push_back(i); };
  // Emptied before the manager exists, so the line count below belongs to this case alone.
  sv::ClearLogLines();
  sv::SetLogQuiet(true);
  scene.CreateObject("FirstSceneManager")->AddComponent<FirstSceneManager>();
  EXPECT_TRUE(loads.empty());  // it decides when it starts, not when it wakes
  scene.Tick(1.f / 60.f, false);
  sv::SetLogQuiet(false);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0], c.opened);
  EXPECT_EQ(store.GetInt("LevelNumber"), c.storedAfter);
  EXPECT_EQ(sv::LogLines().size(), c.logs ? 1u : 0u);
  if (c.logs) {
    EXPECT_NE(sv::LogLines()[0].find("names no world"), std::string::npos);
  }
}

// A fresh store gets 1 written. Bad numbers such as -4 open world 1 too, but stay in the store
// unchanged.
INSTANTIATE_TEST_SUITE_P(Stores, FirstSceneManagerTest,
                         ::testing::Values(StartCase{"Fresh", std::nullopt, 1, 1, false},
                                           StartCase{"Lion", 1, 1, 1, false},
                                           StartCase{"Croc", 2, 2, 2, false},
                                           StartCase{"Zero", 0, 1, 0, true},
                                           StartCase{"Negative", -4, 1, -4, true},
                                           StartCase{"Three", 3, 1, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
