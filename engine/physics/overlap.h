#pragma once
// Plain overlap tests between spheres, capsules and boxes. Trigger pairs only
// need to know whether two volumes meet, so they skip the contact solver:
// each shape is a core (point, segment or box) grown by a radius.
#include "engine/math/math.h"

namespace sv::overlap {

struct Volume {
  enum class Core { Point, Segment, Box };
  Core core = Core::Point;
  Vec3 center{0.f};
  Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes in the world
  Vec3 half{0.f};                                    // box: half extents along `axes`
  Vec3 segHalf{0.f};                                 // segment: from the centre to one end
  float radius = 0.f;

  static Volume Sphere(const Vec3& c, float r);
  static Volume Capsule(const Vec3& c, const Vec3& halfSegment, float r);
  static Volume Box(const Vec3& c, const Quat& rot, const Vec3& halfExtents);
  static Volume Box(const Vec3& c, const Vec3 (&axes)[3], const Vec3& halfExtents);
};

// Distance between the two surfaces: negative when they overlap (for two
// boxes, minus the smallest push along a separating axis), positive apart.
float Gap(const Volume& a, const Volume& b);

}  // namespace sv::overlap
