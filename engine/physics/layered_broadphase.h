#pragma once
// The broadphase of the loose triggers: one tree per layer. The triggers of a
// crowded herd overlap each other and everything around them, but a body is
// only ever asked about the layers it meets, so it never walks the volumes of
// layers it ignores. Its trees never look for pairs themselves.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>
#include <cstdint>
#include <memory>

class btCollisionObject;

namespace sv::physics {

class LayeredBroadphase : public btBroadphaseInterface {
 public:
  static constexpr int kLayers = 32;
  // `layerOf` tells, from a collision object, the layer it sits on (0..31).
  explicit LayeredBroadphase(int (*layerOf)(const btCollisionObject&));
  ~LayeredBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  // Only the trees of the layers in `layers` (bit i: layer i).
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, uint32_t layers,
                btBroadphaseAabbCallback& callback);
  // Never makes pairs; keeps its trees in shape.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &cache_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &cache_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // Proxies on a layer.
  int Count(int layer) const { return layer >= 0 && layer < kLayers ? counts_[layer] : 0; }

 private:
  static int LayerOf(const btBroadphaseProxy* p) { return p->m_uniqueId & (kLayers - 1); }
  btDbvtBroadphase& Tree(int layer);

  int (*layerOf_)(const btCollisionObject&);
  // Shared by the trees, which never add a pair to it.
  btNullPairCache cache_;
  std::array<std::unique_ptr<btDbvtBroadphase>, kLayers> trees_;
  std::array<int, kLayers> counts_{};
  int nextId_ = 0;
};

}  // namespace sv::physics
