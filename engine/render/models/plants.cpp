// Trees, bushes and grass of the savanna. Plants sway in the wind in the
// shader (`sway`), more towards their tops.
#include "engine/render/models/families.h"
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {

// One look serves all the shapes, and each shape uses only the fields it needs; the rest are read
// and ignored.
struct PlantLook {
  std::string name;
  Vec4 bark, barkDark, leaf, leafDark, leafLight;
  Vec4 berries;     // alpha 0: none
  Vec4 blade, tip;  // grass
  float height;     // grass
  float sway;       // below 0: the shape's own
};

// 0 counts as a real setting and holds the plant still; only a negative value falls back to `own`.
float Sway(const PlantLook& l, float own) { return l.sway >= 0.f ? l.sway : own; }

// The flat-topped umbrella tree of the savanna.
ModelDef Acacia(const PlantLook& l) {
  // Sizes are fixed here, so the look changes just the colours and the sway. Every part hangs on
  // the root bone, since the rig is static.
  ModelBuilder b(l.name, Rig::Static);
  b.Tube(0, Vec3(0.f), Vec3(0.15f, 1.4f, 0.05f), 0.22f, 0.16f, l.bark, 7);
  b.Tube(0, Vec3(0.15f, 1.4f, 0.05f), Vec3(-0.9f, 2.7f, 0.2f), 0.15f, 0.08f, l.bark, 6);
  b.Tube(0, Vec3(0.15f, 1.4f, 0.05f), Vec3(1.0f, 2.8f, -0.3f), 0.14f, 0.08f, l.bark, 6);
  b.Tube(0, Vec3(0.2f, 1.9f, 0.f), Vec3(0.3f, 3.0f, 0.8f), 0.09f, 0.05f, l.barkDark, 5);
  // Leaf faces that point down more than about 17 degrees turn dark, which shades the underside
  // without any lighting.
  Paint under = Belly(l.leafDark, 0.3f);
  // Wide and flat: 4.6 across but only 0.84 tall. The two lighter discs overlap it at nearly the
  // same height to keep the top level.
  b.Ball(0, Vec3(0.f, 3.05f, 0.1f), Vec3(2.3f, 0.42f, 2.0f), l.leaf, 10, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(-0.9f, 2.95f, 0.3f), Vec3(1.3f, 0.35f, 1.2f), l.leafLight, 8, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(1.0f, 3.15f, -0.3f), Vec3(1.2f, 0.32f, 1.1f), l.leafLight, 8, 4, Vec3(0.f), under);
  b.gait().sway = Sway(l, 0.003f);
  return b.Finish();
}

// A round leafy tree.
ModelDef Tree(const PlantLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Tube(0, Vec3(0.f), Vec3(0.f, 1.6f, 0.f), 0.2f, 0.14f, l.bark, 7);
  Paint under = Belly(l.leafDark, 0.3f);
  // The crown reaches down to 1.2, below the trunk's end at 1.6, so the top of the trunk is hidden
  // inside it.
  b.Ball(0, Vec3(0.f, 2.3f, 0.f), Vec3(1.2f, 1.1f, 1.2f), l.leaf, 8, 5, Vec3(0.f), under);
  b.Ball(0, Vec3(0.5f, 2.8f, 0.2f), Vec3(0.8f, 0.7f, 0.8f), l.leafLight, 7, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(-0.5f, 2.6f, -0.3f), Vec3(0.75f, 0.7f, 0.75f), l.leafLight, 7, 4, Vec3(0.f),
         under);
  b.gait().sway = Sway(l, 0.004f);
  return b.Finish();
}

// The fat-trunked baobab with stubby branches.
ModelDef Baobab(const PlantLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  // Profile heights are shares of the 3.2 trunk, so 0.15 is at 0.48. The last two points share a
  // height, which closes the top flat.
  b.Lathe(0, Vec3(0.f), Vec3(0.f, 3.2f, 0.f),
          {{0.95f, 0.f}, {1.05f, 0.15f}, {0.95f, 0.45f}, {0.7f, 0.8f}, {0.45f, 1.f}, {0.f, 1.f}},
          l.bark, 9);
  for (int i = 0; i < 5; ++i) {
    float a = 2.f * kPi * float(i) / 5.f + 0.3f;
    Vec3 base(0.f, 3.0f, 0.f);
    // Branch tips alternate between heights 3.7 and 3.9. They start at 3.0, inside the trunk, so
    // their feet don't show.
    Vec3 tip = base + Vec3(std::cos(a) * 1.1f, 0.7f + 0.2f * float(i % 2), std::sin(a) * 1.1f);
    b.Tube(0, base, tip, 0.18f, 0.08f, l.bark, 5);
    b.Ball(0, tip + Vec3(0.f, 0.15f, 0.f), Vec3(0.55f, 0.3f, 0.55f), l.leaf, 7, 4);
  }
  b.gait().sway = Sway(l, 0.001f);
  return b.Finish();
}

// A palm at the lake: a curved trunk and drooping fronds.
ModelDef Palm(const PlantLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  Vec3 p(0.f);
  for (int i = 0; i < 5; ++i) {
    // Each piece begins where the last ended and leans further: the sideways steps of 0, 0.12,
    // 0.24, 0.36 and 0.48 add up to 1.2 over a height of 4.
    Vec3 n = p + Vec3(0.12f * float(i), 0.8f, 0.f);
    b.Tube(0, p, n, 0.17f - 0.015f * float(i), 0.16f - 0.015f * float(i),
           i % 2 ? l.bark : l.barkDark, 6);
    p = n;
  }
  for (int i = 0; i < 7; ++i) {
    float a = 2.f * kPi * float(i) / 7.f;
    Vec3 dir(std::cos(a), 0.f, std::sin(a));
    // p is now the top of the trunk. Each frond rises 0.25 to its middle, then drops to 0.35 below
    // the crown.
    Vec3 mid = p + dir * 0.9f + Vec3(0.f, 0.25f, 0.f);
    Vec3 end = p + dir * 1.8f + Vec3(0.f, -0.35f, 0.f);
    b.Tube(0, p, mid, 0.2f, 0.16f, l.leafLight, 4);
    b.Tube(0, mid, end, 0.16f, 0.02f, l.leaf, 4);
  }
  b.Ball(0, p, Vec3(0.22f), Rgb(0x6B4A2A), 6, 4);
  b.gait().sway = Sway(l, 0.004f);
  return b.Finish();
}

ModelDef Bush(const PlantLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  Paint under = Belly(l.leafDark, 0.3f);
  b.Ball(0, Vec3(0.f, 0.45f, 0.f), Vec3(0.75f, 0.55f, 0.7f), l.leafDark, 8, 5, Vec3(0.f), under);
  b.Ball(0, Vec3(0.45f, 0.4f, 0.2f), Vec3(0.5f, 0.42f, 0.5f), l.leaf, 7, 4, Vec3(0.f), under);
  b.Ball(0, Vec3(-0.4f, 0.38f, -0.2f), Vec3(0.5f, 0.4f, 0.45f), l.leaf, 7, 4, Vec3(0.f), under);
  if (l.berries.a > 0.f) {
    for (int i = 0; i < 11; ++i) {
      // Steps of 2.4 radians, close to the golden angle, spread the berries round without lining
      // them up. Nothing is random, so each build gives the same bush.
      float a = float(i) * 2.4f;
      // The radius stays within 0.54 to 0.70 and the height within 0.15 to 0.85, near the surface
      // of the leaves.
      float r = 0.62f + 0.08f * std::sin(a * 3.f);
      b.Ball(0, Vec3(std::cos(a) * r, 0.5f + 0.35f * std::sin(a * 1.7f), std::sin(a) * r * 0.9f),
             Vec3(0.11f), l.berries, 5, 3);
    }
  }
  b.gait().sway = Sway(l, 0.06f);
  return b.Finish();
}

// A tuft of blades: drawn by the thousand, so it stays tiny. Neighbouring
// blades share their feet on a small ring.
ModelDef Grass(const PlantLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  const float height = l.height;
  constexpr int kBlades = 4;
  Vec3 feet[kBlades];
  for (int i = 0; i < kBlades; ++i) {
    float a = 2.f * kPi * float(i) / float(kBlades);
    feet[i] = Vec3(std::cos(a), 0.f, std::sin(a)) * 0.07f;
  }
  for (int i = 0; i < kBlades; ++i) {
    // The modulo joins the last blade to the first foot, closing the ring.
    Vec3 f0 = feet[i], f1 = feet[(i + 1) % kBlades];
    // Points from the tuft's centre through the middle of the two feet. Two blades would put that
    // middle on the centre and leave no direction, so keep kBlades at 3 or more.
    Vec3 out = Normalized((f0 + f1) * 0.5f);
    float lean = 0.12f + 0.06f * float(i % 2);
    // (i * 7) % 5 runs 0, 2, 4, 1, so the blades stand at 0.7, 0.85, 1 and 0.775 of the height,
    // uneven but the same each time.
    float h = height * (0.7f + 0.3f * float((i * 7) % 5) / 4.f);
    Vec3 top = (f0 + f1) * 0.5f + out * lean + Vec3(0.f, h, 0.f);
    b.Card(0, f0, f1, top, i % 2 ? l.blade : l.tip);
  }
  b.SetDoubleSided();
  // Shorter grass gets a larger factor: 0.78 at the default height of 0.45. The floor of 0.2 caps
  // it at 1.75.
  b.gait().sway = Sway(l, 0.35f / std::max(height, 0.2f));
  return b.Finish();
}

ModelDef Reeds(const PlantLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  for (int i = 0; i < 7; ++i) {
    float a = float(i) * 2.4f;
    Vec3 foot(std::cos(a) * 0.2f, 0.f, std::sin(a) * 0.2f);
    // Stems repeat three heights, 1.1, 1.3 and 1.5, each leaning outwards by 0.1.
    Vec3 top = foot + Vec3(std::cos(a) * 0.1f, 1.1f + 0.2f * float(i % 3), std::sin(a) * 0.1f);
    b.Tube(0, foot, top, 0.025f, 0.015f, Rgb(0x6E9A3A), 3);
    // Every second stem, four of the seven, carries a brown head over its top 0.25.
    if (i % 2 == 0) b.Tube(0, top - Vec3(0.f, 0.25f, 0.f), top, 0.05f, 0.04f, Rgb(0x7A5230), 5);
  }
  b.gait().sway = Sway(l, 0.08f);
  return b.Finish();
}

// The small tree that grows on the shrine (its material's fill shows growth).
ModelDef ShrineTree(const PlantLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Tube(0, Vec3(0.f), Vec3(0.f, 0.9f, 0.f), 0.09f, 0.06f, l.bark, 6);
  b.Tube(0, Vec3(0.f, 0.6f, 0.f), Vec3(0.35f, 1.0f, 0.f), 0.05f, 0.03f, l.bark, 5);
  // The blossom colours are fixed; of the look's colours this shape uses only `bark`.
  b.Ball(0, Vec3(0.f, 1.25f, 0.f), Vec3(0.55f, 0.45f, 0.55f), Rgb(0xF2A7C0), 8, 5);
  b.Ball(0, Vec3(0.35f, 1.1f, 0.1f), Vec3(0.3f), Rgb(0xF7C6D6), 6, 4);
  b.gait().sway = Sway(l, 0.02f);
  return b.Finish();
}

}  // namespace

ModelMaker ReadPlant(const std::string& name, LookFields& f) {
  using Shape = ModelDef (*)(const PlantLook&);
  // The choice's index picks the builder, so this order must match the names below: "palm" is 3 in
  // both. A new shape goes at the same place in each list.
  static const Shape kShapes[] = {Acacia, Tree, Baobab, Palm, Bush, Grass, Reeds, ShrineTree};
  int shape = f.Choice(
      "shape", {"acacia", "tree", "baobab", "palm", "bush", "grass", "reeds", "shrine_tree"});
  PlantLook l;
  l.name = name;
  l.bark = f.Colour("bark", Rgb(0x6D4C35));
  l.barkDark = f.Colour("barkDark", Rgb(0x54392A));
  l.leaf = f.Colour("leaf", Rgb(0x78A83A));
  l.leafDark = f.Colour("leafDark", Rgb(0x5A8A2C));
  l.leafLight = f.Colour("leafLight", Rgb(0x9CC24A));
  l.berries = f.Colour("berries", Vec4(0.f));
  l.blade = f.Colour("blade", Rgb(0x7EA63A));
  l.tip = f.Colour("tip", Rgb(0xB8C44A));
  l.height = f.Number("height", 0.45f, 0.05f, 5.f);
  // The default of -1 lies outside the allowed 0 to 1, so an unset sway can be told from a sway of
  // 0.
  l.sway = f.Number("sway", -1.f, 0.f, 1.f);
  // The look and the chosen builder are copied into the maker, so it can run after this call has
  // returned.
  return [l, build = kShapes[shape]] { return build(l); };
}

}  // namespace sv
