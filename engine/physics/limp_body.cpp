#include "engine/physics/limp_body.h"

#include "engine/physics/rigidbody.h"

namespace sv {

void LimpBody::Describe(TypeBuilder<LimpBody>& t) {
  t.Field("limp", &LimpBody::limp);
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
    rb->isKinematic = !limp;
    if (limp) rb->WakeUp();
  }
}

}  // namespace sv
