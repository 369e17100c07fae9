/*
 * Implements scalar, vector and quaternion helpers as free functions with no shared state. Angles
 * are taken and returned in degrees and turned into radians around trigonometric and GLM calls.
 * Rotation builders rely on Normalized returning either a unit vector or exact zero, which lets
 * them spot a useless direction and return identity. Angle steps go through DeltaAngle, so they
 * take the shorter way round.
 */
#include "engine/math/math.h"

namespace sv {

float Repeat(float t, float length) {
  // For t = -30 and length 360 the floor is -1, giving 330. The clamp catches rounding that lands
  // just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float DeltaAngle(float current, float target) {
  // From 10 to 350 the wrapped difference is 340, which becomes -20, the short way back.
  float d = Repeat(target - current, 360.f);
  if (d >= 180.f) d -= 360.f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Returns target as given, but a partial step is not wrapped: 358 towards 10 by at most 5 gives
  // 363.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float len = Magnitude(d);
  if (len <= maxDistanceDelta || len < 1e-12f) return target;
  return current + d / len * maxDistanceDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x), which keeps the damping stable for large time steps.
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the step has passed the target; snapping there and zeroing the velocity prevents an
  // overshoot.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = dt > 0.f ? (out - target) / dt : 0.f;
  }
  return out;
}

float Magnitude(const Vec3& v) { return std::sqrt(glm::dot(v, v)); }
float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
float Distance(const Vec3& a, const Vec3& b) { return Magnitude(a - b); }

Vec3 Normalized(const Vec3& v) {
  float len = Magnitude(v);
  return len > kEpsilon ? v / len : Vec3(0.f);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float len = Magnitude(v);
  return len > maxLength && len > 0.f ? v * (maxLength / len) : v;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  float sq = glm::dot(normal, normal);
  if (sq < 1e-12f) return v;
  return v - normal * (glm::dot(v, normal) / sq);
}

float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.f;
  // Rounding can push the cosine just past 1, where acos returns NaN.
  float c = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = Angle(from, to);
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0.f ? -a : a;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = Normalized(axis);
  // n has length 1 or 0, so 0.5 merely tells the two apart.
  if (SqrMagnitude(n) < 0.5f) return QuatIdentity();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) {
  return AngleAxis(y, vec3::up) * AngleAxis(x, vec3::right) * AngleAxis(z, vec3::forward);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0.f) a += 360.f;
  // A tiny negative angle plus 360 can round to 360 itself, so values this close become 0.
  if (a >= 360.f - 1e-4f) a = 0.f;
  return a;
}

Vec3 EulerAngles(const Quat& qIn) {
  // Decompose R = Ry * Rx * Rz.
  Quat q = glm::normalize(qIn);
  glm::mat3 m = glm::mat3_cast(q);
  // Column-major: m[col][row].
  float sx = -m[2][1];  // row 1, col 2
  sx = Clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat FromToRotation(const Vec3& fromIn, const Vec3& toIn) {
  Vec3 from = Normalized(fromIn), to = Normalized(toIn);
  if (SqrMagnitude(from) < 0.5f || SqrMagnitude(to) < 0.5f) return QuatIdentity();
  float d = glm::dot(from, to);
  if (d > 0.999999f) return QuatIdentity();
  // Opposite directions have a zero cross product, so any perpendicular axis serves for the half
  // turn; up replaces right when from lies along right.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(vec3::right, from);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(vec3::up, from);
    return glm::angleAxis(kPi, Normalized(axis));
  }
  Vec3 axis = glm::cross(from, to);
  // 1 + cos and the sine-scaled axis are proportional to the half-angle quaternion, so normalizing
  // gives the rotation without trigonometry.
  return glm::normalize(Quat(1.f + d, axis.x, axis.y, axis.z));
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = Normalized(forwardIn);
  if (SqrMagnitude(f) < 0.5f) return QuatIdentity();
  Vec3 r = glm::cross(upIn, f);
  if (SqrMagnitude(r) < 1e-10f) {
    // Looking straight along up: any right works.
    r = glm::cross(std::fabs(f.y) > 0.9f ? vec3::forward : vec3::up, f);
  }
  r = Normalized(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::min(std::fabs(glm::dot(a, b)), 1.f);
  return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // For rotations 90 degrees apart and a limit of 30, this goes a third of the way.
  return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float YawOf(const Vec3& d) { return Wrap360(std::atan2(d.x, d.z) * kRad2Deg); }

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the rotation's columns applies the scale before the rotation.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1.f);
  return m;
}

}  // namespace sv
