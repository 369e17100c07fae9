/*
 * Records what callers ask of a body, leaving Bullet to the physics world. Pushes add up by mode
 * until the next step, while a later velocity or move replaces the earlier one; flags tell the
 * step which values were set. The body is registered while enabled, and the world shares its
 * private state as a friend.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace sv {

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  SV_FIELDS(t, mass, drag, angularDrag, maxAngularVelocity, useGravity, isKinematic,
            freezeRotationX, freezeRotationY, freezeRotationZ, freezePositionX, freezePositionY,
            freezePositionZ);
  SV_OPS(t, Sleep, WakeUp);
}

Rigidbody::~Rigidbody() {
  // The world holds a raw pointer to this body. After OnDisable world_ is already null, so nothing
  // is undone twice.
  if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() {
  // Without a world the body stays unregistered; InstallPhysics takes in those already awake.
  if (PhysicsWorld* w = scene().Get<PhysicsWorld>()) w->Register(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Unregister(*this);
}

// Anything that pushes a body wakes it, as a sleeping body must answer.
void Rigidbody::Touch() {
  // Replaces a sleep asked for earlier, so the last call before the step wins.
  sleepRequest_ = 2;
  sleeping_ = false;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  // velocity() returns the new value at once, before the step has applied it.
  velocity_ = v;
  velocitySet_ = true;
  Touch();
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  angularVelocitySet_ = true;
  Touch();
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      force_ += f;
      break;
    case ForceMode::Acceleration:
      acceleration_ += f;
      break;
    case ForceMode::Impulse:
      impulse_ += f;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += f;
      break;
  }
  hasPush_ = true;
  Touch();
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) {
  // Only the rotation is applied, so the object's scale does not change the force.
  AddForce(transform().rotation() * f, mode);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      torque_ += t;
      break;
    case ForceMode::Acceleration:
      angularAcceleration_ += t;
      break;
    case ForceMode::Impulse:
      angularImpulse_ += t;
      break;
    case ForceMode::VelocityChange:
      angularVelocityChange_ += t;
      break;
  }
  hasPush_ = true;
  Touch();
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) {
  AddTorque(transform().rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  AddForce(f, mode);
  // The lever arm runs from the centre of mass: a force of (0, 0, 10) applied 2 units along X
  // gives a torque of (0, -20, 0).
  AddTorque(glm::cross(p - worldCenterOfMass(), f), mode);
}

void Rigidbody::Sleep() {
  sleepRequest_ = 1;
  sleeping_ = true;
  velocity_ = angularVelocity_ = Vec3(0.f);
  // Drops velocities set earlier, which would otherwise still count as requests at the next step.
  velocitySet_ = angularVelocitySet_ = false;
}

void Rigidbody::WakeUp() { Touch(); }

bool Rigidbody::IsSleeping() const { return sleeping_; }

void Rigidbody::MovePosition(const Vec3& p) {
  moveToPosition_ = true;
  movePosition_ = p;
  Touch();
}

void Rigidbody::MoveRotation(const Quat& q) {
  moveToRotation_ = true;
  moveRotation_ = q;
  Touch();
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

Vec3 Rigidbody::worldCenterOfMass() const {
  // The stored centre is turned but not scaled by the transform.
  return transform().position() + transform().rotation() * comLocal_;
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  return velocity_ + glm::cross(angularVelocity_, p - worldCenterOfMass());
}

}  // namespace sv
