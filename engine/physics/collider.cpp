/*
 * Moves a collider in and out of the physics world as it is enabled, disabled or destroyed, and
 * works out its world pose from the object's transform. A null `world_` means it is not
 * registered, and leaving or refreshing then does nothing.
 */
#include "engine/physics/collider.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sv {

void Collider::Describe(TypeBuilder<Collider>& t) { SV_FIELDS(t, isTrigger, center); }

Collider::~Collider() {
  // Freed without OnDisable (a scene torn down at once): leave the world clean.
  if (world_) world_->Unregister(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = scene().Get<PhysicsWorld>()) w->Register(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void Collider::ShapeChanged() {
  if (world_) world_->Refresh(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    std::vector<Rigidbody*> bodies;
    t->gameObject().GetComponents<Rigidbody>(bodies);
    for (Rigidbody* rb : bodies) {
      // An inactive or disabled body does not stop the search; the walk goes on to the parent.
      if (rb->isActiveAndEnabled()) return rb;
    }
  }
  return nullptr;
}

Vec3 Collider::WorldScale() const { return glm::abs(transform().lossyScale()); }

Quat Collider::WorldRotation() const { return transform().rotation(); }

Vec3 Collider::WorldCenter() const {
  const Transform& t = transform();
  // The scale keeps its sign here, unlike in WorldScale: a centre of 1 under a scale of -2 lands
  // at -2.
  return t.position() + t.rotation() * (center * t.lossyScale());
}

}  // namespace sv
