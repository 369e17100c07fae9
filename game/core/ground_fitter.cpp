/*
 * Holds a walking body on the terrain, tilts it with the slope and lets it fall where the ground
 * ends. StartFitting takes the resting height; then FitToGround casts the ray and turns the body,
 * HandleGravity switches between standing and falling, and HandleTransforming steers and moves it.
 * They share LastRaycast, YOffset and the fittingEnabled and inAir flags, so each acts on the
 * state the one before it left.
 */
#include "game/core/ground_fitter.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace game {

using sv::Vec3;

void GroundFitter::Describe(sv::TypeBuilder<GroundFitter>& t) {
  SV_FIELDS(t, currentSpeed, RotateToTargetSpeed, gravity, MoveForward, RotationOffset,
            RotationYAxis, YOffset, initialYOffset, FittingSpeed, RaycastHeightOffset,
            RaycastCheckRange, LookAheadRaycast, AheadBlend, GroundLayerMask, RelativeLookUp,
            RelativeLookUpBias, helperRotation, fittingEnabled, inAir, YVelocity, holdJumpPosition,
            freezeJumpYPosition);
  SV_OPS(t, FitToGround, HandleGravity, HandleTransforming, RotationCalculations,
         RefreshLastRaycast, HitGround);
}

float GroundFitter::ReferenceYaw() {
  // Kept between steps: a scene search per walker per step adds up.
  sv::Object* cam = referenceCamera_.get();
  // Searches again when the kept camera is gone, switched off or no longer tagged as the main one.
  if (!cam || !cam->activeInHierarchy() || cam->tag != "MainCamera") {
    cam = scene().FindWithTag("MainCamera");
    referenceCamera_ = cam;
  }
  return cam ? cam->transform.eulerAngles().y : 0.f;
}

void GroundFitter::StartFitting() {
  RotationYAxis = transform().eulerAngles().y;
  initialYOffset = YOffset;
  RefreshLastRaycast();
  MoveForward = false;
  RotationOffset = 0.f;
}

bool GroundFitter::Ray(const Vec3& origin, const Vec3& dir, float length,
                       sv::RaycastHit& hit) const {
  hit = {};
  auto* physics = scene().Get<sv::PhysicsWorld>();
  if (!physics || !(length > 0.f)) return false;
  return physics->RaycastGround(origin, dir, length, GroundLayerMask, hit);
}

Vec3 GroundFitter::GetUpVector() const {
  if (!RelativeLookUp) return sv::vec3::up;
  Vec3 b = transform().up();
  // A bias of 0 keeps the body's own up and 1 gives world up. The blend is not normalised, so in
  // between it can be a little shorter than 1.
  return b + (sv::vec3::up - b) * sv::Clamp01(RelativeLookUpBias);
}

sv::RaycastHit GroundFitter::CastRay() const {
  Vec3 u = GetUpVector();
  sv::RaycastHit hit;
  // The range grows with the height offset, so a body held above the ground still reaches it.
  Ray(transform().position() + u * RaycastHeightOffset, -u, RaycastCheckRange + std::fabs(YOffset),
      hit);
  return hit;
}

void GroundFitter::RefreshLastRaycast() { LastRaycast = CastRay(); }

Vec3 GroundFitter::StandingPoint(const sv::RaycastHit& hit) const {
  // A tilted ray meets a slope a little uphill of the body; standing on that
  // very point would carry a body with a height offset uphill every step.
  // Stand YOffset above the hit's ground plane, straight under the body.
  Vec3 p = transform().position();
  const Vec3& n = hit.normal;
  float y = hit.point.y;
  // Follows the hit's plane to the spot under the body: with normal (0.6, 0.8, 0) and the body 0.4
  // further along x, the height drops by 0.6 * 0.4 / 0.8 = 0.3. Nearly vertical faces keep the
  // hit's own height, as dividing by a tiny n.y would throw the body far off.
  if (n.y > 0.1f) y -= (n.x * (p.x - hit.point.x) + n.z * (p.z - hit.point.z)) / n.y;
  return Vec3(p.x, y + YOffset, p.z);
}

void GroundFitter::FitToGround() {
  const float dt = Time().deltaTime;
  Vec3 u = GetUpVector();
  sv::RaycastHit ahead;
  bool aheadHit = false;
  if (LookAheadRaycast != 0.f) {
    Vec3 origin =
        transform().position() + u * RaycastHeightOffset + transform().forward() * LookAheadRaycast;
    aheadHit = Ray(origin, -u, RaycastCheckRange + YOffset, ahead);
  }
  RefreshLastRaycast();
  if (LastRaycast.hit()) {
    sv::Quat target = sv::FromToRotation(sv::vec3::up, LastRaycast.normal);
    if (aheadHit) {
      sv::Quat a = sv::FromToRotation(sv::vec3::up, ahead.normal);
      if (glm::dot(target, a) < 0.f) a = -a;  // the shorter way round
      target = glm::normalize(target + (a - target) * sv::Clamp01(AheadBlend));
    }
    helperRotation = sv::Slerp(helperRotation, target, dt * FittingSpeed);
  } else {
    // With no ground below, the tilt eases back to upright.
    helperRotation = sv::Slerp(helperRotation, sv::QuatIdentity(), dt * FittingSpeed);
  }
  RotationCalculations();
  if (LastRaycast.hit()) transform().SetPosition(StandingPoint(LastRaycast));
}

void GroundFitter::RotationCalculations() {
  transform().SetRotation(helperRotation * sv::AngleAxis(RotationYAxis, sv::vec3::up));
}

void GroundFitter::HandleGravity() {
  const float dt = Time().deltaTime;
  // While fitted, the resting height is the lowest offset allowed. An offset still above it after
  // a landing keeps moving by YVelocity, which HitGround leaves as it was.
  if (fittingEnabled && YOffset <= initialYOffset) {
    YOffset = initialYOffset;
  } else {
    YOffset += YVelocity * dt;
  }
  if (inAir) YVelocity -= gravity * dt;
  if (fittingEnabled) {
    if (LastRaycast.hit() && !inAir) return;
    if (!LastRaycast.hit() && !inAir) {
      inAir = true;
      holdJumpPosition = transform().position();
      // The ground height the fall starts from: the body falls YOffset above it.
      freezeJumpYPosition = holdJumpPosition.y - YOffset;
      YVelocity = -1.f;
      fittingEnabled = false;
    }
  }
  if (!fittingEnabled && !inAir) return;
  if (inAir) {
    fittingEnabled = false;
    sv::RaycastHit hit = CastRay();
    // Tests the height this step's speed would lead to, so a fast fall is caught before the
    // surface: at speed -10 and dt 0.02 the body lands from 0.25 above its resting height.
    if (hit.hit() &&
        transform().position().y + YVelocity * dt <= hit.point.y + initialYOffset + 0.05f) {
      // The offset was counted from the ground the fall began at; now it is counted from the
      // ground found. With 10 before, 7 now and an offset of -2.9, it becomes 0.1, and the height
      // stays 7.1.
      YOffset -= hit.point.y - freezeJumpYPosition;
      HitGround();
    } else if (!hit.hit() && YVelocity < 0.f) {
      PutBackOnSurface();
    }
  }
}

void GroundFitter::PutBackOnSurface() {
  // A body that fell below the ground (put there, or through a gap) would
  // fall for ever: ground above it is the surface it belongs on.
  constexpr float kReach = 1000.f;
  Vec3 p = transform().position();
  sv::RaycastHit above;
  if (!Ray(p + sv::vec3::up * kReach, -sv::vec3::up, kReach, above)) return;
  p.y = above.point.y + initialYOffset;
  transform().SetPosition(p);
  holdJumpPosition = p;
  YOffset = initialYOffset;
  YVelocity = 0.f;
  // Comes last because it casts the ray again, which has to start from the new position.
  HitGround();
}

void GroundFitter::HitGround() {
  RefreshLastRaycast();
  inAir = false;
  fittingEnabled = true;
  freezeJumpYPosition = 0.f;
}

void GroundFitter::HandleTransforming() {
  const float dt = Time().deltaTime;
  if (fittingEnabled) {
    if (LastRaycast.hit()) {
      Vec3 p = StandingPoint(LastRaycast);
      transform().SetPosition(p);
      holdJumpPosition = p;
      freezeJumpYPosition = p.y;
    } else {
      inAir = true;
    }
  } else {
    // In the air only the height is set here, from the fall's starting ground; x and z carry on
    // from the last step.
    holdJumpPosition.y = freezeJumpYPosition + YOffset;
  }
  if (MoveForward) {
    float targetYaw = ReferenceYaw() + RotationOffset;
    if (fittingEnabled) {
      RotationYAxis = sv::LerpAngle(RotationYAxis, targetYaw, dt * RotateToTargetSpeed);
    } else {
      // Steering in the air works at 0.15 of the rate on the ground.
      RotationYAxis = sv::LerpAngle(RotationYAxis, targetYaw, dt * RotateToTargetSpeed * 0.15f);
      RotationCalculations();
    }
  }
  float step = currentSpeed * dt * (StepsBackward() ? -1.f : 1.f);
  // Forward includes the body's tilt, so on a slope the step also climbs or descends.
  holdJumpPosition += transform().forward() * step;
  transform().SetPosition(holdJumpPosition);
}

}  // namespace game
