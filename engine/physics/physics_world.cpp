#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/field_contact.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/overlap.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace sv {
namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToSv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat ToSv(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// A collision begins when the shapes come this close; it lasts while Bullet
// keeps contact points (within its breaking distance), so resting contacts
// do not flicker.
constexpr float kContactOffset = 0.01f;
// Relative poses of child shapes closer than this count as unchanged.
constexpr float kPoseTolerance = 1e-5f;

// A root object's world position is its local one: no matrix needed.
Vec3 WorldPosition(const Transform& t) { return t.parent() ? t.position() : t.localPosition(); }

bool NearlySame(const Vec3& a, const Vec3& b) {
  return SqrMagnitude(a - b) < kPoseTolerance * kPoseTolerance;
}
bool NearlySame(const Quat& a, const Quat& b) { return std::fabs(glm::dot(a, b)) > 1.f - 1e-9f; }

bool ChainChanged(const std::vector<const Transform*>& chain, const Transform& t) {
  size_t i = 0;
  for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
    if (i >= chain.size() || chain[i] != p) return true;
  }
  return i != chain.size();
}

void ReadChain(std::vector<const Transform*>& chain, const Transform& t) {
  chain.clear();
  for (const Transform* p = t.parent(); p; p = p->parent()) chain.push_back(p);
}

// Index of the top-level compound child a wrapper descends from.
int TopChild(const btCollisionObjectWrapper* w) {
  while (w && w->m_parent) {
    if (!w->m_parent->m_parent) return w->m_index;
    w = w->m_parent;
  }
  return -1;
}

// The volume of a shape that is one sphere, capsule or box.
bool VolumeOf(const btCollisionShape* s, const btTransform& t, overlap::Volume& v) {
  Vec3 c = ToSv(t.getOrigin());
  switch (s->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      v = overlap::Volume::Sphere(c, static_cast<const btSphereShape*>(s)->getRadius());
      return true;
    case BOX_SHAPE_PROXYTYPE: {
      const btMatrix3x3& m = t.getBasis();
      const Vec3 axes[3] = {ToSv(m.getColumn(0)), ToSv(m.getColumn(1)), ToSv(m.getColumn(2))};
      v = overlap::Volume::Box(c, axes,
                               ToSv(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin()));
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* cap = static_cast<const btCapsuleShape*>(s);
      Vec3 half = ToSv(t.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight());
      v = overlap::Volume::Capsule(c, half, cap->getRadius());
      return true;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      // One part away from the centre of mass.
      const auto* comp = static_cast<const btCompoundShape*>(s);
      if (comp->getNumChildShapes() != 1) return false;
      return VolumeOf(comp->getChildShape(0), t * comp->getChildTransform(0), v);
    }
    default:
      return false;
  }
}

bool VolumeOf(const btCollisionObject& o, overlap::Volume& v) {
  return VolumeOf(o.getCollisionShape(), o.getWorldTransform(), v);
}

}  // namespace

// What a Bullet object stands for (its user pointer).
struct ObjRec {
  bool isBody = false;
  uint32_t slot = 0;
  int rb = -1;  // body slot it moves with
  bool trigger = false, dynamic = false, multi = false;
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

class Dispatcher;

struct PhysicsWorldImpl {
  PhysicsWorldImpl(PhysicsWorld* self, Scene* scene, const PhysicsSettings& s);
  ~PhysicsWorldImpl();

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
  void DeliverTrigger(EventKind k, Collider& self, Collider& other, int selfBody);
  void DeliverCollision(EventKind k, Collider& self, Collider& other, int selfBody, int otherBody,
                        const PairRec& r, bool selfIsLo);

  static bool PairWanted(const ObjRec& a, const ObjRec& b) {
    if (!(a.layerBits & b.collideMask) || !(b.layerBits & a.collideMask)) return false;
    if (a.rb >= 0 && a.rb == b.rb) return false;
    if (a.trigger || b.trigger) return a.rb >= 0 || b.rb >= 0;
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

  btDefaultCollisionConfiguration config;
  physics::FieldContactAlgorithm::CreateFunc fieldContact, fieldContactSwapped;
  std::unique_ptr<Dispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  physics::ContactSolver solver;
  std::unique_ptr<physics::DynamicsWorld> world;
  // Triggers with no body and a simple shape (alarm and zone volumes) live in
  // a world of their own: moving them every frame then costs the main tree
  // nothing and rays that skip triggers never walk them. Each step they are
  // tested against the few bodies whose layers they meet.
  btCollisionDispatcher looseDispatcher{&config};
  btDbvtBroadphase looseBroadphase;
  std::unique_ptr<btCollisionWorld> looseWorld;
  size_t looseCount = 0;
  uint32_t looseLayers = 0;  // layers of the loose triggers, refreshed each step
  std::vector<const btCollisionObject*> movers;  // what may meet them this step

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

  std::vector<PairRec> prev, cur;
  std::vector<Event> events;
  size_t overlaps = 0, contacts = 0;

  // Filled while a pair is processed.
  struct Hit {
    int sa, sb;
    float depth;
    btVector3 pointOnB, normalOnB;
  };
  std::vector<Hit> hits;
  btManifoldArray manifolds;
  std::unordered_map<const btPersistentManifold*, std::pair<uint32_t, uint32_t>> manifoldPairs;
  std::vector<uint32_t> scratchA, scratchB;
};

// Records, for each pair of colliders, the points Bullet finds in this step.
class PairResult : public btManifoldResult {
 public:
  PairResult(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
             PhysicsWorldImpl& impl, bool trigger, bool multi)
      : btManifoldResult(w0, w1), impl_(impl), trigger_(trigger), multi_(multi) {}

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
    int sa = impl_.ColliderSlot(*ra, ra->multi ? TopChild(wa) : -1);
    int sb = impl_.ColliderSlot(*rb, rb->multi ? TopChild(wb) : -1);
    if (sa < 0 || sb < 0) return;
    if (multi_ && !impl_.settings.LayersCollide(impl_.cols[sa]->layer, impl_.cols[sb]->layer)) {
      return;  // these two parts of the bodies ignore each other
    }
    if (trigger_) {
      bool merged = false;
      for (auto& h : impl_.hits) {
        if (h.sa == sa && h.sb == sb) {
          if (depth < h.depth) h = {sa, sb, depth, pointOnB, normalOnB};
          merged = true;
          break;
        }
      }
      if (!merged) impl_.hits.push_back({sa, sb, depth, pointOnB, normalOnB});
      if (!multi_ && depth <= 0.f) physics::g_overlapFound = true;
      return;  // a trigger keeps no contact points
    } else if (multi_ && m_manifoldPtr) {
      impl_.manifoldPairs[m_manifoldPtr] = {static_cast<uint32_t>(sa), static_cast<uint32_t>(sb)};
    }
    btManifoldResult::addContactPoint(normalOnB, pointOnB, depth);
  }

 private:
  PhysicsWorldImpl& impl_;
  bool trigger_, multi_;
};

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* c, PhysicsWorldImpl* impl)
      : btCollisionDispatcher(c), impl_(impl) {
    setNearCallback(&Dispatcher::Near);
  }

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    PhysicsWorldImpl& w = *static_cast<Dispatcher&>(d).impl_;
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
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1,
                                -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1,
                                -1);
    if (!pair.m_algorithm) {
      pair.m_algorithm = d.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    if (!pair.m_algorithm) return;
    w.hits.clear();
    PairResult result(&w0, &w1, w, trigger, multi);
    physics::g_overlapFound = false;
    physics::g_pointsThroughResult = trigger || multi;
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
    physics::g_overlapFound = false;
    physics::g_pointsThroughResult = false;
    if (trigger) {
      w.AddTriggerHits(o0, o1);
    } else {
      w.AddContacts(pair.m_algorithm, *r0, *r1);
    }
  }

  PhysicsWorldImpl* impl_;
};

// --- construction -------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld* s, Scene* sc, const PhysicsSettings& st)
    : self(s), scene(sc), settings(st) {
  dispatcher = std::make_unique<Dispatcher>(&config, this);
  fieldContactSwapped.m_swapped = true;
  for (int shape : {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
    dispatcher->registerCollisionCreateFunc(shape, TERRAIN_SHAPE_PROXYTYPE, &fieldContact);
    dispatcher->registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, shape, &fieldContactSwapped);
  }
  world = std::make_unique<physics::DynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
  world->setGravity(ToBt(settings.gravity));
  world->getSolverInfo().m_numIterations = settings.solverIterations;
  // Moving bodies get bounds stretched a quarter of their size along their
  // motion, so the tree is redone every few steps rather than every step.
  broadphase.m_prediction = 0.5f;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Only moving objects need their bounds refreshed; the rest are refreshed when moved.
  world->setForceUpdateAllAabbs(false);
  // No swept bounds: bodies are stepped discretely.
  world->getDispatchInfo().m_useContinuous = false;
  looseWorld = std::make_unique<btCollisionWorld>(&looseDispatcher, &looseBroadphase, &config);
  looseWorld->setForceUpdateAllAabbs(false);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& j : joints) {
    if (j->c) world->removeConstraint(j->c.get());
    if (j->j) j->j->world_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->body && b->inWorld) world->removeRigidBody(b->body.get());
    if (b->rb) b->rb->world_ = nullptr;
  }
  for (auto& e : cols) {
    if (e->obj) WorldOf(*e).removeCollisionObject(e->obj.get());
    if (e->c) e->c->world_ = nullptr;
  }
}

// --- lookups ------------------------------------------------------------------

int PhysicsWorldImpl::ColliderSlot(const ObjRec& r, int child) const {
  if (!r.isBody) return static_cast<int>(r.slot);
  const BodyEntry& b = *bodies[r.slot];
  if (b.children.empty()) return -1;
  if (!r.multi) return static_cast<int>(b.children[0]);
  if (child < 0 || static_cast<size_t>(child) >= b.children.size()) return -1;
  return static_cast<int>(b.children[static_cast<size_t>(child)]);
}

const btCollisionObject* PhysicsWorldImpl::OwnerObject(uint32_t slot) const {
  const ColEntry& e = *cols[slot];
  if (e.role == Role::Child && e.body >= 0) return bodies[static_cast<size_t>(e.body)]->body.get();
  return e.obj.get();
}

btRigidBody* PhysicsWorldImpl::BodyOf(uint32_t colSlot) const {
  const ColEntry& e = *cols[colSlot];
  int b = e.role == Role::Child ? e.body : e.attached;
  if (b < 0 || static_cast<size_t>(b) >= bodies.size()) return nullptr;
  return bodies[static_cast<size_t>(b)]->body.get();
}

Vec3 PhysicsWorldImpl::VelocityAt(uint32_t colSlot, const Vec3& p) const {
  btRigidBody* b = BodyOf(colSlot);
  if (!b) return Vec3(0.f);
  return ToSv(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

int PhysicsWorldImpl::ResolveBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto it = bodyOfObject.find(&t->gameObject());
    if (it != bodyOfObject.end()) return static_cast<int>(it->second);
  }
  return -1;
}

// --- shapes -------------------------------------------------------------------

std::shared_ptr<ShapeData> PhysicsWorldImpl::MakeShape(const Collider& c) const {
  auto sd = std::make_shared<ShapeData>();
  Vec3 s = c.WorldScale();
  switch (c.shapeKind()) {
    case ColliderShape::Box: {
      Vec3 h = glm::max(static_cast<const BoxCollider&>(c).WorldHalfExtents(), Vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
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
      float h = 2.f * cap.WorldHalfSegment();
      if (cap.axis() == 0) {
        sd->shape = std::make_unique<btCapsuleShapeX>(r, h);
      } else if (cap.axis() == 2) {
        sd->shape = std::make_unique<btCapsuleShapeZ>(r, h);
      } else {
        sd->shape = std::make_unique<btCapsuleShape>(r, h);
      }
      sd->volume = kPi * r * r * h + 4.f / 3.f * kPi * r * r * r;
      break;
    }
    case ColliderShape::Terrain: {
      const auto& t = static_cast<const TerrainCollider&>(c);
      if (!t.valid()) return nullptr;
      size_t n = static_cast<size_t>(t.width + 1) * static_cast<size_t>(t.depth + 1);
      sd->heights = t.heights.empty() ? std::vector<float>(n, 0.f) : t.heights;
      auto [lo, hi] = std::minmax_element(sd->heights.begin(), sd->heights.end());
      float mn = *lo, mx = std::max(*hi, *lo + 1e-3f);
      auto hf = std::make_unique<physics::FieldShape>(t.width, t.depth, t.cellSize,
                                                      sd->heights.data(), mn, mx);
      hf->buildAccelerator();
      sd->offset = Vec3(static_cast<float>(t.width) * t.cellSize * 0.5f, (mn + mx) * 0.5f,
                        static_cast<float>(t.depth) * t.cellSize * 0.5f);
      sd->shape = std::move(hf);
      break;
    }
    case ColliderShape::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(c);
      if (m.indices().empty()) return nullptr;
      for (const Vec3& v : m.vertices()) sd->verts.push_back(ToBt(v + m.center));
      for (uint32_t i : m.indices()) sd->idx.push_back(static_cast<int>(i));
      sd->meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(sd->idx.size() / 3), sd->idx.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(sd->verts.size()), reinterpret_cast<btScalar*>(sd->verts.data()),
          static_cast<int>(sizeof(btVector3)));
      auto bvh = std::make_unique<btBvhTriangleMeshShape>(sd->meshArray.get(), true);
      if (s != Vec3(1.f)) {
        sd->shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), ToBt(s));
        sd->inner = std::move(bvh);
      } else {
        sd->shape = std::move(bvh);
      }
      break;
    }
  }
  return sd;
}

void PhysicsWorldImpl::ShapeFrame(const ColEntry& e, Vec3& p, Quat& q) const {
  const Collider& c = *e.c;
  switch (c.shapeKind()) {
    case ColliderShape::Terrain:
      p = static_cast<const TerrainCollider&>(c).origin() + (e.shape ? e.shape->offset : Vec3(0.f));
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

// --- structure ----------------------------------------------------------------

void PhysicsWorldImpl::WakeInAabb(const btVector3& lo, const btVector3& hi) {
  struct Cb : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
      if (auto* b = btRigidBody::upcast(o); b && !b->isStaticOrKinematicObject()) b->activate(true);
      return true;
    }
  } cb;
  broadphase.aabbTest(lo, hi, cb);
}

void PhysicsWorldImpl::DestroyOwnObject(ColEntry& e) {
  if (!e.obj) return;
  btVector3 lo, hi;
  e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo, hi);
  WorldOf(e).removeCollisionObject(e.obj.get());
  if (e.loose) --looseCount;
  e.obj.reset();
  // Whatever rested on a static shape must notice it is gone.
  if (e.role == Role::Static) WakeInAabb(lo, hi);
}

void PhysicsWorldImpl::BuildOwnObject(ColEntry& e) {
  e.shape = MakeShape(*e.c);
  if (!e.shape) return;
  ShapeFrame(e, e.pos, e.rot);
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(e.shape->shape.get());
  obj->setWorldTransform(Pose(e.pos, e.rot));
  obj->setInterpolationWorldTransform(obj->getWorldTransform());
  e.rec = ObjRec{};
  e.rec.slot = e.c->slot_;
  e.rec.trigger = e.role == Role::Trigger;
  e.rec.rb = e.role == Role::Trigger ? e.attached : -1;
  e.rec.layerBits = e.layer >= 0 && e.layer < kLayerCount ? 1u << e.layer : 0u;
  e.rec.collideMask = CollideMaskOf(e.layer);
  obj->setUserPointer(&e.rec);
  if (e.role == Role::Trigger) {
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    obj->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    obj->forceActivationState(ISLAND_SLEEPING);
  }
  ColliderShape kind = e.c->shapeKind();
  e.loose = e.role == Role::Trigger && e.attached < 0 &&
            (kind == ColliderShape::Box || kind == ColliderShape::Sphere ||
             kind == ColliderShape::Capsule);
  if (e.loose) ++looseCount;
  WorldOf(e).addCollisionObject(obj.get(), 1, -1);
  e.obj = std::move(obj);
  if (e.role == Role::Static) {
    btVector3 lo, hi;
    e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo, hi);
    WakeInAabb(lo, hi);
  }
}

void PhysicsWorldImpl::RemoveJointsOf(int bodySlot) {
  for (auto& j : joints) {
    if (!j->j || !j->c) continue;
    if (j->bodyA == bodySlot || j->bodyB == bodySlot) {
      world->removeConstraint(j->c.get());
      j->c.reset();
      j->dirty = true;
      jointsDirty = true;
    }
  }
}

void PhysicsWorldImpl::DestroyBody(BodyEntry& b) {
  if (b.body && b.inWorld) world->removeRigidBody(b.body.get());
  b.inWorld = false;
  b.body.reset();
  b.compound.reset();
  b.childShapes.clear();
  b.children.clear();
}

void PhysicsWorldImpl::ApplyBodyProps(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0.f, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    float m = std::max(rb.mass, 1e-4f);
    body.setCollisionFlags(flags);
    body.setMassProps(m, b.unitInertia * m);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0.f);
  }
  // No gyroscopic term: a tumbling body keeps its spin as players expect, and
  // the step is cheaper without it.
  body.setFlags((body.getFlags() | BT_DISABLE_WORLD_GRAVITY) &
                ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  body.setGravity(!b.kinematic && rb.useGravity ? ToBt(settings.gravity) : btVector3(0, 0, 0));
  body.setAngularFactor(btVector3(rb.freezeRotationX ? 0.f : 1.f, rb.freezeRotationY ? 0.f : 1.f,
                                  rb.freezeRotationZ ? 0.f : 1.f));
  body.setLinearFactor(btVector3(rb.freezePositionX ? 0.f : 1.f, rb.freezePositionY ? 0.f : 1.f,
                                 rb.freezePositionZ ? 0.f : 1.f));
  body.updateInertiaTensor();
  b.rec.dynamic = !b.kinematic;
}

void PhysicsWorldImpl::RebuildBody(uint32_t slot) {
  BodyEntry& b = *bodies[slot];
  Rigidbody& rb = *b.rb;
  RemoveJointsOf(static_cast<int>(slot));
  btVector3 lin(0, 0, 0), ang(0, 0, 0);
  bool had = static_cast<bool>(b.body);
  bool wasKinematic = b.kinematic;
  if (b.body) {
    lin = b.body->getLinearVelocity();
    ang = b.body->getAngularVelocity();
    if (b.inWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  // Children in the order they joined, so child indices are repeatable.
  std::sort(b.children.begin(), b.children.end(),
            [&](uint32_t x, uint32_t y) { return cols[x]->regId < cols[y]->regId; });
  b.childShapes.clear();
  Vec3 objPos = rb.transform().position();
  Quat objRot = rb.transform().rotation();
  Quat invRot = Inverse(objRot);
  struct Part {
    btTransform rel;
    btCollisionShape* shape;
    float volume;
  };
  std::vector<Part> parts;
  uint32_t layerBits = 0, mask = 0;
  for (uint32_t cs : b.children) {
    ColEntry& e = *cols[cs];
    e.shape = MakeShape(*e.c);
    if (!e.shape) continue;
    Vec3 p;
    Quat q;
    ShapeFrame(e, p, q);
    e.pos = invRot * (p - objPos);
    e.rot = invRot * q;
    // A mesh cannot move with a simulated body.
    float vol =
        e.c->shapeKind() == ColliderShape::Mesh || e.c->shapeKind() == ColliderShape::Terrain
            ? 0.f
            : e.shape->volume;
    parts.push_back({Pose(e.pos, e.rot), e.shape->shape.get(), vol});
    b.childShapes.push_back(e.shape);
    layerBits |= e.layer >= 0 && e.layer < kLayerCount ? 1u << e.layer : 0u;
    mask |= CollideMaskOf(e.layer);
  }
  // Drop children that produced no shape, keeping indices aligned.
  {
    std::vector<uint32_t> kept;
    for (uint32_t cs : b.children) {
      if (cols[cs]->shape) kept.push_back(cs);
    }
    b.children = std::move(kept);
  }
  // Centre of mass: volume-weighted centre of the parts.
  float total = 0.f;
  btVector3 com(0, 0, 0);
  for (auto& p : parts) {
    total += p.volume;
    com += p.rel.getOrigin() * p.volume;
  }
  if (total > 0.f) com /= total;
  b.com = btTransform(btQuaternion::getIdentity(), com);
  b.comInv = b.com.inverse();
  rb.comLocal_ = ToSv(com);
  // Inertia per unit mass, each part's own plus its offset from the centre.
  btVector3 inertia(0, 0, 0);
  for (auto& p : parts) {
    if (total <= 0.f || p.volume <= 0.f) continue;
    float m = p.volume / total;
    btVector3 li;
    p.shape->calculateLocalInertia(m, li);
    btMatrix3x3 r = p.rel.getBasis();
    btVector3 d = p.rel.getOrigin() - com;
    for (int k = 0; k < 3; ++k) {
      float v = 0.f;
      for (int j = 0; j < 3; ++j) v += r[k][j] * r[k][j] * li[j];
      inertia[k] += v + m * (d.length2() - d[k] * d[k]);
    }
  }
  if (total <= 0.f || inertia.length2() < 1e-12f) inertia = btVector3(0.1f, 0.1f, 0.1f);
  b.unitInertia = inertia;
  // One shape at the centre of mass needs no compound.
  btCollisionShape* shape = nullptr;
  b.compound.reset();
  bool single = parts.size() == 1 && (parts[0].rel.getOrigin() - com).length2() < 1e-12f &&
                parts[0].rel.getRotation().getAngle() < 1e-6f;
  if (single) {
    shape = parts[0].shape;
  } else if (!parts.empty()) {
    b.compound = std::make_unique<btCompoundShape>(parts.size() > 4);
    for (auto& p : parts) b.compound->addChildShape(b.comInv * p.rel, p.shape);
    shape = b.compound.get();
  } else {
    shape = &b.empty;
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape, b.unitInertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setSleepingThresholds(0.15f, 0.2f);
  } else {
    b.body->setCollisionShape(shape);
  }
  b.rec = ObjRec{};
  b.rec.isBody = true;
  b.rec.slot = slot;
  b.rec.rb = static_cast<int>(slot);
  b.rec.multi = parts.size() > 1;
  if (b.children.empty()) {
    int layer = rb.gameObject().layer;
    layerBits = layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
    mask = CollideMaskOf(layer);
  }
  b.rec.layerBits = layerBits;
  b.rec.collideMask = mask;
  b.body->setUserPointer(&b.rec);
  ApplyBodyProps(b);
  btTransform t = Pose(objPos, objRot) * b.com;
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.objPos = objPos;
  b.objRot = objRot;
  if (had && !b.kinematic && !wasKinematic) {
    b.body->setLinearVelocity(lin * b.body->getLinearFactor());
    b.body->setAngularVelocity(ang * b.body->getAngularFactor());
  } else {
    // A body that starts to be simulated starts at rest (the speed an animated
    // body had is only an estimate from its last move, and a teleport would
    // fling it); LimpBody can hand the bones' speed over explicitly.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  // A kinematic body with no shape (a ragdoll bone before it goes limp) can
  // touch nothing: keeping it out of the world spares the broadphase and rays.
  b.inWorld = !(b.kinematic && parts.empty());
  if (b.inWorld) world->addRigidBody(b.body.get(), 1, -1);
  b.dirty = false;
  ReadChain(b.chain, rb.transform());
  b.depth = static_cast<int>(b.chain.size());
  orderDirty = true;
  jointsDirty = true;
}

void PhysicsWorldImpl::FlushStructure() {
  if (!structureDirty && !resolveAll) return;
  if (resolveAll) {
    resolveAll = false;
    for (auto& ep : cols) {
      ColEntry& e = *ep;
      if (!e.c) continue;
      if (ResolveBody(*e.c) != e.attached) e.dirty = true;
    }
  }
  bool bodiesDirty = false;
  for (size_t s = 0; s < cols.size(); ++s) {
    ColEntry& e = *cols[s];
    if (!e.c || !e.dirty) continue;
    Collider& c = *e.c;
    if (e.role == Role::Child) MarkBodyDirty(e.body);
    DestroyOwnObject(e);
    e.shape.reset();
    e.attached = ResolveBody(c);
    ReadChain(e.chain, c.transform());
    e.key = c.shapeKey();
    e.layer = c.gameObject().layer;
    e.trigger = c.isTrigger;
    e.scale = c.WorldScale();
    e.matrixKnown = false;
    if (c.isTrigger) {
      e.role = Role::Trigger;
      e.body = e.attached;
    } else if (e.attached >= 0) {
      e.role = Role::Child;
      e.body = e.attached;
      MarkBodyDirty(e.body);
    } else {
      e.role = Role::Static;
      e.body = -1;
    }
    if (e.role != Role::Child) BuildOwnObject(e);
    e.dirty = false;
  }
  for (auto& b : bodies) bodiesDirty |= b->rb && b->dirty;
  if (bodiesDirty) {
    for (auto& b : bodies) b->children.clear();
    for (size_t s = 0; s < cols.size(); ++s) {
      ColEntry& e = *cols[s];
      if (e.c && e.role == Role::Child && e.body >= 0) {
        bodies[static_cast<size_t>(e.body)]->children.push_back(static_cast<uint32_t>(s));
      }
    }
    for (size_t s = 0; s < bodies.size(); ++s) {
      if (bodies[s]->rb && bodies[s]->dirty) RebuildBody(static_cast<uint32_t>(s));
    }
  }
  structureDirty = false;
}

void PhysicsWorldImpl::EnsureJoints() {
  if (!jointsDirty) return;
  jointsDirty = false;
  for (auto& jp : joints) {
    JointEntry& je = *jp;
    if (!je.j || je.c) continue;
    ConeTwistJoint& j = *je.j;
    auto a = bodyOfObject.find(&j.gameObject());
    if (a == bodyOfObject.end()) continue;
    BodyEntry& A = *bodies[a->second];
    if (!A.body || !A.inWorld) continue;
    BodyEntry* B = nullptr;
    int bSlot = -1;
    Rigidbody* other = j.connectedBody.get();
    if (!other) {
      for (const Transform* t = j.transform().parent(); t && !other; t = t->parent()) {
        auto it = bodyOfObject.find(&t->gameObject());
        if (it != bodyOfObject.end()) other = bodies[it->second]->rb;
      }
    }
    if (other && other->world_ && other->slot_ < bodies.size()) {
      bSlot = static_cast<int>(other->slot_);
      B = bodies[other->slot_].get();
      if (!B->body || !B->inWorld || B == &A) {
        B = nullptr;
        bSlot = -1;
      }
    }
    if (!je.framesSet) {
      // The rest pose: as the two bodies stand now.
      const Transform& t = j.transform();
      Vec3 ax = Normalized(t.rotation() * j.axis);
      if (SqrMagnitude(ax) < 0.5f) ax = t.right();
      Vec3 sw = t.rotation() * j.swingAxis;
      sw = Normalized(sw - ax * glm::dot(sw, ax));
      if (SqrMagnitude(sw) < 0.5f)
        sw = Normalized(glm::cross(ax, std::fabs(ax.y) < 0.9f ? vec3::up : vec3::right));
      Vec3 th = glm::cross(ax, sw);
      Quat q = glm::normalize(glm::quat_cast(glm::mat3(ax, sw, th)));
      btTransform jw = Pose(t.TransformPoint(j.anchor), q);
      je.frameA = Pose(A.rb->transform().position(), A.rb->transform().rotation()).inverse() * jw;
      je.frameB =
          B ? Pose(B->rb->transform().position(), B->rb->transform().rotation()).inverse() * jw
            : jw;
      je.framesSet = true;
    }
    btTransform fa = A.comInv * je.frameA;
    if (B) {
      je.c = std::make_unique<btConeTwistConstraint>(*A.body, *B->body, fa, B->comInv * je.frameB);
    } else {
      je.c = std::make_unique<btConeTwistConstraint>(*A.body, fa);
    }
    je.c->setLimit(std::max(0.f, j.swing1Limit) * kDeg2Rad, std::max(0.f, j.swing2Limit) * kDeg2Rad,
                   std::max(0.f, j.twistLimit) * kDeg2Rad);
    je.bodyA = static_cast<int>(a->second);
    je.bodyB = bSlot;
    world->addConstraint(je.c.get(), !j.enableCollision);
    je.dirty = false;
  }
  // Joints between two animated bodies do nothing; leave them out of the solver.
  for (auto& jp : joints) {
    if (!jp->c) continue;
    bool dyn = !bodies[static_cast<size_t>(jp->bodyA)]->kinematic ||
               (jp->bodyB >= 0 && !bodies[static_cast<size_t>(jp->bodyB)]->kinematic);
    jp->c->setEnabled(dyn);
  }
}

// --- per step -----------------------------------------------------------------

void PhysicsWorldImpl::CheckColliders() {
  for (size_t s = 0; s < cols.size(); ++s) {
    ColEntry& e = *cols[s];
    if (!e.c || e.dirty) continue;
    Collider& c = *e.c;
    const Transform& t = c.transform();
    if (ChainChanged(e.chain, t)) {
      ReadChain(e.chain, t);
      if (ResolveBody(c) != e.attached) e.dirty = true;
    }
    // A part on its body's own object moves with the body: no world matrix
    // is needed to follow it, and its scale is checked every step.
    bool own = e.role == Role::Child && e.body >= 0 && bodies[static_cast<size_t>(e.body)]->rb &&
               &c.gameObject() == &bodies[static_cast<size_t>(e.body)]->rb->gameObject();
    // Most colliders never move: an unchanged world matrix skips the pose work.
    const Mat4* m = own ? nullptr : &t.localToWorldMatrix();
    bool moved = m && (!e.matrixKnown || std::memcmp(m, &e.matrix, sizeof(Mat4)) != 0);
    bool scaleMatters = own || (moved && c.shapeKind() != ColliderShape::Terrain);
    if (c.gameObject().layer != e.layer || c.isTrigger != e.trigger || !(c.shapeKey() == e.key) ||
        (scaleMatters && c.WorldScale() != e.scale)) {
      e.dirty = true;
    }
    if (e.dirty) {
      structureDirty = true;
      continue;
    }
    if (!moved) continue;
    e.matrix = *m;
    e.matrixKnown = true;
    if (!e.shape) continue;
    Vec3 p;
    Quat q;
    ShapeFrame(e, p, q);
    if (e.role == Role::Child) {
      BodyEntry& b = *bodies[static_cast<size_t>(e.body)];
      // A part on a child object follows it relative to the body.
      Quat inv = Inverse(b.rb->transform().rotation());
      Vec3 rp = inv * (p - b.rb->transform().position());
      Quat rq = inv * q;
      if (NearlySame(rp, e.pos) && NearlySame(rq, e.rot)) continue;
      e.pos = rp;
      e.rot = rq;
      if (!b.compound) {
        MarkBodyDirty(e.body);  // its one shape sat at the centre of mass
        continue;
      }
      for (size_t i = 0; i < b.children.size(); ++i) {
        if (b.children[i] == s) {
          b.compound->updateChildTransform(static_cast<int>(i), b.comInv * Pose(rp, rq), true);
          world->updateSingleAabb(b.body.get());
          break;
        }
      }
    } else if (e.obj) {
      if (p == e.pos && q == e.rot) continue;
      btVector3 lo0, hi0;
      e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo0, hi0);
      e.pos = p;
      e.rot = q;
      e.obj->setWorldTransform(Pose(p, q));
      WorldOf(e).updateSingleAabb(e.obj.get());
      if (e.role == Role::Static) {
        btVector3 lo, hi;
        e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo, hi);
        lo.setMin(lo0);
        hi.setMax(hi0);
        WakeInAabb(lo, hi);
      }
    }
  }
}

void PhysicsWorldImpl::CheckBodies(float dt) {
  for (size_t s = 0; s < bodies.size(); ++s) {
    BodyEntry& b = *bodies[s];
    if (!b.rb || !b.body) continue;
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    if (ChainChanged(b.chain, t)) {
      ReadChain(b.chain, t);
      b.depth = static_cast<int>(b.chain.size());
      orderDirty = true;
    }
    if (rb.isKinematic != b.kinematic || rb.mass != b.mass) {
      MarkBodyDirty(static_cast<int>(s));
    } else {
      btRigidBody& body = *b.body;
      btVector3 g = !b.kinematic && rb.useGravity ? ToBt(settings.gravity) : btVector3(0, 0, 0);
      if (body.getGravity() != g) body.setGravity(g);
      btVector3 af(rb.freezeRotationX ? 0.f : 1.f, rb.freezeRotationY ? 0.f : 1.f,
                   rb.freezeRotationZ ? 0.f : 1.f);
      btVector3 lf(rb.freezePositionX ? 0.f : 1.f, rb.freezePositionY ? 0.f : 1.f,
                   rb.freezePositionZ ? 0.f : 1.f);
      if (body.getAngularFactor() != af) body.setAngularFactor(af);
      if (body.getLinearFactor() != lf) body.setLinearFactor(lf);
    }
    if (rb.moveToPosition_ || rb.moveToRotation_) {
      if (rb.moveToRotation_) t.SetRotation(rb.moveRotation_);
      if (rb.moveToPosition_) t.SetPosition(rb.movePosition_);
      rb.moveToPosition_ = rb.moveToRotation_ = false;
    }
    Vec3 p = WorldPosition(t);
    Quat q = t.rotation();
    if (!b.inWorld && b.kinematic) {
      // Out of the world nothing measures its speed: take it from the move.
      btVector3 v(0, 0, 0), av(0, 0, 0);
      if (dt > 0.f && (p != b.objPos || q != b.objRot)) {
        btTransformUtil::calculateVelocity(Pose(b.objPos, b.objRot), Pose(p, q), dt, v, av);
      }
      rb.velocity_ = ToSv(v);
      rb.angularVelocity_ = ToSv(av);
    }
    if (p != b.objPos || q != b.objRot) {
      b.objPos = p;
      b.objRot = q;
      btTransform w = Pose(p, q) * b.com;
      b.body->setWorldTransform(w);
      if (!b.kinematic) {
        // Placed by code: a jump, not a sweep.
        b.body->setInterpolationWorldTransform(w);
        b.body->activate(true);
      }
      if (b.inWorld) world->updateSingleAabb(b.body.get());
    }
  }
}

void PhysicsWorldImpl::ApplyVelocities(float dt) {
  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    if (!b.rb || !b.body || !b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
      rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0.f);
      rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ =
          Vec3(0.f);
      rb.hasPush_ = rb.velocitySet_ = rb.angularVelocitySet_ = false;
      rb.sleepRequest_ = 0;
      continue;
    }
    if (rb.sleepRequest_ == 1) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setActivationState(ISLAND_SLEEPING);
    } else if (rb.sleepRequest_ == 2) {
      body.activate(true);
    }
    rb.sleepRequest_ = 0;
    if (rb.velocitySet_) body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
    if (rb.angularVelocitySet_)
      body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
    rb.velocitySet_ = rb.angularVelocitySet_ = false;
    if (rb.hasPush_) {
      float m = std::max(rb.mass, 1e-4f);
      Vec3 dv = (rb.force_ / m + rb.acceleration_) * dt + rb.impulse_ / m + rb.velocityChange_;
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * body.getLinearFactor());
      btVector3 dw = body.getInvInertiaTensorWorld() * ToBt(rb.torque_ * dt + rb.angularImpulse_) +
                     ToBt(rb.angularAcceleration_ * dt + rb.angularVelocityChange_);
      body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
      rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0.f);
      rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ =
          Vec3(0.f);
      rb.hasPush_ = false;
    }
    if (!body.isActive()) continue;
    if (rb.drag > 0.f)
      body.setLinearVelocity(body.getLinearVelocity() * (1.f / (1.f + rb.drag * dt)));
    if (rb.angularDrag > 0.f) {
      body.setAngularVelocity(body.getAngularVelocity() * (1.f / (1.f + rb.angularDrag * dt)));
    }
  }
}

void PhysicsWorldImpl::WriteBack() {
  if (orderDirty) {
    writeOrder.clear();
    for (size_t s = 0; s < bodies.size(); ++s) {
      if (bodies[s]->rb && bodies[s]->body) writeOrder.push_back(static_cast<uint32_t>(s));
    }
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [&](uint32_t a, uint32_t b) { return bodies[a]->depth < bodies[b]->depth; });
    orderDirty = false;
  }
  for (uint32_t s : writeOrder) {
    BodyEntry& b = *bodies[s];
    if (!b.rb || !b.body || !b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (!b.kinematic) {
      float maxW = std::max(0.f, rb.maxAngularVelocity);
      btVector3 w = body.getAngularVelocity();
      if (w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));
      if (body.isActive()) {
        // Parents first, so a child body lands where it is in the world.
        btTransform ot = body.getWorldTransform() * b.comInv;
        Transform& t = rb.transform();
        t.SetPositionAndRotation(ToSv(ot.getOrigin()), glm::normalize(ToSv(ot.getRotation())));
        b.objPos = WorldPosition(t);
        b.objRot = t.rotation();
      }
    }
    rb.velocity_ = ToSv(body.getLinearVelocity());
    rb.angularVelocity_ = ToSv(body.getAngularVelocity());
    rb.sleeping_ = !b.kinematic && body.getActivationState() == ISLAND_SLEEPING;
  }
}

// --- contacts -----------------------------------------------------------------

const PairRec* PhysicsWorldImpl::FindPrev(uint64_t key) const {
  auto it = std::lower_bound(prev.begin(), prev.end(), key,
                             [](const PairRec& r, uint64_t k) { return r.key() < k; });
  return it != prev.end() && it->key() == key ? &*it : nullptr;
}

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
  r.point = ToSv(pointOnB) + n * (depth * 0.5f);
  r.normal = aLo ? n : -n;
  r.separation = depth;
  // Only collisions report how fast the two met.
  if (!trigger) r.relVel = VelocityAt(r.slotHi, r.point) - VelocityAt(r.slotLo, r.point);
  if (!cur.empty() && cur.back().key() == r.key()) {
    if (depth < cur.back().separation) cur.back() = r;
    return;
  }
  cur.push_back(r);
}

void PhysicsWorldImpl::AddTriggerHits(const btCollisionObject*, const btCollisionObject*) {
  for (const Hit& h : hits) {
    if (h.depth <= 0.f) {
      PushRec(static_cast<uint32_t>(h.sa), static_cast<uint32_t>(h.sb), h.depth, h.pointOnB,
              h.normalOnB, true);
    }
  }
}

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
      if (sa >= cols.size() || sb >= cols.size() || !cols[sa]->c || !cols[sb]->c) continue;
      if (OwnerObject(sa) == m->getBody0()) {
        s0 = static_cast<int>(sa);
        s1 = static_cast<int>(sb);
      } else {
        s0 = static_cast<int>(sb);
        s1 = static_cast<int>(sa);
      }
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
    uint32_t ra = cols[static_cast<size_t>(s0)]->regId, rb = cols[static_cast<size_t>(s1)]->regId;
    uint64_t key =
        ra < rb ? (static_cast<uint64_t>(ra) << 32) | rb : (static_cast<uint64_t>(rb) << 32) | ra;
    const PairRec* p = FindPrev(key);
    bool touching = (p && !p->trigger) || pt.getDistance() < kContactOffset;
    if (!touching) continue;
    PushRec(static_cast<uint32_t>(s0), static_cast<uint32_t>(s1), pt.getDistance(),
            pt.getPositionWorldOnB(), pt.m_normalWorldOnB, false);
  }
}

void PhysicsWorldImpl::LoosePairs() {
  if (!looseCount) return;
  looseLayers = 0;
  for (auto& e : cols) {
    if (e->c && e->obj && e->loose) looseLayers |= e->rec.layerBits;
  }
  // Only bodies and the triggers riding on them can meet a loose trigger.
  movers.clear();
  for (auto& b : bodies) {
    if (b->rb && b->body && b->inWorld && (b->rec.collideMask & looseLayers))
      movers.push_back(b->body.get());
  }
  for (auto& e : cols) {
    if (e->c && e->obj && !e->loose && e->role == Role::Trigger && e->attached >= 0 &&
        (e->rec.collideMask & looseLayers))
      movers.push_back(e->obj.get());
  }
  // Ask the smaller side's bounds of the other side's tree.
  struct Cb : btBroadphaseAabbCallback {
    PhysicsWorldImpl* w;
    const btCollisionObject* self;
    bool selfIsLoose;
    bool process(const btBroadphaseProxy* p) override {
      const auto* other = static_cast<const btCollisionObject*>(p->m_clientObject);
      if (selfIsLoose) {
        const ObjRec* r = w->Rec(other);
        if (r && r->rb >= 0) w->LoosePair(*other, *self);
      } else {
        w->LoosePair(*self, *other);
      }
      return true;
    }
  } cb;
  cb.w = this;
  btVector3 lo, hi;
  if (movers.size() <= looseCount) {
    cb.selfIsLoose = false;
    for (const btCollisionObject* o : movers) {
      o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
      cb.self = o;
      looseBroadphase.aabbTest(lo, hi, cb);
    }
  } else if (!movers.empty()) {
    cb.selfIsLoose = true;
    for (auto& e : cols) {
      if (!e->c || !e->obj || !e->loose) continue;
      e->obj->getCollisionShape()->getAabb(e->obj->getWorldTransform(), lo, hi);
      cb.self = e->obj.get();
      broadphase.aabbTest(lo, hi, cb);
    }
  }
}

void PhysicsWorldImpl::PushOverlap(int sa, int sb, const overlap::Volume& a,
                                   const overlap::Volume& b) {
  float gap = overlap::Gap(a, b);
  if (gap > 0.f || sa < 0 || sb < 0) return;
  Vec3 n = a.center - b.center;
  float len = glm::length(n);
  n = len > 1e-6f ? n / len : Vec3(0, 1, 0);
  PushRec(static_cast<uint32_t>(sa), static_cast<uint32_t>(sb), gap, ToBt(b.center), ToBt(n), true);
}

// One body (or a trigger riding on one) against one loose trigger.
void PhysicsWorldImpl::LoosePair(const btCollisionObject& o, const btCollisionObject& t) {
  const ObjRec* r = Rec(&o);
  const ObjRec* tr = Rec(&t);
  if (!r || !tr || !PairWanted(*r, *tr)) return;
  overlap::Volume tv;
  int ts = ColliderSlot(*tr, -1);
  if (ts < 0 || !VolumeOf(t, tv)) return;
  auto test = [&](const btCollisionShape* shape, const btTransform& pose, int slot) {
    overlap::Volume v;
    if (slot < 0 || !VolumeOf(shape, pose, v)) return;
    // A part of a body that ignores the trigger's layer does not meet it.
    if (r->multi && !settings.LayersCollide(cols[static_cast<size_t>(slot)]->layer,
                                            cols[static_cast<size_t>(ts)]->layer)) {
      return;
    }
    PushOverlap(slot, ts, v, tv);
  };
  const btCollisionShape* shape = o.getCollisionShape();
  if (r->multi && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* comp = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < comp->getNumChildShapes(); ++i) {
      test(comp->getChildShape(i), o.getWorldTransform() * comp->getChildTransform(i),
           ColliderSlot(*r, i));
    }
  } else {
    test(shape, o.getWorldTransform(), ColliderSlot(*r, -1));
  }
}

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

void PhysicsWorldImpl::CarryOver(const btCollisionObject* o0, const btCollisionObject* o1) {
  SlotsOf(o0, scratchA);
  SlotsOf(o1, scratchB);
  for (uint32_t a : scratchA) {
    for (uint32_t b : scratchB) {
      uint32_t ra = cols[a]->regId, rb = cols[b]->regId;
      uint64_t key =
          ra < rb ? (static_cast<uint64_t>(ra) << 32) | rb : (static_cast<uint64_t>(rb) << 32) | ra;
      if (const PairRec* p = FindPrev(key)) cur.push_back(*p);
    }
  }
}

void PhysicsWorldImpl::Diff() {
  std::sort(cur.begin(), cur.end(),
            [](const PairRec& a, const PairRec& b) { return a.key() < b.key(); });
  events.clear();
  auto ended = [&](const PairRec& r) {
    // A pair whose collider went away (disabled, deactivated, destroyed) just ends.
    if (!LiveCollider(r.slotLo, r.lo) || !LiveCollider(r.slotHi, r.hi)) return;
    PairRec e = r;
    if (!r.trigger) e.relVel = VelocityAt(r.slotHi, r.point) - VelocityAt(r.slotLo, r.point);
    events.push_back({r.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, e});
  };
  auto started = [&](const PairRec& r) {
    events.push_back({r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, r});
  };
  size_t i = 0, j = 0;
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key() < cur[j].key())) {
      ended(prev[i++]);
    } else if (i == prev.size() || cur[j].key() < prev[i].key()) {
      started(cur[j++]);
    } else {
      if (prev[i].trigger != cur[j].trigger) {
        ended(prev[i]);
        started(cur[j]);
      } else if (cur[j].trigger) {
        events.push_back({EventKind::TriggerStay, cur[j]});
      }
      ++i;
      ++j;
    }
  }
  overlaps = contacts = 0;
  for (const PairRec& r : cur) (r.trigger ? overlaps : contacts)++;
  prev.swap(cur);
  cur.clear();
  if (manifoldPairs.size() > 4096 &&
      manifoldPairs.size() > 4 * static_cast<size_t>(dispatcher->getNumManifolds())) {
    manifoldPairs.clear();
  }
}

void PhysicsWorldImpl::DeliverTrigger(EventKind k, Collider& self, Collider& other, int selfBody) {
  Object* targets[2] = {&self.gameObject(), nullptr};
  if (selfBody >= 0 && static_cast<size_t>(selfBody) < bodies.size() &&
      bodies[static_cast<size_t>(selfBody)]->rb) {
    Object* bo = &bodies[static_cast<size_t>(selfBody)]->rb->gameObject();
    if (bo != targets[0]) targets[1] = bo;
  }
  for (Object* o : targets) {
    if (!o) continue;
    const auto& list = o->components();
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i].get();
      if (!c->isActiveAndEnabled()) continue;
      switch (k) {
        case EventKind::TriggerEnter:
          c->OnTriggerEnter(other);
          break;
        case EventKind::TriggerStay:
          c->OnTriggerStay(other);
          break;
        case EventKind::TriggerExit:
          c->OnTriggerExit(other);
          break;
        default:
          break;
      }
    }
  }
}

void PhysicsWorldImpl::DeliverCollision(EventKind k, Collider& self, Collider& other, int selfBody,
                                        int otherBody, const PairRec& r, bool selfIsLo) {
  Collision col;
  col.collider = &other;
  col.thisCollider = &self;
  col.rigidbody = otherBody >= 0 && static_cast<size_t>(otherBody) < bodies.size()
                      ? bodies[static_cast<size_t>(otherBody)]->rb
                      : nullptr;
  col.relativeVelocity = selfIsLo ? r.relVel : -r.relVel;
  col.contacts.push_back({r.point, selfIsLo ? r.normal : -r.normal, r.separation});
  Object* targets[2] = {&self.gameObject(), nullptr};
  if (selfBody >= 0 && static_cast<size_t>(selfBody) < bodies.size() &&
      bodies[static_cast<size_t>(selfBody)]->rb) {
    Object* bo = &bodies[static_cast<size_t>(selfBody)]->rb->gameObject();
    if (bo != targets[0]) targets[1] = bo;
  }
  for (Object* o : targets) {
    if (!o) continue;
    const auto& list = o->components();
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i].get();
      if (!c->isActiveAndEnabled()) continue;
      if (k == EventKind::CollisionEnter) {
        c->OnCollisionEnter(col);
      } else {
        c->OnCollisionExit(col);
      }
    }
  }
}

void PhysicsWorldImpl::Dispatch() {
  std::vector<Event> list;
  list.swap(events);
  for (const Event& ev : list) {
    Collider* lo = LiveCollider(ev.rec.slotLo, ev.rec.lo);
    Collider* hi = LiveCollider(ev.rec.slotHi, ev.rec.hi);
    if (!lo || !hi) continue;  // switched off by an earlier report
    ColEntry& elo = *cols[ev.rec.slotLo];
    ColEntry& ehi = *cols[ev.rec.slotHi];
    int blo = elo.role == Role::Child ? elo.body : elo.attached;
    int bhi = ehi.role == Role::Child ? ehi.body : ehi.attached;
    // Both sides hear about the pair, even if the first side's answer switched
    // the other off.
    if (ev.kind == EventKind::CollisionEnter || ev.kind == EventKind::CollisionExit) {
      DeliverCollision(ev.kind, *lo, *hi, blo, bhi, ev.rec, true);
      DeliverCollision(ev.kind, *hi, *lo, bhi, blo, ev.rec, false);
    } else {
      DeliverTrigger(ev.kind, *lo, *hi, blo);
      DeliverTrigger(ev.kind, *hi, *lo, bhi);
    }
  }
}

// --- the service ----------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsSettings& settings)
    : scene_(&scene), impl_(std::make_unique<PhysicsWorldImpl>(this, &scene, settings)) {}

PhysicsWorld::~PhysicsWorld() {
  impl_.reset();
  if (scene_) {
    scene_->RemoveSystem(this);
    if (scene_->Get<PhysicsWorld>() == this) scene_->Provide<PhysicsWorld>(nullptr);
  }
}

void PhysicsWorld::PhysicsStep(Scene& scene) {
  PhysicsWorldImpl& w = *impl_;
  float dt = scene.time.fixedDeltaTime;
  w.FlushStructure();
  w.CheckColliders();
  w.CheckBodies(dt);
  w.FlushStructure();
  w.EnsureJoints();
  w.ApplyVelocities(dt);
  w.cur.clear();
  if (dt > 0.f) {
    w.LoosePairs();  // against the poses the step's own pairs are found at
    w.world->stepSimulation(dt, 0);
  }
  w.WriteBack();
  w.Diff();
}

void PhysicsWorld::AfterFixedStep(Scene&) { impl_->Dispatch(); }

void PhysicsWorld::Register(Collider& c) {
  if (c.world_) return;
  PhysicsWorldImpl& w = *impl_;
  uint32_t slot = PhysicsWorldImpl::Alloc(w.cols, w.freeCols);
  ColEntry& e = *w.cols[slot];
  e.c = &c;
  e.regId = ++w.nextRegId;
  e.dirty = true;
  c.world_ = this;
  c.slot_ = slot;
  c.regId_ = e.regId;
  w.structureDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  PhysicsWorldImpl& w = *impl_;
  ColEntry& e = *w.cols[c.slot_];
  if (e.c == &c) {
    w.DestroyOwnObject(e);
    if (e.role == Role::Child) w.MarkBodyDirty(e.body);
    e = ColEntry();
    w.freeCols.push_back(c.slot_);
  }
  c.world_ = nullptr;
  c.slot_ = UINT32_MAX;
  c.regId_ = 0;
  w.structureDirty = true;
}

void PhysicsWorld::Register(Rigidbody& rb) {
  if (rb.world_) return;
  PhysicsWorldImpl& w = *impl_;
  uint32_t slot = PhysicsWorldImpl::Alloc(w.bodies, w.freeBodies);
  BodyEntry& b = *w.bodies[slot];
  b.rb = &rb;
  b.regId = ++w.nextRegId;
  b.dirty = true;
  rb.world_ = this;
  rb.slot_ = slot;
  rb.regId_ = b.regId;
  w.bodyOfObject.emplace(&rb.gameObject(), slot);
  w.resolveAll = true;
  w.structureDirty = true;
  w.jointsDirty = true;
  // A joint that found no body to hold on to may have one now.
  for (auto& j : w.joints) {
    if (j->j && j->c && j->bodyB < 0) {
      w.world->removeConstraint(j->c.get());
      j->c.reset();
      j->framesSet = false;
    }
  }
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
  if (rb.world_ != this) return;
  PhysicsWorldImpl& w = *impl_;
  uint32_t slot = rb.slot_;
  BodyEntry& b = *w.bodies[slot];
  if (b.rb == &rb) {
    w.RemoveJointsOf(static_cast<int>(slot));
    w.DestroyBody(b);
    // Its colliders stand still or move with a body further up from now on.
    for (auto& e : w.cols) {
      if (e->c && (e->body == static_cast<int>(slot) || e->attached == static_cast<int>(slot))) {
        if (e->role == Role::Child) e->role = Role::None;
        e->body = -1;
        e->attached = -2;
        e->dirty = true;
      }
    }
    auto it = w.bodyOfObject.find(&rb.gameObject());
    if (it != w.bodyOfObject.end() && it->second == slot) {
      w.bodyOfObject.erase(it);
      for (size_t s = 0; s < w.bodies.size(); ++s) {
        if (s != slot && w.bodies[s]->rb && &w.bodies[s]->rb->gameObject() == &rb.gameObject()) {
          w.bodyOfObject.emplace(&rb.gameObject(), static_cast<uint32_t>(s));
          break;
        }
      }
    }
    b = BodyEntry();
    w.freeBodies.push_back(slot);
    w.orderDirty = true;
  }
  rb.world_ = nullptr;
  rb.slot_ = UINT32_MAX;
  rb.regId_ = 0;
  w.resolveAll = true;
  w.structureDirty = true;
}

void PhysicsWorld::Register(ConeTwistJoint& j) {
  if (j.world_) return;
  PhysicsWorldImpl& w = *impl_;
  uint32_t slot = PhysicsWorldImpl::Alloc(w.joints, w.freeJoints);
  w.joints[slot]->j = &j;
  j.world_ = this;
  j.slot_ = slot;
  w.jointsDirty = true;
}

void PhysicsWorld::Unregister(ConeTwistJoint& j) {
  if (j.world_ != this) return;
  PhysicsWorldImpl& w = *impl_;
  JointEntry& e = *w.joints[j.slot_];
  if (e.j == &j) {
    if (e.c) w.world->removeConstraint(e.c.get());
    e = JointEntry();
    w.freeJoints.push_back(j.slot_);
  }
  j.world_ = nullptr;
  j.slot_ = UINT32_MAX;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const { return rb.sleeping_; }

void PhysicsWorld::Refresh(Collider& c) {
  if (c.world_ != this) return;
  impl_->cols[c.slot_]->dirty = true;
  impl_->structureDirty = true;
}

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
Vec3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->settings.gravity = g;
  impl_->world->setGravity(ToBt(g));
  for (auto& b : impl_->bodies) {
    if (b->body && !b->kinematic) b->body->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsWorldImpl& w = *impl_;
  w.settings.SetCollision(a, b, !ignore);
  // Pairs are filtered when they form: rebuild everything under the new table.
  for (auto& e : w.cols) {
    if (e->c) e->dirty = true;
  }
  w.structureDirty = true;
}

PhysicsStats PhysicsWorld::stats() const {
  PhysicsStats s;
  for (auto& e : impl_->cols) s.colliders += e->c ? 1 : 0;
  for (auto& b : impl_->bodies) s.bodies += b->rb ? 1 : 0;
  for (auto& j : impl_->joints) s.joints += j->c ? 1 : 0;
  s.overlaps = impl_->overlaps;
  s.contacts = impl_->contacts;
  s.looseTriggers = impl_->looseCount;
  return s;
}

// --- queries --------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask, RaycastHit& hit, QueryTriggerInteraction triggers) {
  hit = RaycastHit();
  PhysicsWorldImpl& w = *impl_;
  w.FlushStructure();
  Vec3 dir = Normalized(direction);
  if (SqrMagnitude(dir) < 0.5f || !(maxDistance > 0.f)) return false;
  float len = std::isfinite(maxDistance) ? std::min(maxDistance, 1e6f) : 1e5f;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);

  struct Cb : btCollisionWorld::RayResultCallback {
    PhysicsWorldImpl* w;
    uint32_t mask;
    bool triggers;
    Vec3 origin;
    int slot = -1;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      ObjRec* r = w->Rec(static_cast<btCollisionObject*>(proxy->m_clientObject));
      if (!r || (r->trigger && !triggers)) return false;
      return (r->layerBits & mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorld) override {
      ObjRec* r = w->Rec(rr.m_collisionObject);
      if (!r) return m_closestHitFraction;
      int child = r->multi && rr.m_localShapeInfo ? rr.m_localShapeInfo->m_triangleIndex : -1;
      int s = w->ColliderSlot(*r, child);
      if (s < 0) return m_closestHitFraction;
      const ColEntry& e = *w->cols[static_cast<size_t>(s)];
      if (e.layer < 0 || e.layer >= kLayerCount || !((mask >> e.layer) & 1u))
        return m_closestHitFraction;
      ColliderShape k = e.c->shapeKind();
      if (k != ColliderShape::Terrain && k != ColliderShape::Mesh &&
          SqrMagnitude(e.c->ClosestPoint(origin) - origin) < 1e-10f) {
        return m_closestHitFraction;  // the ray starts inside this one
      }
      if (rr.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = rr.m_hitFraction;
      m_collisionObject = rr.m_collisionObject;
      slot = s;
      normal = normalInWorld
                   ? rr.m_hitNormalLocal
                   : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
      return rr.m_hitFraction;
    }
  } cb;
  cb.w = &w;
  cb.mask = static_cast<uint32_t>(layerMask);
  cb.triggers = triggers == QueryTriggerInteraction::Collide;
  cb.origin = origin;
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  w.world->rayTest(from, to, cb);
  if (cb.triggers && w.looseCount) w.looseWorld->rayTest(from, to, cb);
  if (cb.slot < 0) return false;
  const ColEntry& e = *w.cols[static_cast<size_t>(cb.slot)];
  hit.distance = cb.m_closestHitFraction * len;
  hit.point = origin + dir * hit.distance;
  hit.normal = Normalized(ToSv(cb.normal));
  hit.collider = e.c;
  return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           int layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  PhysicsWorldImpl& w = *impl_;
  w.FlushStructure();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  struct Cb : btCollisionWorld::ContactResultCallback {
    PhysicsWorldImpl* w;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<uint32_t> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      ObjRec* r = w->Rec(static_cast<btCollisionObject*>(proxy->m_clientObject));
      if (!r || (r->trigger && !triggers)) return false;
      return (r->layerBits & mask) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      if (cp.getDistance() > 0.f) return 0.f;
      const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
      ObjRec* r = w->Rec(other->getCollisionObject());
      if (!r) return 0.f;
      int s = w->ColliderSlot(*r, r->multi ? TopChild(other) : -1);
      if (s < 0) return 0.f;
      int layer = w->cols[static_cast<size_t>(s)]->layer;
      if (layer < 0 || layer >= kLayerCount || !((mask >> layer) & 1u)) return 0.f;
      found.push_back(static_cast<uint32_t>(s));
      return 0.f;
    }
  } cb;
  cb.w = &w;
  cb.probe = &probe;
  cb.mask = static_cast<uint32_t>(layerMask);
  cb.triggers = triggers == QueryTriggerInteraction::Collide;
  w.world->contactTest(&probe, cb);
  if (cb.triggers && w.looseCount) w.looseWorld->contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [&](uint32_t a, uint32_t b) { return w.cols[a]->regId < w.cols[b]->regId; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (uint32_t s : cb.found) out.push_back(w.cols[s]->c);
  return out;
}

Vec3 PhysicsWorld::ClosestPoint(const Collider& collider, const Vec3& point) const {
  return collider.ClosestPoint(point);
}

}  // namespace sv
