// The places of the savanna: the haven and its meat hole, and the stations
// bought with power (upgrade stone, breed place, pond, shrine, grow-meat
// place, defenders' post), plus the crocodile's nest.
#include "engine/render/models/families.h"
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {

struct BuildingLook {
  std::string name;
  Vec4 stone, stoneDark, sand, wood, woodDark, straw, glow;
};

void StoneRing(ModelBuilder& b, float radius, int count, float size, uint32_t seed, const Vec4& a,
               const Vec4& c) {
  for (int i = 0; i < count; ++i) {
    float t = 2.f * kPi * float(i) / float(count);
    Vec3 p(std::cos(t) * radius, size * 0.35f, std::sin(t) * radius);
    b.Rock(0, p, Vec3(size * (0.8f + 0.3f * float(i % 3) / 2.f), size * 0.7f, size), i % 2 ? a : c,
           seed + uint32_t(i), Vec3(0.f, -t * kRad2Deg, 0.f));
  }
}

// The lion's den: a ring of big rocks around a shady hollow, the opening
// towards +z.
ModelDef Haven(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Lathe(0, Vec3(0.f), Vec3(0.f, 0.08f, 0.f), {{3.4f, 0.f}, {3.3f, 1.f}, {0.f, 1.f}}, l.sand, 14);
  for (int i = 0; i < 9; ++i) {
    float t = kPi * 0.62f + 2.f * kPi * 0.76f * float(i) / 8.f;  // leaves a gap at the front
    float r = 2.7f + 0.2f * float(i % 2);
    float s = 1.0f + 0.35f * float((i * 5) % 3);
    b.Rock(0, Vec3(std::cos(t) * r, s * 0.45f, std::sin(t) * r), Vec3(s * 0.9f, s * 0.9f, s * 0.8f),
           i % 3 ? l.stone : l.stoneDark, 11u + uint32_t(i), Vec3(0.f, float(i) * 37.f, 0.f));
  }
  // An overhanging slab at the back gives the den its shade.
  b.Rock(0, Vec3(0.f, 2.1f, -2.2f), Vec3(2.6f, 0.5f, 1.5f), l.stoneDark, 5u, Vec3(-8.f, 0.f, 0.f));
  // A straw bed.
  b.Ball(0, Vec3(-0.6f, 0.1f, -0.8f), Vec3(1.3f, 0.18f, 1.0f), l.straw, 9, 3);
  return b.Finish();
}

// Where carried meat is dropped: a dark pit ringed with stones.
ModelDef MeatHole(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Lathe(0, Vec3(0.f, -0.02f, 0.f), Vec3(0.f, 0.06f, 0.f), {{1.05f, 0.f}, {1.0f, 1.f}, {0.f, 1.f}},
          Rgb(0x3A2418), 16);
  b.Lathe(0, Vec3(0.f, -0.01f, 0.f), Vec3(0.f, 0.07f, 0.f), {{0.75f, 0.f}, {0.7f, 1.f}, {0.f, 1.f}},
          Rgb(0x1E120C), 16);
  StoneRing(b, 1.2f, 10, 0.38f, 70u, l.stone, l.stoneDark);
  // A few bones at the edge say what the hole is for.
  Vec4 bone = Rgb(0xF4EEDC);
  b.Tube(0, Vec3(0.5f, 0.1f, 0.6f), Vec3(-0.1f, 0.1f, 0.85f), 0.05f, 0.05f, bone, 5);
  b.Ball(0, Vec3(0.5f, 0.1f, 0.6f), Vec3(0.08f), bone, 5, 3);
  b.Ball(0, Vec3(-0.1f, 0.1f, 0.85f), Vec3(0.08f), bone, 5, 3);
  return b.Finish();
}

// Standing stone with a glowing crystal: buy speed, capacity and strength here.
ModelDef UpgradeStone(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Lathe(0, Vec3(0.f), Vec3(0.f, 0.25f, 0.f), {{1.3f, 0.f}, {1.15f, 1.f}, {0.f, 1.f}}, l.stoneDark,
          8);
  b.Taper(0, Vec3(0.f, 1.35f, 0.f), Vec3(0.9f, 2.2f, 0.6f), Vec2(0.7f, 0.75f), l.stone);
  b.Box(0, Vec3(0.f, 1.4f, 0.31f), Vec3(0.45f, 0.09f, 0.02f), l.glow);
  b.Box(0, Vec3(0.f, 1.4f, 0.31f), Vec3(0.09f, 0.6f, 0.02f), l.glow);
  b.Tube(0, Vec3(0.f, 2.45f, 0.f), Vec3(0.f, 2.85f, 0.f), 0.22f, 0.f, l.glow, 5);
  b.Tube(0, Vec3(0.f, 2.45f, 0.f), Vec3(0.f, 2.25f, 0.f), 0.22f, 0.f, l.glow, 5);
  return b.Finish();
}

// A soft round nest where the lions mate, with a heart stone.
ModelDef BreedPlace(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Lathe(0, Vec3(0.f), Vec3(0.f, 0.35f, 0.f),
          {{1.7f, 0.f}, {1.8f, 0.5f}, {1.55f, 1.f}, {1.2f, 0.7f}, {0.f, 0.55f}}, l.straw, 14,
          BandStripes(Rgb(0xD4B050)));
  for (int i = 0; i < 10; ++i) {
    float t = 2.f * kPi * float(i) / 10.f;
    b.Ball(0, Vec3(std::cos(t) * 1.75f, 0.35f, std::sin(t) * 1.75f), Vec3(0.12f),
           i % 2 ? Rgb(0xF48FB1) : Rgb(0xFFF176), 5, 3);
  }
  // Heart: two balls and a point.
  Vec4 pink = Rgb(0xF06292);
  b.Ball(0, Vec3(-0.17f, 0.75f, 0.f), Vec3(0.22f, 0.22f, 0.12f), pink, 7, 4);
  b.Ball(0, Vec3(0.17f, 0.75f, 0.f), Vec3(0.22f, 0.22f, 0.12f), pink, 7, 4);
  b.Tube(0, Vec3(0.f, 0.68f, 0.f), Vec3(0.f, 0.38f, 0.f), 0.3f, 0.f, pink, 6);
  return b.Finish();
}

// The rim of the drinking pond: stones and reeds (the water is drawn apart).
ModelDef Pond(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  // A wet sandy floor at ground level; the water is drawn apart, a little
  // above it (deeper than its waves).
  b.Lathe(0, Vec3(0.f, -0.05f, 0.f), Vec3(0.f, 0.04f, 0.f), {{3.0f, 0.f}, {2.9f, 1.f}, {0.f, 1.f}},
          Rgb(0xB89F6A), 16);
  StoneRing(b, 2.75f, 14, 0.45f, 90u, l.stone, l.stoneDark);
  for (int i = 0; i < 5; ++i) {
    float t = 2.f * kPi * float(i) / 5.f + 0.4f;
    Vec3 p(std::cos(t) * 2.5f, 0.f, std::sin(t) * 2.5f);
    for (int j = 0; j < 4; ++j) {
      Vec3 q = p + Vec3(0.1f * float(j % 2) - 0.05f, 0.f, 0.1f * float(j / 2) - 0.05f);
      b.Tube(0, q, q + Vec3(0.05f * float(j - 1), 0.9f + 0.15f * float(j), 0.f), 0.03f, 0.015f,
             Rgb(0x6E9A3A), 3);
    }
  }
  // Lily pads float at water height.
  for (int i = 0; i < 4; ++i) {
    float t = float(i) * 1.7f;
    b.Lathe(0, Vec3(std::cos(t) * 1.6f, 0.02f, std::sin(t) * 1.4f),
            Vec3(std::cos(t) * 1.6f, 0.05f, std::sin(t) * 1.4f),
            {{0.3f, 0.f}, {0.3f, 1.f}, {0.f, 1.f}}, Rgb(0x5FA83A), 7);
  }
  return b.Finish();
}

// The shrine that extends the map: a stepped platform with two pillars
// and an arch, a carved sun over the gate.
ModelDef Shrine(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Box(0, Vec3(0.f, 0.2f, 0.f), Vec3(4.4f, 0.4f, 3.4f), l.stoneDark);
  b.Box(0, Vec3(0.f, 0.55f, 0.f), Vec3(3.6f, 0.3f, 2.6f), l.stone);
  ModelBuilder::Mirror([&](float s) {
    b.Taper(0, Vec3(s * 1.3f, 2.0f, 0.f), Vec3(0.6f, 2.6f, 0.6f), Vec2(0.8f, 0.8f), l.stone);
    b.Box(0, Vec3(s * 1.3f, 3.4f, 0.f), Vec3(0.8f, 0.25f, 0.8f), l.stoneDark);
  });
  b.Box(0, Vec3(0.f, 3.7f, 0.f), Vec3(3.6f, 0.45f, 0.7f), l.stone);
  b.Lathe(0, Vec3(0.f, 3.7f, 0.36f), Vec3(0.f, 3.7f, 0.44f),
          {{0.45f, 0.f}, {0.45f, 1.f}, {0.f, 1.f}}, Rgb(0xFFC93C), 10);
  for (int i = 0; i < 8; ++i) {
    float t = 2.f * kPi * float(i) / 8.f;
    Vec3 c(std::cos(t) * 0.62f, 3.7f + std::sin(t) * 0.62f, 0.4f);
    b.Box(0, c, Vec3(0.12f, 0.12f, 0.05f), Rgb(0xFFC93C), Vec3(0.f, 0.f, t * kRad2Deg + 45.f));
  }
  return b.Finish();
}

// Where cubs are fed: a flat stone table with meat on it.
ModelDef GrowMeatPlace(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Rock(0, Vec3(0.f, 0.25f, 0.f), Vec3(1.6f, 0.45f, 1.3f), l.stone, 31u);
  b.Lathe(0, Vec3(0.f, 0.45f, 0.f), Vec3(0.f, 0.55f, 0.f), {{1.3f, 0.f}, {1.25f, 1.f}, {0.f, 1.f}},
          l.stoneDark, 10);
  Vec4 meat = Rgb(0xC62828), fat = Rgb(0xF8BBD0), bone = Rgb(0xF4EEDC);
  for (int i = 0; i < 3; ++i) {
    Vec3 p(-0.5f + 0.5f * float(i), 0.72f, 0.1f * float(i % 2));
    b.Ball(0, p, Vec3(0.28f, 0.18f, 0.22f), meat, 7, 4, Vec3(0.f), Belly(fat, 0.5f));
    b.Tube(0, p + Vec3(0.2f, 0.f, 0.f), p + Vec3(0.45f, 0.05f, 0.1f), 0.05f, 0.05f, bone, 5);
    b.Ball(0, p + Vec3(0.47f, 0.05f, 0.1f), Vec3(0.08f), bone, 5, 3);
  }
  // A fence of sticks round the back.
  for (int i = 0; i < 7; ++i) {
    float t = kPi * (0.15f + 0.7f * float(i) / 6.f);
    Vec3 p(std::cos(t) * 1.9f, 0.f, -std::sin(t) * 1.9f);
    b.Tube(0, p, p + Vec3(0.f, 1.0f + 0.15f * float(i % 2), 0.f), 0.07f, 0.05f, l.wood, 5);
  }
  return b.Finish();
}

// The defenders' post: a wooden watchtower with a banner and spears.
ModelDef DefendersPost(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Box(0, Vec3(0.f, 0.12f, 0.f), Vec3(2.4f, 0.24f, 2.4f), l.stoneDark);
  for (float x : {-0.9f, 0.9f}) {
    for (float z : {-0.9f, 0.9f}) {
      b.Tube(0, Vec3(x, 0.2f, z), Vec3(x * 0.8f, 3.0f, z * 0.8f), 0.1f, 0.08f, l.woodDark, 6);
    }
  }
  b.Box(0, Vec3(0.f, 3.0f, 0.f), Vec3(2.1f, 0.18f, 2.1f), l.wood);
  b.Box(0, Vec3(0.f, 1.6f, 0.f), Vec3(1.9f, 0.1f, 0.12f), l.wood, Vec3(0.f, 0.f, 30.f));
  // Pointed roof.
  b.Lathe(0, Vec3(0.f, 3.1f, 0.f), Vec3(0.f, 4.4f, 0.f), {{1.5f, 0.f}, {0.f, 1.f}}, Rgb(0xC0392B),
          4, BandStripes(Rgb(0xE8D9B0), 2));
  b.Tube(0, Vec3(0.f, 4.3f, 0.f), Vec3(0.f, 5.2f, 0.f), 0.04f, 0.04f, l.woodDark, 4);
  b.Taper(0, Vec3(0.35f, 5.0f, 0.f), Vec3(0.6f, 0.35f, 0.03f), Vec2(0.3f, 1.f), Rgb(0x1E88E5),
          Vec3(0.f, 0.f, -90.f));
  // Spears leaning on the rail.
  for (int i = 0; i < 3; ++i) {
    Vec3 f(-0.5f + 0.5f * float(i), 0.24f, 1.05f);
    b.Tube(0, f, f + Vec3(0.1f, 1.7f, 0.25f), 0.03f, 0.03f, l.wood, 4);
    b.Tube(0, f + Vec3(0.1f, 1.7f, 0.25f), f + Vec3(0.12f, 1.95f, 0.28f), 0.06f, 0.f, Rgb(0xCFD8DC),
           4);
  }
  return b.Finish();
}

// The crocodile's nest: a mound of sand with a hollow.
ModelDef Nest(const BuildingLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  b.Lathe(0, Vec3(0.f), Vec3(0.f, 0.4f, 0.f),
          {{1.4f, 0.f}, {1.25f, 0.6f}, {1.0f, 1.f}, {0.7f, 0.8f}, {0.f, 0.55f}}, l.sand, 12,
          Patches(0.2f, 0.3f, Rgb(0xCFAF72), 17u));
  for (int i = 0; i < 6; ++i) {
    float t = float(i) * 1.05f;
    b.Tube(0, Vec3(std::cos(t) * 1.1f, 0.3f, std::sin(t) * 1.1f),
           Vec3(std::cos(t + 0.6f) * 1.2f, 0.35f, std::sin(t + 0.6f) * 1.2f), 0.04f, 0.03f,
           l.woodDark, 4);
  }
  return b.Finish();
}

}  // namespace

ModelMaker ReadBuilding(const std::string& name, LookFields& f) {
  using Shape = ModelDef (*)(const BuildingLook&);
  static const Shape kShapes[] = {Haven,  MeatHole,      UpgradeStone,  BreedPlace, Pond,
                                  Shrine, GrowMeatPlace, DefendersPost, Nest};
  int shape = f.Choice("shape", {"haven", "meat_hole", "upgrade_stone", "breed_place", "pond",
                                 "shrine", "grow_meat_place", "defenders_post", "nest"});
  BuildingLook l;
  l.name = name;
  l.stone = f.Colour("stone", Rgb(0xB9A98F));
  l.stoneDark = f.Colour("stoneDark", Rgb(0x8E806C));
  l.sand = f.Colour("sand", Rgb(0xE2C98E));
  l.wood = f.Colour("wood", Rgb(0x9A6A40));
  l.woodDark = f.Colour("woodDark", Rgb(0x6E4A2C));
  l.straw = f.Colour("straw", Rgb(0xE7C766));
  l.glow = f.Colour("glow", Rgb(0x5EE6FF));
  return [l, build = kShapes[shape]] { return build(l); };
}

}  // namespace sv
