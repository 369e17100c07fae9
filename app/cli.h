#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  std::string dataDir;  // empty: $XDG_DATA_HOME/savanna
  bool headless = false;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  double fps = 60.0;
  uint64_t seed = 1;
  int scene = 0;
  std::string script, dump, screenshot, config;
  bool mute = false;
  bool autoplay = false;          // the game's own player drives the input
  bool autoplayTutorial = false;  // ... as a new player following the tutorial
  std::string record;             // where to write the run's input as a script
  bool fullscreen = false;
  int windowWidth = 0, windowHeight = 0;  // 0: default size
  bool help = false, version = false;
};

// Parses argv; on a bad argument returns false with one clear line in `error`.
bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);

const char* UsageText();

}  // namespace app
