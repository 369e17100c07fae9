// Primitive meshes: closed, outward-facing, the size asked for.
#include <gtest/gtest.h>

#include "engine/render/mesh_data.h"

namespace sv {
namespace {

// A shape and the label that names its test and appears in the failure messages.
struct ShapeCase {
  const char* name;
  PrimitiveShape shape;
};

class Primitive : public testing::TestWithParam<ShapeCase> {};

// The three sizes differ so that swapped axes would show up in the bounds.
TEST_P(Primitive, FacesPointOutwardAndFitTheSize) {
  MeshData m = MakePrimitive(GetParam().shape, Vec3(2.f, 3.f, 4.f));
  // Stops here on an empty mesh, because the face loop below would pass without checking anything.
  ASSERT_GT(m.triangleCount(), 0u);
  MeshBounds b = m.ComputeBounds();
  // Every shape but the plane fills its box; the plane lies flat in it.
  EXPECT_NEAR(b.size().x, 2.f, 0.1f);
  EXPECT_NEAR(b.size().z, 4.f, 0.15f);
  if (GetParam().shape != PrimitiveShape::Plane) {
    EXPECT_NEAR(b.size().y, 3.f, 0.1f);
  }
  // The cross product gives the side a triangle faces. The solids are centred on the origin, so
  // the triangle's centre doubles as the outward direction; the plane has no inside and is
  // compared with up. The slightly negative limit lets zero-area triangles through.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3& a = m.vertices[m.indices[i]].position;
    const Vec3& c1 = m.vertices[m.indices[i + 1]].position;
    const Vec3& c2 = m.vertices[m.indices[i + 2]].position;
    Vec3 n = glm::cross(c1 - a, c2 - a);
    Vec3 centre = (a + c1 + c2) / 3.f;
    Vec3 outward = GetParam().shape == PrimitiveShape::Plane ? vec3::up : centre;
    EXPECT_GT(glm::dot(n, outward), -1e-6f) << "face " << i / 3 << " of " << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(All, Primitive,
                         testing::Values(ShapeCase{"box", PrimitiveShape::Box},
                                         ShapeCase{"sphere", PrimitiveShape::Sphere},
                                         ShapeCase{"cylinder", PrimitiveShape::Cylinder},
                                         ShapeCase{"capsule", PrimitiveShape::Capsule},
                                         ShapeCase{"cone", PrimitiveShape::Cone},
                                         ShapeCase{"plane", PrimitiveShape::Plane}),
                         [](const auto& info) { return std::string(info.param.name); });

// Matching ignores case, and "cube" and "quad" are other words for box and plane. An unknown or
// empty word returns false, and the shape is then not compared.
TEST(PrimitiveShapeName, ParsesTheSceneSpellings) {
  struct Case {
    const char* text;
    bool ok;
    PrimitiveShape shape;
  } cases[] = {{"box", true, PrimitiveShape::Box},       {"Cube", true, PrimitiveShape::Box},
               {"SPHERE", true, PrimitiveShape::Sphere}, {"capsule", true, PrimitiveShape::Capsule},
               {"quad", true, PrimitiveShape::Plane},    {"torus", false, PrimitiveShape::Box},
               {"", false, PrimitiveShape::Box}};
  for (const auto& c : cases) {
    PrimitiveShape s = PrimitiveShape::Box;
    EXPECT_EQ(ParsePrimitiveShape(c.text, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s, c.shape) << c.text;
    }
  }
}

// A mirroring matrix turns triangles inside out unless their corner order is swapped as well. Each
// copied vertex must also carry the bone number and the packed colour given to Append.
TEST(MeshAppend, AMirroredCopyStillFacesOutward) {
  MeshData box = MakeBox(Vec3(1.f));
  MeshData out;
  out.Append(box, glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f)), Vec4(1.f, 0.f, 0.f, 1.f), 3);
  ASSERT_EQ(out.vertices.size(), box.vertices.size());
  for (const auto& v : out.vertices) {
    EXPECT_EQ(v.bone, 3.f);
    EXPECT_EQ(v.color, PackColor(Vec4(1.f, 0.f, 0.f, 1.f)));
  }
  for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
    const Vec3& a = out.vertices[out.indices[i]].position;
    Vec3 n = glm::cross(out.vertices[out.indices[i + 1]].position - a,
                        out.vertices[out.indices[i + 2]].position - a);
    // Strictly positive this time: no triangle of a box has zero area, and the box surrounds the
    // origin.
    EXPECT_GT(glm::dot(n, a), 0.f);
  }
}

}  // namespace
}  // namespace sv
