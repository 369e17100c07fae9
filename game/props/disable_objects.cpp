/*
 * Switches off the entering object, not its own, when it carries the Shardfall tag.
 */
#include "game/props/disable_objects.h"

#include "engine/physics/collider.h"

namespace game {

void DisableObjects::Describe(sv::TypeBuilder<DisableObjects>&) {}

void DisableObjects::OnTriggerEnter(sv::Collider& other) {
  if (other.CompareTag("Shardfall")) other.gameObject().SetActive(false);
}

}  // namespace game
