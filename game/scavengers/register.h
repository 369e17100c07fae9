#pragma once

namespace game {

// The scavengers' components by name.
void RegisterScavengerTypes();

}  // namespace game
