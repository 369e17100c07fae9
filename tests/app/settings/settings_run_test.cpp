// The game in a window with the player's settings file: a damaged file
// starts the game on the defaults with one line saying so, and a change made
// in the pause menu is in the file at once, read back by the next launch.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

class SettingsRun : public ScriptedRuns {
 protected:
  SettingsRun() : ScriptedRuns("settings-") {}
  void SetUp() override {
    ScriptedRuns::SetUp();
    config = dir / "config";
    fs::create_directories(config / "savanna");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  RunResult Windowed(const std::string& script) {
    WriteFile(dir / "script.json", script);
    return RunGame("--window 360x640 --mute --scene 1 --data-dir " +
                       Quote((dir / "data").string()) + " --script " +
                       Quote((dir / "script.json").string()) + " --dump " +
                       Quote((dir / "dump.json").string()),
                   dir / "dump.json");
  }
  static int Lines(const nlohmann::json& dump, const std::string& text) {
    int n = 0;
    for (const auto& l : dump["log"]) n += l.get<std::string>().find(text) != std::string::npos;
    return n;
  }
  fs::path File() const { return config / "savanna" / "settings.json"; }
  fs::path config;
};

TEST_F(SettingsRun, ADamagedFileStartsTheGameOnTheDefaultsWithOneLine) {
  WriteFile(File(), "{\"masterVolume\": 7, \"quality\": ");
  RunResult r = Windowed(R"({"steps": [{"at": 0.2, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Lines(r.dump, "settings: "), 1) << r.dump["log"].dump();
  EXPECT_EQ(Lines(r.dump, "not valid JSON"), 1) << r.dump["log"].dump();
}

TEST_F(SettingsRun, AChangeInTheMenuIsWrittenAtOnceAndReadNextTime) {
  // Pause, Settings, then the first row: the master volume goes round from
  // 100% to 0%. The run is killed by its own quit step right after.
  RunResult r = Windowed(R"({"steps": [
    {"at": 0.2, "key": "Escape", "down": true}, {"at": 0.25, "key": "Escape", "down": false},
    {"at": 0.3, "key": "PadDown", "down": true}, {"at": 0.35, "key": "PadDown", "down": false},
    {"at": 0.4, "key": "PadA", "down": true}, {"at": 0.45, "key": "PadA", "down": false},
    {"at": 0.5, "key": "PadA", "down": true}, {"at": 0.55, "key": "PadA", "down": false},
    {"at": 0.6, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(File());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(nlohmann::json::parse(text.str(), nullptr, false),
            nlohmann::json::parse(R"({"masterVolume": 0.0})"))
      << text.str();
  RunResult next = Windowed(R"({"steps": [{"at": 0.2, "quit": true}]})");
  ASSERT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(Lines(next.dump, "settings: "), 0) << "the file it wrote reads back whole";
}

}  // namespace
}  // namespace scenario
