#pragma once
// A rigid body: simulated (dynamic) or moved by its transform (kinematic).
// It carries every collider on its object and on children without a body of
// their own. Forces and velocity changes take effect at the next physics step.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/collision.h"

namespace sv {

class PhysicsWorld;

class Rigidbody : public Component {
  SV_COMPONENT(Rigidbody)

 public:
  float mass = 1.f;
  float drag = 0.f;  // linear damping per second
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7.f;  // radians per second
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;

  Vec3 velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second, world axes
  void SetAngularVelocity(const Vec3& w);
  void SetFreezeRotation(bool freeze) {
    freezeRotationX = freezeRotationY = freezeRotationZ = freeze;
  }

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position,
                          ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Moved there at the next physics step (kinematic bodies sweep, pushing
  // what they meet; dynamic ones are placed).
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldCenterOfMass() const;
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  ~Rigidbody() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  void Touch();

  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = UINT32_MAX;
  uint32_t regId_ = 0;

  Vec3 velocity_{0.f}, angularVelocity_{0.f};
  bool velocitySet_ = false, angularVelocitySet_ = false;
  // Pending pushes, turned into velocity changes at the next step.
  Vec3 force_{0.f}, acceleration_{0.f}, impulse_{0.f}, velocityChange_{0.f};
  Vec3 torque_{0.f}, angularAcceleration_{0.f}, angularImpulse_{0.f}, angularVelocityChange_{0.f};
  bool hasPush_ = false;
  bool moveToPosition_ = false, moveToRotation_ = false;
  Vec3 movePosition_{0.f};
  Quat moveRotation_{1, 0, 0, 0};
  int sleepRequest_ = 0;  // 1 sleep, 2 wake
  bool sleeping_ = false;
  Vec3 comLocal_{0.f};  // centre of mass in the object's frame
};

}  // namespace sv
