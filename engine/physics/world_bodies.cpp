// Colliders and bodies into Bullet: static and trigger objects of their own,
// and one rigid body (a compound of its colliders) per Rigidbody.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace sv {

// Wakes the simulated bodies whose broadphase bounds touch the box, used when a static shape
// appears or disappears. Sleeping bodies would otherwise stay where they are, even with their
// support gone.
void PhysicsWorldImpl::WakeInAabb(const btVector3& lo, const btVector3& hi) {
  // Only simulated bodies can wake: test their bounds in the tree rather than
  // walk the tree through every animal around the moved shape.
  btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  auto wake = [&box](btRigidBody* b) {
    // A body outside the world has no broadphase handle, so null is expected here. The cast relies
    // on the broadphase handing out btDbvtProxy objects.
    auto* proxy = static_cast<btDbvtProxy*>(b->getBroadphaseHandle());
    if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, box)) b->activate(true);
  };
  // The `simulated` list is refreshed at the end of FlushStructure, so it can be used while no
  // structural change is pending.
  if (!structureDirty) {
    for (uint32_t s : simulated) wake(bodies[s]->body.get());
    return;
  }
  // Bodies are being rebuilt: the list may be stale.
  for (auto& b : bodies) {
    if (b->rb && b->body && b->inWorld && !b->body->isStaticOrKinematicObject())
      wake(b->body.get());
  }
}

// Undoes BuildOwnObject. It reads the layer and the loose flag the object was built with, to find
// the right world and ground tree, so it must run before either changes.
void PhysicsWorldImpl::DestroyOwnObject(ColEntry& e) {
  if (!e.obj) return;
  btVector3 lo, hi;
  // The bounds are taken while the object still exists; the wake-up at the end needs them after it
  // is gone.
  e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo, hi);
  WorldOf(e).removeCollisionObject(e.obj.get());
  RemoveGroundLeaf(e);
  if (e.loose) --looseCount;
  e.obj.reset();
  // Whatever rested on a static shape must notice it is gone.
  if (e.role == Role::Static) WakeInAabb(lo, hi);
}

// Gives a static or trigger collider its own Bullet object. When no shape can be made, `obj` stays
// null and the collider takes no part in collisions.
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
  // A trigger carries the slot of the body it moves with, so PairWanted can refuse the pair of the
  // two.
  e.rec.rb = e.role == Role::Trigger ? e.attached : -1;
  // Layer 5 becomes bit 32. A layer out of range gets no bits, and PairWanted then refuses its
  // pairs.
  e.rec.layerBits = e.layer >= 0 && e.layer < kLayerCount ? 1u << e.layer : 0u;
  e.rec.collideMask = CollideMaskOf(e.layer);
  e.rec.listens = e.calls != 0;
  // Bullet keeps a raw pointer to the record inside the entry. Entries are held by unique_ptr, so
  // growth of `cols` does not move them. The record is filled before the object enters a world
  // because the overlap filter reads it.
  obj->setUserPointer(&e.rec);
  if (e.role == Role::Trigger) {
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    // Kept awake, since the dispatcher skips a pair when both objects are inactive.
    obj->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    obj->forceActivationState(ISLAND_SLEEPING);
  }
  ColliderShape kind = e.c->shapeKind();
  // Decided before the object is added, because WorldOf picks the world by this flag.
  e.loose = e.role == Role::Trigger && e.attached < 0 &&
            (kind == ColliderShape::Box || kind == ColliderShape::Sphere ||
             kind == ColliderShape::Capsule);
  if (e.loose) ++looseCount;
  // Group 1 with a full mask lets Bullet's own group test pass; the layer rules are in the records
  // instead.
  WorldOf(e).addCollisionObject(obj.get(), 1, -1);
  e.obj = std::move(obj);
  AddGroundLeaf(e);
  // A new static shape may cut into a sleeping body, which must wake to be pushed out.
  if (e.role == Role::Static) {
    btVector3 lo, hi;
    e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo, hi);
    WakeInAabb(lo, hi);
  }
}

void PhysicsWorldImpl::DestroyBody(BodyEntry& b) {
  // The world and the body hold plain pointers, so the order is out of the world first, then the
  // body, then the shapes it used.
  if (b.body && b.inWorld) world->removeRigidBody(b.body.get());
  b.inWorld = false;
  b.body.reset();
  b.compound.reset();
  b.childShapes.clear();
  b.children.clear();
}

// Copies the component's settings onto the Bullet body. It needs unitInertia, so RebuildBody calls
// it after the mass distribution is known.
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
    // Bullet takes a mass of 0 as immovable, so a simulated body gets at least 0.0001.
    float m = std::max(rb.mass, 1e-4f);
    body.setCollisionFlags(flags);
    // Inertia grows linearly with mass: a unit inertia of 0.1 at mass 5 gives 0.5. A new mass
    // therefore needs no new look at the shapes.
    body.setMassProps(m, b.unitInertia * m);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0.f);
  }
  // No gyroscopic term: a tumbling body keeps its spin as players expect, and
  // the step is cheaper without it.
  body.setFlags((body.getFlags() | BT_DISABLE_WORLD_GRAVITY) &
                ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  // Gravity is set per body. World gravity is disabled in the flags above, or adding the body to
  // the world would overwrite this value.
  body.setGravity(!b.kinematic && rb.useGravity ? ToBt(settings.gravity) : btVector3(0, 0, 0));
  body.setAngularFactor(btVector3(rb.freezeRotationX ? 0.f : 1.f, rb.freezeRotationY ? 0.f : 1.f,
                                  rb.freezeRotationZ ? 0.f : 1.f));
  body.setLinearFactor(btVector3(rb.freezePositionX ? 0.f : 1.f, rb.freezePositionY ? 0.f : 1.f,
                                 rb.freezePositionZ ? 0.f : 1.f));
  body.updateInertiaTensor();
  b.rec.dynamic = !b.kinematic;
}

// Rebuilds a body from its child colliders: collects their shapes in the object's frame, derives
// centre of mass and inertia, picks a collision shape, then puts the body back. An existing
// btRigidBody is reused, and its velocity survives if it was and remains simulated.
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
    // The body leaves the world before its shape, mass and filter data change, so the world does
    // not keep pair and bounds data from the old ones.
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
  bool listens = false;
  for (uint32_t cs : b.children) {
    ColEntry& e = *cols[cs];
    e.shape = MakeShape(*e.c);
    if (!e.shape) continue;
    Vec3 p;
    Quat q;
    ShapeFrame(e, p, q);
    // For a child, pos and rot are relative to the object. With the object unrotated at x = 10, a
    // shape at x = 12 is stored at x = 2.
    e.pos = invRot * (p - objPos);
    e.rot = invRot * q;
    // A mesh cannot move with a simulated body.
    float vol =
        e.c->shapeKind() == ColliderShape::Mesh || e.c->shapeKind() == ColliderShape::Terrain
            ? 0.f
            : e.shape->volume;
    // A part of zero volume still collides but adds nothing to the centre of mass or inertia.
    parts.push_back({Pose(e.pos, e.rot), e.shape->shape.get(), vol});
    b.childShapes.push_back(e.shape);
    layerBits |= e.layer >= 0 && e.layer < kLayerCount ? 1u << e.layer : 0u;
    // The body as a whole gets the union of its parts' layers and masks. That can admit part pairs
    // that should ignore each other, which PairResult sorts out later.
    mask |= CollideMaskOf(e.layer);
    listens |= e.calls != 0;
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
    // Volumes 1 at x = 0 and 3 at x = 4 give (0 + 12) / 4 = 3.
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
      // v is the diagonal of the part's inertia turned into the body's axes; the second term is
      // the parallel axis theorem. In the example above the first part has m = 0.25 and d = -3
      // along x, which adds 0.25 * 9 = 2.25 about y and z and nothing about x.
      inertia[k] += v + m * (d.length2() - d[k] * d[k]);
    }
  }
  if (total <= 0.f || inertia.length2() < 1e-12f) inertia = btVector3(0.1f, 0.1f, 0.1f);
  b.unitInertia = inertia;
  // One shape at the centre of mass needs no compound.
  btCollisionShape* shape = nullptr;
  b.compound.reset();
  // The body frame is moved to the centre of mass but never rotated, so a turned part needs the
  // compound to hold its rotation.
  bool single = parts.size() == 1 && (parts[0].rel.getOrigin() - com).length2() < 1e-12f &&
                parts[0].rel.getRotation().getAngle() < 1e-6f;
  if (single) {
    shape = parts[0].shape;
  } else if (!parts.empty()) {
    b.compound = std::make_unique<btCompoundShape>(parts.size() > 4);
    // Children are placed relative to the centre of mass: a part at x = 4 with the centre at 3
    // goes to x = 1. The compound builds its own bounds tree above four parts.
    for (auto& p : parts) b.compound->addChildShape(b.comInv * p.rel, p.shape);
    shape = b.compound.get();
  } else {
    shape = &b.empty;
  }
  if (!b.body) {
    // The mass of 1 is temporary; ApplyBodyProps sets the real one below.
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
  // Without colliders there are no layers to merge, so the object's own layer is used.
  if (b.children.empty()) {
    int layer = rb.gameObject().layer;
    layerBits = layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
    mask = CollideMaskOf(layer);
  }
  b.rec.layerBits = layerBits;
  b.rec.collideMask = mask;
  b.rec.listens = listens;
  b.body->setUserPointer(&b.rec);
  ApplyBodyProps(b);
  // Bullet positions a body by its centre of mass, so the object's pose is shifted by `com`.
  btTransform t = Pose(objPos, objRot) * b.com;
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.objPos = objPos;
  b.objRot = objRot;
  if (had && !b.kinematic && !wasKinematic) {
    // Multiplying by the factors drops speed along axes that are now frozen, which is why this
    // follows ApplyBodyProps.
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
  // Added last, when the record, shape and pose that the filter and broadphase read are in place.
  if (b.inWorld) world->addRigidBody(b.body.get(), 1, -1);
  b.dirty = false;
  ReadChain(b.chain, rb.transform());
  b.depth = static_cast<int>(b.chain.size());
  orderDirty = true;
  jointsDirty = true;
}

// Applies pending structural changes in order: attachments, then colliders, then bodies, then the
// lists derived from them. Colliders go first because they decide which bodies are dirty.
void PhysicsWorldImpl::FlushStructure() {
  if (!structureDirty && !resolveAll) return;
  if (resolveAll) {
    resolveAll = false;
    for (auto& ep : cols) {
      ColEntry& e = *ep;
      if (!e.c) continue;
      // Attachments are looked up again for all live colliders, but just those whose body changed
      // are rebuilt.
      if (ResolveBody(*e.c) != e.attached) e.dirty = true;
    }
  }
  bool bodiesDirty = false;
  for (size_t s = 0; s < cols.size(); ++s) {
    ColEntry& e = *cols[s];
    if (!e.c || !e.dirty) continue;
    Collider& c = *e.c;
    // The old owner loses a part and must be rebuilt as well, so it is marked before role and body
    // are overwritten.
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
    // A trigger on a body keeps an object of its own instead of joining the compound, so it adds
    // no mass and no contacts.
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
    // Must precede BuildOwnObject, which copies it into the record as `listens`.
    e.calls = CallsOf(e);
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
  // Cleared after the rebuilds, since MarkBodyDirty raises it again during the collider pass.
  structureDirty = false;
  RefreshGroundLists();
  RefreshLooseLists();
}

// Enters a static shape in its layer's ground tree. Height fields are left out because
// RefreshGroundLists gathers them in fieldSlots.
void PhysicsWorldImpl::AddGroundLeaf(ColEntry& e) {
  if (e.role != Role::Static || !e.obj || e.loose || e.layer < 0 || e.layer >= kLayerCount ||
      e.c->shapeKind() == ColliderShape::Terrain) {
    return;
  }
  btVector3 lo, hi;
  e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo, hi);
  e.groundLeaf = groundTrees[static_cast<size_t>(e.layer)].insert(btDbvtVolume::FromMM(lo, hi), &e);
}

void PhysicsWorldImpl::MoveGroundLeaf(ColEntry& e) {
  if (!e.groundLeaf) return;
  btVector3 lo, hi;
  e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo, hi);
  btDbvtVolume v = btDbvtVolume::FromMM(lo, hi);
  // The leaf must be updated in the tree it was inserted into, so e.layer may not change while a
  // leaf exists.
  groundTrees[static_cast<size_t>(e.layer)].update(e.groundLeaf, v);
}

void PhysicsWorldImpl::RemoveGroundLeaf(ColEntry& e) {
  if (!e.groundLeaf) return;
  groundTrees[static_cast<size_t>(e.layer)].remove(e.groundLeaf);
  e.groundLeaf = nullptr;
}

void PhysicsWorldImpl::RefreshGroundLists() {
  fieldSlots.clear();
  for (size_t s = 0; s < cols.size(); ++s) {
    const ColEntry& e = *cols[s];
    if (e.c && e.obj && e.role == Role::Static && e.c->shapeKind() == ColliderShape::Terrain)
      fieldSlots.push_back(static_cast<uint32_t>(s));
  }
  bodyLayers = 0;
  simulated.clear();
  for (size_t s = 0; s < bodies.size(); ++s) {
    const BodyEntry& b = *bodies[s];
    if (!b.rb || !b.body || !b.inWorld) continue;
    // Kinematic bodies count towards the layers but not towards `simulated`, which holds what can
    // be woken.
    bodyLayers |= b.rec.layerBits;
    if (!b.body->isStaticOrKinematicObject()) simulated.push_back(static_cast<uint32_t>(s));
  }
}

}  // namespace sv
