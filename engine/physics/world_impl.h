#pragma once
// The state behind PhysicsWorld, shared by the files that each do one of its
// jobs: world_shapes (Bullet shapes of colliders), world_bodies (colliders
// and bodies into Bullet), world_sync (poses and pushes each step),
// world_joints, world_contacts (pairs found in a step), world_reports (the
// reports they make), loose_triggers (triggers without a body) and
// world_queries. Only those files include it.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/field_contact.h"
#include "engine/physics/layered_broadphase.h"
#include "engine/physics/overlap.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/split_broadphase.h"

namespace sv {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToSv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToSv(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// Index of the top-level compound child a wrapper descends from.
int TopChild(const btCollisionObjectWrapper* w);
// The volume of a shape that is one sphere, capsule or box.
bool VolumeOf(const btCollisionShape* s, const btTransform& t, overlap::Volume& v);
bool VolumeOf(const btCollisionObject& o, overlap::Volume& v);
// The parents of `t`, nearest first: a changed chain means a reparenting.
void ReadChain(std::vector<const Transform*>& chain, const Transform& t);

// What a Bullet object stands for (its user pointer).
struct ObjRec {
  bool isBody = false;
  uint32_t slot = 0;
  int rb = -1;  // body slot it moves with
  bool trigger = false, dynamic = false, multi = false;
  // Some component on its side takes trigger reports: a trigger pair with no
  // listener on either side is never looked for.
  bool listens = false;
  uint32_t layerBits = 0, collideMask = 0;
};

struct ShapeData {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> inner;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<float> heights;
  std::vector<btVector3> verts;
  std::vector<int> idx;
  Vec3 offset{0.f};  // terrain: from the corner to the shape's centre
  float volume = 0.f;
};

enum class Role { None, Static, Trigger, Child };

struct ColEntry {
  Collider* c = nullptr;
  uint32_t regId = 0;
  Role role = Role::None;
  int body = -1;  // Child: owner; Trigger: the body it moves with
  int attached = -1;
  std::shared_ptr<ShapeData> shape;
  std::unique_ptr<btCollisionObject> obj;
  ObjRec rec;
  bool dirty = true;
  bool loose = false;  // kept in the world of loose triggers
  ShapeKey key;
  int layer = 0;
  bool trigger = false;
  Vec3 scale{1.f};
  Vec3 pos{0.f};
  Quat rot{1, 0, 0, 0};
  Mat4 matrix{1.f};  // the object's world matrix when last looked at
  bool matrixKnown = false;
  std::vector<const Transform*> chain;
  unsigned calls = 0;                // trigger reports its side takes (TypeInfo::kTrigger... bits)
  btDbvtNode* groundLeaf = nullptr;  // a static shape's place in its layer's ground tree
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  uint32_t regId = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<uint32_t> children;
  std::vector<std::shared_ptr<ShapeData>> childShapes;
  btTransform com = btTransform::getIdentity();  // body frame in the object frame
  btTransform comInv = btTransform::getIdentity();
  btVector3 unitInertia{1, 1, 1};  // inertia for a mass of 1
  ObjRec rec;
  bool inWorld = false, dirty = true;
  bool kinematic = false;
  float mass = 1.f;
  Vec3 objPos{0.f};
  Quat objRot{1, 0, 0, 0};
  int depth = 0;
  std::vector<const Transform*> chain;
};

struct JointEntry {
  ConeTwistJoint* j = nullptr;
  std::unique_ptr<btConeTwistConstraint> c;
  int bodyA = -1, bodyB = -1;
  bool framesSet = false;
  btTransform frameA = btTransform::getIdentity();  // in the object frames
  btTransform frameB = btTransform::getIdentity();
  bool dirty = true;
};

// One trigger or collision pair, keyed by the two registration ids.
struct PairRec {
  uint32_t lo = 0, hi = 0;
  uint32_t slotLo = 0, slotHi = 0;
  bool trigger = false;
  Vec3 point{0.f};
  Vec3 normal{0.f};  // out of `hi`, towards `lo`
  float separation = 0.f;
  Vec3 relVel{0.f};  // velocity of `hi` minus `lo` at the point
  uint64_t key() const { return (static_cast<uint64_t>(lo) << 32) | hi; }
};

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
struct Event {
  EventKind kind;
  PairRec rec;
};

// One pair key from two registration ids, the lower first.
inline uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
}

struct PhysicsWorldImpl;

// Runs each pair the main broadphase finds through PhysicsWorldImpl, which
// records what it finds (world_contacts).
class PairDispatcher : public physics::FieldDispatcher {
 public:
  PairDispatcher(btCollisionConfiguration* config, PhysicsWorldImpl* impl);

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
  PhysicsWorldImpl* impl_;
};

struct PhysicsWorldImpl {
  PhysicsWorldImpl(PhysicsWorld* self, Scene* scene, const PhysicsSettings& s);
  ~PhysicsWorldImpl();

  // Collider slots an overlap query found; kept so queries reuse the room.
  std::vector<uint32_t> overlapSlots;

  // --- bookkeeping ---
  template <class E>
  static uint32_t Alloc(std::vector<std::unique_ptr<E>>& v, std::vector<uint32_t>& free) {
    if (!free.empty()) {
      uint32_t s = free.back();
      free.pop_back();
      *v[s] = E();
      return s;
    }
    v.push_back(std::make_unique<E>());
    return static_cast<uint32_t>(v.size() - 1);
  }
  ObjRec* Rec(const btCollisionObject* o) const {
    return o ? static_cast<ObjRec*>(o->getUserPointer()) : nullptr;
  }
  Collider* LiveCollider(uint32_t slot, uint32_t regId) const {
    if (slot >= cols.size() || cols[slot]->regId != regId || regId == 0) return nullptr;
    return cols[slot]->c;
  }
  int ColliderSlot(const ObjRec& r, int child) const;
  const btCollisionObject* OwnerObject(uint32_t slot) const;
  btRigidBody* BodyOf(uint32_t colSlot) const;
  Vec3 VelocityAt(uint32_t colSlot, const Vec3& p) const;
  int ResolveBody(const Collider& c) const;

  // --- structure ---
  void FlushStructure();
  void BuildOwnObject(ColEntry& e);
  void DestroyOwnObject(ColEntry& e);
  void RebuildBody(uint32_t slot);
  void DestroyBody(BodyEntry& b);
  void ApplyBodyProps(BodyEntry& b);
  void RemoveJointsOf(int bodySlot);
  void EnsureJoints();
  void MarkBodyDirty(int slot) {
    if (slot >= 0 && static_cast<size_t>(slot) < bodies.size() && bodies[slot]->rb) {
      bodies[slot]->dirty = true;
      structureDirty = true;
    }
  }
  void WakeInAabb(const btVector3& lo, const btVector3& hi);
  void ShapeFrame(const ColEntry& e, Vec3& p, Quat& q) const;
  std::shared_ptr<ShapeData> MakeShape(const Collider& c) const;

  // --- step ---
  void CheckColliders();
  void CheckBodies(float dt);
  void ApplyVelocities(float dt);
  void WriteBack();
  void Diff();
  void Dispatch();
  void AddTriggerHits(const btCollisionObject* o0, const btCollisionObject* o1);
  void LoosePairs();
  void LoosePair(const btCollisionObject& body, const btCollisionObject& looseTrigger);
  btCollisionWorld& WorldOf(const ColEntry& e) {
    return e.loose ? *looseWorld : static_cast<btCollisionWorld&>(*world);
  }
  void AddContacts(btCollisionAlgorithm* algo, const ObjRec& r0, const ObjRec& r1);
  void CarryOver(const btCollisionObject* o0, const btCollisionObject* o1);
  void SlotsOf(const btCollisionObject* o, std::vector<uint32_t>& out) const;
  const PairRec* FindPrev(uint64_t key) const;
  // Records the trigger pair of two volumes when they meet.
  void PushOverlap(int sa, int sb, const overlap::Volume& a, const overlap::Volume& b);
  void PushRec(uint32_t sa, uint32_t sb, float depth, const btVector3& pointOnB,
               const btVector3& normalOnB, bool trigger);
  // One side of a pair hears of it: the components of `self`'s object and of
  // the object of the body it moves with. Triggers and collisions alike.
  void Deliver(EventKind k, const PairRec& r, Collider& self, Collider& other, int selfBody,
               int otherBody, bool selfIsLo);
  // The trigger reports the components of a collider's side take.
  unsigned CallsOf(const ColEntry& e) const;
  // Components came or went somewhere: a side that starts or stops listening
  // is rebuilt, so its pairs are looked for again.
  void CheckListeners();

  static bool PairWanted(const ObjRec& a, const ObjRec& b) {
    if (!(a.layerBits & b.collideMask) || !(b.layerBits & a.collideMask)) return false;
    if (a.rb >= 0 && a.rb == b.rb) return false;
    if (a.trigger || b.trigger) return (a.rb >= 0 || b.rb >= 0) && (a.listens || b.listens);
    return a.dynamic || b.dynamic;
  }
  uint32_t CollideMaskOf(int layer) const {
    return layer >= 0 && layer < kLayerCount ? settings.collides[static_cast<size_t>(layer)] : 0u;
  }

  PhysicsWorld* self;
  Scene* scene;
  PhysicsSettings settings;

  struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<ObjRec*>(
          static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<ObjRec*>(
          static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      if (!a || !b) return false;
      return PairWanted(*a, *b);
    }
  } filter;

  // Pools of a thousand contact lists and pair algorithms: several times what
  // a crowded world keeps at once, a quarter of Bullet's default 4096 (2.5 MB
  // less resident); past them Bullet takes the heap.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }
  btDefaultCollisionConfiguration config{PoolSizes()};
  PairDispatcher dispatcher{&config, this};
  // What can start a pair: a simulated body, or a side that takes trigger reports.
  static bool StartsPairs(const btCollisionObject& o) {
    const auto* r = static_cast<const ObjRec*>(o.getUserPointer());
    return !r || r->listens || r->dynamic;
  }
  physics::SplitBroadphase broadphase{&StartsPairs};
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  // Triggers with no body and a simple shape (alarm and zone volumes) live in
  // a world of their own: moving them every frame then costs the main tree
  // nothing and rays that skip triggers never walk them. Each step they are
  // tested against the few bodies whose layers they meet.
  // Their tree is split by layer, so a body asks only the layers it meets.
  btCollisionDispatcher looseDispatcher{&config};
  static int LayerOfLoose(const btCollisionObject& o) {
    const auto* r = static_cast<const ObjRec*>(o.getUserPointer());
    return r && r->layerBits ? __builtin_ctz(r->layerBits) : 0;
  }
  physics::LayeredBroadphase looseBroadphase{&LayerOfLoose};
  std::unique_ptr<btCollisionWorld> looseWorld;
  size_t looseCount = 0;
  // Kept from one change of the structure to the next.
  uint32_t looseLayers = 0;          // layers of the loose triggers
  std::vector<uint32_t> looseSlots;  // the loose triggers
  struct Mover {
    const btCollisionObject* obj;
    uint32_t layers;  // loose layers it may meet
  };
  std::vector<Mover> movers;  // what may meet them
  // Per loose layer, how many movers may meet it; the side with fewer asks
  // the other's tree.
  std::array<int, kLayerCount> moversOfLayer{};
  uint32_t LooseLayersMet(const ObjRec& r) const;
  void RefreshLooseLists();

  std::vector<std::unique_ptr<ColEntry>> cols;
  std::vector<uint32_t> freeCols;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<std::unique_ptr<JointEntry>> joints;
  std::vector<uint32_t> freeJoints;
  std::unordered_map<const Object*, uint32_t> bodyOfObject;
  uint32_t nextRegId = 0;
  bool structureDirty = false, resolveAll = false, jointsDirty = false, orderDirty = true;
  std::vector<uint32_t> writeOrder;  // dynamic bodies, parents first

  // What creatures stand on, for ground rays: the height fields, read from
  // their cells, and per layer a tree of the other static shapes, so a ray
  // never walks through the crowd. Bodies on a ray's layers send it through
  // the whole world instead.
  std::array<btDbvt, kLayerCount> groundTrees;
  std::vector<uint32_t> fieldSlots;
  uint32_t bodyLayers = 0;
  std::vector<uint32_t> simulated;  // bodies in the world that are not kinematic
  void AddGroundLeaf(ColEntry& e);
  void MoveGroundLeaf(ColEntry& e);
  void RemoveGroundLeaf(ColEntry& e);
  void RefreshGroundLists();

  std::vector<PairRec> prev, cur;
  std::vector<Event> events, dispatching;
  std::vector<Collision> reports;  // by depth of nesting
  int dispatchDepth = 0;
  uint64_t componentRevision = 0;
  size_t overlaps = 0, contacts = 0;

  // Filled while a pair is processed.
  struct Hit {
    int sa, sb;
    float depth;
    btVector3 pointOnB, normalOnB;
  };
  std::vector<Hit> hits;
  btManifoldArray manifolds;
  // Its nodes come from a pool of their own: a contact list that begins
  // reuses the room of one that ended.
  std::pmr::unsynchronized_pool_resource manifoldNodes;
  std::pmr::unordered_map<const btPersistentManifold*, std::pair<uint32_t, uint32_t>> manifoldPairs{
      &manifoldNodes};
  std::vector<uint32_t> scratchA, scratchB;
};

}  // namespace sv
