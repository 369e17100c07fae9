#pragma once

namespace game {

// CamCam.
void RegisterCameraTypes();

}  // namespace game
