#include "game/camera/register.h"

#include "game/camera/cam_cam.h"

namespace game {

void RegisterCameraTypes() { sv::RegisterType<CamCam>(); }

}  // namespace game
