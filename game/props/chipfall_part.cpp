#include "game/props/chipfall_part.h"

#include "engine/physics/rigidbody.h"

namespace game {

void ChipfallPart::Describe(sv::TypeBuilder<ChipfallPart>& t) {
  SV_FIELDS(t, rb);
  SV_OPS(t, MakeItSleep);
}

void ChipfallPart::Awake() {
  if (!rb) rb = GetComponent<sv::Rigidbody>();
}

void ChipfallPart::Start() { Invoke("MakeItSleep", kSleepDelay); }

void ChipfallPart::OnCollisionExit(sv::Collision&) {
  // Counted from the last contact: an earlier call must not put a piece
  // that is still tumbling to sleep.
  CancelInvoke("MakeItSleep");
  Invoke("MakeItSleep", kSleepDelay);
}

void ChipfallPart::MakeItSleep() {
  if (sv::Rigidbody* body = rb.get()) body->Sleep();
}

}  // namespace game
