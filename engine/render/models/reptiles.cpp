// The crocodile (the player of the second world and the lake's enemy), its
// hatchlings and their eggs.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

// Filled once by ReadCroc and then captured by value in the maker. The head's size is scale times
// headScale, so 0.5 and 1.6 give a head at 0.8 of full size on a half-size body.
struct CrocLook {
  std::string name;
  float scale;      // of the whole animal
  float headScale;  // hatchlings have big heads
  Vec4 back, scutes, belly, eye, mouth;
};

struct EggLook {
  std::string name;
  Vec4 shell, speckles;
};

// Bones are added parent first, because each Bone call takes the index of its parent. Joints and
// shapes share one model space, with +z towards the snout and the feet near y = 0, so a child's
// position is not relative to its parent.
ModelDef BuildCroc(const CrocLook& l) {
  ModelBuilder b(l.name, Rig::Reptile);
  const float k = l.scale, hk = l.scale * l.headScale;
  // Scales positions written at full size; vectors built without P must be multiplied by k or hk
  // by hand.
  auto P = [k](float x, float y, float z) { return Vec3(x, y, z) * k; };
  Paint belly = Belly(l.belly, 0.4f);
  int body = b.Bone("body", 0, P(0.f, 0.32f, -0.1f));
  int chest = b.Bone("chest", body, P(0.f, 0.32f, 0.45f));
  b.BallZ(body, P(0.f, 0.32f, -0.15f), Vec3(0.42f, 0.22f, 0.75f) * k, l.back, 10, 6, 0.f, belly);
  b.BallZ(chest, P(0.f, 0.32f, 0.55f), Vec3(0.36f, 0.2f, 0.5f) * k, l.back, 9, 5, 0.f, belly);
  // Two rows of scutes along the back.
  for (int i = 0; i < 7; ++i) {
    // Seven pairs run from z = 0.85 back to -0.71. The first three (0.85, 0.59, 0.33) ride on the
    // chest and the rest on the body, so they follow the part of the torso beneath them.
    float z = 0.85f - float(i) * 0.26f;
    int bone = z > 0.3f ? chest : body;
    ModelBuilder::Mirror([&](float s) {
      // The base sinks away from z = 0.1 to follow the curve of the back: at z = 0.85 it is 0.0375
      // lower.
      Vec3 base = P(s * 0.12f, 0.49f - std::fabs(z - 0.1f) * 0.05f, z);
      b.Tube(bone, base, base + Vec3(0.f, 0.09f * k, 0.f), 0.06f * k, 0.f, l.scutes, 4);
    });
  }

  // Head: a long flat snout with the jaw hinged at the back.
  float hz = 0.95f;
  // The joint is placed with k while the parts around it are sized with hk, so a bigger head grows
  // out of the same neck point.
  Vec3 hp = Vec3(0.f, 0.34f * k, hz * k);
  int head = b.Bone("head", chest, hp);
  float len = 0.85f * hk, wid = 0.34f * hk;
  // Tapered boxes narrow along their local y; turned 90 degrees that runs forward.
  b.Taper(head, hp + Vec3(0.f, 0.02f * hk, len * 0.5f), Vec3(wid, len, 0.13f * hk),
          Vec2(0.55f, 0.8f), l.back, Vec3(90.f, 0.f, 0.f));
  b.Box(head, hp + Vec3(0.f, -0.05f * hk, len * 0.45f), Vec3(wid * 0.8f, 0.02f * hk, len * 0.85f),
        l.mouth);
  // Bulging eyes and nostrils on top.
  ModelBuilder::Mirror([&](float s) {
    Vec3 e = hp + Vec3(s * wid * 0.32f, 0.1f * hk, len * 0.12f);
    b.Ball(head, e, Vec3(0.075f * hk), l.back, 6, 4);
    b.Ball(head, e + Vec3(s * 0.012f * hk, 0.03f * hk, 0.04f * hk), Vec3(0.045f * hk), l.eye, 6, 4);
    // Lid, eye and pupil each sit further forward (0, 0.04 and 0.075 of hk), which keeps the pupil
    // in front of the eye.
    b.Ball(head, e + Vec3(s * 0.015f * hk, 0.04f * hk, 0.075f * hk), Vec3(0.02f * hk),
           Rgb(0x141008), 4, 3);
    b.Ball(head, hp + Vec3(s * 0.05f * hk, 0.08f * hk, len * 0.96f), Vec3(0.035f * hk), l.scutes, 4,
           3);
    // Upper teeth along the snout.
    for (int t = 0; t < 5; ++t) {
      // The teeth move inwards from 0.42 to 0.26 of the width as they go from 0.25 to 0.89 of the
      // length, following the narrowing snout.
      Vec3 at = hp + Vec3(s * wid * (0.42f - 0.04f * float(t)), -0.05f * hk,
                          len * (0.25f + 0.16f * float(t)));
      b.Tube(head, at, at + Vec3(0.f, -0.06f * hk, 0.f), 0.022f * hk, 0.f, Rgb(0xFFFFF2), 3);
    }
  });
  // A child of the head, with its joint at the back of the skull, so the jaw turns with the head
  // and opens from there.
  int jaw = b.Bone("jaw", head, hp + Vec3(0.f, -0.06f * hk, 0.f));
  b.Taper(jaw, hp + Vec3(0.f, -0.1f * hk, len * 0.48f), Vec3(wid * 0.92f, len * 0.95f, 0.08f * hk),
          Vec2(0.55f, 0.8f), l.belly, Vec3(90.f, 0.f, 0.f));
  ModelBuilder::Mirror([&](float s) {
    for (int t = 0; t < 4; ++t) {
      // These start at 0.3 in steps of 0.17, which lands each one between two upper teeth, and
      // they sit slightly further in. They belong to the jaw bone, so they swing with it.
      Vec3 at = hp + Vec3(s * wid * (0.36f - 0.04f * float(t)), -0.06f * hk,
                          len * (0.3f + 0.17f * float(t)));
      b.Tube(jaw, at, at + Vec3(0.f, 0.05f * hk, 0.f), 0.02f * hk, 0.f, Rgb(0xFFFFF2), 3);
    }
  });

  // Tail: four tapering, flattened segments with a crest.
  int parent = body;
  int tails[4];
  float z0 = -0.8f, w0 = 0.34f;
  for (int i = 0; i < 4; ++i) {
    // Each segment starts where the last one ended, at 0.68 of its width: 0.34, 0.231, 0.157,
    // 0.107.
    float z1 = z0 - 0.52f, w1 = w0 * 0.68f;
    tails[i] = b.Bone("tail" + std::to_string(i), parent, P(0.f, 0.3f - 0.03f * float(i), z0));
    Vec3 mid = P(0.f, 0.3f - 0.03f * float(i) - 0.015f, (z0 + z1) * 0.5f);
    // The 0.56 length is more than the 0.52 step, so neighbours overlap and the joints stay
    // covered when the tail bends.
    b.Taper(tails[i], mid, Vec3(w0 * k, 0.56f * k, 0.55f * w0 * k), Vec2(w1 / w0, w1 / w0), l.back,
            Vec3(-90.f, 0.f, 0.f), belly);
    // The height halfway along is 0.55 of the mean width, and half of that is about 0.14 * (w0 +
    // w1), so the crest starts at the top surface.
    b.Tube(tails[i], mid + Vec3(0.f, (w0 + w1) * 0.14f * k, 0.f),
           mid + Vec3(0.f, (w0 + w1) * 0.14f * k + 0.08f * k, 0.f), 0.05f * k, 0.f, l.scutes, 4);
    parent = tails[i];
    z0 = z1;
    w0 = w1;
  }

  // Short sprawled legs.
  int up[4], lo[4];
  for (int i = 0; i < 4; ++i) {
    bool front = i < 2;
    // Even indices are left (-x) and odd ones right; with the first two in front, this gives the
    // order of kNames and of the leg slots.
    float s = (i % 2 == 0) ? -1.f : 1.f;
    float z = front ? 0.55f : -0.45f;
    Vec3 hipP = P(s * 0.3f, 0.28f, z);
    Vec3 knee = P(s * 0.52f, 0.2f, z + (front ? 0.05f : -0.05f));
    Vec3 foot = P(s * 0.56f, 0.02f, z + (front ? 0.12f : 0.f));
    static const char* kNames[4] = {"legFL", "legFR", "legBL", "legBR"};
    up[i] = b.Bone(std::string(kNames[i]) + "Upper", front ? chest : body, hipP);
    lo[i] = b.Bone(std::string(kNames[i]) + "Lower", up[i], knee);
    b.Tube(up[i], hipP, knee, 0.1f * k, 0.08f * k, l.back, 6);
    b.Tube(lo[i], knee, foot + Vec3(0.f, 0.04f * k, 0.f), 0.08f * k, 0.06f * k, l.back, 6);
    b.BallZ(lo[i], foot + Vec3(s * 0.03f * k, 0.02f * k, 0.06f * k), Vec3(0.09f, 0.035f, 0.12f) * k,
            l.scutes, 6, 3);
  }

  RigSlots& sl = b.slots();
  sl.body = body;
  sl.chest = chest;
  sl.head = head;
  sl.jaw = jaw;
  for (int i = 0; i < 4; ++i) {
    sl.tail[i] = tails[i];
    sl.legUpper[i] = up[i];
    sl.legLower[i] = lo[i];
  }
  // Distances scale with k so small animals bob and sink less; the swing and jaw values are the
  // same at every size.
  Gait& g = b.gait();
  g.walkSwing = 30.f;
  g.runSwing = 40.f;
  g.bob = 0.04f * k;
  g.runBob = 0.1f * k;
  g.lieHeight = 0.5f * k;
  g.sleepDrop = 0.1f * k;
  g.swimDrop = 0.18f * k;
  g.jawOpen = 42.f;
  g.attack = AttackStyle::Bite;
  return b.Finish();
}

ModelDef BuildEgg(const EggLook& l) {
  ModelBuilder b(l.name, Rig::Static);
  // An oval, a little fuller at the bottom, with pale speckles.
  std::vector<Vec2> profile;
  for (int i = 0; i <= 10; ++i) {
    // Stepping by angle crowds the points near both ends, where the outline curves most. Halfway
    // up, at y = 0.5, the radius is 0.17 * 0.925, about 0.157.
    float a = kPi * float(i) / 10.f;
    float y = (1.f - std::cos(a)) * 0.5f;
    profile.push_back(Vec2(std::sin(a) * 0.17f * (1.f - 0.15f * y), y));
  }
  // The sine of a rounded pi is not exactly zero, so the ends are pinned to the axis to close the
  // shell.
  profile.front().x = profile.back().x = 0.f;
  b.Lathe(0, Vec3(0.f), Vec3(0.f, 0.42f, 0.f), profile, l.shell, 10,
          Patches(0.05f, 0.25f, l.speckles, 41u));
  return b.Finish();
}

}  // namespace

// Reads every field now and builds the mesh only when the maker is called; the copy of the look in
// the lambda means the maker does not depend on f.
ModelMaker ReadCroc(const std::string& name, LookFields& f) {
  CrocLook l;
  l.name = name;
  l.scale = f.Number("scale", 1.f, 0.01f, 20.f);
  l.headScale = f.Number("headScale", 1.f, 0.1f, 5.f);
  l.back = f.Colour("back", Rgb(0x5B7A36));
  l.scutes = f.Colour("scutes", Rgb(0x3E5A24));
  l.belly = f.Colour("belly", Rgb(0xE2D99A));
  l.eye = f.Colour("eye", Rgb(0xF2D335));
  l.mouth = f.Colour("mouth", Rgb(0xD9707A));
  return [l] { return BuildCroc(l); };
}

ModelMaker ReadEgg(const std::string& name, LookFields& f) {
  EggLook l;
  l.name = name;
  l.shell = f.Colour("shell", Rgb(0xF4EEDB));
  l.speckles = f.Colour("speckles", Rgb(0xE2D6B8));
  return [l] { return BuildEgg(l); };
}

}  // namespace sv
