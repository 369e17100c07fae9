// Ray casts, sphere overlaps and closest points.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/world_impl.h"

namespace sv {

namespace {

// The nearest hit of a ray on the masked layers; triggers only when asked.
struct RayCb : btCollisionWorld::RayResultCallback {
  PhysicsWorldImpl* w = nullptr;
  uint32_t mask = 0;
  bool triggers = false;
  // Set for the last pass of RaycastGround, which has already tested the static shapes by then.
  bool bodiesOnly = false;
  Vec3 origin{0.f};
  // Index into cols of the nearest hit so far; -1 means no hit, and Fill reports a miss.
  int slot = -1;
  btVector3 normal;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Wants(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  // A coarse test for the whole object: one shared layer is enough. An object with several
  // colliders can pass with only some of them on the mask, so addSingleResult checks the layer of
  // the collider that was hit.
  bool Wants(const btCollisionObject* o) const {
    ObjRec* r = w->Rec(o);
    if (!r || (r->trigger && !triggers) || (bodiesOnly && !r->isBody)) return false;
    return (r->layerBits & mask) != 0;
  }
  // Returning m_closestHitFraction unchanged turns a hit down without shortening the ray, so that
  // things behind it can still be found.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorld) override {
    ObjRec* r = w->Rec(rr.m_collisionObject);
    if (!r) return m_closestHitFraction;
    // For a compound, Bullet puts the child index in m_triangleIndex. For a single shape the same
    // field may hold a real triangle number, so -1 is passed instead.
    int child = r->multi && rr.m_localShapeInfo ? rr.m_localShapeInfo->m_triangleIndex : -1;
    int s = w->ColliderSlot(*r, child);
    if (s < 0) return m_closestHitFraction;
    const ColEntry& e = *w->cols[static_cast<size_t>(s)];
    // The range is checked before the shift, since shifting by a negative or too large count is
    // undefined.
    if (e.layer < 0 || e.layer >= kLayerCount || !((mask >> e.layer) & 1u))
      return m_closestHitFraction;
    ColliderShape k = e.c->shapeKind();
    // A closest point equal to the origin, within 1e-5 units (1e-10 squared), means the origin
    // lies in the collider. Terrain and meshes are left out of this test.
    if (k != ColliderShape::Terrain && k != ColliderShape::Mesh &&
        SqrMagnitude(e.c->ClosestPoint(origin) - origin) < 1e-10f) {
      return m_closestHitFraction;  // the ray starts inside this one
    }
    // Hits arrive in no set order and from several passes, so only a strictly nearer one replaces
    // the last; on a tie the first stays.
    if (rr.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = rr.m_hitFraction;
    m_collisionObject = rr.m_collisionObject;
    slot = s;
    normal = normalInWorld
                 ? rr.m_hitNormalLocal
                 : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
    return rr.m_hitFraction;
  }
};

// Clips a ray to a finite length; false when there is nothing to cast.
bool RaySpan(const Vec3& direction, float maxDistance, Vec3& dir, float& len) {
  dir = Normalized(direction);
  // Normalized yields a length near 1 or, without a direction, near 0, and 0.5 tells them apart.
  // The negated comparison also turns down a NaN distance.
  if (SqrMagnitude(dir) < 0.5f || !(maxDistance > 0.f)) return false;
  // An infinite distance becomes 1e5, while a finite one may reach 1e6: 5e6 is cut to 1e6. Bullet
  // needs a finite end point.
  len = std::isfinite(maxDistance) ? std::min(maxDistance, 1e6f) : 1e5f;
  return true;
}

// Leaves hit untouched on a miss, which is why both casts reset it before they start.
bool Fill(const PhysicsWorldImpl& w, const RayCb& cb, const Vec3& origin, const Vec3& dir,
          float len, RaycastHit& hit) {
  if (cb.slot < 0) return false;
  const ColEntry& e = *w.cols[static_cast<size_t>(cb.slot)];
  // The fraction is relative to the span cast, not to the distance asked for: 0.25 of a span of 40
  // is a distance of 10.
  hit.distance = cb.m_closestHitFraction * len;
  hit.point = origin + dir * hit.distance;
  hit.normal = Normalized(ToSv(cb.normal));
  hit.collider = e.c;
  return true;
}

// A ray about to be cast: its span and the callback that keeps its nearest hit.
struct Cast {
  Vec3 dir{0.f};
  float len = 0.f;
  btVector3 from, to;
  RayCb cb;
  bool Begin(PhysicsWorldImpl& w, const Vec3& origin, const Vec3& direction, float maxDistance,
             int layerMask) {
    // Must come before the callers read slots, trees or looseCount; it runs even if the span is
    // then refused.
    w.FlushStructure();
    if (!RaySpan(direction, maxDistance, dir, len)) return false;
    from = ToBt(origin);
    to = ToBt(origin + dir * len);
    cb.w = &w;
    cb.mask = static_cast<uint32_t>(layerMask);
    cb.origin = origin;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    return true;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask, RaycastHit& hit, QueryTriggerInteraction triggers) {
  hit = RaycastHit();
  PhysicsWorldImpl& w = *impl_;
  Cast c;
  if (!c.Begin(w, origin, direction, maxDistance, layerMask)) return false;
  c.cb.triggers = triggers == QueryTriggerInteraction::Collide;
  w.world->rayTest(c.from, c.to, c.cb);
  // The callback keeps its fraction from the first cast, so a trigger in looseWorld wins only if
  // it is nearer than the hit already found.
  if (c.cb.triggers && w.looseCount) w.looseWorld->rayTest(c.from, c.to, c.cb);
  return Fill(w, c.cb, origin, c.dir, c.len, hit);
}

// Three passes (height fields, static trees, bodies) share one callback, so the nearest hit of
// them all remains whatever their order. The callback's triggers flag stays false, so triggers are
// never reported here.
bool PhysicsWorld::RaycastGround(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 int layerMask, RaycastHit& hit) {
  hit = RaycastHit();
  PhysicsWorldImpl& w = *impl_;
  Cast c;
  if (!c.Begin(w, origin, direction, maxDistance, layerMask)) return false;
  RayCb& cb = c.cb;
  const btVector3 &from = c.from, &to = c.to;
  // Height fields: the cells under the ray, without the walk through the
  // broadphase (and the animals in it) on the way.
  btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);
  for (uint32_t s : w.fieldSlots) {
    btCollisionObject* o = w.cols[s]->obj.get();
    // rayTestSingle does not go through needsCollision, so the filter has to be asked by hand,
    // here and in Leaves.
    if (cb.Wants(o)) {
      btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(),
                                      o->getWorldTransform(), cb);
    }
  }
  // The other static shapes of the ray's layers.
  struct Leaves : btDbvt::ICollide {
    RayCb* cb;
    const btTransform *from, *to;
    // Called for each leaf whose box the ray crosses. The tree walk is not shortened by earlier
    // hits; addSingleResult drops the farther ones.
    void Process(const btDbvtNode* leaf) override {
      auto* e = static_cast<ColEntry*>(leaf->data);
      if (!e->obj || !cb->Wants(e->obj.get())) return;
      btCollisionWorld::rayTestSingle(*from, *to, e->obj.get(), e->obj->getCollisionShape(),
                                      e->obj->getWorldTransform(), *cb);
    }
  } leaves;
  leaves.cb = &cb;
  leaves.from = &rayFrom;
  leaves.to = &rayTo;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    const btDbvt& tree = w.groundTrees[static_cast<size_t>(layer)];
    if (((cb.mask >> layer) & 1u) && tree.m_root) btDbvt::rayTest(tree.m_root, from, to, leaves);
  }
  // Bodies on these layers (none in a world where only the land is ground).
  if (w.bodyLayers & cb.mask) {
    // Without this the broadphase would test the static shapes of the first two passes again.
    cb.bodiesOnly = true;
    w.world->rayTest(from, to, cb);
  }
  return Fill(w, cb, origin, c.dir, c.len, hit);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, triggers, out);
  return out;
}

// Collects the slots of touching colliders through Bullet contact tests, then sorts them, removes
// repeats and writes the colliders to out. Earlier contents of out are lost.
void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                 QueryTriggerInteraction triggers, std::vector<Collider*>& out) {
  PhysicsWorldImpl& w = *impl_;
  out.clear();
  w.FlushStructure();
  // A zero or negative radius still probes a tiny sphere around the centre.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  struct Cb : btCollisionWorld::ContactResultCallback {
    PhysicsWorldImpl* w;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<uint32_t>* found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      ObjRec* r = w->Rec(static_cast<btCollisionObject*>(proxy->m_clientObject));
      if (!r || (r->trigger && !triggers)) return false;
      return (r->layerBits & mask) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      // Bullet also reports points that are close but still apart; a positive distance is such a
      // gap.
      if (cp.getDistance() > 0.f) return 0.f;
      // Bullet may pass the probe on either side.
      const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
      ObjRec* r = w->Rec(other->getCollisionObject());
      if (!r) return 0.f;
      int s = w->ColliderSlot(*r, r->multi ? TopChild(other) : -1);
      if (s < 0) return 0.f;
      int layer = w->cols[static_cast<size_t>(s)]->layer;
      if (layer < 0 || layer >= kLayerCount || !((mask >> layer) & 1u)) return 0.f;
      found->push_back(static_cast<uint32_t>(s));
      return 0.f;
    }
  } cb;
  cb.w = &w;
  cb.probe = &probe;
  // This scratch list belongs to the world and keeps its room between calls, so two overlap
  // queries must not run at once.
  w.overlapSlots.clear();
  cb.found = &w.overlapSlots;
  cb.mask = static_cast<uint32_t>(layerMask);
  cb.triggers = triggers == QueryTriggerInteraction::Collide;
  w.world->contactTest(&probe, cb);
  if (cb.triggers && w.looseCount) w.looseWorld->contactTest(&probe, cb);
  std::vector<uint32_t>& found = w.overlapSlots;
  // A collider with several contact points is listed several times. Sorting by regId puts the
  // repeats side by side for unique and makes the result independent of the order of contacts:
  // slots 7, 3, 7 with regId 1 for slot 7 and 2 for slot 3 become 7, 3.
  std::sort(found.begin(), found.end(),
            [&](uint32_t a, uint32_t b) { return w.cols[a]->regId < w.cols[b]->regId; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (uint32_t s : found) out.push_back(w.cols[s]->c);
}

Vec3 PhysicsWorld::ClosestPoint(const Collider& collider, const Vec3& point) const {
  return collider.ClosestPoint(point);
}

}  // namespace sv
