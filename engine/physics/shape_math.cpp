/*
 * Finds nearest points on segments and triangles, and builds sphere meshes, outward facing
 * triangles and bounds, keeping no state between calls. UnitSphere works around the origin, so a
 * caller scales and moves its points, then lets AddOutwardTriangle settle the winding.
 */
#include "engine/physics/shape_math.h"

namespace sv::shape {

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment shorter than about 1e-6 counts as a point, which avoids dividing by zero.
  if (len2 < 1e-12f) return a;
  // From x = 0 to x = 4 with the point at x = 6, 24 / 16 gives 1.5, clamped to 1, the far end.
  float t = Clamp01(glm::dot(p - a, ab) / len2);
  return a + ab * t;
}

// Real-time collision detection, closest point on a triangle by regions.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.f && d2 <= 0.f) return a;
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // With ab 4 long and the point 1 along it, d1 is 4 and d3 is -12, so the fraction is 4 / 16, a
  // quarter of the edge.
  if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) {
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  // Corners and edges are ruled out by now, so the point projects inside and the areas become
  // weights for b and c.
  float denom = 1.f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

void AddOutwardTriangle(TriangleSoup& out, const Vec3& a, const Vec3& b, const Vec3& c,
                        const Vec3& inside) {
  Vec3 n = glm::cross(b - a, c - a);
  uint32_t base = static_cast<uint32_t>(out.vertices.size());
  out.vertices.push_back(a);
  // Swapping b and c turns the normal round when it faces `inside`. Vertices are not shared
  // between triangles, so each call adds three.
  if (glm::dot(n, (a + b + c) / 3.f - inside) >= 0.f) {
    out.vertices.push_back(b);
    out.vertices.push_back(c);
  } else {
    out.vertices.push_back(c);
    out.vertices.push_back(b);
  }
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
}

// Needs at least 2 rings. With 6 rings and 10 segments it makes 52 points, two of them poles, and
// 100 triangles.
void UnitSphere(int rings, int segments, std::vector<Vec3>& points,
                std::vector<uint32_t>& indices) {
  points.clear();
  indices.clear();
  points.push_back(vec3::up);
  for (int r = 1; r < rings; ++r) {
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      float th = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      points.emplace_back(std::sin(phi) * std::cos(th), std::cos(phi),
                          std::sin(phi) * std::sin(th));
    }
  }
  points.push_back(vec3::down);
  auto ring = [&](int r, int s) {
    // Index 0 is the top pole, hence the 1. The remainder closes the ring: with 10 segments, s =
    // 10 is s = 0 again.
    return static_cast<uint32_t>(1 + (r - 1) * segments + (s % segments));
  };
  uint32_t bottom = static_cast<uint32_t>(points.size() - 1);
  for (int s = 0; s < segments; ++s) {
    indices.insert(indices.end(), {0u, ring(1, s), ring(1, s + 1)});
    for (int r = 1; r < rings - 1; ++r) {
      indices.insert(indices.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
      indices.insert(indices.end(), {ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
    }
    indices.insert(indices.end(), {ring(rings - 1, s), bottom, ring(rings - 1, s + 1)});
  }
}

Bounds BoundsOf(const Vec3* points, size_t count) {
  Bounds b;
  if (count == 0) return b;
  // Starting from the first point keeps the origin out of the box unless the points reach it.
  b.min = b.max = points[0];
  for (size_t i = 1; i < count; ++i) {
    b.min = glm::min(b.min, points[i]);
    b.max = glm::max(b.max, points[i]);
  }
  return b;
}

}  // namespace sv::shape
