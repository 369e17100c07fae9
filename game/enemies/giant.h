#pragma once
// A giant that catches what is thrown at it with its foot and throws it back:
// a collision with something tagged "Throwable" puts it on the right foot and
// starts the throw, whose animation lifts it to the right hand (GarbObject),
// holds it there for the wind-up and lets it fly (ThrowObject) along
// `throwDirection` with `throwPower`.
#include "engine/core/component.h"

namespace sv {
class Animator;
}

namespace game {

class Giant : public sv::Component {
  SV_COMPONENT(Giant)

  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::Object> throwingObject;
  sv::Ref<sv::Object> rightHand;
  sv::Ref<sv::Object> rightFoot;
  sv::Vec3 throwDirection{0.f, 0.5f, 1.f};
  float throwPower = 400.f;

  void OnCollisionEnter(sv::Collision& collision) override;
  void GarbObject();
  void ThrowObject();

 private:
  void Hold(sv::Object* at);
};

}  // namespace game
