#include "game/enemies/giant.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

void Giant::Describe(sv::TypeBuilder<Giant>& t) {
  SV_FIELDS(t, animator, throwingObject, rightHand, rightFoot, throwDirection, throwPower);
  SV_OPS(t, GarbObject, ThrowObject);
}

void Giant::Hold(sv::Object* at) {
  sv::Object* thing = throwingObject.get();
  if (!thing || !at) return;
  thing->transform.SetParent(&at->transform, false);
  thing->transform.SetLocalPosition(sv::Vec3(0.f));
}

void Giant::OnCollisionEnter(sv::Collision& collision) {
  if (!collision.collider || !collision.collider->CompareTag("Throwable")) return;
  // One thing at a time: a second catch would leave the first hanging on the foot.
  if (throwingObject) return;
  sv::Log("hi");
  sv::Object& thing = collision.gameObject();
  throwingObject = &thing;
  Hold(rightFoot.get());
  if (auto* body = thing.GetComponent<sv::Rigidbody>()) body->isKinematic = true;
  collision.collider->SetEnabled(false);
  // The throw's animation sends the two cues; its wind-up is the warning.
  if (sv::Animator* a = animator.get()) a->SetTrigger("Throw");
}

void Giant::GarbObject() { Hold(rightHand.get()); }

void Giant::ThrowObject() {
  sv::Object* thing = throwingObject.get();
  if (!thing) return;
  throwingObject = nullptr;
  thing->transform.SetParent(nullptr, true);
  // Thrown without its collider it would fall through the ground.
  if (auto* c = thing->GetComponent<sv::Collider>()) c->SetEnabled(true);
  if (auto* body = thing->GetComponent<sv::Rigidbody>()) {
    body->isKinematic = false;
    body->AddForce(throwDirection * throwPower, sv::ForceMode::Force);
  }
}

}  // namespace game
