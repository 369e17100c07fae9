/*
 * Answers height, normal, closest-point and bounds questions for a regular grid of height samples,
 * and appends the same grid as triangles. The two sampling methods turn a world position into cell
 * units relative to origin(), clamp it into the field and evaluate one of the cell's two
 * triangles, so a position outside takes the edge's value. The sizes and samples are public
 * fields, so the queries check valid() before they index. SetHeights swaps the whole field and
 * raises the revision that shapeKey() carries.
 */
#include "engine/physics/terrain_collider.h"

#include "engine/physics/shape_math.h"

namespace sv {

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& t) {
  t.Inherit<Collider>();
  SV_FIELDS(t, width, depth, cellSize, heights);
}

bool TerrainCollider::valid() const {
  // Written as a negated comparison so that a NaN cell size fails too.
  if (width <= 0 || depth <= 0 || !(cellSize > 0.f)) return false;
  // Samples sit on cell corners, one more than the cells along each axis: 2 by 3 cells need 3 * 4
  // = 12 heights.
  size_t n = static_cast<size_t>(width + 1) * static_cast<size_t>(depth + 1);
  return heights.empty() || heights.size() == n;
}

bool TerrainCollider::SetHeights(int w, int d, float cs, std::vector<float> h) {
  if (w <= 0 || d <= 0 || !(cs > 0.f)) return false;
  size_t n = static_cast<size_t>(w + 1) * static_cast<size_t>(d + 1);
  if (!h.empty() && h.size() != n) return false;
  // Checked before the first assignment, so a rejected field leaves the old one whole.
  for (float v : h) {
    if (!std::isfinite(v)) return false;
  }
  width = w;
  depth = d;
  cellSize = cs;
  heights = std::move(h);
  ++revision_;
  ShapeChanged();
  return true;
}

Vec3 TerrainCollider::origin() const { return transform().position() + center; }

float TerrainCollider::HeightAt(int x, int z) const {
  if (heights.empty() || width <= 0 || depth <= 0) return 0.f;
  x = Clamp(x, 0, width);
  z = Clamp(z, 0, depth);
  return heights[static_cast<size_t>(z) * static_cast<size_t>(width + 1) + static_cast<size_t>(x)];
}

// Each cell is split along the diagonal from (x + 1, z) to (x, z + 1), as the
// physics height field does.
float TerrainCollider::SampleHeight(float worldX, float worldZ) const {
  Vec3 o = origin();
  if (!valid()) return o.y;
  float fx = Clamp((worldX - o.x) / cellSize, 0.f, static_cast<float>(width));
  float fz = Clamp((worldZ - o.z) / cellSize, 0.f, static_cast<float>(depth));
  // On the far edge fx equals width, which is no cell. With width 4 the index is held at 3 and u
  // becomes 1, the last cell's far side.
  int x = std::min(static_cast<int>(fx), width - 1);
  int z = std::min(static_cast<int>(fz), depth - 1);
  float u = fx - static_cast<float>(x), v = fz - static_cast<float>(z);
  float h00 = HeightAt(x, z), h10 = HeightAt(x + 1, z), h01 = HeightAt(x, z + 1),
        h11 = HeightAt(x + 1, z + 1);
  // Each triangle is a plane through its three corners. With h00 = 0, h10 = 2, h01 = 4, h11 = 10,
  // the point (0.25, 0.25) gives 0 + 0.5 + 1 = 1.5 and (0.75, 0.75) gives 10 - 1.5 - 2 = 6.5; on
  // the diagonal both formulas agree.
  float h = u + v <= 1.f ? h00 + (h10 - h00) * u + (h01 - h00) * v
                         : h11 + (h01 - h11) * (1.f - u) + (h10 - h11) * (1.f - v);
  return o.y + h;
}

Vec3 TerrainCollider::SampleNormal(float worldX, float worldZ) const {
  Vec3 o = origin();
  if (!valid()) return vec3::up;
  float fx = Clamp((worldX - o.x) / cellSize, 0.f, static_cast<float>(width));
  float fz = Clamp((worldZ - o.z) / cellSize, 0.f, static_cast<float>(depth));
  int x = std::min(static_cast<int>(fx), width - 1);
  int z = std::min(static_cast<int>(fz), depth - 1);
  float u = fx - static_cast<float>(x), v = fz - static_cast<float>(z);
  float h00 = HeightAt(x, z), h10 = HeightAt(x + 1, z), h01 = HeightAt(x, z + 1),
        h11 = HeightAt(x + 1, z + 1);
  float cs = cellSize;
  Vec3 n;
  if (u + v <= 1.f) {
    n = glm::cross(Vec3(0, h01 - h00, cs), Vec3(cs, h10 - h00, 0));
  } else {
    n = glm::cross(Vec3(0, h11 - h10, cs), Vec3(-cs, h01 - h11, 0));
    n = glm::cross(Vec3(-cs, h01 - h11, 0), Vec3(0, h10 - h11, -cs));
  }
  n = Normalized(n);
  // The far triangle's edge order gives a cross product with y = -cellSize squared, so it is
  // turned over to point up.
  return n.y < 0.f ? -n : n;
}

Vec3 TerrainCollider::ClosestPoint(const Vec3& point) const {
  // The surface point straight below or above; a point under the ground is inside.
  Vec3 o = origin();
  if (!valid()) return point;
  float x = Clamp(point.x, o.x, o.x + static_cast<float>(width) * cellSize);
  float z = Clamp(point.z, o.z, o.z + static_cast<float>(depth) * cellSize);
  float h = SampleHeight(x, z);
  // Clamping leaves a coordinate inside the field unchanged, so exact equality tells whether the
  // point was within the footprint.
  if (x == point.x && z == point.z && point.y <= h) return point;
  return {x, h, z};
}

Bounds TerrainCollider::bounds() const {
  Vec3 o = origin();
  if (!valid()) return {o, o};
  float lo = 0.f, hi = 0.f;
  if (!heights.empty()) {
    // Linear interpolation cannot leave the range of its corners, so the extreme samples bound the
    // surface.
    auto [a, b] = std::minmax_element(heights.begin(), heights.end());
    lo = *a;
    hi = *b;
  }
  return {Vec3(o.x, o.y + lo, o.z), Vec3(o.x + static_cast<float>(width) * cellSize, o.y + hi,
                                         o.z + static_cast<float>(depth) * cellSize)};
}

void TerrainCollider::AppendTriangles(TriangleSoup& out) const {
  if (!valid()) return;
  Vec3 o = origin();
  // Indices count from the vertices already in the soup, so several shapes can share it.
  uint32_t base = static_cast<uint32_t>(out.vertices.size());
  uint32_t stride = static_cast<uint32_t>(width + 1);
  out.vertices.reserve(out.vertices.size() + static_cast<size_t>(stride) * (depth + 1));
  for (int z = 0; z <= depth; ++z) {
    for (int x = 0; x <= width; ++x) {
      out.vertices.emplace_back(o.x + static_cast<float>(x) * cellSize, o.y + HeightAt(x, z),
                                o.z + static_cast<float>(z) * cellSize);
    }
  }
  out.indices.reserve(out.indices.size() + static_cast<size_t>(width) * depth * 6);
  for (uint32_t z = 0; z < static_cast<uint32_t>(depth); ++z) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(width); ++x) {
      uint32_t i00 = base + z * stride + x, i10 = i00 + 1, i01 = i00 + stride, i11 = i01 + 1;
      // Both triangles wind so that their normals point up, and they share the i10 to i01 diagonal
      // that SampleHeight uses.
      out.indices.insert(out.indices.end(), {i00, i01, i10, i10, i01, i11});
    }
  }
}

ShapeKey TerrainCollider::shapeKey() const {
  ShapeKey k;
  // Of the heights just the count goes in; a change of values at the same count shows through the
  // revision alone.
  k.v = {center.x,
         center.y,
         center.z,
         static_cast<float>(width),
         static_cast<float>(depth),
         cellSize,
         static_cast<float>(heights.size()),
         3.f};
  k.revision = revision_;
  return k;
}

}  // namespace sv
