// The pairs a step finds: each broadphase pair goes through the near callback,
// which keeps one record per pair of colliders.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/world_impl.h"

namespace sv {
namespace {

// A collision begins when the shapes come this close; it lasts while Bullet
// keeps contact points (within its breaking distance), so resting contacts
// do not flicker.
constexpr float kContactOffset = 0.01f;

// Records, for each pair of colliders, the points Bullet finds in this step.
class PairResult : public btManifoldResult {
 public:
  PairResult(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
             PhysicsWorldImpl& impl, bool trigger, bool multi)
      : btManifoldResult(w0, w1), impl_(impl), trigger_(trigger), multi_(multi) {}

  // Called by Bullet for each point found. Plain contacts go straight to the manifold; trigger
  // points become entries in `hits`; points of bodies with several parts are first traced to their
  // colliders.
  void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB,
                       btScalar depth) override {
    if (!trigger_ && !multi_) {  // a plain contact: nothing to sort out
      btManifoldResult::addContactPoint(normalOnB, pointOnB, depth);
      return;
    }
    const btCollisionObjectWrapper* wa = getBody0Wrap();
    const btCollisionObjectWrapper* wb = getBody1Wrap();
    ObjRec* ra = impl_.Rec(wa->getCollisionObject());
    ObjRec* rb = impl_.Rec(wb->getCollisionObject());
    if (!ra || !rb) return;
    // The child index matters only for a body with several parts; otherwise -1 says there is none
    // to choose between.
    int sa = impl_.ColliderSlot(*ra, ra->multi ? TopChild(wa) : -1);
    int sb = impl_.ColliderSlot(*rb, rb->multi ? TopChild(wb) : -1);
    if (sa < 0 || sb < 0) return;
    // The broadphase compared merged masks of whole bodies, so the layers are compared again for
    // these two colliders.
    if (multi_ && !impl_.settings.LayersCollide(impl_.cols[sa]->layer, impl_.cols[sb]->layer)) {
      return;  // these two parts of the bodies ignore each other
    }
    if (trigger_) {
      bool merged = false;
      for (auto& h : impl_.hits) {
        if (h.sa == sa && h.sb == sb) {
          // One entry per collider pair, holding the deepest point: depths 0.02, -0.05 and -0.01
          // leave -0.05.
          if (depth < h.depth) h = {sa, sb, depth, pointOnB, normalOnB};
          merged = true;
          break;
        }
      }
      if (!merged) impl_.hits.push_back({sa, sb, depth, pointOnB, normalOnB});
      if (!multi_ && depth <= 0.f) impl_.dispatcher.pair.overlapFound = true;
      return;  // a trigger keeps no contact points
    } else if (multi_ && m_manifoldPtr) {
      // Remembers which colliders this manifold belongs to, because the manifold itself names just
      // the two bodies. AddContacts looks it up.
      impl_.manifoldPairs[m_manifoldPtr] = {static_cast<uint32_t>(sa), static_cast<uint32_t>(sb)};
    }
    btManifoldResult::addContactPoint(normalOnB, pointOnB, depth);
  }

 private:
  PhysicsWorldImpl& impl_;
  bool trigger_, multi_;
};

}  // namespace

// Walks up the wrapper chain to the one directly below the root. A triangle inside child 2 of a
// compound yields 2; the root itself yields -1.
int TopChild(const btCollisionObjectWrapper* w) {
  while (w && w->m_parent) {
    if (!w->m_parent->m_parent) return w->m_index;
    w = w->m_parent;
  }
  return -1;
}

PairDispatcher::PairDispatcher(btCollisionConfiguration* config, PhysicsWorldImpl* impl)
    : physics::FieldDispatcher(config), impl_(impl) {
  setNearCallback(&PairDispatcher::Near);
}

// Handles one broadphase pair per call: carries it over if both sides sleep, tests simple trigger
// volumes directly, and otherwise runs Bullet's algorithm with PairResult collecting the points.
void PairDispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& d,
                          const btDispatcherInfo& info) {
  PairDispatcher& self = static_cast<PairDispatcher&>(d);
  PhysicsWorldImpl& w = *self.impl_;
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  ObjRec* r0 = w.Rec(o0);
  ObjRec* r1 = w.Rec(o1);
  if (!r0 || !r1) return;
  if (!d.needsCollision(o0, o1)) {
    // Both asleep: nothing moved, so whatever touched still touches.
    if (!o0->isActive() && !o1->isActive()) w.CarryOver(o0, o1);
    return;
  }
  bool trigger = r0->trigger || r1->trigger;
  bool multi = r0->multi || r1->multi;
  // A trigger only asks whether two volumes meet: simple shapes skip the solver.
  overlap::Volume v0, v1;
  if (trigger && !multi && VolumeOf(*o0, v0) && VolumeOf(*o1, v1)) {
    w.PushOverlap(w.ColliderSlot(*r0, -1), w.ColliderSlot(*r1, -1), v0, v1);
    return;
  }
  // Root wrappers have no parent and index -1, which is where TopChild ends its walk.
  btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1,
                              -1);
  btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1,
                              -1);
  if (!pair.m_algorithm) {
    // The algorithm is stored on the pair and reused in later steps, so its contact manifold
    // persists.
    pair.m_algorithm = d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  }
  if (!pair.m_algorithm) return;
  // `hits` is shared by all pairs, so it starts empty for each one.
  w.hits.clear();
  PairResult result(&w0, &w1, w, trigger, multi);
  self.pair = {false, trigger || multi};
  pair.m_algorithm->processCollision(&w0, &w1, info, &result);
  // The pair state applies just to the call above and is reset before the next pair.
  self.pair = {};
  if (trigger) {
    w.AddTriggerHits(o0, o1);
  } else {
    w.AddContacts(pair.m_algorithm, *r0, *r1);
  }
}

// Binary search, so `prev` must be sorted by key. Returns null when the pair was not recorded.
const PairRec* PhysicsWorldImpl::FindPrev(uint64_t key) const {
  auto it = std::lower_bound(prev.begin(), prev.end(), key,
                             [](const PairRec& r, uint64_t k) { return r.key() < k; });
  return it != prev.end() && it->key() == key ? &*it : nullptr;
}

// Stores a pair in a fixed order, lower registration id first, so the same two colliders get the
// same key whichever side Bullet calls B.
void PhysicsWorldImpl::PushRec(uint32_t sa, uint32_t sb, float depth, const btVector3& pointOnB,
                               const btVector3& normalOnB, bool trigger) {
  const ColEntry& A = *cols[sa];
  const ColEntry& B = *cols[sb];
  PairRec r;
  bool aLo = A.regId < B.regId;
  r.lo = aLo ? A.regId : B.regId;
  r.hi = aLo ? B.regId : A.regId;
  r.slotLo = aLo ? sa : sb;
  r.slotHi = aLo ? sb : sa;
  r.trigger = trigger;
  Vec3 n = ToSv(normalOnB);
  // Half the signed depth along the normal is the midpoint between the surfaces: at depth -0.04
  // the point moves 0.02 into B.
  r.point = ToSv(pointOnB) + n * (depth * 0.5f);
  // Bullet's normal points from B to A. That already runs from `hi` to `lo` when A has the lower
  // id; otherwise it is flipped.
  r.normal = aLo ? n : -n;
  r.separation = depth;
  // Only collisions report how fast the two met.
  if (!trigger) r.relVel = VelocityAt(r.slotHi, r.point) - VelocityAt(r.slotLo, r.point);
  // Just the last record is compared, so repeats merge when they arrive back to back, and the
  // deeper one wins.
  if (!cur.empty() && cur.back().key() == r.key()) {
    if (depth < cur.back().separation) cur.back() = r;
    return;
  }
  cur.push_back(r);
}

void PhysicsWorldImpl::AddTriggerHits(const btCollisionObject*, const btCollisionObject*) {
  for (const Hit& h : hits) {
    // Bullet also reports points slightly apart; a trigger counts from touching on, so positive
    // depths are left out.
    if (h.depth <= 0.f) {
      PushRec(static_cast<uint32_t>(h.sa), static_cast<uint32_t>(h.sb), h.depth, h.pointOnB,
              h.normalOnB, true);
    }
  }
}

// Turns the algorithm's manifolds into collision records, one per manifold at most, taken from its
// deepest point.
void PhysicsWorldImpl::AddContacts(btCollisionAlgorithm* algo, const ObjRec& r0, const ObjRec& r1) {
  manifolds.resize(0);
  algo->getAllContactManifolds(manifolds);
  bool multi = r0.multi || r1.multi;
  for (int i = 0; i < manifolds.size(); ++i) {
    btPersistentManifold* m = manifolds[i];
    int n = m->getNumContacts();
    if (n == 0) continue;
    int s0 = -1, s1 = -1;
    if (!multi) {
      ObjRec* a = Rec(m->getBody0());
      ObjRec* b = Rec(m->getBody1());
      if (!a || !b) continue;
      s0 = ColliderSlot(*a, -1);
      s1 = ColliderSlot(*b, -1);
    } else {
      auto it = manifoldPairs.find(m);
      if (it == manifoldPairs.end()) continue;
      auto [sa, sb] = it->second;
      // The map outlives a single step, so a remembered slot may have been emptied since.
      if (sa >= cols.size() || sb >= cols.size() || !cols[sa]->c || !cols[sb]->c) continue;
      // The stored slots follow the wrappers' order, which can be the reverse of the manifold's.
      // They are swapped to match, since the normal and the point on B depend on it.
      if (OwnerObject(sa) == m->getBody0()) {
        s0 = static_cast<int>(sa);
        s1 = static_cast<int>(sb);
      } else {
        s0 = static_cast<int>(sb);
        s1 = static_cast<int>(sa);
      }
      // If the owners still do not match, the entry describes other objects and is skipped.
      if (OwnerObject(static_cast<uint32_t>(s0)) != m->getBody0() ||
          OwnerObject(static_cast<uint32_t>(s1)) != m->getBody1()) {
        continue;
      }
    }
    if (s0 < 0 || s1 < 0) continue;
    int deepest = 0;
    for (int k = 1; k < n; ++k) {
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
        deepest = k;
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    const PairRec* p = FindPrev(
        PairKey(cols[static_cast<size_t>(s0)]->regId, cols[static_cast<size_t>(s1)]->regId));
    // Starting needs a closer approach than lasting: at a distance of 0.015 a new pair is not yet
    // touching, while one recorded as a collision last step still is.
    bool touching = (p && !p->trigger) || pt.getDistance() < kContactOffset;
    if (!touching) continue;
    PushRec(static_cast<uint32_t>(s0), static_cast<uint32_t>(s1), pt.getDistance(),
            pt.getPositionWorldOnB(), pt.m_normalWorldOnB, false);
  }
}

// Lists the colliders behind an object: itself for a static or trigger, the children for a body.
void PhysicsWorldImpl::SlotsOf(const btCollisionObject* o, std::vector<uint32_t>& out) const {
  out.clear();
  ObjRec* r = Rec(o);
  if (!r) return;
  if (!r->isBody) {
    out.push_back(r->slot);
    return;
  }
  out = bodies[r->slot]->children;
}

// Copies last step's records for all collider combinations of two sleeping objects. Combinations
// that were not touching have no record and add nothing.
void PhysicsWorldImpl::CarryOver(const btCollisionObject* o0, const btCollisionObject* o1) {
  SlotsOf(o0, scratchA);
  SlotsOf(o1, scratchB);
  for (uint32_t a : scratchA) {
    for (uint32_t b : scratchB) {
      if (const PairRec* p = FindPrev(PairKey(cols[a]->regId, cols[b]->regId))) cur.push_back(*p);
    }
  }
}

}  // namespace sv
