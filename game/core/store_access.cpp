#include "game/core/store_access.h"

#include <stdexcept>

namespace game {

sv::KeyValueStore& Store(const sv::Component& c) {
  if (auto* s = c.scene().Get<sv::KeyValueStore>()) return *s;
  // A store shared by every storeless scene would carry progress from one
  // test into the next; the app and InstallSceneServices always provide one.
  throw std::logic_error("the scene has no store: install its services first");
}

}  // namespace game
