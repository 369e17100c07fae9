#pragma once
// The physics service of a scene (scene.Get<PhysicsWorld>()), backed by
// Bullet. As a System it runs in the fixed step: PhysicsStep moves kinematic
// bodies and static colliders to their transforms, steps the simulation and
// writes dynamic bodies back; AfterFixedStep delivers the trigger and
// collision reports found in that step. Destroy it before its scene.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"

namespace sv {

class Collider;
class Rigidbody;
class ConeTwistJoint;
struct PhysicsWorldImpl;

struct PhysicsStats {
  size_t colliders = 0, bodies = 0, joints = 0;
  size_t overlaps = 0;       // trigger pairs overlapping after the last step
  size_t contacts = 0;       // collision pairs touching after the last step
  size_t looseTriggers = 0;  // triggers kept apart from the main broadphase
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Scene& scene, const PhysicsSettings& settings = CurrentPhysicsSettings());
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(Scene&) override;
  void AfterFixedStep(Scene&) override;

  // Nearest hit along the ray within maxDistance on the masked layers.
  // Triggers are skipped unless asked for; a ray that starts inside a
  // collider does not hit that collider.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
               RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  bool Raycast(const Vec3& origin, const Vec3& direction,
               float maxDistance = std::numeric_limits<float>::infinity(),
               int layerMask = LayerMask::kDefaultRaycastLayers);
  // The same hit as Raycast skipping triggers, for rays that look for the
  // ground under a creature: height fields are read from their cells and
  // other static shapes come from a tree of their own, so the ray never
  // walks through the animals around it.
  bool RaycastGround(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                     RaycastHit& hit);
  // Colliders overlapping the sphere, in the order they joined the world.
  std::vector<Collider*> OverlapSphere(
      const Vec3& center, float radius, int layerMask = LayerMask::kEverything,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // The same into `out` (cleared first), for queries made every step: the
  // world and `out` keep their room, so a steady step allocates nothing.
  void OverlapSphere(const Vec3& center, float radius, int layerMask,
                     QueryTriggerInteraction triggers, std::vector<Collider*>& out);
  // The point on `collider` nearest to `point` (the point itself when inside).
  Vec3 ClosestPoint(const Collider& collider, const Vec3& point) const;

  const PhysicsSettings& settings() const;
  Vec3 gravity() const;
  void SetGravity(const Vec3& g);
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  PhysicsStats stats() const;

  // Called by the components themselves.
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void Register(ConeTwistJoint& j);
  void Unregister(ConeTwistJoint& j);
  bool IsSleeping(const Rigidbody& rb) const;
  // A collider's shape data changed (new heights or mesh): rebuild it before
  // the next query or step.
  void Refresh(Collider& c);

 private:
  Scene* scene_;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace sv
