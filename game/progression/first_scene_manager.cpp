#include "game/progression/first_scene_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"

namespace game {

void FirstSceneManager::Describe(sv::TypeBuilder<FirstSceneManager>&) {}

void FirstSceneManager::Start() {
  sv::KeyValueStore& store = Store(*this);
  if (!store.HasKey(Key(*this, keys::LevelNumber))) {
    store.SetInt(Key(*this, keys::LevelNumber), keys::kLionWorld);
    store.Save();
    scene().LoadScene(keys::kLionWorld);
    return;
  }
  int level = store.GetInt(Key(*this, keys::LevelNumber));
  if (level != keys::kLionWorld && level != keys::kCrocWorld) {
    // Opening scene 0 again would loop for ever; the stored value is kept as it is.
    sv::LogWarn("LevelNumber " + std::to_string(level) + " names no world; opening the lion world");
    level = keys::kLionWorld;
  }
  scene().LoadScene(level);
}

}  // namespace game
