/*
 * Registers this folder's component types with the engine by name, so one call makes them all
 * known.
 */
#include "game/progression/register.h"

#include "game/progression/animal_choser.h"
#include "game/progression/first_scene_manager.h"
#include "game/progression/game_manager.h"
#include "game/progression/panel_manager.h"
#include "game/progression/reset_panel_manager.h"

namespace game {

void RegisterProgressionTypes() {
  sv::RegisterType<FirstSceneManager>();
  // One class serves both worlds under two names; the Twin tells each registration which world it
  // belongs to.
  sv::RegisterTypeAs<GameManager>("GameManager", Twin{World::Lion});
  sv::RegisterTypeAs<GameManager>("GameManagerCroc", Twin{World::Croc});
  sv::RegisterTypeAs<ResetPanelManager>("ResetPanelManager", Twin{World::Lion});
  sv::RegisterTypeAs<ResetPanelManager>("ResetPanelManagerCroc", Twin{World::Croc});
  sv::RegisterType<AnimalChoser>();
  sv::RegisterType<PanelManager>();
}

}  // namespace game
