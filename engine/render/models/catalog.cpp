/*
 * Keeps one shared table of model looks and builds each model on first request, caching it by name
 * and detail level. Lookups load the default content directory if nothing was loaded before; an
 * explicit load replaces the looks and empties the cache.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "engine/content/content_dir.h"
#include "engine/render/models/look_files.h"
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {

struct Catalog {
  bool loaded = false;
  std::vector<ModelEntry> entries;
  std::vector<std::string> names;
  std::map<std::string, std::unique_ptr<ModelDef>, std::less<>> built[kModelLods];
  std::mutex mutex;

  void Load(const std::string& contentDir) {
    std::vector<ModelEntry> read = ReadModelLooks(contentDir);
    entries = std::move(read);
    names.clear();
    for (const auto& e : entries) names.push_back(e.name);
    // Destroys the built models, so pointers obtained from FindModel before a reload must not be
    // used after it.
    for (auto& b : built) b.clear();
    loaded = true;
  }
  void LoadOnce() {
    if (!loaded) Load(DefaultContentDir());
  }
};

Catalog& TheCatalog() {
  static Catalog c;
  return c;
}

}  // namespace

void LoadModelLooks(const std::string& contentDir) {
  Catalog& c = TheCatalog();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.Load(contentDir);
}

// Returns null for an unknown name. The catalog keeps ownership, and later insertions do not move
// the model.
const ModelDef* FindModel(std::string_view name, int lod) {
  Catalog& c = TheCatalog();
  lod = std::clamp(lod, 0, kModelLods - 1);
  std::lock_guard<std::mutex> lock(c.mutex);
  c.LoadOnce();
  auto& built = c.built[lod];
  auto it = built.find(name);
  if (it != built.end()) return it->second.get();
  for (const auto& e : c.entries) {
    if (e.name == name) {
      static const float kDetail[kModelLods] = {1.f, 0.5f, 0.3f};
      // Detail is a setting shared by all builders, so it is changed under the lock and put back
      // to 1 after the build.
      ModelBuilder::SetDetail(kDetail[lod]);
      auto def = std::make_unique<ModelDef>(e.build());
      ModelBuilder::SetDetail(1.f);
      def->name = e.name;
      const ModelDef* p = def.get();
      built.emplace(e.name, std::move(def));
      return p;
    }
  }
  return nullptr;
}

const std::vector<std::string>& ModelNames() {
  Catalog& c = TheCatalog();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.LoadOnce();
  return c.names;
}

}  // namespace sv
