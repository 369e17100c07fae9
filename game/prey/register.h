#pragma once

namespace game {

// PreyController, PreySensor, RagdollMaker, PreyDangersManager,
// HugePreyController and its crocodile-world twin; every herd
// kind's manager and alarm trigger (game/prey/herd_kinds.h).
void RegisterPreyTypes();

}  // namespace game
