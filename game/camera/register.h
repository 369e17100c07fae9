#pragma once

namespace game {

// CamCam, ArrowController and its crocodile twin.
void RegisterCameraTypes();

}  // namespace game
