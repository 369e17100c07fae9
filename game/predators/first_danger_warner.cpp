/*
 * Reacts to one trigger entry by working through its references in turn: group, player, camera,
 * own collider. Awake looks up the player and the collider where content left them unset; the
 * group and the camera have no such fallback.
 */
#include "game/predators/first_danger_warner.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/avatar/player_controller.h"
#include "game/camera/cam_cam.h"

namespace game {

void FirstDangerWarner::Describe(sv::TypeBuilder<FirstDangerWarner>& t) {
  SV_FIELDS(t, playerController, firstDanger, camCam, _collider);
}

void FirstDangerWarner::Awake() {
  if (!playerController) playerController = scene().FindObjectOfType<PlayerController>();
  if (!_collider) _collider = GetComponent<sv::Collider>();
}

void FirstDangerWarner::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return;
  sv::Object* group = firstDanger.get();
  if (group) group->SetActive(true);
  if (PlayerController* lion = playerController.get()) lion->StopMovement();
  // The camera runs the tour itself and gives the lion back at its end.
  if (CamCam* cam = camCam.get(); cam && group) cam->FollowFirstDanger(group);
  // No flag records that the showing has run; switching the collider off is what prevents a second
  // one.
  if (sv::Collider* c = _collider.get()) c->SetEnabled(false);
}

}  // namespace game
