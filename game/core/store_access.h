#pragma once
// The saved store as every game component reaches it.
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"

namespace game {

// The run's store. The app provides it; InstallSceneServices gives a test or
// benchmark scene a fresh in-memory one. Throws std::logic_error without one.
sv::KeyValueStore& Store(const sv::Component& c);

}  // namespace game
