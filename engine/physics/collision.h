#pragma once
// What contact reports and queries hand to game code.
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace sv {

class Collider;
class Rigidbody;
class Object;
class Transform;

struct ContactPoint {
  Vec3 point{0.f};
  // Points out of the other collider, towards the one receiving the report.
  Vec3 normal{0.f};
  float separation = 0.f;  // negative while the shapes overlap
};

// Handed to OnCollisionEnter/Exit of the components on one side. Valid only
// during the call.
struct Collision {
  Collider* collider = nullptr;      // the other side
  Collider* thisCollider = nullptr;  // the receiving side
  Rigidbody* rigidbody = nullptr;    // the other side's body, if any
  // Velocity of the other side at the contact minus this side's.
  Vec3 relativeVelocity{0.f};
  std::vector<ContactPoint> contacts;  // at the start: the first point; at the end: the last one

  Object& gameObject() const;
  Transform& transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// Result of a ray cast. A miss leaves `collider` null. Safe to keep across
// frames: the collider reads null once it is destroyed.
struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
  Ref<Collider> collider;

  bool hit() const;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class QueryTriggerInteraction { Ignore, Collide };

}  // namespace sv
