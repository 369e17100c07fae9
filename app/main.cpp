/*
 * Turns the command line into one run of the game and an exit status: 0 for a finished run, help
 * or version, 2 for bad arguments or a failed run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/game_app.h"
#include "app/paths.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseCommandLine(args, options, error)) {
    std::fprintf(stderr, "savanna: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("savanna %s\n", SAVANNA_VERSION);
    return 0;
  }
  // Comes after the help and version exits, so those leave earlier logs unrotated.
  std::string log = app::RotateLogs(app::XdgDir("XDG_STATE_HOME", ".local/state"));
  if (!log.empty()) sv::SetLogFile(log);

  app::GameApp game(options, argv[0]);
  try {
    game.Init();
    game.Run();
    game.Finish();
  } catch (const std::exception& e) {
    // Anything thrown ends the run with one line, never an abort.
    std::fprintf(stderr, "savanna: %s\n", e.what());
    try {
      // Finish marks itself done on entry: this saves after a failed Init or Run, but returns at
      // once if Finish threw.
      game.Finish();
    } catch (...) {
    }
    return 2;
  }
  return 0;
}
