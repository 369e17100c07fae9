#include "game/scavengers/bullet_controller.h"

#include "engine/physics/rigidbody.h"

namespace game {

void BulletController::Describe(sv::TypeBuilder<BulletController>& t) {
  SV_FIELDS(t, bulletRb, bulletPower);
}

std::string BulletController::ValidateContent() const {
  if (bulletPower >= 0.f && bulletPower <= kMaxPower) return {};
  return "bulletPower: " + std::to_string(bulletPower) + " is not within 0 to " +
         std::to_string(kMaxPower);
}

void BulletController::Start() { bulletRb = gameObject().GetComponent<sv::Rigidbody>(); }

void BulletController::Update() {
  // Moved here rather than through the body's next physics step: at a frame
  // rate above the step rate, frames between two steps would each start
  // from the same place and the bullet would lose the distance.
  sv::Transform& t = transform();
  t.SetPosition(t.position() + t.forward() * (Speed() * Time().deltaTime));
}

void BulletController::OnTriggerEnter(sv::Collider&) { gameObject().SetActive(false); }

}  // namespace game
