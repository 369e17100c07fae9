#include "engine/physics/split_broadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

namespace sv::physics {

SplitBroadphase::SplitBroadphase(bool (*starts)(const btCollisionObject&)) : starts_(starts) {
  // The second tree never looks for pairs itself.
  passive_.m_deferedcollide = true;
}

SplitBroadphase::~SplitBroadphase() = default;

void SplitBroadphase::SetPrediction(float p) {
  active_.m_prediction = p;
  passive_.m_prediction = p;
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
  bool active = starts_(*static_cast<const btCollisionObject*>(userPtr));
  btDbvtBroadphase& tree = active ? active_ : passive_;
  // Ids name pairs in the shared cache: one count for both trees, the low
  // bit telling which tree holds the proxy. Set before the first pair forms.
  int id = ((++nextId_) << 1) | (active ? 0 : 1);
  int saved = tree.m_gid;
  tree.m_gid = id - 1;
  auto* p = static_cast<btDbvtProxy*>(
      tree.createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
  tree.m_gid = saved;
  p->m_uniqueId = id;
  if (active) actives_.push_back(p);
  return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (!Passive(proxy)) {
    auto it = std::find(actives_.begin(), actives_.end(), proxy);
    if (it != actives_.end()) {
      *it = actives_.back();
      actives_.pop_back();
    }
  }
  TreeOf(proxy).destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
  TreeOf(proxy).setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
  TreeOf(proxy).getAabb(proxy, aabbMin, aabbMax);
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  active_.rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  passive_.rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
  active_.aabbTest(aabbMin, aabbMax, callback);
  passive_.aabbTest(aabbMin, aabbMax, callback);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Pairs among the first kind, and the first tree's upkeep (it also drops
  // pairs of either kind whose bounds have parted).
  active_.calculateOverlappingPairs(dispatcher);
  // Each shape of the first kind against the second tree.
  struct Meet : btDbvt::ICollide {
    btHashedOverlappingPairCache* cache;
    btDbvtProxy* self;
    void Process(const btDbvtNode* leaf) override {
      cache->addOverlappingPair(self, static_cast<btDbvtProxy*>(leaf->data));
    }
  } meet;
  meet.cache = &cache_;
  for (btDbvtProxy* p : actives_) {
    meet.self = p;
    for (btDbvt& set : passive_.m_sets) {
      if (set.m_root) set.collideTV(set.m_root, p->leaf->volume, meet);
    }
  }
  passive_.m_sets[0].optimizeIncremental(1);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btVector3 lo, hi;
  active_.getBroadphaseAabb(aabbMin, aabbMax);
  passive_.getBroadphaseAabb(lo, hi);
  aabbMin.setMin(lo);
  aabbMax.setMax(hi);
}

}  // namespace sv::physics
