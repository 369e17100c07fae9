// The cape buffalo: heavy, low-headed, with the swept boss of horns.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

struct BuffaloLook {
  std::string name;
  QuadDims dims;
  Vec4 hide, belly, muzzle, horn, hoof;
  float hornSpan;
};

// Torso, legs and tail come from the shared quadruped helpers; the neck, head and horns are placed
// here from the joints in f.
ModelDef BuildBuffalo(const BuffaloLook& l) {
  ModelBuilder b(l.name, Rig::Quadruped);
  QuadFrame f = BuildQuadFrame(b, l.dims);
  const QuadDims& d = l.dims;
  QuadTorso(b, f, l.hide, Belly(l.belly, 0.5f), 1.f, 1.12f);
  // The shoulder hump.
  b.BallZ(f.chest, f.frontCentre + Vec3(0.f, d.depth * 0.32f, -d.length * 0.02f),
          Vec3(d.width * 0.38f, d.depth * 0.3f, d.length * 0.3f), l.hide, 8, 5);
  QuadLegs(b, f, l.hide, l.hoof, true, {}, 1.1f, 1.f);
  QuadTail(b, f, d.legRadius * 0.25f, l.hide, l.muzzle, d.legRadius * 0.9f);

  b.Tube(f.neck, f.neckBase + Vec3(0.f, -d.depth * 0.2f, -d.width * 0.3f), f.headPos,
         d.width * 0.42f, d.headSize * 0.4f, l.hide, 8);
  // Head hangs low and forward.
  float hs = d.headSize;
  // Points about 37 degrees below the horizontal. With a head size of 0.5, h1 lies 0.375 along it:
  // 0.225 down and 0.3 ahead of h0.
  Vec3 hd = Normalized(Vec3(0.f, -0.6f, 0.8f));
  Vec3 h0 = f.headPos, h1 = h0 + hd * hs * 0.75f;
  b.Tube(f.head, h0 - hd * hs * 0.1f, h1, hs * 0.38f, hs * 0.28f, l.hide, 8);
  b.Ball(f.head, h1, Vec3(hs * 0.3f, hs * 0.24f, hs * 0.22f), l.muzzle, 7, 4);
  // Placed on the sloping head line instead of from f.jawPos, and tilted 35 degrees to follow it.
  // It still turns with the jaw bone.
  b.BallZ(f.jaw, glm::mix(h0, h1, 0.7f) + Vec3(0.f, -hs * 0.22f, 0.f),
          Vec3(hs * 0.2f, hs * 0.09f, hs * 0.25f), l.muzzle, 6, 4, 35.f);
  Eyes(b, f.head, glm::mix(h0, h1, 0.3f) + Vec3(0.f, hs * 0.1f, 0.f), hs * 0.36f, hs * 0.07f);
  // Horns: a heavy boss, sweeping down, out and up to the tips.
  Vec3 boss = h0 + Vec3(0.f, hs * 0.32f, hs * 0.02f);
  b.BallZ(f.head, boss, Vec3(hs * 0.42f, hs * 0.14f, hs * 0.2f), l.horn, 8, 4);
  ModelBuilder::Mirror([&](float s) {
    Vec3 a = boss + Vec3(s * hs * 0.35f, 0.f, 0.f);
    // hornSpan scales each side's sweep and is not the tip-to-tip width. With hornSpan 0.62 and
    // head size 0.5, x runs 0.175, 0.392, 0.516, so the tips are about 1.03 apart and 0.05 above
    // the boss.
    Vec3 m = a + Vec3(s * l.hornSpan * 0.35f, -hs * 0.28f, -hs * 0.05f);
    Vec3 t = m + Vec3(s * l.hornSpan * 0.2f, hs * 0.38f, hs * 0.05f);
    b.Tube(f.head, a, m, hs * 0.14f, hs * 0.1f, l.horn, 6);
    // Starts with the radius the first piece ended on, so the bend has no step, and closes to a
    // point.
    b.Tube(f.head, m, t, hs * 0.1f, 0.f, l.horn, 6);
    // Drooping ears under the horns.
    b.Ball(f.head, a + Vec3(s * hs * 0.18f, -hs * 0.2f, -hs * 0.05f),
           Vec3(hs * 0.16f, hs * 0.08f, hs * 0.1f), l.hide, 5, 3);
  });
  QuadSlots(b, f);
  return b.Finish();
}

}  // namespace

ModelMaker ReadBuffalo(const std::string& name, LookFields& f) {
  BuffaloLook l;
  l.name = name;
  l.dims = ReadQuadDims(f);
  l.hide = f.Colour("hide", Rgb(0x4A3B36));
  l.belly = f.Colour("belly", Rgb(0x5E4C45));
  l.muzzle = f.Colour("muzzle", Rgb(0x2C2422));
  l.horn = f.Colour("horn", Rgb(0xD9CBB0));
  l.hoof = f.Colour("hoof", Rgb(0x1F1A18));
  // At 0 the horns lose their outward sweep but keep their dip and rise, which come from the head
  // size.
  l.hornSpan = f.Number("hornSpan", 0.62f, 0.f, 10.f);
  return [l] { return BuildBuffalo(l); };
}

}  // namespace sv
