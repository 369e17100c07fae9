// Trees, bushes and grass of the savanna. Plants sway in the wind in the
// shader (`sway`), more towards their tops.
#include "engine/render/models/families.h"
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {

const Vec4 kBark = Rgb(0x6D4C35), kBarkDark = Rgb(0x54392A);
const Vec4 kLeaf = Rgb(0x78A83A), kLeafDark = Rgb(0x5A8A2C), kLeafLight = Rgb(0x9CC24A);

// The flat-topped umbrella tree of the savanna.
ModelDef Acacia() {
  ModelBuilder b("acacia", Rig::Static);
  b.Tube(0, Vec3(0.f), Vec3(0.15f, 1.4f, 0.05f), 0.22f, 0.16f, kBark, 7);
  b.Tube(0, Vec3(0.15f, 1.4f, 0.05f), Vec3(-0.9f, 2.7f, 0.2f), 0.15f, 0.08f, kBark, 6);
  b.Tube(0, Vec3(0.15f, 1.4f, 0.05f), Vec3(1.0f, 2.8f, -0.3f), 0.14f, 0.08f, kBark, 6);
  b.Tube(0, Vec3(0.2f, 1.9f, 0.f), Vec3(0.3f, 3.0f, 0.8f), 0.09f, 0.05f, kBarkDark, 5);
  Paint under = Belly(kLeafDark, 0.3f);
  b.Ball(0, Vec3(0.f, 3.05f, 0.1f), Vec3(2.3f, 0.42f, 2.0f), kLeaf, 10, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(-0.9f, 2.95f, 0.3f), Vec3(1.3f, 0.35f, 1.2f), kLeafLight, 8, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(1.0f, 3.15f, -0.3f), Vec3(1.2f, 0.32f, 1.1f), kLeafLight, 8, 4, Vec3(0.f), under);
  b.gait().sway = 0.003f;
  return b.Finish();
}

// A round leafy tree.
ModelDef Tree() {
  ModelBuilder b("tree", Rig::Static);
  b.Tube(0, Vec3(0.f), Vec3(0.f, 1.6f, 0.f), 0.2f, 0.14f, kBark, 7);
  Paint under = Belly(kLeafDark, 0.3f);
  b.Ball(0, Vec3(0.f, 2.3f, 0.f), Vec3(1.2f, 1.1f, 1.2f), kLeaf, 8, 5, Vec3(0.f), under);
  b.Ball(0, Vec3(0.5f, 2.8f, 0.2f), Vec3(0.8f, 0.7f, 0.8f), kLeafLight, 7, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(-0.5f, 2.6f, -0.3f), Vec3(0.75f, 0.7f, 0.75f), kLeafLight, 7, 4, Vec3(0.f), under);
  b.gait().sway = 0.004f;
  return b.Finish();
}

// The fat-trunked baobab with stubby branches.
ModelDef Baobab() {
  ModelBuilder b("baobab", Rig::Static);
  Vec4 bark = Rgb(0xA08878);
  b.Lathe(0, Vec3(0.f), Vec3(0.f, 3.2f, 0.f),
          {{0.95f, 0.f}, {1.05f, 0.15f}, {0.95f, 0.45f}, {0.7f, 0.8f}, {0.45f, 1.f}, {0.f, 1.f}},
          bark, 9);
  for (int i = 0; i < 5; ++i) {
    float a = 2.f * kPi * float(i) / 5.f + 0.3f;
    Vec3 base(0.f, 3.0f, 0.f);
    Vec3 tip = base + Vec3(std::cos(a) * 1.1f, 0.7f + 0.2f * float(i % 2), std::sin(a) * 1.1f);
    b.Tube(0, base, tip, 0.18f, 0.08f, bark, 5);
    b.Ball(0, tip + Vec3(0.f, 0.15f, 0.f), Vec3(0.55f, 0.3f, 0.55f), kLeaf, 7, 4);
  }
  b.gait().sway = 0.001f;
  return b.Finish();
}

// A palm at the lake: a curved trunk and drooping fronds.
ModelDef Palm() {
  ModelBuilder b("palm", Rig::Static);
  Vec3 p(0.f);
  for (int i = 0; i < 5; ++i) {
    Vec3 n = p + Vec3(0.12f * float(i), 0.8f, 0.f);
    b.Tube(0, p, n, 0.17f - 0.015f * float(i), 0.16f - 0.015f * float(i), i % 2 ? kBark : kBarkDark,
           6);
    p = n;
  }
  for (int i = 0; i < 7; ++i) {
    float a = 2.f * kPi * float(i) / 7.f;
    Vec3 dir(std::cos(a), 0.f, std::sin(a));
    Vec3 mid = p + dir * 0.9f + Vec3(0.f, 0.25f, 0.f);
    Vec3 end = p + dir * 1.8f + Vec3(0.f, -0.35f, 0.f);
    b.Tube(0, p, mid, 0.2f, 0.16f, kLeafLight, 4);
    b.Tube(0, mid, end, 0.16f, 0.02f, kLeaf, 4);
  }
  b.Ball(0, p, Vec3(0.22f), Rgb(0x6B4A2A), 6, 4);
  b.gait().sway = 0.004f;
  return b.Finish();
}

ModelDef Bush(const char* name, const Vec4& berries) {
  ModelBuilder b(name, Rig::Static);
  Paint under = Belly(kLeafDark, 0.3f);
  b.Ball(0, Vec3(0.f, 0.45f, 0.f), Vec3(0.75f, 0.55f, 0.7f), kLeafDark, 8, 5, Vec3(0.f), under);
  b.Ball(0, Vec3(0.45f, 0.4f, 0.2f), Vec3(0.5f, 0.42f, 0.5f), kLeaf, 7, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(-0.4f, 0.38f, -0.2f), Vec3(0.5f, 0.4f, 0.45f), kLeaf, 7, 4, Vec3(0.f), under);
  if (berries.a > 0.f) {
    for (int i = 0; i < 11; ++i) {
      float a = float(i) * 2.4f;
      float r = 0.62f + 0.08f * std::sin(a * 3.f);
      b.Ball(0, Vec3(std::cos(a) * r, 0.5f + 0.35f * std::sin(a * 1.7f), std::sin(a) * r * 0.9f),
             Vec3(0.11f), berries, 5, 3);
    }
  }
  b.gait().sway = 0.06f;
  return b.Finish();
}

// A tuft of blades: drawn by the thousand, so it stays tiny. Neighbouring
// blades share their feet on a small ring.
ModelDef Grass(const char* name, float height, const Vec4& tip) {
  ModelBuilder b(name, Rig::Static);
  const Vec4 base = Rgb(0x7EA63A);
  constexpr int kBlades = 4;
  Vec3 feet[kBlades];
  for (int i = 0; i < kBlades; ++i) {
    float a = 2.f * kPi * float(i) / float(kBlades);
    feet[i] = Vec3(std::cos(a), 0.f, std::sin(a)) * 0.07f;
  }
  for (int i = 0; i < kBlades; ++i) {
    Vec3 f0 = feet[i], f1 = feet[(i + 1) % kBlades];
    Vec3 out = Normalized((f0 + f1) * 0.5f);
    float lean = 0.12f + 0.06f * float(i % 2);
    float h = height * (0.7f + 0.3f * float((i * 7) % 5) / 4.f);
    Vec3 top = (f0 + f1) * 0.5f + out * lean + Vec3(0.f, h, 0.f);
    b.Card(0, f0, f1, top, i % 2 ? base : tip);
  }
  b.SetDoubleSided();
  b.gait().sway = 0.35f / std::max(height, 0.2f);
  return b.Finish();
}

ModelDef Reeds() {
  ModelBuilder b("reeds", Rig::Static);
  for (int i = 0; i < 7; ++i) {
    float a = float(i) * 2.4f;
    Vec3 foot(std::cos(a) * 0.2f, 0.f, std::sin(a) * 0.2f);
    Vec3 top = foot + Vec3(std::cos(a) * 0.1f, 1.1f + 0.2f * float(i % 3), std::sin(a) * 0.1f);
    b.Tube(0, foot, top, 0.025f, 0.015f, Rgb(0x6E9A3A), 3);
    if (i % 2 == 0) b.Tube(0, top - Vec3(0.f, 0.25f, 0.f), top, 0.05f, 0.04f, Rgb(0x7A5230), 5);
  }
  b.gait().sway = 0.08f;
  return b.Finish();
}

// The small tree that grows on the shrine (its material's fill shows growth).
ModelDef ShrineTree() {
  ModelBuilder b("shrine_tree", Rig::Static);
  b.Tube(0, Vec3(0.f), Vec3(0.f, 0.9f, 0.f), 0.09f, 0.06f, kBark, 6);
  b.Tube(0, Vec3(0.f, 0.6f, 0.f), Vec3(0.35f, 1.0f, 0.f), 0.05f, 0.03f, kBark, 5);
  b.Ball(0, Vec3(0.f, 1.25f, 0.f), Vec3(0.55f, 0.45f, 0.55f), Rgb(0xF2A7C0), 8, 5);
  b.Ball(0, Vec3(0.35f, 1.1f, 0.1f), Vec3(0.3f), Rgb(0xF7C6D6), 6, 4);
  b.gait().sway = 0.02f;
  return b.Finish();
}

}  // namespace

void AddPlants(ModelList& out) {
  out.push_back({"acacia", Acacia});
  out.push_back({"tree", Tree});
  out.push_back({"baobab", Baobab});
  out.push_back({"palm", Palm});
  out.push_back({"bush", [] { return Bush("bush", Vec4(0.f)); }});
  out.push_back({"bush_berries", [] { return Bush("bush_berries", Rgb(0xE53935)); }});
  out.push_back({"grass", [] { return Grass("grass", 0.45f, Rgb(0xB8C44A)); }});
  out.push_back({"grass_dry", [] { return Grass("grass_dry", 0.55f, Rgb(0xE0C062)); }});
  out.push_back({"reeds", Reeds});
  out.push_back({"shrine_tree", ShrineTree});
}

}  // namespace sv
