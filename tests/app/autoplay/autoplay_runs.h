#pragma once
// Runs of the game's own player, and reading what they leave behind.
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {

class AutoplayRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = FreshDir("autoplay-" + name);
  }
  // savanna --headless with `args`, a fresh data folder of its own (`data`
  // names it) and the dump at `dump`.
  RunResult Game(const std::string& args, const std::string& data, const std::string& dump) {
    return RunGame("--headless --data-dir " + Quote((dir / data).string()) + " --dump " +
                       Quote((dir / dump).string()) + " " + args,
                   dir / dump);
  }
  std::string Path(const std::string& file) const { return Quote((dir / file).string()); }
  std::string Script(const std::string& file, const std::string& text) {
    WriteFile(dir / file, text);
    return Path(file);
  }
  static nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
  }
  static const nlohmann::json& Milestone(const RunResult& r, const char* name) {
    return r.dump["milestones"][name];
  }
  fs::path dir;
};

}  // namespace scenario
