#pragma once

namespace game {

// PreyController, PreySensor, RagdollMaker; the alarm triggers
// HuntingSensorZebra, HuntingSensorOstrich, HuntingSensorBuffalo,
// HuntingSensorDeer; the herds ZebrasManager, OstrichesManager,
// BuffalosManager, DeersManager; PreyDangersManager.
void RegisterPreyTypes();

}  // namespace game
