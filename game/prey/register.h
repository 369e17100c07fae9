#pragma once

namespace game {

// PreyController, PreySensor, RagdollMaker.
void RegisterPreyTypes();

}  // namespace game
