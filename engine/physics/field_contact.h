#pragma once
// The terrain's Bullet shape and a contact generator for boxes, capsules and
// spheres on it. Bullet's own path tests each shape against every nearby
// triangle with GJK, which costs tens of microseconds per body; here a box's
// corners and a capsule's or sphere's ends are dropped on the height field,
// and the field's own vertices that poke into the shape are caught too.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace sv::physics {

// What the pair being processed asks of the field, set by whoever runs the
// pair (the dispatcher that owns it) and read by the field's code.
struct FieldPairState {
  // A trigger pair has found its overlap: the rest of the ground's triangles
  // cannot change the answer.
  bool overlapFound = false;
  // The pair must see every point through its result (a trigger keeps none;
  // a compound body sorts them by part).
  bool pointsThroughResult = false;
};

class FieldShape : public btHeightfieldTerrainShape {
 public:
  // `heights` stay owned by the caller, (width + 1) x (depth + 1), cells of
  // `cellSize`. `pair`, when given, stops a triangle walk once a trigger
  // pair has its overlap.
  FieldShape(int width, int depth, float cellSize, const float* heights, float minH, float maxH,
             const FieldPairState* pair = nullptr);

  // Only the cells under the query box, and only the half-cells it can touch;
  // the stock walk adds a ring of cells on every side.
  void processAllTriangles(btTriangleCallback* cb, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;

  // Surface under a point of the shape's own space: false off the field, or
  // when a point at height `y` is more than `gap` above it.
  bool Surface(float lx, float lz, float& height, btVector3& normal, float y = -1e30f,
               float gap = 1e30f) const;
  int width() const { return w_; }
  int depth() const { return d_; }
  float cellSize() const { return cs_; }
  // Vertex (x, z) in the shape's own space.
  btVector3 Vertex(int x, int z) const;
  // A coordinate of the shape's own space in cells from the field's corner.
  float GridX(float lx) const { return lx / cs_ + static_cast<float>(w_) * 0.5f; }
  float GridZ(float lz) const { return lz / cs_ + static_cast<float>(d_) * 0.5f; }

 private:
  int w_, d_;
  float cs_;
  const float* h_;
  float mid_;
  const FieldPairState* pair_;
};

class FieldContactAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  FieldContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped,
                        const FieldPairState& pair);
  ~FieldContactAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.f;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_) out.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    const FieldPairState* pair = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  struct Combined;
  // Keeps one point of the pair (the arguments as btManifoldResult takes
  // them). A point found again for the same `feature` (a corner, an end, a
  // vertex of the field) replaces its earlier self without a search.
  void Keep(int feature, const btVector3& normalOnB, const btVector3& pointOnB, float depth,
            const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
            Combined& combined);

  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
  const FieldPairState& pair_;
};

// A dispatcher that runs boxes, capsules and spheres on a FieldShape through
// FieldContactAlgorithm, and owns the state of the pair it runs.
class FieldDispatcher : public btCollisionDispatcher {
 public:
  explicit FieldDispatcher(btCollisionConfiguration* config);
  FieldDispatcher(const FieldDispatcher&) = delete;
  FieldDispatcher& operator=(const FieldDispatcher&) = delete;

  FieldPairState pair;

 private:
  FieldContactAlgorithm::CreateFunc fieldSecond_, fieldFirst_;
};

}  // namespace sv::physics
