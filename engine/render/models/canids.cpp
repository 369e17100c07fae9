// The hyena: the predators that hunt the mate, raid the haven and
// scavenge corpses. Sloping back, big round ears, spotted coat.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

struct HyenaLook {
  std::string name;
  QuadDims dims;
  Vec4 coat, spots, dark, belly;
};

// Works from the frame's joints outwards; h (skull centre) and mz (muzzle) are the anchors for the
// face, so moving either carries the parts measured from it.
ModelDef BuildHyena(const HyenaLook& l) {
  ModelBuilder b(l.name, Rig::Quadruped);
  QuadFrame f = BuildQuadFrame(b, l.dims);
  const QuadDims& d = l.dims;
  // Torso and legs use different seeds, 23 and 29, so their spots do not repeat one another.
  Paint coat = Layered({Belly(l.belly, 0.6f), Patches(0.1f, 0.45f, l.spots, 23u)});
  QuadTorso(b, f, l.coat, coat, 0.95f, 1.1f, 7);
  QuadLegs(b, f, l.coat, l.dark, false, Patches(0.08f, 0.4f, l.spots, 29u), 1.1f, 0.95f);
  QuadTail(b, f, d.legRadius * 0.5f, l.coat, l.dark, d.legRadius * 1.5f);
  float hs = d.headSize;
  b.Tube(f.neck, f.neckBase + Vec3(0.f, -d.depth * 0.2f, -d.width * 0.35f), f.headPos,
         d.width * 0.4f, hs * 0.34f, l.coat, 8);
  // The dark crest along the neck and shoulders.
  b.Tube(f.neck, f.neckBase + Vec3(0.f, d.depth * 0.15f, -d.width * 0.5f),
         f.headPos + Vec3(0.f, hs * 0.2f, -hs * 0.1f), d.width * 0.1f, hs * 0.08f, l.dark, 4);
  Vec3 h = f.headPos + Vec3(0.f, 0.f, hs * 0.1f);
  b.Ball(f.head, h, Vec3(hs * 0.4f, hs * 0.36f, hs * 0.4f), l.coat, 8, 5);
  Vec3 mz = h + Vec3(0.f, -hs * 0.1f, hs * 0.4f);
  // The wide end starts 0.15 head sizes ahead of h, buried in a skull ball that reaches 0.4. The
  // narrow end comes out at 0.5, so just the front of the snout shows.
  b.Tube(f.head, h + Vec3(0.f, -hs * 0.05f, hs * 0.15f), mz + Vec3(0.f, 0.f, hs * 0.1f), hs * 0.24f,
         hs * 0.16f, l.dark, 7);
  b.Ball(f.head, mz + Vec3(0.f, hs * 0.05f, hs * 0.12f), Vec3(hs * 0.1f, hs * 0.07f, hs * 0.06f),
         Rgb(0x151010), 5, 3);
  b.Box(f.head, mz + Vec3(0.f, -hs * 0.12f, 0.f), Vec3(hs * 0.25f, hs * 0.05f, hs * 0.3f),
        Rgb(0x9A2A2A));
  b.BallZ(f.jaw, f.jawPos + Vec3(0.f, -hs * 0.04f, hs * 0.42f),
          Vec3(hs * 0.16f, hs * 0.07f, hs * 0.25f), l.dark, 6, 4);
  // Teeth show when the jaw opens.
  ModelBuilder::Mirror([&](float s) {
    // The teeth hang from the head bone, so the jaw drops away from them instead of carrying them
    // along.
    b.Tube(f.head, mz + Vec3(s * hs * 0.08f, -hs * 0.1f, hs * 0.12f),
           mz + Vec3(s * hs * 0.08f, -hs * 0.2f, hs * 0.12f), hs * 0.03f, 0.f, Rgb(0xFFFFF0), 4);
  });
  Eyes(b, f.head, h + Vec3(0.f, hs * 0.1f, hs * 0.32f), hs * 0.2f, hs * 0.06f, Rgb(0x2A1A05));
  int ears[2];
  ModelBuilder::Mirror([&](float s) {
    Vec3 base = h + Vec3(s * hs * 0.25f, hs * 0.3f, -hs * 0.08f);
    // The bone sits at the root of the ear while the balls are centred 0.22 head sizes higher, so
    // turning it swings the whole ear from its base.
    int e = b.Bone(s < 0 ? "earL" : "earR", f.head, base);
    ears[s < 0 ? 0 : 1] = e;
    Vec3 tip = base + Vec3(s * hs * 0.1f, hs * 0.22f, -hs * 0.02f);
    b.Ball(e, tip, Vec3(hs * 0.14f, hs * 0.16f, hs * 0.05f), l.coat, 6, 4);
    // The dark inner ear reaches 0.03 + 0.03 = 0.06 head sizes forward against the outer ear's
    // 0.05. Without that offset it would be hidden inside the coat.
    b.Ball(e, tip + Vec3(0.f, 0.f, hs * 0.03f), Vec3(hs * 0.09f, hs * 0.1f, hs * 0.03f), l.dark, 5,
           3);
  });
  // The ear bones exist once Mirror has run its callback, so the slots are filled after it.
  b.slots().ear[0] = ears[0];
  b.slots().ear[1] = ears[1];
  QuadSlots(b, f);
  return b.Finish();
}

}  // namespace

// The maker captures the finished look by value, so building later does not depend on f.
ModelMaker ReadHyena(const std::string& name, LookFields& f) {
  HyenaLook l;
  l.name = name;
  l.dims = ReadQuadDims(f);
  l.coat = f.Colour("coat", Rgb(0xC2A577));
  l.spots = f.Colour("spots", Rgb(0x5C4330));
  l.dark = f.Colour("dark", Rgb(0x2E2520));
  l.belly = f.Colour("belly", Rgb(0xD9C39A));
  return [l] { return BuildHyena(l); };
}

}  // namespace sv
