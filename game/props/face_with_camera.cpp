#include "game/props/face_with_camera.h"

#include "engine/core/scene.h"

namespace game {

void FaceWithCamera::Describe(sv::TypeBuilder<FaceWithCamera>& t) { SV_FIELDS(t, cam); }

void FaceWithCamera::Awake() {
  if (!cam) cam = scene().FindWithTag("MainCamera");
}

// After the camera has moved this frame.
void FaceWithCamera::LateUpdate() {
  sv::Object* c = cam.get();
  if (!c) return;
  transform().LookAt(transform().position() + c->transform.forward(), c->transform.up());
}

}  // namespace game
