#pragma once
// Small geometry helpers shared by the collider shapes.
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/collider.h"

namespace sv::shape {

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
// Adds a triangle whose normal, by the navigation builder's winding, points
// away from `inside`.
void AddOutwardTriangle(TriangleSoup& out, const Vec3& a, const Vec3& b, const Vec3& c,
                        const Vec3& inside);
// Unit sphere rings and segments used to approximate round shapes.
void UnitSphere(int rings, int segments, std::vector<Vec3>& points, std::vector<uint32_t>& indices);
Bounds BoundsOf(const Vec3* points, size_t count);

}  // namespace sv::shape
