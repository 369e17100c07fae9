/*
 * Keeps each layer's proxies in a dynamic AABB tree of their own, so a box query can pass over
 * layers it does not ask about. createProxy picks the tree from the collision object's layer and
 * stores that layer in the proxy's id, from which every later call on the proxy finds its tree
 * again. Trees are made on first use, so a slot may be null.
 */
#include "engine/physics/layered_broadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace sv::physics {

LayeredBroadphase::LayeredBroadphase(int (*layerOf)(const btCollisionObject&))
    : layerOf_(layerOf) {}

LayeredBroadphase::~LayeredBroadphase() = default;

btDbvtBroadphase& LayeredBroadphase::Tree(int layer) {
  auto& t = trees_[static_cast<size_t>(layer)];
  if (!t) {
    // The trees borrow the cache; passing one in keeps Bullet from allocating and freeing its own.
    t = std::make_unique<btDbvtBroadphase>(&cache_);
    // Without this, inserting or moving a proxy would search the tree for pairs at once.
    t->m_deferedcollide = true;
  }
  return *t;
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin,
                                                  const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int group, int mask,
                                                  btDispatcher* dispatcher) {
  int layer = layerOf_(*static_cast<const btCollisionObject*>(userPtr));
  // Keeps the array indices in range and the id's low bits intact.
  if (layer < 0 || layer >= kLayers) layer = 0;
  btBroadphaseProxy* p =
      Tree(layer).createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  // The low bits tell the tree; no pair is ever keyed by the id.
  p->m_uniqueId = ((++nextId_) * kLayers) | layer;
  ++counts_[static_cast<size_t>(layer)];
  return p;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Read the layer first, as the tree frees the proxy. The third proxy made, on layer 5, has id 3
  // * 32 | 5 = 101, and 101 & 31 gives 5.
  int layer = LayerOf(proxy);
  --counts_[static_cast<size_t>(layer)];
  Tree(layer).destroyProxy(proxy, dispatcher);
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* dispatcher) {
  // The layer is fixed at creation; changing it takes a new proxy.
  Tree(LayerOf(proxy)).setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                                btVector3& aabbMax) const {
  trees_[static_cast<size_t>(LayerOf(proxy))]->getAabb(proxy, aabbMin, aabbMax);
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
  for (auto& t : trees_) {
    if (t) t->rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  aabbTest(aabbMin, aabbMax, ~0u, callback);
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 uint32_t layers, btBroadphaseAabbCallback& callback) {
  for (int i = 0; i < kLayers; ++i) {
    // A count above zero also proves the tree exists.
    if ((layers >> i & 1u) && counts_[static_cast<size_t>(i)] > 0)
      trees_[static_cast<size_t>(i)]->aabbTest(aabbMin, aabbMax, callback);
  }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher*) {
  // Moved leaves are reinserted as they move; a pass a step keeps each tree balanced.
  for (auto& t : trees_) {
    // Leaves stay in set 0, since only Bullet's own pair pass, never run here, moves them to set
    // 1.
    if (t) t->m_sets[0].optimizeIncremental(1);
  }
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  bool first = true;
  for (const auto& t : trees_) {
    if (!t) continue;
    btVector3 lo, hi;
    t->getBroadphaseAabb(lo, hi);
    // The first tree overwrites whatever the caller passed in; later ones widen it.
    if (first) {
      aabbMin = lo;
      aabbMax = hi;
      first = false;
    } else {
      aabbMin.setMin(lo);
      aabbMax.setMax(hi);
    }
  }
  if (first) aabbMin = aabbMax = btVector3(0, 0, 0);
}

}  // namespace sv::physics
