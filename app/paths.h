#pragma once
// Where the game keeps its files (XDG base directories) and finds its content.
#include <string>

namespace app {

// $XDG_<kind>_HOME/savanna, falling back to ~/<fallback>/savanna.
std::string XdgDir(const char* envVar, const char* homeFallback);
// content/ beside the binary's build folder, or in the source tree.
std::string FindContentDir(const char* argv0);
// Creates a directory and its parents; false when it cannot.
bool MakeDirs(const std::string& dir);
// Keeps the last three runs' logs: savanna.log, savanna.log.1, savanna.log.2.
std::string RotateLogs(const std::string& stateDir);

}  // namespace app
