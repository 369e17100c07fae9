/*
 * Registers the camera components; one arrow class goes in twice under separate names, its Twin
 * value telling the two worlds apart.
 */
#include "game/camera/register.h"

#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/camera/tutorial_hint.h"

namespace game {

void RegisterCameraTypes() {
  sv::RegisterType<CamCam>();
  sv::RegisterType<TutorialHint>();
  sv::RegisterTypeAs<ArrowController>("ArrowController", Twin{World::Lion});
  sv::RegisterTypeAs<ArrowController>("ArrowControllerCroc", Twin{World::Croc});
}

}  // namespace game
