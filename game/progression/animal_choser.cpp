/*
 * Shows the choice button when playerVolumes_ accepts a collider's entry and hides it when it
 * accepts an exit; colliders it turns down change nothing.
 */
#include "game/progression/animal_choser.h"

#include "engine/physics/collider.h"
#include "game/core/ui_helpers.h"

namespace game {

void AnimalChoser::Describe(sv::TypeBuilder<AnimalChoser>& t) { SV_FIELDS(t, animalChoserButton); }

void AnimalChoser::OnTriggerEnter(sv::Collider& other) {
  if (!playerVolumes_.Enter(other)) return;
  Show(animalChoserButton, true);
}

void AnimalChoser::OnTriggerExit(sv::Collider& other) {
  if (!playerVolumes_.Exit(other)) return;
  Show(animalChoserButton, false);
}

}  // namespace game
