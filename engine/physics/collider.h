#pragma once
// Base of every collider. A collider joins the physics world while it is
// enabled on an active object; it belongs to the nearest rigid body on its
// object or above it, or stands still on its own when there is none.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/collision.h"

namespace sv {

class Rigidbody;
class PhysicsWorld;

enum class ColliderShape { Box, Sphere, Capsule, Terrain, Mesh };

// World-space triangles (navigation mesh input).
struct TriangleSoup {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from above
};

struct Bounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
  }
};

// Numbers that decide a collider's shape; a change rebuilds it.
struct ShapeKey {
  std::array<float, 8> v{};
  uint64_t revision = 0;
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

class Collider : public Component {
  SV_COMPONENT(Collider)

 public:
  bool isTrigger = false;
  Vec3 center{0.f};  // local offset of the shape, in the object's scaled space

  virtual ColliderShape shapeKind() const = 0;

  // The rigid body this collider moves with (this object's or the nearest
  // parent's), or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The point on the collider nearest to `point` (the point itself when inside).
  virtual Vec3 ClosestPoint(const Vec3& point) const = 0;
  virtual Bounds bounds() const = 0;
  virtual void AppendTriangles(TriangleSoup& out) const = 0;
  virtual ShapeKey shapeKey() const = 0;

  // World pose of the shape's own frame (object pose plus the scaled centre).
  Vec3 WorldCenter() const;
  Quat WorldRotation() const;
  Vec3 WorldScale() const;  // absolute lossy scale

  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Shape data changed outside the fields (heights, mesh): rebuild it soon.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = UINT32_MAX;
  uint32_t regId_ = 0;
};

}  // namespace sv
