/*
 * Finds contacts between a height field and boxes, capsules or spheres. FieldDispatcher routes
 * such pairs, in either order, to FieldContactAlgorithm, which moves the shape into the field's
 * space, tests the shape's corners or axis points against the surface, then tests the field's
 * vertices against the shape. Contacts carry a feature number so that the same corner or vertex
 * updates its old point in the manifold on the next step. Surface, processAllTriangles and the
 * base shape must agree on how a cell is split, or shapes would meet different ground.
 */
#include "engine/physics/field_contact.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btScalar.h>

#include <algorithm>
#include <cmath>

// The contacts below copy what Bullet's manifold result does with a point and
// rely on how its height field splits cells: check them again on a new Bullet.
static_assert(BT_BULLET_VERSION == 324, "field contacts were written against Bullet 3.24");

namespace sv::physics {
namespace {
// Marks the points this algorithm keeps; m_index0 then names the feature.
constexpr int kFeatureTag = 0x46430000;
}  // namespace

// Friction and the rest, the same for every point of the pair.
struct FieldContactAlgorithm::Combined {
  // Filled by the first point kept in a pass and then reused; processCollision starts each pass
  // with a fresh one.
  bool known = false;
  float friction = 0.f, restitution = 0.f, rolling = 0.f, spinning = 0.f;
  float damping = 0.f, stiffness = 0.f;
  int flags = 0;
};

FieldShape::FieldShape(int width, int depth, float cellSize, const float* heights, float minH,
                       float maxH, const FieldPairState* pair)
    : btHeightfieldTerrainShape(width + 1, depth + 1, heights, minH, maxH, 1, false),
      w_(width),
      d_(depth),
      cs_(cellSize),
      h_(heights),
      mid_((minH + maxH) * 0.5f),
      pair_(pair) {
  setLocalScaling(btVector3(cellSize, 1.f, cellSize));
}

btVector3 FieldShape::Vertex(int x, int z) const {
  return btVector3(
      (static_cast<float>(x) - static_cast<float>(w_) * 0.5f) * cs_,
      h_[static_cast<size_t>(z) * static_cast<size_t>(w_ + 1) + static_cast<size_t>(x)] - mid_,
      (static_cast<float>(z) - static_cast<float>(d_) * 0.5f) * cs_);
}

bool FieldShape::Surface(float lx, float lz, float& height, btVector3& normal, float y,
                         float gap) const {
  float gx = GridX(lx);
  float gz = GridZ(lz);
  if (gx < 0.f || gz < 0.f || gx > static_cast<float>(w_) || gz > static_cast<float>(d_))
    return false;
  // A point exactly on the far edge belongs to the last cell: with 4 cells, gx = 4 gives cell 3
  // and u = 1, so Vertex is not asked for a sample past the row.
  int x = std::min(static_cast<int>(gx), w_ - 1), z = std::min(static_cast<int>(gz), d_ - 1);
  float u = gx - static_cast<float>(x), v = gz - static_cast<float>(z);
  btVector3 v00 = Vertex(x, z), v10 = Vertex(x + 1, z), v01 = Vertex(x, z + 1);
  // Same split as the triangles: the diagonal from (x + 1, z) to (x, z + 1).
  if (u + v <= 1.f) {
    // Interpolates on the triangle's plane: heights 0, 2 and 4 at v00, v10 and v01 with u = 0.25
    // and v = 0.5 give 0.5 + 2 = 2.5.
    height = v00.y() + (v10.y() - v00.y()) * u + (v01.y() - v00.y()) * v;
    normal = (v01 - v00).cross(v10 - v00);
  } else {
    // The far triangle does not contain v00, so its plane is measured back from v11, with 1 - u
    // and 1 - v as the offsets.
    btVector3 v11 = Vertex(x + 1, z + 1);
    height = v11.y() + (v01.y() - v11.y()) * (1.f - u) + (v10.y() - v11.y()) * (1.f - v);
    normal = (v10 - v11).cross(v01 - v11);
  }
  // Comes before the square root in normalize to save it for points that may touch. On false, the
  // outputs must not be used.
  if (y - height > gap) return false;  // too high above to touch
  normal.normalize();
  if (normal.y() < 0.f) normal = -normal;
  return true;
}

void FieldShape::processAllTriangles(btTriangleCallback* cb, const btVector3& aabbMin,
                                     const btVector3& aabbMax) const {
  float gx0 = GridX(aabbMin.x()), gx1 = GridX(aabbMax.x());
  float gz0 = GridZ(aabbMin.z()), gz1 = GridZ(aabbMax.z());
  // Bounds that reach past the field are cut to its cells; bounds wholly outside leave an empty
  // range and no triangles.
  int x0 = std::max(0, static_cast<int>(std::floor(gx0)));
  int x1 = std::min(w_ - 1, static_cast<int>(std::floor(gx1)));
  int z0 = std::max(0, static_cast<int>(std::floor(gz0)));
  int z1 = std::min(d_ - 1, static_cast<int>(std::floor(gz1)));
  float ylo = aabbMin.y(), yhi = aabbMax.y();
  btVector3 tri[3];
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      btVector3 v00 = Vertex(x, z), v10 = Vertex(x + 1, z), v01 = Vertex(x, z + 1),
                v11 = Vertex(x + 1, z + 1);
      float u0 = gx0 - static_cast<float>(x), u1 = gx1 - static_cast<float>(x);
      float t0 = gz0 - static_cast<float>(z), t1 = gz1 - static_cast<float>(z);
      // u0 and t0 are the corner of the bounds nearest the cell's origin. If they add up to more
      // than 1, as 0.7 and 0.6 do, the bounds lie past the diagonal and miss this triangle.
      if (u0 + t0 <= 1.f && std::min({v00.y(), v01.y(), v10.y()}) <= yhi &&
          std::max({v00.y(), v01.y(), v10.y()}) >= ylo) {
        tri[0] = v00;
        tri[1] = v01;
        tri[2] = v10;
        cb->processTriangle(tri, x, 2 * z);
        // A pair that needs just one overlap is settled here, so the remaining cells are not
        // visited.
        if (pair_ && pair_->overlapFound) return;
      }
      // The mirrored test: the far corner of the bounds must reach the diagonal. Bounds that cross
      // it give both triangles, told apart by even and odd indices.
      if (u1 + t1 >= 1.f && std::min({v10.y(), v01.y(), v11.y()}) <= yhi &&
          std::max({v10.y(), v01.y(), v11.y()}) >= ylo) {
        tri[0] = v10;
        tri[1] = v01;
        tri[2] = v11;
        cb->processTriangle(tri, x, 2 * z + 1);
        if (pair_ && pair_->overlapFound) return;
      }
    }
  }
}

FieldContactAlgorithm::FieldContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, bool swapped,
                                             const FieldPairState& pair)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped), pair_(pair) {
  // The manifold belongs to this algorithm and lasts as long as it does, which is what lets points
  // persist between steps. The destructor gives it back.
  manifold_ =
      m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
}

FieldContactAlgorithm::~FieldContactAlgorithm() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

btCollisionAlgorithm* FieldContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // Bullet frees algorithms through the dispatcher, so the memory has to come from there too, with
  // the object built in place.
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FieldContactAlgorithm));
  return new (mem) FieldContactAlgorithm(ci, body0, body1, m_swapped, *pair);
}

FieldDispatcher::FieldDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  // Both creators point at the dispatcher's own pair state, which must be set before a creator
  // runs because it is dereferenced there.
  fieldSecond_.pair = fieldFirst_.pair = &pair;
  fieldFirst_.m_swapped = true;
  for (int shape : {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
    registerCollisionCreateFunc(shape, TERRAIN_SHAPE_PROXYTYPE, &fieldSecond_);
    // With the field as the first body the algorithm runs swapped, so that it still finds the
    // shape and the field.
    registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, shape, &fieldFirst_);
  }
}

void FieldContactAlgorithm::Keep(int feature, const btVector3& normalOnB, const btVector3& pointOnB,
                                 float depth, const btCollisionObjectWrapper* body0,
                                 const btCollisionObjectWrapper* body1, Combined& combined) {
  // What btManifoldResult::addContactPoint does, less the search for the
  // point to replace when the feature already has one.
  if (depth > manifold_->getContactBreakingThreshold()) return;
  const btCollisionObject* o0 = body0->getCollisionObject();
  const btCollisionObject* o1 = body1->getCollisionObject();
  // The manifold may hold the two bodies in the opposite order to this call. The local points
  // follow the manifold's order, since refreshing moves them with its bodies.
  bool isSwapped = manifold_->getBody0() != o0;
  // A negative depth puts this point behind the one on B: at -0.1 with the normal up, it is 0.1
  // lower.
  btVector3 pointA = pointOnB + normalOnB * depth;
  btVector3 localA = (isSwapped ? o1 : o0)->getWorldTransform().invXform(pointA);
  btVector3 localB = (isSwapped ? o0 : o1)->getWorldTransform().invXform(pointOnB);
  btManifoldPoint pt(localA, localB, normalOnB, depth);
  pt.m_positionWorldOnA = pointA;
  pt.m_positionWorldOnB = pointOnB;
  int index = -1;
  for (int i = 0; i < manifold_->getNumContacts(); ++i) {
    const btManifoldPoint& old = manifold_->getContactPoint(i);
    // Matching by feature keeps a sliding corner as one contact, however far it moved. Replacing a
    // point carries over its accumulated impulse, which gives the solver a warm start.
    if (old.m_partId0 == kFeatureTag && old.m_index0 == feature) {
      index = i;
      break;
    }
  }
  // With no point for this feature, a stored point close enough to the new one is taken over
  // instead, so near duplicates do not pile up.
  if (index < 0) index = manifold_->getCacheEntry(pt);
  if (!combined.known) {
    combined.known = true;
    combined.friction = gCalculateCombinedFrictionCallback(o0, o1);
    combined.restitution = gCalculateCombinedRestitutionCallback(o0, o1);
    combined.rolling = gCalculateCombinedRollingFrictionCallback(o0, o1);
    combined.spinning = gCalculateCombinedSpinningFrictionCallback(o0, o1);
    int f = o0->getCollisionFlags() | o1->getCollisionFlags();
    if (f & btCollisionObject::CF_HAS_CONTACT_STIFFNESS_DAMPING) {
      combined.damping = gCalculateCombinedContactDampingCallback(o0, o1);
      combined.stiffness = gCalculateCombinedContactStiffnessCallback(o0, o1);
      combined.flags |= BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING;
    }
    if (f & btCollisionObject::CF_HAS_FRICTION_ANCHOR)
      combined.flags |= BT_CONTACT_FLAG_FRICTION_ANCHOR;
  }
  pt.m_combinedFriction = combined.friction;
  pt.m_combinedRestitution = combined.restitution;
  pt.m_combinedRollingFriction = combined.rolling;
  pt.m_combinedSpinningFriction = combined.spinning;
  if (combined.flags & BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING) {
    pt.m_combinedContactDamping1 = combined.damping;
    pt.m_combinedContactStiffness1 = combined.stiffness;
  }
  pt.m_contactPointFlags |= combined.flags;
  // The solver needs two friction directions; these are any two perpendicular ones in the contact
  // plane.
  btPlaneSpace1(pt.m_normalWorldOnB, pt.m_lateralFrictionDir1, pt.m_lateralFrictionDir2);
  pt.m_partId0 = kFeatureTag;
  pt.m_index0 = feature;
  if (index >= 0) {
    manifold_->replaceContactPoint(pt, index);
  } else {
    // A manifold holds four points; when it is full, Bullet chooses which one gives way.
    manifold_->addManifoldPoint(pt);
  }
}

void FieldContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo&, btManifoldResult* result) {
  const btCollisionObjectWrapper* cw = swapped_ ? body1 : body0;
  const btCollisionObjectWrapper* tw = swapped_ ? body0 : body1;
  const auto* field = static_cast<const FieldShape*>(tw->getCollisionShape());
  const btTransform& T = tw->getWorldTransform();
  btTransform B = T.inverseTimes(cw->getWorldTransform());  // the shape in the field's space
  // Needed even when Keep bypasses the result, because the refresh at the end works on the
  // result's manifold.
  result->setPersistentManifold(manifold_);
  float thr = manifold_->getContactBreakingThreshold();
  bool any = false;
  // Some pairs need every point through the result; so does everything when
  // someone listens to Bullet's point callbacks.
  bool keep = !pair_.pointsThroughResult && !gContactAddedCallback && !gContactStartedCallback;
  Combined combined;
  // A point on the field's surface, the field's normal there and the depth
  // (negative inside), all in the field's space; `feature` names what touches.
  auto emit = [&](int feature, const btVector3& onField, const btVector3& n, float d) {
    btVector3 pw = T * onField;
    btVector3 nw = T.getBasis() * n;
    // Bullet wants the normal on the second body, pointing towards the first. When the shape is
    // second, the field's normal is turned round and the point moves from the surface onto the
    // shape: a corner 0.1 deep has d = -0.1, so it shifts 0.1 below the surface.
    btVector3 normalOnB = swapped_ ? -nw : nw;
    btVector3 pointOnB = swapped_ ? pw + nw * d : pw;
    if (keep) {
      Keep(feature, normalOnB, pointOnB, d, body0, body1, combined);
    } else {
      result->addContactPoint(normalOnB, pointOnB, d);
    }
    any = true;
  };
  // The field's vertices come after the shape's own features.
  auto vertexFeature = [&](int x, int z) { return 16 + z * (field->width() + 1) + x; };
  btVector3 lo, hi;
  cw->getCollisionShape()->getAabb(B, lo, hi);
  float cs = field->cellSize();
  // The bounds in cells: the vertices inside them, and the cells under them.
  float gxLo = field->GridX(lo.x()), gxHi = field->GridX(hi.x());
  float gzLo = field->GridZ(lo.z()), gzHi = field->GridZ(hi.z());
  int x0 = std::max(0, static_cast<int>(std::ceil(gxLo)));
  int x1 = std::min(field->width(), static_cast<int>(std::floor(gxHi)));
  int z0 = std::max(0, static_cast<int>(std::ceil(gzLo)));
  int z1 = std::min(field->depth(), static_cast<int>(std::floor(gzHi)));
  int type = cw->getCollisionShape()->getShapeType();
  if (type == BOX_SHAPE_PROXYTYPE) {
    const auto* box = static_cast<const btBoxShape*>(cw->getCollisionShape());
    btVector3 he = box->getHalfExtentsWithMargin();
    // The highest vertex under the box: a corner further above it than a
    // touch can reach needs no look at the surface (the top of a resting box).
    float top = -1e30f;
    {
      // Rounds outwards, where x0 and x1 round inwards: bounds from 1.2 to 3.7 hold vertices 2 and
      // 3, but the surface under them depends on vertices 1 to 4. Off the field the loops do not
      // run, `top` stays very low and all corners are skipped.
      int xa = std::max(0, static_cast<int>(std::floor(gxLo)));
      int xb = std::min(field->width(), static_cast<int>(std::floor(gxHi)) + 1);
      int za = std::max(0, static_cast<int>(std::floor(gzLo)));
      int zb = std::min(field->depth(), static_cast<int>(std::floor(gzHi)) + 1);
      for (int z = za; z <= zb; ++z) {
        for (int x = xa; x <= xb; ++x) top = std::max(top, field->Vertex(x, z).y());
      }
    }
    for (int i = 0; i < 8; ++i) {
      // The bits of i choose the signs, so a corner keeps its number from step to step: 5 is +x,
      // -y, +z.
      btVector3 c = B * btVector3((i & 1) ? he.x() : -he.x(), (i & 2) ? he.y() : -he.y(),
                                  (i & 4) ? he.z() : -he.z());
      if (c.y() - top > 2.f * thr) continue;
      float h;
      btVector3 n;
      // Slopes under 60 degrees: a corner higher than twice the threshold cannot touch.
      if (!field->Surface(c.x(), c.z(), h, n, c.y(), 2.f * thr)) continue;
      // Turns the vertical gap into the distance to the triangle's plane: 0.1 above a slope with
      // n.y = 0.8 is 0.08 away. Then c - n * d is the foot of the corner on that plane.
      float d = (c.y() - h) * n.y();
      if (d < thr) emit(i, c - n * d, n, d);
      if (pair_.overlapFound) return;  // a trigger needs one overlap only
    }
    // Bumps of the field inside the box push out through the nearest face, as
    // a ridge under a plank holds it up.
    const btMatrix3x3& R = B.getBasis();
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        btVector3 v = field->Vertex(x, z);
        if (v.y() < lo.y() || v.y() > hi.y()) continue;
        btVector3 l = B.invXform(v);
        // The depth below each pair of faces; a negative one means the vertex is outside the box.
        btVector3 pen(he.x() - std::fabs(l.x()), he.y() - std::fabs(l.y()),
                      he.z() - std::fabs(l.z()));
        if (pen.x() < 0.f || pen.y() < 0.f || pen.z() < 0.f) continue;
        int axis = pen.minAxis();
        btVector3 out(0, 0, 0);
        out[axis] = l[axis] >= 0.f ? 1.f : -1.f;
        // The normal points from the field into the box, against the face the vertex is nearest. A
        // ridge 0.05 inside the bottom face has `out` pointing down, so the normal points up and
        // the depth is -0.05.
        emit(vertexFeature(x, z), v, -(R * out), -pen[axis]);
        if (pair_.overlapFound) return;
      }
    }
  } else if (type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
    // A sphere is a capsule without a middle.
    float r = 0.f;
    btVector3 axis(0, 0, 0);
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
      const auto* cap = static_cast<const btCapsuleShape*>(cw->getCollisionShape());
      r = cap->getRadius();
      axis[cap->getUpAxis()] = cap->getHalfHeight();
    } else {
      r = static_cast<const btSphereShape*>(cw->getCollisionShape())->getRadius();
    }
    btVector3 a = B * (-axis), b = B * axis;
    btVector3 ends[3] = {a, b, (a + b) * 0.5f};
    // The middle is tested when the segment is longer than a cell, as ground could rise between
    // the ends. With cells of 1, a segment of 1.5 tests three points and one of 0.8 tests two; a
    // sphere tests one, which avoids repeating the same contact.
    int count = (a - b).length() > cs ? 3 : ((a - b).length2() > 1e-12f ? 2 : 1);
    for (int i = 0; i < count; ++i) {
      const btVector3& e = ends[i];
      float h;
      btVector3 n;
      if (!field->Surface(e.x(), e.z(), h, n, e.y(), 2.f * (r + thr))) continue;
      float dp = (e.y() - h) * n.y();
      // dp is measured from the axis point, so the radius comes off: 0.45 with a radius of 0.5 is
      // 0.05 deep.
      if (dp - r < thr) emit(i, e - n * dp, n, dp - r);
      if (pair_.overlapFound) return;
    }
    btVector3 ab = b - a;
    float len2 = ab.length2();
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        btVector3 v = field->Vertex(x, z);
        if (v.y() < lo.y() || v.y() > hi.y()) continue;
        // The nearest point of the segment to the vertex, held between the ends. A sphere has no
        // length to divide by, so t is 0.
        float t = len2 > 1e-12f ? std::clamp((v - a).dot(ab) / len2, 0.f, 1.f) : 0.f;
        btVector3 q = a + ab * t;
        btVector3 dv = q - v;
        float dist = dv.length();
        // A vertex on the axis itself gives no direction to push in, and the division below would
        // blow up.
        if (dist >= r || dist < 1e-6f) continue;
        emit(vertexFeature(x, z), v, dv / dist, dist - r);
        if (pair_.overlapFound) return;
      }
    }
  }
  // Old points must be updated even when nothing touched this time: the refresh moves them with
  // the bodies and drops those that have come apart.
  if (any || manifold_->getNumContacts()) result->refreshContactPoints();
}

}  // namespace sv::physics
