/*
 * Keeps a Bullet simulation in step with the scene's colliders, rigid bodies and joints.
 * Components register into slot tables, and each side keeps a link to the other: the entry points
 * at the component, the component stores its world and slot. Registering and unregistering mostly
 * set dirty flags; PhysicsStep then flushes those changes, applies velocities, simulates, writes
 * poses back and compares contacts, and AfterFixedStep dispatches the reports. Freed slots go on a
 * free list and are reused, so a slot number identifies a component only while it stays
 * registered.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace sv {

// --- construction -------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld* s, Scene* sc, const PhysicsSettings& st)
    : self(s), scene(sc), settings(st) {
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  world->setGravity(ToBt(settings.gravity));
  world->getSolverInfo().m_numIterations = settings.solverIterations;
  // Moving bodies get bounds stretched a quarter of their size along their
  // motion, so the tree is redone every few steps rather than every step.
  broadphase.SetPrediction(0.5f);
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Only moving objects need their bounds refreshed; the rest are refreshed when moved.
  world->setForceUpdateAllAabbs(false);
  // No swept bounds: bodies are stepped discretely (and no swept contacts
  // are predicted).
  world->getDispatchInfo().m_useContinuous = false;
  // A plain collision world with its own dispatcher and broadphase, so its pairs never reach the
  // main world's solver. Only the collision configuration is shared.
  looseWorld = std::make_unique<btCollisionWorld>(&looseDispatcher, &looseBroadphase, &config);
  looseWorld->setForceUpdateAllAabbs(false);
}

// Joints go first because constraints refer to bodies, then bodies, then the colliders' own
// objects. Clearing each `world_` lets a component outlive the world: a later Unregister finds no
// match and returns at once.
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
  // For a collider's own object the record's slot is already the collider slot; for a body it
  // indexes `bodies`. A body with a single shape ignores `child`. With `multi` set and children
  // {4, 9}, child 1 gives 9 and child 2 gives -1.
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

// A child collider belongs to its body's shape, while others only name the body they are attached
// to. Negative values mean no body and give null.
btRigidBody* PhysicsWorldImpl::BodyOf(uint32_t colSlot) const {
  const ColEntry& e = *cols[colSlot];
  int b = e.role == Role::Child ? e.body : e.attached;
  if (b < 0 || static_cast<size_t>(b) >= bodies.size()) return nullptr;
  return bodies[static_cast<size_t>(b)]->body.get();
}

// Bullet expects the offset from the centre of mass in world axes, despite the method's name. Spin
// (0, 2, 0) at offset (3, 0, 0) adds (0, 0, -6) to the linear velocity.
Vec3 PhysicsWorldImpl::VelocityAt(uint32_t colSlot, const Vec3& p) const {
  btRigidBody* b = BodyOf(colSlot);
  if (!b) return Vec3(0.f);
  return ToSv(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

// Walks up from the collider's own object, so the nearest body wins; -1 means there is none.
int PhysicsWorldImpl::ResolveBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto it = bodyOfObject.find(&t->gameObject());
    if (it != bodyOfObject.end()) return static_cast<int>(it->second);
  }
  return -1;
}

// --- the service ----------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsSettings& settings)
    : scene_(&scene), impl_(std::make_unique<PhysicsWorldImpl>(this, &scene, settings)) {}

PhysicsWorld::~PhysicsWorld() {
  // Cuts the components loose before the scene drops the service. The service is withdrawn only if
  // it is still this world, so a replacement stays in place.
  impl_.reset();
  if (scene_) {
    scene_->RemoveSystem(this);
    if (scene_->Get<PhysicsWorld>() == this) scene_->Provide<PhysicsWorld>(nullptr);
  }
}

void PhysicsWorld::PhysicsStep(Scene& scene) {
  PhysicsWorldImpl& w = *impl_;
  float dt = scene.time.fixedDeltaTime;
  w.CheckListeners();
  w.FlushStructure();
  w.CheckColliders();
  w.CheckBodies(dt);
  // Flushed a second time so that anything the checks marked dirty is built before joints and
  // velocities rely on it.
  w.FlushStructure();
  w.EnsureJoints();
  w.ApplyVelocities(dt);
  w.cur.clear();
  if (dt > 0.f) {
    w.LoosePairs();  // against the poses the step's own pairs are found at
    // With zero substeps Bullet advances once by exactly `dt` instead of splitting or accumulating
    // time.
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
  // Ids keep counting up while slots are reused, so an id tells a new occupant from the previous
  // one.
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
    // The body's shape still includes this collider and must be rebuilt. This reads `e.body`, so
    // it has to come before the entry is reset.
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
  // `emplace` keeps an existing entry, so with two bodies on one object the first registered
  // carries the colliders.
  w.bodyOfObject.emplace(&rb.gameObject(), slot);
  // The new body may sit closer to some colliders than the one they resolved to before.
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
    // Constraints refer to the Bullet body, so they must be gone before it is destroyed.
    w.RemoveJointsOf(static_cast<int>(slot));
    w.DestroyBody(b);
    // Its colliders stand still or move with a body further up from now on.
    for (auto& e : w.cols) {
      if (e->c && (e->body == static_cast<int>(slot) || e->attached == static_cast<int>(slot))) {
        if (e->role == Role::Child) e->role = Role::None;
        e->body = -1;
        // ResolveBody never returns -2, so the next result differs from this value even when it is
        // -1.
        e->attached = -2;
        e->dirty = true;
      }
    }
    auto it = w.bodyOfObject.find(&rb.gameObject());
    if (it != w.bodyOfObject.end() && it->second == slot) {
      w.bodyOfObject.erase(it);
      // Another Rigidbody on the same object takes over, so its colliders still find a body.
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
    // The constraint leaves the world before resetting the entry releases it.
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
    // Sleeping bodies are not integrated, so resting ones would ignore the new gravity until
    // something woke them.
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
  // Freed slots stay in the tables, so only occupied ones count: five slots with two freed report
  // three. Joints count only once their constraint is built.
  for (auto& e : impl_->cols) s.colliders += e->c ? 1 : 0;
  for (auto& b : impl_->bodies) s.bodies += b->rb ? 1 : 0;
  for (auto& j : impl_->joints) s.joints += j->c ? 1 : 0;
  s.overlaps = impl_->overlaps;
  s.contacts = impl_->contacts;
  s.looseTriggers = impl_->looseCount;
  return s;
}

}  // namespace sv
