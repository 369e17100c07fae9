// Each step: colliders and bodies follow their transforms, pushes go into the
// bodies, and simulated bodies write their poses back.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace sv {
namespace {

// Relative poses of child shapes closer than this count as unchanged.
constexpr float kPoseTolerance = 1e-5f;

// A root object's world position is its local one: no matrix needed.
Vec3 WorldPosition(const Transform& t) { return t.parent() ? t.position() : t.localPosition(); }

// Squares are compared to save the root: a shift of 0.00002 gives 4e-10, above the limit of 1e-10,
// so it counts as a move. A difference that is not a number fails the test and counts as a move
// too.
bool NearlySame(const Vec3& a, const Vec3& b) {
  return SqrMagnitude(a - b) < kPoseTolerance * kPoseTolerance;
}
// The absolute value makes q and -q, which are the same rotation, give the same answer.
bool NearlySame(const Quat& a, const Quat& b) { return std::fabs(glm::dot(a, b)) > 1.f - 1e-9f; }

bool FinitePose(const Vec3& p, const Quat& q) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) &&
         std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A pose that is not a number would reach Bullet's broadphase and every
// query after it; the body keeps its last good pose instead. Said once.
void ReportNonFinitePose(const Object& o) {
  // One flag serves the whole process: once an object has been named, a second one with a bad pose
  // stays silent.
  static bool logged = false;
  if (logged) return;
  logged = true;
  LogWarn("Physics: " + PathOf(&o) + " was given a pose that is not a finite number; it keeps " +
          "its last good pose");
}

// Compares the remembered ancestors with the present ones by pointer alone, nearest first. A
// shorter chain is caught at the end: with two remembered and one left, i stops at 1, not 2.
// Remembered pointers are not followed, so one to a destroyed parent does no harm here.
bool ChainChanged(const std::vector<const Transform*>& chain, const Transform& t) {
  size_t i = 0;
  for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
    if (i >= chain.size() || chain[i] != p) return true;
  }
  return i != chain.size();
}

}  // namespace

// Stores the nearest parent first and the root last, the order ChainChanged expects. A root object
// gives an empty chain, and CheckBodies uses the size as the depth.
void ReadChain(std::vector<const Transform*>& chain, const Transform& t) {
  chain.clear();
  for (const Transform* p = t.parent(); p; p = p->parent()) chain.push_back(p);
}

// Sorts colliders into two cases: a change of layer, trigger flag, shape, scale or owning body
// only marks the entry dirty and raises structureDirty, while a plain move is applied to Bullet at
// once.
void PhysicsWorldImpl::CheckColliders() {
  for (size_t s = 0; s < cols.size(); ++s) {
    ColEntry& e = *cols[s];
    if (!e.c || e.dirty) continue;
    Collider& c = *e.c;
    const Transform& t = c.transform();
    if (ChainChanged(e.chain, t)) {
      ReadChain(e.chain, t);
      // A new parent alone needs no rebuild; it matters only when the collider now resolves to
      // another body.
      if (ResolveBody(c) != e.attached) e.dirty = true;
    }
    // A part on its body's own object moves with the body: no world matrix
    // is needed to follow it, and its scale is checked every step.
    bool own = e.role == Role::Child && e.body >= 0 && bodies[static_cast<size_t>(e.body)]->rb &&
               &c.gameObject() == &bodies[static_cast<size_t>(e.body)]->rb->gameObject();
    // Most colliders never move: an unchanged world matrix skips the pose work.
    const Mat4* m = own ? nullptr : &t.localToWorldMatrix();
    // A bytewise compare can only err towards extra work, as with 0 and -0. Until a matrix is
    // known the entry counts as moved.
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
    // Stored before the pose is checked, so a pose refused below is not looked at again until the
    // matrix changes.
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
      // With an unturned body at x 10 and a part at x 12, the offset is 2. If both move by 5 it is
      // still 2, and the compound is left alone.
      Vec3 rp = inv * (p - b.rb->transform().position());
      Quat rq = inv * q;
      if (NearlySame(rp, e.pos) && NearlySame(rq, e.rot)) continue;
      e.pos = rp;
      e.rot = rq;
      if (!b.compound) {
        MarkBodyDirty(e.body);  // its one shape sat at the centre of mass
        continue;
      }
      // children runs parallel to the compound's child list, so the position found here is also
      // Bullet's child index. comInv turns the pose from the object's origin to the centre of
      // mass.
      for (size_t i = 0; i < b.children.size(); ++i) {
        if (b.children[i] == s) {
          b.compound->updateChildTransform(static_cast<int>(i), b.comInv * Pose(rp, rq), true);
          world->updateSingleAabb(b.body.get());
          break;
        }
      }
    } else if (e.obj) {
      if (p == e.pos && q == e.rot) continue;
      if (!FinitePose(p, q)) {
        ReportNonFinitePose(c.gameObject());
        continue;
      }
      btVector3 lo0, hi0;
      // The old bounds must be read before the transform is set. Joined with the new ones below,
      // they wake bodies that rested on the collider as well as those it now reaches.
      e.obj->getCollisionShape()->getAabb(e.obj->getWorldTransform(), lo0, hi0);
      e.pos = p;
      e.rot = q;
      e.obj->setWorldTransform(Pose(p, q));
      WorldOf(e).updateSingleAabb(e.obj.get());
      MoveGroundLeaf(e);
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

// Carries settings and poses from the components into Bullet. MoveTo requests go through the
// transform first, so the pose comparison below handles them like any other move by code.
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
    // A body marked dirty here skips the gravity and freeze updates, but its pose is still
    // followed.
    if (rb.isKinematic != b.kinematic || rb.mass != b.mass) {
      MarkBodyDirty(static_cast<int>(s));
    } else {
      btRigidBody& body = *b.body;
      btVector3 g = !b.kinematic && rb.useGravity ? ToBt(settings.gravity) : btVector3(0, 0, 0);
      if (body.getGravity() != g) body.setGravity(g);
      // Bullet multiplies motion by these factors per axis: freezing only X gives (0, 1, 1).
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
    if (!FinitePose(p, q)) {
      ReportNonFinitePose(rb.gameObject());
      // The last good pose also goes back into the transform, so the bad value is not met again
      // next step.
      t.SetPositionAndRotation(b.objPos, b.objRot);
      p = b.objPos;
      q = b.objRot;
    }
    if (!b.inWorld && b.kinematic) {
      // Out of the world nothing measures its speed: take it from the move.
      btVector3 v(0, 0, 0), av(0, 0, 0);
      // Must run before objPos and objRot are overwritten below. A move of 0.1 in 0.02 s gives a
      // speed of 5; no move, or a dt of zero, gives zero.
      if (dt > 0.f && (p != b.objPos || q != b.objRot)) {
        btTransformUtil::calculateVelocity(Pose(b.objPos, b.objRot), Pose(p, q), dt, v, av);
      }
      rb.velocity_ = ToSv(v);
      rb.angularVelocity_ = ToSv(av);
    }
    // An exact compare works because WriteBack stores the pose as the transform returns it, so
    // motion by Bullet is not mistaken for a move by code.
    if (p != b.objPos || q != b.objRot) {
      b.objPos = p;
      b.objRot = q;
      btTransform w = Pose(p, q) * b.com;
      b.body->setWorldTransform(w);
      // A kinematic body keeps its old interpolation transform, since Bullet works out its
      // velocity from the step between that and the new pose.
      if (!b.kinematic) {
        // Placed by code: a jump, not a sweep.
        b.body->setInterpolationWorldTransform(w);
        b.body->activate(true);
      }
      if (b.inWorld) world->updateSingleAabb(b.body.get());
    }
  }
}

// The order counts: sleep or wake, then velocities set outright, then pushes added to them, then
// drag. Bodies out of the world are skipped before anything is cleared, so their pushes stay
// pending.
void PhysicsWorldImpl::ApplyVelocities(float dt) {
  for (auto& bp : bodies) {
    BodyEntry& b = *bp;
    if (!b.rb || !b.body || !b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Pushes on a kinematic body are dropped, or they would pile up and all act at once when it
    // turns dynamic.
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
      // Force and acceleration act over dt, impulse and velocity change at once. With mass 2,
      // force 10, impulse 4 and dt 0.02, dv is 5 * 0.02 + 2 = 2.1.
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
    // Dividing slows the body without ever reversing it, however large the drag: 50 at a dt of
    // 0.02 halves the speed.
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
      // Bodies can go away after this list is built, so the loop below tests them again.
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
      // A spin of 14 with a limit of 7 is scaled by 0.5. A zero spin fails the test above, so
      // there is no division by zero.
      if (w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));
      if (body.isActive()) {
        // Parents first, so a child body lands where it is in the world.
        btTransform ot = body.getWorldTransform() * b.comInv;
        Transform& t = rb.transform();
        t.SetPositionAndRotation(ToSv(ot.getOrigin()), glm::normalize(ToSv(ot.getRotation())));
        // Read back rather than copied from Bullet: passing through the parent's space can change
        // the last bits, and CheckBodies would then see a move.
        b.objPos = WorldPosition(t);
        b.objRot = t.rotation();
      }
    }
    rb.velocity_ = ToSv(body.getLinearVelocity());
    rb.angularVelocity_ = ToSv(body.getAngularVelocity());
    rb.sleeping_ = !b.kinematic && body.getActivationState() == ISLAND_SLEEPING;
  }
}

}  // namespace sv
