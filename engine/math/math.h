#pragma once
// Vectors, rotations and angles with the game's conventions: left-handed
// (+x right, +y up, +z forward), yaw clockwise seen from above, Euler angles
// in degrees applied z, then x, then y.
#define GLM_FORCE_SILENT_WARNINGS
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;
inline constexpr float kEpsilon = 1e-5f;

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace vec3

inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }

inline float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// Factors are clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float InverseLerp(float a, float b, float v) {
  return std::fabs(b - a) < 1e-12f ? 0.f : Clamp01((v - a) / (b - a));
}
// Wraps into [-180, 180).
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
// A zero vector stays zero rather than turning into NaN.
Vec3 Normalized(const Vec3& v);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
// Unsigned angle in degrees between two directions.
float Angle(const Vec3& from, const Vec3& to);
// Angle in degrees from `from` to `to`, positive when clockwise seen from the
// tip of `axis` looking down (so yaw to the right around +y is positive).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

// Rotation of `degrees` around `axis` (clockwise seen looking down the axis).
Quat AngleAxis(float degrees, const Vec3& axis);
// Euler angles in degrees, applied z, then x, then y.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles in degrees, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Rotation whose forward (+z) is `forward` and whose up leans towards `up`.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::up);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);
inline Quat Inverse(const Quat& q) { return glm::inverse(q); }
inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }
// Yaw in degrees (0..360) of a horizontal direction; 0 is +z, 90 is +x.
float YawOf(const Vec3& direction);

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);

}  // namespace sv
