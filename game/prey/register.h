#pragma once

namespace game {

// PreyController, PreySensor, RagdollMaker, PreyDangersManager; every herd
// kind's manager and alarm trigger (game/prey/herd_kinds.h).
void RegisterPreyTypes();

}  // namespace game
