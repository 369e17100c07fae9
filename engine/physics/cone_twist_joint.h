#pragma once
// Joins this object's rigid body to another (by default the nearest body
// above it) at `anchor`, letting it swing inside a cone around `axis` and
// twist about it. The rest pose is the pose the two bodies have when the
// joint first joins the world.
#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"

namespace sv {

class ConeTwistJoint : public Component {
  SV_COMPONENT(ConeTwistJoint)

 public:
  Ref<Rigidbody> connectedBody;  // null: the nearest body above; none: the world
  Vec3 anchor{0.f};              // local to this object
  Vec3 axis{1.f, 0.f, 0.f};      // twist axis, local
  Vec3 swingAxis{0.f, 1.f, 0.f};
  float swing1Limit = 40.f;  // degrees about swingAxis
  float swing2Limit = 40.f;  // degrees about the third axis
  float twistLimit = 20.f;
  bool enableCollision = false;

  ~ConeTwistJoint() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = UINT32_MAX;
};

}  // namespace sv
