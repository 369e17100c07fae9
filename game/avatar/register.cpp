#include "game/avatar/register.h"

#include "game/avatar/player_controller.h"

namespace game {

void RegisterAvatarTypes() { sv::RegisterType<PlayerController>(); }

}  // namespace game
