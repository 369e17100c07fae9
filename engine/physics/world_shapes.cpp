// Bullet shapes made from colliders, and the overlap volumes of simple ones.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/world_impl.h"

namespace sv {

// Describes a simple Bullet shape as an overlap volume in world space. False means that the shape
// has no such form, and v is then left unchanged.
bool VolumeOf(const btCollisionShape* s, const btTransform& t, overlap::Volume& v) {
  Vec3 c = ToSv(t.getOrigin());
  switch (s->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      v = overlap::Volume::Sphere(c, static_cast<const btSphereShape*>(s)->getRadius());
      return true;
    case BOX_SHAPE_PROXYTYPE: {
      const btMatrix3x3& m = t.getBasis();
      const Vec3 axes[3] = {ToSv(m.getColumn(0)), ToSv(m.getColumn(1)), ToSv(m.getColumn(2))};
      // The extents with margin give the full box; Bullet's inner box is smaller by the margin.
      v = overlap::Volume::Box(c, axes,
                               ToSv(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin()));
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* cap = static_cast<const btCapsuleShape*>(s);
      // Runs from the centre to one end of the core segment in world space; the round caps come
      // from the radius.
      Vec3 half = ToSv(t.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight());
      v = overlap::Volume::Capsule(c, half, cap->getRadius());
      return true;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      // One part away from the centre of mass.
      const auto* comp = static_cast<const btCompoundShape*>(s);
      if (comp->getNumChildShapes() != 1) return false;
      // The child's pose is chained onto the parent's, so the volume sits where the part is and
      // not at the compound's origin.
      return VolumeOf(comp->getChildShape(0), t * comp->getChildTransform(0), v);
    }
    default:
      return false;
  }
}

bool VolumeOf(const btCollisionObject& o, overlap::Volume& v) {
  return VolumeOf(o.getCollisionShape(), o.getWorldTransform(), v);
}

// Builds the shape together with the data it points into, so ShapeData must live as long as the
// shape is in use. Returns null for an invalid terrain or a mesh without indices. Terrain and
// meshes set no volume here.
std::shared_ptr<ShapeData> PhysicsWorldImpl::MakeShape(const Collider& c) const {
  auto sd = std::make_shared<ShapeData>();
  Vec3 s = c.WorldScale();
  switch (c.shapeKind()) {
    case ColliderShape::Box: {
      // Keeps a flat or zero-sized box from losing its thickness altogether.
      Vec3 h = glm::max(static_cast<const BoxCollider&>(c).WorldHalfExtents(), Vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // The margin shrinks with small boxes so that it never takes up the whole box: a smallest
      // half extent of 0.1 gives 0.025, and from 0.16 up it stays at 0.04.
      box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
      sd->shape = std::move(box);
      sd->volume = 8.f * h.x * h.y * h.z;
      break;
    }
    case ColliderShape::Sphere: {
      float r = std::max(static_cast<const SphereCollider&>(c).WorldRadius(), 1e-4f);
      sd->shape = std::make_unique<btSphereShape>(r);
      sd->volume = 4.f / 3.f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      float r = std::max(cap.WorldRadius(), 1e-4f);
      // Bullet's capsule height is the distance between the cap centres, so the caps are not
      // counted.
      float h = 2.f * cap.WorldHalfSegment();
      if (cap.axis() == 0) {
        sd->shape = std::make_unique<btCapsuleShapeX>(r, h);
      } else if (cap.axis() == 2) {
        sd->shape = std::make_unique<btCapsuleShapeZ>(r, h);
      } else {
        sd->shape = std::make_unique<btCapsuleShape>(r, h);
      }
      // A cylinder plus the two caps as one sphere: radius 0.5 and height 1 give about 0.785 +
      // 0.524 = 1.309.
      sd->volume = kPi * r * r * h + 4.f / 3.f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Terrain: {
      const auto& t = static_cast<const TerrainCollider&>(c);
      if (!t.valid()) return nullptr;
      size_t n = static_cast<size_t>(t.width + 1) * static_cast<size_t>(t.depth + 1);
      // The shape is given a raw pointer to the heights, so a copy is kept in sd. Missing heights
      // stand for flat ground at 0, with one more sample than cells each way.
      sd->heights = t.heights.empty() ? std::vector<float>(n, 0.f) : t.heights;
      auto [lo, hi] = std::minmax_element(sd->heights.begin(), sd->heights.end());
      // Level ground still gets a height range of at least 0.001, so its bounds are not flat.
      float mn = *lo, mx = std::max(*hi, *lo + 1e-3f);
      auto hf = std::make_unique<physics::FieldShape>(t.width, t.depth, t.cellSize,
                                                      sd->heights.data(), mn, mx, &dispatcher.pair);
      hf->buildAccelerator();
      // The middle of the field, which ShapeFrame adds to the terrain's origin. With 10 cells of
      // size 2 across and heights from 1 to 5, x is 10 and y is 3.
      sd->offset = Vec3(static_cast<float>(t.width) * t.cellSize * 0.5f, (mn + mx) * 0.5f,
                        static_cast<float>(t.depth) * t.cellSize * 0.5f);
      sd->shape = std::move(hf);
      break;
    }
    case ColliderShape::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(c);
      if (m.indices().empty()) return nullptr;
      // The centre is added before any scaling, so the scale applies to it as well.
      for (const Vec3& v : m.vertices()) sd->verts.push_back(ToBt(v + m.center));
      for (uint32_t i : m.indices()) sd->idx.push_back(static_cast<int>(i));
      // Bullet reads these vectors in place. Both must be complete by now, as growing them later
      // could move their memory.
      sd->meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(sd->idx.size() / 3), sd->idx.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(sd->verts.size()), reinterpret_cast<btScalar*>(sd->verts.data()),
          static_cast<int>(sizeof(btVector3)));
      auto bvh = std::make_unique<btBvhTriangleMeshShape>(sd->meshArray.get(), true);
      if (s != Vec3(1.f)) {
        sd->shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), ToBt(s));
        // The scaled shape only refers to the unscaled one, so inner keeps that alive.
        sd->inner = std::move(bvh);
      } else {
        sd->shape = std::move(bvh);
      }
      break;
    }
  }
  return sd;
}

// Gives the pose that belongs to what MakeShape built. A mesh takes the plain transform, as its
// centre is already in the vertices, while boxes, spheres and capsules are built around their own
// centre and need WorldCenter.
void PhysicsWorldImpl::ShapeFrame(const ColEntry& e, Vec3& p, Quat& q) const {
  const Collider& c = *e.c;
  switch (c.shapeKind()) {
    case ColliderShape::Terrain:
      p = static_cast<const TerrainCollider&>(c).origin() + (e.shape ? e.shape->offset : Vec3(0.f));
      // Height fields are never turned, whatever the object's rotation.
      q = QuatIdentity();
      break;
    case ColliderShape::Mesh:
      p = c.transform().position();
      q = c.transform().rotation();
      break;
    default:
      p = c.WorldCenter();
      q = c.WorldRotation();
      break;
  }
}

}  // namespace sv
