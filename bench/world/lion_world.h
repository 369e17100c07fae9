#pragma once
// The headless worlds the benchmarks run, each in a data folder of its own
// (removed with it, so runs side by side never share a store), and the stick
// that sends the lion at the nearest animal.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "engine/core/object.h"
#include "engine/store/sqlite_store.h"
#include "game/prey/prey_controller.h"

namespace bench {

// A fresh folder under the temporary directory, removed when done.
class RunFolder {
 public:
  explicit RunFolder(const std::string& tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("savanna-bench-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Saved ints the world starts from.
using SavedInts = std::vector<std::pair<std::string, int>>;

// A game in its own folder: the game goes first, then the folder.
class BenchGame : private RunFolder, public app::GameApp {
 public:
  BenchGame(const std::string& tag, app::Options o, const SavedInts& saved)
      : RunFolder(tag), GameApp(WithFolder(std::move(o), path(), saved)) {}
  using RunFolder::path;

 private:
  static app::Options WithFolder(app::Options o, const std::string& dir, const SavedInts& saved) {
    o.dataDir = dir;
    if (!saved.empty()) {
      sv::SqliteStore store(dir);
      for (const auto& [key, value] : saved) store.SetInt(key, value);
      if (!store.Save()) throw std::runtime_error("cannot save the benchmark's store in " + dir);
    }
    return o;
  }
};

// Scene 1 (lion) or 2 (crocodile), headless, from a save holding `saved`.
inline std::unique_ptr<BenchGame> StartWorld(const std::string& tag, int scene,
                                             const SavedInts& saved) {
  app::Options o;
  o.headless = true;
  o.scene = scene;
  auto game = std::make_unique<BenchGame>(tag, o, saved);
  game->Init();
  return game;
}

// A fresh save; with an extension level, a save that has reached it, plus
// any other saved ints.
inline std::unique_ptr<BenchGame> StartLionWorld(const std::string& tag, int extensionLevel = -1,
                                                 SavedInts saved = {}) {
  if (extensionLevel >= 0) {
    saved.emplace_back("PowerAmount", 300);
    saved.emplace_back("ExtendShrineLevel", extensionLevel);
  }
  return StartWorld(tag, 1, saved);
}

inline sv::Vec2 TowardNearest(const sv::Object& lion,
                              const std::vector<game::PreyController*>& animals) {
  sv::Vec3 from = lion.transform.position(), best(0.f);
  float bestD = 1e18f;
  for (const game::PreyController* p : animals) {
    if (p->preyIsDead || !p->gameObject().activeInHierarchy()) continue;
    sv::Vec3 d = p->transform().position() - from;
    float dd = d.x * d.x + d.z * d.z;
    if (dd < bestD) {
      bestD = dd;
      best = d;
    }
  }
  float len = std::sqrt(best.x * best.x + best.z * best.z);
  return len > 1e-3f ? sv::Vec2(best.x / len, best.z / len) : sv::Vec2(0.f);
}

// Active components of a list.
template <class List>
double Active(const List& list) {
  double n = 0;
  for (const auto* c : list) n += c->gameObject().activeInHierarchy() ? 1 : 0;
  return n;
}

}  // namespace bench
