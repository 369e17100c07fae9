/*
 * Reacts to the PowerCatcher tag alone; other colliders leave the object active.
 */
#include "game/props/deactivator.h"

#include "engine/physics/collider.h"

namespace game {

void Deactivator::Describe(sv::TypeBuilder<Deactivator>&) {}

void Deactivator::OnTriggerEnter(sv::Collider& other) {
  if (other.CompareTag("PowerCatcher")) gameObject().SetActive(false);
}

}  // namespace game
