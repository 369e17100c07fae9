#include "engine/physics/limp_body.h"

#include "engine/physics/rigidbody.h"

namespace sv {

void LimpBody::Describe(TypeBuilder<LimpBody>& t) {
  t.Field("limp", &LimpBody::limp);
  t.Field("keepMomentum", &LimpBody::keepMomentum);
  t.Op("SetLimp", &LimpBody::SetLimp);
  t.Op("GoLimp", &LimpBody::GoLimp);
  t.Op("Stiffen", &LimpBody::Stiffen);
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
