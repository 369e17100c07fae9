// The joystick-driven bear of the roaming enemies: bulky, round-eared, it
// rears up on its hind legs to strike.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

// Held by value, so the copy inside the maker needs nothing from the fields it was read from.
struct BearLook {
  std::string name;
  QuadDims dims;
  Vec4 fur, muzzle, dark, claws;
};

// The frame comes first because each part below is bound to one of its bones and placed from its
// joint positions.
ModelDef BuildBear(const BearLook& l) {
  ModelBuilder b(l.name, Rig::Quadruped);
  QuadFrame f = BuildQuadFrame(b, l.dims);
  const QuadDims& d = l.dims;
  QuadTorso(b, f, l.fur, {}, 1.05f, 1.1f, 7);
  // The shoulder hump.
  b.BallZ(f.chest, f.frontCentre + Vec3(0.f, d.depth * 0.28f, 0.f),
          Vec3(d.width * 0.4f, d.depth * 0.3f, d.length * 0.3f), l.fur, 8, 5);
  QuadLegs(b, f, l.fur, l.dark, false, {}, 1.05f, 1.f);
  // Claw width and reach follow the leg radius, but height and depth are fixed: a radius of 0.1
  // gives a box 0.14 wide, centred 0.135 ahead of the foot.
  for (int i = 0; i < 4; ++i) {
    // Pale claws at the front of each paw.
    b.Box(f.lower[i], f.foot[i] + Vec3(0.f, 0.04f, d.legRadius * 1.35f),
          Vec3(d.legRadius * 1.4f, 0.05f, 0.06f), l.claws);
  }
  QuadTail(b, f, 0.06f, l.fur, l.fur, 0.08f);
  float hs = d.headSize;
  b.Tube(f.neck, f.neckBase + Vec3(0.f, -d.depth * 0.2f, -d.width * 0.25f), f.headPos,
         d.width * 0.42f, hs * 0.4f, l.fur, 8);
  Vec3 h = f.headPos + Vec3(0.f, 0.f, hs * 0.15f);
  b.Ball(f.head, h, Vec3(hs * 0.45f, hs * 0.42f, hs * 0.42f), l.fur, 9, 6);
  Vec3 mz = h + Vec3(0.f, -hs * 0.1f, hs * 0.42f);
  b.BallZ(f.head, mz, Vec3(hs * 0.22f, hs * 0.17f, hs * 0.2f), l.muzzle, 7, 4);
  // The nose reaches 0.17 + 0.05 = 0.22 head sizes ahead of mz and the muzzle 0.2, so its tip
  // stands just clear.
  b.Ball(f.head, mz + Vec3(0.f, hs * 0.08f, hs * 0.17f), Vec3(hs * 0.09f, hs * 0.06f, hs * 0.05f),
         Rgb(0x140C08), 5, 3);
  // Bound to the head rather than the jaw, so it stays in place when the jaw bone turns.
  b.Box(f.head, mz + Vec3(0.f, -hs * 0.1f, 0.f), Vec3(hs * 0.25f, hs * 0.05f, hs * 0.25f),
        Rgb(0x9A2A2A));
  b.BallZ(f.jaw, f.jawPos + Vec3(0.f, -hs * 0.04f, hs * 0.42f),
          Vec3(hs * 0.17f, hs * 0.07f, hs * 0.2f), l.muzzle, 6, 4);
  Eyes(b, f.head, h + Vec3(0.f, hs * 0.12f, hs * 0.36f), hs * 0.17f, hs * 0.05f);
  int ears[2];
  ModelBuilder::Mirror([&](float s) {
    Vec3 base = h + Vec3(s * hs * 0.3f, hs * 0.32f, -hs * 0.05f);
    int e = b.Bone(s < 0 ? "earL" : "earR", f.head, base);
    // The sign of s picks the index, left 0 and right 1, so the order in which the sides are built
    // does not matter.
    ears[s < 0 ? 0 : 1] = e;
    b.Ball(e, base + Vec3(s * hs * 0.03f, hs * 0.06f, 0.f),
           Vec3(hs * 0.12f, hs * 0.12f, hs * 0.06f), l.fur, 6, 4);
    b.Ball(e, base + Vec3(s * hs * 0.03f, hs * 0.06f, hs * 0.03f),
           Vec3(hs * 0.07f, hs * 0.07f, hs * 0.03f), l.dark, 5, 3);
  });
  b.slots().ear[0] = ears[0];
  b.slots().ear[1] = ears[1];
  QuadSlots(b, f);
  return b.Finish();
}

}  // namespace

// Reads the look at once and defers the geometry: the returned maker owns a copy of it and can run
// later, once for each detail level.
ModelMaker ReadBear(const std::string& name, LookFields& f) {
  BearLook l;
  l.name = name;
  l.dims = ReadQuadDims(f);
  l.fur = f.Colour("fur", Rgb(0x6E4526));
  l.muzzle = f.Colour("muzzle", Rgb(0xC08A55));
  l.dark = f.Colour("dark", Rgb(0x3A2414));
  l.claws = f.Colour("claws", Rgb(0xE8E0D0));
  return [l] { return BuildBear(l); };
}

}  // namespace sv
