/*
 * Tries the content folder one level above the program's folder, then the one beside the program,
 * taking the first with a scene index, and otherwise the source tree's.
 */
#include "engine/content/content_dir.h"

#include <filesystem>
#include <system_error>

namespace sv {

std::string DefaultContentDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path p :
         {exe.parent_path().parent_path() / "content", exe.parent_path() / "content"}) {
      if (fs::exists(p / "scenes" / "index.json", ec)) return p.string();
    }
  }
  return (fs::path(SAVANNA_SOURCE_DIR) / "content").string();
}

}  // namespace sv
