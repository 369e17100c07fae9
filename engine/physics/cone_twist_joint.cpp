/*
 * Enters the joint in the scene's physics world when it is enabled and takes it out when it is
 * disabled or destroyed, doing nothing where there is no world.
 */
#include "engine/physics/cone_twist_joint.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace sv {

void ConeTwistJoint::Describe(TypeBuilder<ConeTwistJoint>& t) {
  SV_FIELDS(t, connectedBody, anchor, axis, swingAxis, swing1Limit, swing2Limit, twistLimit,
            enableCollision);
}

ConeTwistJoint::~ConeTwistJoint() {
  if (world_) world_->Unregister(*this);
}

void ConeTwistJoint::OnEnable() {
  if (PhysicsWorld* w = scene().Get<PhysicsWorld>()) w->Register(*this);
}

void ConeTwistJoint::OnDisable() {
  if (world_) world_->Unregister(*this);
}

}  // namespace sv
