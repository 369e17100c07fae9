#include "engine/physics/limp_body.h"

#include "engine/physics/rigidbody.h"

namespace sv {

void LimpBody::Describe(TypeBuilder<LimpBody>& t) {
  SV_FIELDS(t, limp, keepMomentum);
  SV_OPS(t, SetLimp, GoLimp, Stiffen);
}

void LimpBody::Awake() { Apply(); }

void LimpBody::SetLimp(bool on) {
  limp = on;
  Apply();
}

void LimpBody::Apply() {
  // Inactive parts too, so a limb switched on later is in the same state.
  for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
    bool wasKinematic = rb->isKinematic;
    rb->isKinematic = !limp;
    if (!limp) continue;
    rb->WakeUp();
    if (keepMomentum && wasKinematic) {
      rb->SetVelocity(rb->velocity());
      rb->SetAngularVelocity(rb->angularVelocity());
    }
  }
}

}  // namespace sv
