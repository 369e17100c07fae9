#include "game/core/store_access.h"

#include <memory>

#include "engine/store/memory_store.h"

namespace game {

sv::KeyValueStore& Store(const sv::Component& c) {
  sv::Scene& scene = c.scene();
  if (auto* s = scene.Get<sv::KeyValueStore>()) return *s;
  static auto fallback = std::make_unique<sv::MemoryStore>();
  scene.Provide<sv::KeyValueStore>(fallback.get());
  return *fallback;
}

}  // namespace game
