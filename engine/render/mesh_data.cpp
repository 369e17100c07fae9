/*
 * Packs and parses colours, edits triangle meshes and generates the basic shapes. The solid shapes
 * come from MakeTaperedBox or MakeLathe, which place bare positions, let Tri settle the winding,
 * and finish with Flatten for facet normals. MakePlane sets its own normals and keeps shared
 * vertices. MakePrimitive makes the round shapes at a fixed size and stretches them through
 * Append, which corrects the normals.
 */
#include "engine/render/mesh_data.h"

#include <cctype>
#include <string>

namespace sv {

// Puts red in the lowest byte and alpha in the highest, clamping and rounding each channel: (1,
// 0.5, 0, 1) becomes 0xFF0080FF.
uint32_t PackColor(const Vec4& c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

Vec4 UnpackColor(uint32_t c) {
  return Vec4(float(c & 255u), float((c >> 8) & 255u), float((c >> 16) & 255u),
              float((c >> 24) & 255u)) /
         255.f;
}

// Takes six or eight digits with or without '#'. A wrong length or a bad digit gives opaque white,
// and six digits leave alpha at 1.
Vec4 HexColor(std::string_view hex) {
  if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return Vec4(1.f);
  auto nib = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
  };
  float out[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = nib(hex[i * 2]), lo = nib(hex[i * 2 + 1]);
    if (hi < 0 || lo < 0) return Vec4(1.f);
    out[i] = float(hi * 16 + lo) / 255.f;
  }
  return Vec4(out[0], out[1], out[2], out[3]);
}

void MeshBounds::Add(const Vec3& p) {
  // The first point sets both corners, so the initial values of min and max never count towards
  // the box.
  if (empty) {
    min = max = p;
    empty = false;
  } else {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

MeshBounds MeshData::ComputeBounds() const {
  MeshBounds b;
  for (const auto& v : vertices) b.Add(v.position);
  return b;
}

// Adds a transformed copy of `other`, which must be a different mesh because this one grows during
// the loop. A colour with alpha 0 keeps the source colours, and a negative bone keeps the source
// bones.
void MeshData::Append(const MeshData& other, const Mat4& xf, const Vec4& color, int bone) {
  // Taken before any vertex is added: the copied indices count from 0 and must be shifted past the
  // existing vertices.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scale. Stretching x by 2 turns
  // (1, 1, 0) into the direction (0.5, 1, 0), still square to the stretched edge (2, -1, 0). It
  // needs a transform that does not squash an axis to zero.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
  const bool paint = color.a > 0.f;
  const uint32_t packed = PackColor(color);
  // A mirrored transform turns the faces inside out; swap the winding back.
  const bool mirrored = glm::determinant(glm::mat3(xf)) < 0.f;
  for (const auto& v : other.vertices) {
    Vertex o = v;
    o.position = Vec3(xf * Vec4(v.position, 1.f));
    o.normal = Normalized(nm * v.normal);
    if (paint) o.color = packed;
    if (bone >= 0) o.bone = static_cast<float>(bone);
    vertices.push_back(o);
  }
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
    if (mirrored) std::swap(b, c);
    indices.push_back(base + a);
    indices.push_back(base + b);
    indices.push_back(base + c);
  }
}

// Gives each triangle three vertices of its own, so neighbours no longer share a normal. Colour,
// bone and the like come along with the copied vertices, and vertices that no kept triangle uses
// disappear.
void MeshData::Flatten() {
  std::vector<Vertex> out;
  out.reserve(indices.size());
  std::vector<uint32_t> idx;
  idx.reserve(indices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    // This length is twice the triangle's area. Near zero there is no direction to divide out, and
    // shapes with collapsed edges count on such triangles being dropped.
    float len = glm::length(n);
    if (len < 1e-12f) continue;  // degenerate: drop it
    n /= len;
    a.normal = b.normal = c.normal = n;
    for (const Vertex* v : {&a, &b, &c}) {
      idx.push_back(static_cast<uint32_t>(out.size()));
      out.push_back(*v);
    }
  }
  vertices = std::move(out);
  indices = std::move(idx);
}

// The cross products are summed before normalising, so larger triangles weigh more. Smoothing
// happens only across shared indices; on a flattened mesh each vertex just gets its own facet's
// normal.
void MeshData::ComputeSmoothNormals() {
  for (auto& v : vertices) v.normal = Vec3(0.f);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (auto& v : vertices) v.normal = Normalized(v.normal);
}

// Ignores case and accepts "cube" and "quad" as second names. `out` is left untouched when the
// name is unknown.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out) {
  static const std::pair<const char*, PrimitiveShape> kNames[] = {
      {"box", PrimitiveShape::Box},         {"cube", PrimitiveShape::Box},
      {"sphere", PrimitiveShape::Sphere},   {"cylinder", PrimitiveShape::Cylinder},
      {"capsule", PrimitiveShape::Capsule}, {"cone", PrimitiveShape::Cone},
      {"plane", PrimitiveShape::Plane},     {"quad", PrimitiveShape::Plane},
  };
  std::string lower(name);
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const auto& [n, s] : kNames) {
    if (lower == n) {
      out = s;
      return true;
    }
  }
  return false;
}

namespace {

// Adds a triangle, flipping it when its normal points against `outward`.
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
  const Vec3& pa = m.vertices[a].position;
  Vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
  // Only the sign of the dot product counts, so `outward` need not be a unit vector.
  if (glm::dot(n, outward) < 0.f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t Vert(MeshData& m, const Vec3& p) {
  Vertex v;
  v.position = p;
  m.vertices.push_back(v);
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Triangles of a closed convex shape, oriented away from its centre.
void TriOut(MeshData& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& centre) {
  Vec3 mid = (m.vertices[a].position + m.vertices[b].position + m.vertices[c].position) / 3.f;
  Tri(m, a, b, c, mid - centre);
}

}  // namespace

MeshData MakeTaperedBox(const Vec3& size, const Vec2& topScale, const Vec2& topShift) {
  MeshData m;
  Vec3 h = size * 0.5f;
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 1 for +x, 2 for +z, 4 for the top. Corner 5 is thus +x, -z,
    // top.
    bool top = i & 4;
    float sx = top ? topScale.x : 1.f, sz = top ? topScale.y : 1.f;
    p[i] = Vec3(((i & 1) ? h.x : -h.x) * sx + (top ? topShift.x : 0.f), top ? h.y : -h.y,
                ((i & 2) ? h.z : -h.z) * sz + (top ? topShift.y : 0.f));
  }
  // Each face as a quad with its own vertices, so the box stays faceted.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  // Half the top's shift keeps this point inside a leaning box: a shift of 4 puts the bottom
  // centre at 0, the top at 4 and this at 2.
  Vec3 centre(topShift.x * 0.5f, 0.f, topShift.y * 0.5f);
  for (const auto& f : faces) {
    uint32_t a = Vert(m, p[f[0]]), b = Vert(m, p[f[1]]), c = Vert(m, p[f[2]]), d = Vert(m, p[f[3]]);
    TriOut(m, a, b, c, centre);
    TriOut(m, a, c, d, centre);
  }
  m.Flatten();
  return m;
}

MeshData MakeBox(const Vec3& size) { return MakeTaperedBox(size, Vec2(1.f)); }

// Sweeps a profile of (radius, height) points around the y axis. The profile should run from
// bottom to top, because its direction decides which side faces out.
MeshData MakeLathe(const std::vector<Vec2>& profile, int segments, bool caps) {
  MeshData m;
  segments = std::max(segments, 3);
  // Rings of the profile; a zero radius collapses to one pole vertex.
  std::vector<std::vector<uint32_t>> rings;
  for (const Vec2& p : profile) {
    std::vector<uint32_t> ring;
    if (p.x <= 1e-6f) {
      // The one vertex is repeated for each segment, so the loops below can index a pole like any
      // other ring.
      ring.assign(size_t(segments), Vert(m, Vec3(0.f, p.y, 0.f)));
    } else {
      for (int s = 0; s < segments; ++s) {
        // The half step turns flat sides, not edges, towards the axes: four segments put the
        // corners at 45, 135, 225 and 315 degrees.
        float th = 2.f * kPi * (float(s) + 0.5f) / float(segments);
        ring.push_back(Vert(m, Vec3(std::cos(th) * p.x, p.y, std::sin(th) * p.x)));
      }
    }
    rings.push_back(std::move(ring));
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // Wraps around so that the last segment joins the first.
      int n = (s + 1) % segments;
      uint32_t a = rings[r][size_t(s)], b = rings[r + 1][size_t(s)], c = rings[r + 1][size_t(n)],
               d = rings[r][size_t(n)];
      // Outward: the profile's right-hand normal (it runs bottom to top),
      // swept to this triangle's angle.
      Vec2 t = profile[r + 1] - profile[r];
      // A wall going straight up, t = (0, 1), gives (1, 0), away from the axis. A profile moving
      // outwards, t = (1, 0), gives (0, -1), which faces down as an underside should.
      Vec2 n2(t.y, -t.x);
      auto out = [&](uint32_t i, uint32_t j, uint32_t k) {
        // Next to a pole two corners are the same vertex, so one of the quad's two triangles is
        // skipped.
        if (i == j || j == k || i == k) return;
        Vec3 mid = (m.vertices[i].position + m.vertices[j].position + m.vertices[k].position) / 3.f;
        Vec3 radial = Normalized(Vec3(mid.x, 0.f, mid.z));
        Tri(m, i, j, k, radial * n2.x + Vec3(0.f, n2.y, 0.f));
      };
      out(a, b, c);
      out(a, c, d);
    }
  }
  // Caps where the profile ends away from the axis.
  auto cap = [&](const std::vector<uint32_t>& ring, float y, float dirY) {
    // Equal first and second entries mark a pole, which is already closed.
    if (ring.empty() || ring[0] == ring[1 % ring.size()]) return;
    uint32_t centre = Vert(m, Vec3(0.f, y, 0.f));
    for (size_t s = 0; s < ring.size(); ++s) {
      Tri(m, centre, ring[s], ring[(s + 1) % ring.size()], Vec3(0.f, dirY, 0.f));
    }
  };
  if (caps && !profile.empty()) {
    // The lower end faces down and the upper end up; comparing the end heights tells which is
    // which.
    cap(rings.front(), profile.front().y, profile.front().y < profile.back().y ? -1.f : 1.f);
    cap(rings.back(), profile.back().y, profile.front().y < profile.back().y ? 1.f : -1.f);
  }
  // Vert stores positions only, so the facet normals come from this call.
  m.Flatten();
  return m;
}

MeshData MakeSphere(float radius, int segments, int rings) {
  rings = std::max(rings, 2);
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    // Runs from the bottom pole to the top. With 2 rings the profile is (0, -r), (r, 0), (0, r).
    float phi = kPi * float(r) / float(rings);
    profile.push_back(Vec2(std::sin(phi) * radius, -std::cos(phi) * radius));
  }
  // Rounding in sin can leave a tiny radius at the ends; an exact zero makes both collapse to
  // poles.
  profile.front().x = profile.back().x = 0.f;
  return MakeLathe(profile, segments);
}

// r0 is the bottom radius and r1 the top one; a zero closes that end to a point, which is how
// MakeCone works.
MeshData MakeCylinder(float r0, float r1, float height, int segments) {
  float h = height * 0.5f;
  return MakeLathe({Vec2(r0, -h), Vec2(r1, h)}, segments);
}

MeshData MakeCone(float radius, float height, int segments) {
  return MakeCylinder(radius, 0.f, height, segments);
}

MeshData MakeCapsule(float radius, float height, int segments, int rings) {
  rings = std::max(rings, 1);
  // Half of the straight part, as `height` includes both round ends. Radius 0.5 and height 2 give
  // 0.5, so the tips lie at -1 and 1. A height below twice the radius gives a sphere of that
  // radius.
  float half = std::max(0.f, height * 0.5f - radius);
  std::vector<Vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    float phi = 0.5f * kPi * float(r) / float(rings);
    profile.push_back(Vec2(std::sin(phi) * radius, -half - std::cos(phi) * radius));
  }
  // The lower half ends at (radius, -half) and this one starts at (radius, half); the step between
  // them forms the straight side.
  for (int r = 0; r <= rings; ++r) {
    float phi = 0.5f * kPi * float(r) / float(rings);
    profile.push_back(Vec2(std::cos(phi) * radius, half + std::sin(phi) * radius));
  }
  profile.front().x = profile.back().x = 0.f;
  return MakeLathe(profile, segments);
}

MeshData MakePlane(const Vec2& size, int divisions) {
  MeshData m;
  divisions = std::max(divisions, 1);
  for (int z = 0; z <= divisions; ++z) {
    for (int x = 0; x <= divisions; ++x) {
      Vertex v;
      v.position =
          Vec3((float(x) / divisions - 0.5f) * size.x, 0.f, (float(z) / divisions - 0.5f) * size.y);
      v.normal = vec3::up;
      m.vertices.push_back(v);
    }
  }
  // A row holds divisions + 1 vertices: with 2 divisions, at(1, 2) is 7.
  auto at = [&](int x, int z) { return static_cast<uint32_t>(z * (divisions + 1) + x); };
  for (int z = 0; z < divisions; ++z) {
    for (int x = 0; x < divisions; ++x) {
      Tri(m, at(x, z), at(x + 1, z), at(x + 1, z + 1), vec3::up);
      Tri(m, at(x, z), at(x + 1, z + 1), at(x, z + 1), vec3::up);
    }
  }
  return m;
}

MeshData MakePrimitive(PrimitiveShape shape, const Vec3& size) {
  switch (shape) {
    case PrimitiveShape::Box:
      return MakeBox(size);
    case PrimitiveShape::Sphere: {
      MeshData m = MakeSphere(0.5f, 12, 8);
      MeshData out;
      out.Append(m, glm::scale(Mat4(1.f), size));
      return out;
    }
    case PrimitiveShape::Cylinder: {
      MeshData m = MakeCylinder(0.5f, 0.5f, 1.f, 12);
      MeshData out;
      out.Append(m, glm::scale(Mat4(1.f), size));
      return out;
    }
    case PrimitiveShape::Capsule: {
      MeshData m = MakeCapsule(0.5f, 2.f, 12, 3);
      MeshData out;
      // The capsule is built 2 high, unlike the others, so y is halved: a size of 3 scales by 1.5.
      // Its round ends stretch with it.
      out.Append(m, glm::scale(Mat4(1.f), Vec3(size.x, size.y * 0.5f, size.z)));
      return out;
    }
    case PrimitiveShape::Cone: {
      MeshData m = MakeCone(0.5f, 1.f, 12);
      MeshData out;
      out.Append(m, glm::scale(Mat4(1.f), size));
      return out;
    }
    case PrimitiveShape::Plane:
      // The height in size.y has no effect on a plane.
      return MakePlane(Vec2(size.x, size.z));
  }
  return {};
}

}  // namespace sv
