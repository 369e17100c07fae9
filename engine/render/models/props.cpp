// Small things: meat pieces, bullets, the power icon, rocks, the egg's
// broken shell halves and the tutorial's guidance arrow.
#include "engine/render/models/families.h"
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {

struct PropLook {
  std::string name;
  Vec3 radii;        // rocks
  int seed = 0;      // rocks: their lumps
  int pieces = 1;    // rocks: the big one and smaller ones around it
  bool cap = false;  // shells: the top half
};

// A chunk of red meat on a white bone, the one a hunter carries home.
ModelDef Meat(const PropLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  Vec4 meat = Rgb(0xD32F2F), fat = Rgb(0xF8BBD0), bone = Rgb(0xF5EFE0);
  b.Ball(0, Vec3(0.f, 0.2f, 0.f), Vec3(0.26f, 0.2f, 0.22f), meat, 8, 5, Vec3(0.f),
         Belly(fat, 0.55f));
  b.Ball(0, Vec3(-0.12f, 0.28f, 0.05f), Vec3(0.12f, 0.1f, 0.1f), Rgb(0xE57373), 6, 4);
  b.Tube(0, Vec3(0.2f, 0.2f, 0.f), Vec3(0.45f, 0.24f, 0.f), 0.05f, 0.05f, bone, 6);
  ModelBuilder::Mirror(
      [&](float s) { b.Ball(0, Vec3(0.48f, 0.24f, s * 0.05f), Vec3(0.07f), bone, 5, 3); });
  return b.Finish();
}

ModelDef Bullet(const PropLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  // Points along +z, as it flies.
  b.Tube(0, Vec3(0.f, 0.f, -0.08f), Vec3(0.f, 0.f, 0.05f), 0.03f, 0.03f, Rgb(0xD4A03C), 8);
  b.Tube(0, Vec3(0.f, 0.f, 0.05f), Vec3(0.f, 0.f, 0.12f), 0.03f, 0.f, Rgb(0xB0BEC5), 8);
  return b.Finish();
}

// The power coin: a golden disc with a lightning bolt, spinning and bobbing.
ModelDef PowerIcon(const PropLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  Vec4 gold = Rgb(0xFFC107), rim = Rgb(0xFF8F00), bolt = Rgb(0xFFFDE7);
  b.Lathe(0, Vec3(0.f, 0.5f, -0.06f), Vec3(0.f, 0.5f, 0.06f),
          {{0.42f, 0.f}, {0.42f, 1.f}, {0.f, 1.f}}, rim, 14);
  b.Lathe(0, Vec3(0.f, 0.5f, -0.08f), Vec3(0.f, 0.5f, 0.08f),
          {{0.34f, 0.f}, {0.34f, 1.f}, {0.f, 1.f}}, gold, 14);
  ModelBuilder::Mirror([&](float s) {
    // The bolt on both faces: two slanted bars.
    b.Box(0, Vec3(0.05f, 0.62f, s * 0.09f), Vec3(0.12f, 0.28f, 0.02f), bolt, Vec3(0.f, 0.f, -25.f));
    b.Box(0, Vec3(-0.04f, 0.4f, s * 0.09f), Vec3(0.12f, 0.28f, 0.02f), bolt, Vec3(0.f, 0.f, -25.f));
    b.Box(0, Vec3(0.0f, 0.5f, s * 0.09f), Vec3(0.2f, 0.07f, 0.02f), bolt);
  });
  return b.Finish();
}

ModelDef RockModel(const PropLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  const Vec3 radii = l.radii;
  const uint32_t seed = uint32_t(l.seed);
  const int pieces = l.pieces;
  Vec4 a = Rgb(0xA89A88), c = Rgb(0x8C7F70);
  b.Rock(0, Vec3(0.f, radii.y * 0.5f, 0.f), radii, a, seed);
  for (int i = 1; i < pieces; ++i) {
    float t = float(i) * 2.1f;
    Vec3 r = radii * 0.45f;
    b.Rock(0, Vec3(std::cos(t) * radii.x * 0.9f, r.y * 0.45f, std::sin(t) * radii.z * 0.9f), r, c,
           seed + uint32_t(i));
  }
  return b.Finish();
}

// Half of a hatched egg's shell, open side up (`top` flips it for the cap).
ModelDef Shell(const PropLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  const bool top = l.cap;
  std::vector<Vec2> profile;
  for (int i = 0; i <= 5; ++i) {
    float t = float(i) / 5.f;
    profile.push_back(Vec2(std::sin(kPi * 0.5f * t) * 0.16f, t));
  }
  profile.front().x = 0.f;
  Vec4 shell = Rgb(0xF4EEDB);
  if (top) {
    b.Lathe(0, Vec3(0.f, 0.2f, 0.f), Vec3(0.f, 0.f, 0.f), profile, shell, 10);
  } else {
    b.Lathe(0, Vec3(0.f), Vec3(0.f, 0.2f, 0.f), profile, shell, 10);
  }
  return b.Finish();
}

// The tutorial's arrow: a fat bright arrow pointing down at its target.
ModelDef GuideArrow(const PropLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  Vec4 c = Rgb(0xFFEB3B), edge = Rgb(0xF57F17);
  b.Tube(0, Vec3(0.f, 1.6f, 0.f), Vec3(0.f, 0.7f, 0.f), 0.16f, 0.16f, c, 8);
  b.Tube(0, Vec3(0.f, 0.75f, 0.f), Vec3(0.f, 0.f, 0.f), 0.42f, 0.f, edge, 8);
  return b.Finish();
}

}  // namespace

ModelMaker ReadProp(const std::string& name, LookFields& f) {
  using Shape = ModelDef (*)(const PropLook&);
  static const Shape kShapes[] = {Meat, Bullet, PowerIcon, RockModel, Shell, GuideArrow};
  int shape = f.Choice("shape", {"meat", "bullet", "power_icon", "rock", "shell", "guide_arrow"});
  PropLook l;
  l.name = name;
  l.radii = f.Vector("radii", Vec3(0.5f), 0.01f, 50.f);
  l.seed = f.Whole("seed", 1, 0, 1 << 30);
  l.pieces = f.Whole("pieces", 1, 1, 16);
  l.cap = f.Flag("cap", false);
  return [l, build = kShapes[shape]] { return build(l); };
}

}  // namespace sv
