#include "game/progression/register.h"

#include "game/progression/first_scene_manager.h"

namespace game {

void RegisterProgressionTypes() { sv::RegisterType<FirstSceneManager>(); }

}  // namespace game
