// Cone-twist joints between the bodies, made once both bodies are in the world.
#include <algorithm>

#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace sv {

// Frees the constraint of each joint that uses this body slot and marks the joint for EnsureJoints
// to build anew. The joint's frames stay as they are, so the rebuilt constraint keeps the old rest
// pose instead of taking the present one.
void PhysicsWorldImpl::RemoveJointsOf(int bodySlot) {
  for (auto& j : joints) {
    if (!j->j || !j->c) continue;
    if (j->bodyA == bodySlot || j->bodyB == bodySlot) {
      // The world holds only a raw pointer to the constraint, so it must be taken out before
      // reset() frees it.
      world->removeConstraint(j->c.get());
      j->c.reset();
      j->dirty = true;
      jointsDirty = true;
    }
  }
}

void PhysicsWorldImpl::EnsureJoints() {
  if (!jointsDirty) return;
  // Cleared before the loop: a joint skipped below for want of a body is tried again only after
  // something sets the flag again.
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
    // With no connected body set, the nearest ancestor that has one takes its place.
    if (!other) {
      for (const Transform* t = j.transform().parent(); t && !other; t = t->parent()) {
        auto it = bodyOfObject.find(&t->gameObject());
        if (it != bodyOfObject.end()) other = bodies[it->second]->rb;
      }
    }
    if (other && other->world_ && other->slot_ < bodies.size()) {
      bSlot = static_cast<int>(other->slot_);
      B = bodies[other->slot_].get();
      // A partner that is not in the world, or is A itself, counts as none, and A is then tied to
      // the world.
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
      // Takes out the part along ax so that the three axes form a pure rotation: ax (1,0,0) and
      // swing (1,1,0) give (0,1,0).
      sw = Normalized(sw - ax * glm::dot(sw, ax));
      // A swing axis parallel to ax leaves nothing to normalize, so any perpendicular will do; up
      // is avoided when ax is nearly vertical, as that cross product would vanish too.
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
    // The stored frames are relative to the objects' transforms; comInv is applied at each build,
    // so a changed value needs no new frames.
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
    // Bullet's second argument switches collisions between the linked bodies off, hence the
    // negation.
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

}  // namespace sv
