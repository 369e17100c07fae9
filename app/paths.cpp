/*
 * Works out the folders for saved files, logs and content from the environment and the running
 * binary. Filesystem failures go into error codes, and callers see only a path, an empty string or
 * false.
 */
#include "app/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

std::string XdgDir(const char* envVar, const char* homeFallback) {
  const char* v = std::getenv(envVar);
  // The XDG rules say relative paths are invalid and must be ignored.
  if (v && *v && v[0] == '/') return std::string(v) + "/savanna";
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? home : ".";
  return base + "/" + homeFallback + "/savanna";
}

std::string FindContentDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  // For /a/build/savanna this tries /a/content, /a/build/content, then the source tree.
  for (fs::path p : {exe.parent_path().parent_path() / "content", exe.parent_path() / "content",
                     fs::path(SAVANNA_SOURCE_DIR) / "content"}) {
    if (fs::exists(p / "scenes" / "index.json", ec)) return p.string();
  }
  return (fs::path(SAVANNA_SOURCE_DIR) / "content").string();
}

bool MakeDirs(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // create_directories also returns false for a folder that already exists, so the result is
  // checked instead.
  return fs::is_directory(dir, ec);
}

std::string RotateLogs(const std::string& stateDir) {
  std::error_code ec;
  if (!MakeDirs(stateDir)) return {};
  fs::path log = fs::path(stateDir) / "savanna.log";
  // Oldest first, so no log is overwritten before it has moved on. Missing files on early runs are
  // ignored.
  fs::remove(log.string() + ".2", ec);
  fs::rename(log.string() + ".1", log.string() + ".2", ec);
  fs::rename(log, log.string() + ".1", ec);
  return log.string();
}

}  // namespace app
