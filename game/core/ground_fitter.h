#pragma once
// Ground fitting shared by the lion, the crocodile, prey and the roaming
// enemy: a downward ray keeps the body on the terrain and tilts it with the
// ground, an optional look-ahead ray smooths the tilt, and a body that finds
// no ground falls until it lands. Each user calls FitToGround, HandleGravity
// and HandleTransforming from its own step (physics step or frame); dt is
// whatever Time().deltaTime is there.
#include "engine/core/component.h"
#include "engine/physics/collision.h"

namespace game {

class GroundFitter : public sv::Component {
  SV_COMPONENT(GroundFitter)

  // Steering shared by every walker.
  float currentSpeed = 0.f;
  float RotateToTargetSpeed = 5.f;
  float gravity = 15.f;
  bool MoveForward = false;
  float RotationOffset = 0.f;  // wanted yaw relative to the main camera's yaw
  float RotationYAxis = 0.f;   // current yaw

  // Fitting.
  float YOffset = 0.f;
  float initialYOffset = 0.f;
  float FittingSpeed = 6.f;
  float RaycastHeightOffset = 0.5f;
  float RaycastCheckRange = 5.f;
  float LookAheadRaycast = 0.f;
  float AheadBlend = 0.5f;
  int GroundLayerMask = 1;
  bool RelativeLookUp = true;
  float RelativeLookUpBias = 0.25f;
  sv::RaycastHit LastRaycast;
  sv::Quat helperRotation{1, 0, 0, 0};
  bool fittingEnabled = true;
  bool inAir = false;
  float YVelocity = 0.f;
  sv::Vec3 holdJumpPosition{0.f};
  float freezeJumpYPosition = 0.f;

  void FitToGround();
  void HandleGravity();
  void HandleTransforming();
  void RotationCalculations();
  sv::RaycastHit CastRay() const;
  void RefreshLastRaycast();
  sv::Vec3 GetUpVector() const;
  void HitGround();
  void PutBackOnSurface();

 protected:
  // Start of every walker: its yaw and resting height, the first ground
  // under it, and no turning yet.
  void StartFitting();
  // The yaw RotationOffset is measured from: the main camera's.
  float ReferenceYaw();
  // Prey and the roaming enemy step backwards while a test key is held.
  virtual bool StepsBackward() const { return false; }

 private:
  bool Ray(const sv::Vec3& origin, const sv::Vec3& dir, float length, sv::RaycastHit& hit) const;
  // Where the body stands on the last hit.
  sv::Vec3 StandingPoint(const sv::RaycastHit& hit) const;

  sv::Ref<sv::Object> referenceCamera_;
};

}  // namespace game
