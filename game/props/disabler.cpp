/*
 * Shows or hides a group of objects by the camera's distance along x, checked every frame.
 */
#include "game/props/disabler.h"

#include <cmath>

#include "engine/core/scene.h"

namespace game {

void Disabler::Describe(sv::TypeBuilder<Disabler>& t) {
  SV_FIELDS(t, dis, disToCam, cameraT, mainGroup);
}

std::string Disabler::ValidateContent() const {
  // Written as a range test that must pass, so a NaN is rejected too.
  return dis >= 0.f && dis <= 100000.f ? "" : "dis: from 0 to 100000";
}

void Disabler::Start() {
  if (!cameraT) cameraT = scene().FindWithTag("MainCamera");
  const auto& children = transform().children();
  // Without an assigned group, the first child is the one switched.
  if (!mainGroup && !children.empty()) mainGroup = &children.front()->gameObject();
}

void Disabler::Update() {
  sv::Object* cam = cameraT.get();
  sv::Object* group = mainGroup.get();
  if (!cam || !group) return;
  // Only the x distance counts: the map is long from east to west.
  disToCam = std::fabs(transform().position().x - cam->transform.position().x);
  const bool near = disToCam < dis;
  // SetActive is called only when the state changes, not every frame.
  if (group->activeSelf() != near) group->SetActive(near);
}

}  // namespace game
