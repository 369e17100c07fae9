#pragma once

namespace game {

// PlayerController.
void RegisterAvatarTypes();

}  // namespace game
