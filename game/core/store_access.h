#pragma once
// The saved store as every game component reaches it.
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"

namespace game {

// The run's store. The app always provides one; a bare test scene gets a
// fresh in-memory one so components never meet a missing store.
sv::KeyValueStore& Store(const sv::Component& c);

}  // namespace game
