#pragma once
// The main world's broadphase, in two trees: shapes that can start a pair
// (simulated bodies, and colliders whose side takes trigger reports) and
// shapes that can only be met (the herds' bones, bodies and sensors). Two
// shapes of the second kind never make a wanted pair, so the crowd is never
// tested against itself: each step only the first kind asks the second tree
// what it touches. Both trees fill one pair cache.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <vector>

class btCollisionObject;

namespace sv::physics {

class SplitBroadphase : public btBroadphaseInterface {
 public:
  // `starts` tells, from a collision object, whether it can start a pair.
  explicit SplitBroadphase(bool (*starts)(const btCollisionObject&));
  ~SplitBroadphase() override;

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
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &cache_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &cache_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // How far moving bounds are stretched along their motion (of their size).
  void SetPrediction(float p);

 private:
  static bool Passive(const btBroadphaseProxy* p) { return p->m_uniqueId & 1; }
  btDbvtBroadphase& TreeOf(const btBroadphaseProxy* p) { return Passive(p) ? passive_ : active_; }
  const btDbvtBroadphase& TreeOf(const btBroadphaseProxy* p) const {
    return Passive(p) ? passive_ : active_;
  }

  bool (*starts_)(const btCollisionObject&);
  btHashedOverlappingPairCache cache_;
  btDbvtBroadphase active_{&cache_}, passive_{&cache_};
  std::vector<btDbvtProxy*> actives_;
  int nextId_ = 0;
};

}  // namespace sv::physics
