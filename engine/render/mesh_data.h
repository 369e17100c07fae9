#pragma once
// Meshes on the CPU side: flat-shaded low-poly geometry built from
// primitive parts. Each vertex is bound to one bone of its model.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace sv {

// Packs a colour into RGBA8.
uint32_t PackColor(const Vec4& c);
inline uint32_t PackColor(const Vec3& c) { return PackColor(Vec4(c, 1.f)); }
Vec4 UnpackColor(uint32_t c);
// "#RRGGBB" or "#RRGGBBAA" to a colour; white on a malformed text.
Vec4 HexColor(std::string_view hex);

struct Vertex {
  Vec3 position;
  Vec3 normal;
  uint32_t color = 0xffffffffu;
  float bone = 0.f;
};

struct MeshBounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  bool empty = true;
  void Add(const Vec3& p);
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  size_t triangleCount() const { return indices.size() / 3; }
  MeshBounds ComputeBounds() const;
  // Appends `other` moved by `xf`, painted `color` (when not zero alpha)
  // and bound to `bone` (when >= 0).
  void Append(const MeshData& other, const Mat4& xf, const Vec4& color = Vec4(0.f), int bone = -1);
  // Gives every triangle its own vertices and face normal: the faceted look.
  void Flatten();
  // Recomputes smooth normals from shared vertices.
  void ComputeSmoothNormals();
};

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Cone, Plane };
// "box", "sphere", ...; false for an unknown name.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out);

// Unit-ish primitives centred on the origin, +y up. Faces wind so that the
// outward normal is cross(b - a, c - a) (clockwise seen from outside in our
// left-handed frame).
MeshData MakeBox(const Vec3& size);
// A box whose top face is scaled by `topScale` (x, z) and shifted by `topShift`.
MeshData MakeTaperedBox(const Vec3& size, const Vec2& topScale, const Vec2& topShift = Vec2(0.f));
// Surface of revolution around +y through (radius, y) points running from
// the bottom up, faceted; open ends away from the axis are capped when
// `caps`. A profile run top to bottom faces inwards (a bowl seen from above).
MeshData MakeLathe(const std::vector<Vec2>& profile, int segments = 8, bool caps = true);
MeshData MakeSphere(float radius, int segments = 10, int rings = 6);
// Frustum along +y from y = -h/2 (radius r0) to y = +h/2 (radius r1).
MeshData MakeCylinder(float r0, float r1, float height, int segments = 8);
MeshData MakeCone(float radius, float height, int segments = 8);
MeshData MakeCapsule(float radius, float height, int segments = 8, int rings = 3);
// Horizontal plane in x/z facing +y.
MeshData MakePlane(const Vec2& size, int divisions = 1);
MeshData MakePrimitive(PrimitiveShape shape, const Vec3& size);

}  // namespace sv
