/*
 * Switches off whatever enters with the Bullet tag; the object is not destroyed, so a pool can
 * fire it again.
 */
#include "game/scavengers/bullet_destroyer.h"

#include "engine/physics/collider.h"

namespace game {

void BulletDestroyer::Describe(sv::TypeBuilder<BulletDestroyer>&) {}

void BulletDestroyer::OnTriggerEnter(sv::Collider& other) {
  if (other.CompareTag("Bullet")) other.gameObject().SetActive(false);
}

}  // namespace game
