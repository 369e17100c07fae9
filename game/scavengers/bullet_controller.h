#pragma once
// A fired bullet: it flies straight ahead and is switched off by whatever it
// touches. Its speed is per second, bulletPower units for each sixtieth of a
// second, so it covers the same ground at any frame rate (at 60 frames a
// second, bulletPower a frame).
#include <string>

#include "engine/core/component.h"

namespace sv {
class Rigidbody;
}

namespace game {

class BulletController : public sv::Component {
  SV_COMPONENT(BulletController)

  // The frame rate at which bulletPower is the distance of one frame.
  static constexpr float kReferenceRate = 60.f;
  static constexpr float kMaxPower = 10.f;

  sv::Ref<sv::Rigidbody> bulletRb;
  float bulletPower = 1.f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(sv::Collider& other) override;
  std::string ValidateContent() const override;

  float Speed() const { return bulletPower * kReferenceRate; }
};

}  // namespace game
