// The heavy huge prey: the rhino with its two horns and the elephant with
// its ears, tusks and trunk.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

// What both animals are built from. The makers keep a copy, so it must hold everything the build
// needs.
struct PachyLook {
  std::string name;
  QuadDims dims;
  Vec4 skin, belly, dark, ivory;
};

PachyLook ReadPachy(const std::string& name, LookFields& f) {
  PachyLook l;
  l.name = name;
  l.dims = ReadQuadDims(f);
  l.skin = f.Colour("skin", Rgb(0x9C9590));
  l.belly = f.Colour("belly", Rgb(0xB3ACA6));
  l.dark = f.Colour("dark", Rgb(0x5E5652));
  l.ivory = f.Colour("ivory", Rgb(0xE8DDC8));
  return l;
}

// Sized from the leg radius, so thicker legs bring a thicker tail.
void Tail(ModelBuilder& b, const QuadFrame& f, const PachyLook& l) {
  QuadTail(b, f, f.d.legRadius * 0.2f, l.skin, l.dark, f.d.legRadius * 0.45f);
}

// The frame comes first: it supplies the bones and rest positions that every later part hangs on.
// Nearly all head measures are shares of `headSize`, so one number scales the whole head.
ModelDef BuildRhino(const PachyLook& l) {
  ModelBuilder b(l.name, Rig::Quadruped);
  QuadFrame f = BuildQuadFrame(b, l.dims);
  const QuadDims& d = l.dims;
  QuadTorso(b, f, l.skin, Belly(l.belly, 0.5f), 1.05f, 1.1f);
  QuadLegs(b, f, l.skin, l.dark, false, {}, 1.f, 1.05f);
  Tail(b, f, l);
  // Skin folds at shoulder and hip.
  b.BallZ(f.chest, f.frontCentre + Vec3(0.f, 0.f, d.length * 0.12f),
          Vec3(d.width * 0.55f, d.depth * 0.5f, d.length * 0.08f),
          l.dark * Vec4(1.2f, 1.2f, 1.2f, 1.f), 9, 3);
  float hs = d.headSize;
  b.Tube(f.neck, f.neckBase + Vec3(0.f, -d.depth * 0.25f, -d.width * 0.2f), f.headPos,
         d.width * 0.42f, hs * 0.42f, l.skin, 8);
  // A long wedge of a head hanging low, horns on the snout.
  Vec3 hd = Normalized(Vec3(0.f, -0.5f, 0.86f));
  // The head slopes about 30 degrees down. With a head size of 1, the snout h1 lies 0.48 below and
  // 0.82 ahead of h0, and the jaw, horns and eyes are placed along that line.
  Vec3 h0 = f.headPos, h1 = h0 + hd * hs * 0.95f;
  b.Tube(f.head, h0 - hd * hs * 0.1f, h1, hs * 0.38f, hs * 0.26f, l.skin, 8);
  b.Ball(f.head, h1, Vec3(hs * 0.27f, hs * 0.22f, hs * 0.2f), l.belly, 7, 4);
  // On the jaw bone, so it can open apart from the head. The 30 degree pitch follows the slope of
  // the head.
  b.BallZ(f.jaw, glm::mix(h0, h1, 0.7f) + Vec3(0.f, -hs * 0.22f, 0.f),
          Vec3(hs * 0.2f, hs * 0.08f, hs * 0.25f), l.belly, 6, 4, 30.f);
  Vec3 hornBase = h1 + Vec3(0.f, hs * 0.2f, -hs * 0.02f);
  // An end radius of 0 closes the tube to a point. This horn rises 0.7 head sizes, twice the one
  // behind it.
  b.Tube(f.head, hornBase, hornBase + Vec3(0.f, hs * 0.7f, hs * 0.2f), hs * 0.15f, 0.f, l.ivory, 7);
  Vec3 horn2 = glm::mix(h0, h1, 0.55f) + Vec3(0.f, hs * 0.3f, 0.f);
  b.Tube(f.head, horn2, horn2 + Vec3(0.f, hs * 0.35f, 0.f), hs * 0.11f, 0.f, l.ivory, 6);
  Eyes(b, f.head, glm::mix(h0, h1, 0.45f) + Vec3(0.f, hs * 0.05f, 0.f), hs * 0.32f, hs * 0.05f);
  int ears[2];
  // Mirror calls the part at once, left then right, so both entries of `ears` are set when it
  // returns.
  ModelBuilder::Mirror([&](float s) {
    Vec3 base = h0 + Vec3(s * hs * 0.25f, hs * 0.3f, -hs * 0.05f);
    // The pivot is also where the ear's tube starts, so the ear turns about its root.
    int e = b.Bone(s < 0 ? "earL" : "earR", f.head, base);
    ears[s < 0 ? 0 : 1] = e;
    b.Tube(e, base, base + Vec3(s * hs * 0.08f, hs * 0.3f, -hs * 0.05f), hs * 0.1f, hs * 0.04f,
           l.skin, 5);
  });
  b.slots().ear[0] = ears[0];
  b.slots().ear[1] = ears[1];
  // Slots have to be complete before Finish moves the model out.
  QuadSlots(b, f);
  return b.Finish();
}

ModelDef BuildElephant(const PachyLook& l) {
  ModelBuilder b(l.name, Rig::Quadruped);
  QuadFrame f = BuildQuadFrame(b, l.dims);
  const QuadDims& d = l.dims;
  QuadTorso(b, f, l.skin, Belly(l.belly, 0.6f), 1.05f, 1.05f);
  QuadLegs(b, f, l.skin, l.ivory * Vec4(0.85f, 0.85f, 0.85f, 1.f), false, {}, 1.f, 1.f);
  Tail(b, f, l);
  float hs = d.headSize;
  // The skull's centre, a little up and forward of the frame's head position. Eyes, ears, tusks
  // and trunk are all placed from here, so moving it moves them together.
  Vec3 h = f.headPos + Vec3(0.f, hs * 0.05f, hs * 0.12f);
  b.Tube(f.neck, f.neckBase + Vec3(0.f, -d.depth * 0.25f, -d.width * 0.2f), h, d.width * 0.4f,
         hs * 0.45f, l.skin, 8);
  b.Ball(f.head, h, Vec3(hs * 0.5f, hs * 0.55f, hs * 0.45f), l.skin, 9, 6);
  Eyes(b, f.head, h + Vec3(0.f, hs * 0.1f, hs * 0.38f), hs * 0.32f, hs * 0.05f);
  // Big fan ears, on their own bones so they flap.
  int ears[2];
  ModelBuilder::Mirror([&](float s) {
    Vec3 base = h + Vec3(s * hs * 0.4f, hs * 0.12f, -hs * 0.1f);
    int e = b.Bone(s < 0 ? "earL" : "earR", f.head, base);
    ears[s < 0 ? 0 : 1] = e;
    // A ball flattened to 0.07 of the head size makes the fan. The turn about y changes sign with
    // the side, so the ears mirror each other.
    b.Ball(e, base + Vec3(s * hs * 0.32f, -hs * 0.12f, -hs * 0.12f),
           Vec3(hs * 0.42f, hs * 0.58f, hs * 0.07f), l.skin * Vec4(1.06f, 1.04f, 1.04f, 1.f), 8, 5,
           Vec3(0.f, s * 28.f, 0.f));
    // A smaller disc set 0.06 head sizes further forward, so the pink shows on the front. It
    // shares the ear's bone and flaps with it.
    b.Ball(e, base + Vec3(s * hs * 0.34f, -hs * 0.12f, -hs * 0.06f),
           Vec3(hs * 0.32f, hs * 0.45f, hs * 0.05f), Rgb(0xC79A9A), 7, 4, Vec3(0.f, s * 28.f, 0.f));
    // Tusks.
    Vec3 t0 = h + Vec3(s * hs * 0.22f, -hs * 0.3f, hs * 0.35f);
    b.Tube(f.head, t0, t0 + Vec3(s * 0.05f, -hs * 0.25f, hs * 0.5f), hs * 0.07f, hs * 0.02f,
           l.ivory, 6);
  });
  b.slots().ear[0] = ears[0];
  b.slots().ear[1] = ears[1];
  // The trunk in two bones, hanging and curling a little forward at the tip.
  Vec3 t0 = h + Vec3(0.f, -hs * 0.1f, hs * 0.42f);
  // t1 ends the upper half and is the pivot of the lower one, and both tubes have radius 0.15 head
  // sizes there, so the joint stays together when it bends.
  Vec3 t1 = t0 + Vec3(0.f, -hs * 0.6f, hs * 0.15f);
  Vec3 t2 = t1 + Vec3(0.f, -hs * 0.55f, hs * 0.12f);
  int tr0 = b.Bone("trunk0", f.head, t0);
  // A child of the upper trunk bone, so turning that one carries the tip along.
  int tr1 = b.Bone("trunk1", tr0, t1);
  b.Tube(tr0, t0, t1, hs * 0.2f, hs * 0.15f, l.skin, 7, {}, 3);
  b.Tube(tr1, t1, t2, hs * 0.15f, hs * 0.11f, l.skin, 7, {}, 3);
  b.Ball(tr1, t2, Vec3(hs * 0.12f), l.dark, 6, 3);
  b.slots().trunk[0] = tr0;
  b.slots().trunk[1] = tr1;
  QuadSlots(b, f);
  return b.Finish();
}

}  // namespace

// Fields are read now, while the mesh is built only when the maker is called. The look is captured
// by value, so `f` need not outlive this call.
ModelMaker ReadRhino(const std::string& name, LookFields& f) {
  return [l = ReadPachy(name, f)] { return BuildRhino(l); };
}

ModelMaker ReadElephant(const std::string& name, LookFields& f) {
  return [l = ReadPachy(name, f)] { return BuildElephant(l); };
}

}  // namespace sv
