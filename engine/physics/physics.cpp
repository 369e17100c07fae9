/*
 * Registers the physics component types and connects a new physics world to a scene, then reads
 * contact and ray results through their collider.
 */
#include "engine/physics/physics.h"

namespace sv {

void RegisterPhysicsTypes() {
  RegisterType<BoxCollider>();
  RegisterType<SphereCollider>();
  RegisterType<CapsuleCollider>();
  RegisterType<TerrainCollider>();
  RegisterType<MeshCollider>();
  RegisterType<Rigidbody>();
  RegisterType<ConeTwistJoint>();
  RegisterType<LimpBody>();
}

// The scene is handed raw pointers while the caller gets ownership, so the returned world must
// outlive the scene's use of it. Components already in the scene are registered here, skipping
// those that are not active and enabled.
std::unique_ptr<PhysicsWorld> InstallPhysics(Scene& scene, const PhysicsSettings& settings) {
  auto world = std::make_unique<PhysicsWorld>(scene, settings);
  scene.Provide<PhysicsWorld>(world.get());
  scene.AddSystem(world.get());
  // Bodies first, so colliders find them; the order does not matter otherwise.
  scene.ForEachObject([&](Object& o) {
    for (const auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) world->Register(*rb);
    }
  });
  scene.ForEachObject([&](Object& o) {
    for (const auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* col = dynamic_cast<Collider*>(c.get())) world->Register(*col);
      if (auto* j = dynamic_cast<ConeTwistJoint*>(c.get())) world->Register(*j);
    }
  });
  return world;
}

// Both accessors need a collider to be set; the RaycastHit ones below test for it and give null on
// a miss.
Object& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

bool RaycastHit::hit() const { return collider.get() != nullptr; }

Rigidbody* RaycastHit::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

}  // namespace sv
