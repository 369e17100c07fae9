#include "engine/physics/cone_twist_joint.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace sv {

void ConeTwistJoint::Describe(TypeBuilder<ConeTwistJoint>& t) {
  t.Field("connectedBody", &ConeTwistJoint::connectedBody);
  t.Field("anchor", &ConeTwistJoint::anchor);
  t.Field("axis", &ConeTwistJoint::axis);
  t.Field("swingAxis", &ConeTwistJoint::swingAxis);
  t.Field("swing1Limit", &ConeTwistJoint::swing1Limit);
  t.Field("swing2Limit", &ConeTwistJoint::swing2Limit);
  t.Field("twistLimit", &ConeTwistJoint::twistLimit);
  t.Field("enableCollision", &ConeTwistJoint::enableCollision);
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
