#pragma once
// Scene and prefab files: JSON (with // comments) describing object trees.
// A file either loads whole or not at all: every error names the file, the
// object path and the field.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace sv {

struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Files the game reads are regular files of at most this size, nested at
// most this deep.
inline constexpr std::uintmax_t kMaxJsonBytes = 16u << 20;
inline constexpr int kMaxJsonDepth = 64;

// Parses JSON allowing // and /* */ comments; throws ContentError naming the file.
Json ParseJsonFile(const std::string& path);
// The bytes of a regular file of at most maxBytes; throws ContentError.
std::string ReadSmallFile(const std::string& path, std::uintmax_t maxBytes = kMaxJsonBytes);
Json ParseJsonText(const std::string& text, const std::string& nameForErrors);

class ContentLoader {
 public:
  // `contentDir` holds scenes/, prefabs/ and config/.
  explicit ContentLoader(std::string contentDir);

  // Maps layer names to numbers (the physics layer table); numbers always work.
  std::function<int(const std::string&)> layerByName;

  // Build order: content/scenes/index.json lists scene names by build index.
  int SceneCount() const { return static_cast<int>(sceneNames_.size()); }
  std::string ScenePath(int buildIndex) const;
  // Loads scene `buildIndex` into the live scene; throws ContentError and
  // leaves the live scene untouched on any error.
  void LoadScene(Scene& live, int buildIndex);
  void LoadSceneFile(Scene& live, const std::string& path);

  // The template root of a prefab ("zebra" -> content/prefabs/zebra.json).
  Object* Prefab(const std::string& name);

  const std::string& contentDir() const { return dir_; }

 private:
  friend class FileBuilder;
  std::string dir_;
  std::vector<std::string> sceneNames_;
  std::map<std::string, std::unique_ptr<Scene>> prefabs_;
  std::vector<std::string> loadingPrefabs_;
};

// "/A/B#Type.field" and friends, as used by the automation and the dump.
struct MemberPath {
  std::string object;  // "/A/B"
  std::string type;    // "Type" (empty when the path names an object)
  std::string member;  // "field" or "Op" (may be empty)
};
bool ParseMemberPath(const std::string& text, MemberPath& out);

}  // namespace sv
