#pragma once
// The headless lion world the benchmarks run, and the stick that sends the
// lion at the nearest animal.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/object.h"
#include "engine/store/sqlite_store.h"
#include "game/prey/prey_controller.h"

namespace bench {

// A fresh save in a folder of its own; with an extension level, a save that
// has reached it.
inline std::unique_ptr<app::GameApp> StartLionWorld(const std::string& name,
                                                    int extensionLevel = -1) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("savanna-bench-" + name);
  fs::remove_all(dir);
  if (extensionLevel >= 0) {
    fs::create_directories(dir);
    sv::SqliteStore store(dir);
    store.SetInt("PowerAmount", 300);
    store.SetInt("ExtendShrineLevel", extensionLevel);
    store.Save();
  }
  app::Options o;
  o.headless = true;
  o.dataDir = dir.string();
  o.scene = 1;
  auto game = std::make_unique<app::GameApp>(o);
  game->Init();
  return game;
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

}  // namespace bench
