#include "game/progression/register.h"

#include "game/progression/first_scene_manager.h"
#include "game/progression/game_manager.h"
#include "game/progression/panel_manager.h"
#include "game/progression/reset_panel_manager.h"

namespace game {

void RegisterProgressionTypes() {
  sv::RegisterType<FirstSceneManager>();
  sv::RegisterType<GameManager>();
  sv::RegisterType<ResetPanelManager>();
  sv::RegisterType<PanelManager>();
}

}  // namespace game
