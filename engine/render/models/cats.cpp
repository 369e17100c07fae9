// Big cats: the lion the player plays, his mate, their cubs and the
// lion-like guardian bought at the defenders' post.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

struct CatLook {
  std::string name;
  QuadDims dims;
  Vec4 fur, belly, muzzle, nose, tuft;
  Vec4 mane;       // alpha 0: no mane
  float maneSize;  // radius of the mane around the head
  Vec4 spots;      // alpha 0: none (cubs keep faint spots)
  Vec4 armour;     // alpha 0: none (the guardian wears plates)
  Vec4 eye;
};

ModelDef BuildCat(const CatLook& c) {
  ModelBuilder b(c.name, Rig::Quadruped);
  QuadFrame f = BuildQuadFrame(b, c.dims);
  const QuadDims& d = c.dims;
  Paint body = Belly(c.belly, 0.45f);
  if (c.spots.a > 0.f) body = Layered({body, Patches(0.09f, 0.35f, c.spots, 11u)});
  QuadTorso(b, f, c.fur, body);
  QuadLegs(b, f, c.fur, c.belly, false, {}, 1.0f, 1.1f);
  QuadTail(b, f, d.legRadius * 0.35f, c.fur, c.tuft, d.legRadius * 1.0f);

  // Neck and head.
  float hs = d.headSize;
  b.Tube(f.neck, f.neckBase - Vec3(0.f, d.depth * 0.1f, d.width * 0.1f), f.headPos, d.width * 0.36f,
         hs * 0.36f, c.fur, 7);
  Vec3 h = f.headPos + Vec3(0.f, 0.f, hs * 0.12f);
  b.BallZ(f.head, h, Vec3(hs * 0.46f, hs * 0.42f, hs * 0.44f), c.fur, 8, 6);
  // Muzzle: a soft light block with a dark nose on top of its tip.
  Vec3 mz = h + Vec3(0.f, -hs * 0.13f, hs * 0.42f);
  b.BallZ(f.head, mz, Vec3(hs * 0.27f, hs * 0.18f, hs * 0.2f), c.muzzle, 7, 4);
  b.Taper(f.head, mz + Vec3(0.f, hs * 0.12f, hs * 0.14f), Vec3(hs * 0.2f, hs * 0.1f, hs * 0.1f),
          Vec2(1.3f, 0.7f), c.nose);
  // Mouth inside, then the lower jaw that opens over it.
  b.Box(f.head, mz + Vec3(0.f, -hs * 0.12f, 0.f), Vec3(hs * 0.3f, hs * 0.05f, hs * 0.3f),
        Rgb(0x9A2A2A));
  b.BallZ(f.jaw, f.jawPos + Vec3(0.f, -hs * 0.06f, hs * 0.32f),
          Vec3(hs * 0.2f, hs * 0.08f, hs * 0.22f), c.muzzle, 6, 4);
  Eyes(b, f.head, h + Vec3(0.f, hs * 0.1f, hs * 0.36f), hs * 0.2f, hs * 0.07f, c.eye);
  // Round ears.
  int earL = b.Bone("earL", f.head, h + Vec3(-hs * 0.3f, hs * 0.34f, -hs * 0.05f));
  int earR = b.Bone("earR", f.head, h + Vec3(hs * 0.3f, hs * 0.34f, -hs * 0.05f));
  ModelBuilder::Mirror([&](float s) {
    Vec3 e = h + Vec3(s * hs * 0.3f, hs * 0.38f, -hs * 0.05f);
    b.Ball(s < 0 ? earL : earR, e, Vec3(hs * 0.12f, hs * 0.12f, hs * 0.06f), c.fur, 6, 4);
    b.Ball(s < 0 ? earL : earR, e + Vec3(0.f, 0.f, hs * 0.04f),
           Vec3(hs * 0.07f, hs * 0.07f, hs * 0.03f), c.nose, 5, 3);
  });
  b.slots().ear[0] = earL;
  b.slots().ear[1] = earR;

  if (c.mane.a > 0.f) {
    // A big round mane framing the face, ringed with tufts so it reads
    // as hair and not a helmet.
    float m = c.maneSize;
    Vec3 mc = h + Vec3(0.f, -hs * 0.04f, -hs * 0.3f);
    b.BallZ(f.head, mc, Vec3(m * 0.95f, m * 0.98f, m * 0.45f), c.mane, 10, 6);
    for (int i = 0; i < 10; ++i) {
      float a = 2.f * kPi * (float(i) + 0.5f) / 10.f;
      Vec3 dir(std::cos(a), std::sin(a), -0.25f);
      Vec3 base = mc + Vec3(dir.x * m * 0.72f, dir.y * m * 0.74f, 0.f);
      b.Tube(f.head, base, base + Normalized(dir) * m * 0.34f, m * 0.3f, m * 0.1f,
             i % 2 ? c.mane : c.mane * Vec4(0.85f, 0.82f, 0.8f, 1.f), 6);
    }
    // The mane runs down the neck and chest.
    b.BallZ(f.neck, f.neckBase + Vec3(0.f, d.depth * 0.05f, -d.width * 0.05f),
            Vec3(d.width * 0.5f, d.depth * 0.55f, d.width * 0.55f), c.mane, 8, 5);
    b.BallZ(f.chest, f.frontCentre + Vec3(0.f, -d.depth * 0.2f, d.length * 0.32f),
            Vec3(d.width * 0.38f, d.depth * 0.4f, d.width * 0.3f), c.mane, 7, 4);
  }
  if (c.armour.a > 0.f) {
    // The guardian's saddle plate, collar and brow band.
    b.BallZ(f.chest, (f.frontCentre + f.rearCentre) * 0.5f + Vec3(0.f, d.depth * 0.3f, 0.f),
            Vec3(d.width * 0.45f, d.depth * 0.22f, d.length * 0.45f), c.armour, 8, 4, -f.tilt);
    b.Tube(f.neck, f.neckBase + Vec3(0.f, -d.depth * 0.05f, -0.02f),
           f.neckBase + Vec3(0.f, d.depth * 0.05f, 0.08f), d.width * 0.48f, d.width * 0.46f, c.tuft,
           10);
    b.Box(f.head, h + Vec3(0.f, hs * 0.33f, hs * 0.12f), Vec3(hs * 0.4f, hs * 0.08f, hs * 0.3f),
          c.armour);
    b.Ball(f.head, h + Vec3(0.f, hs * 0.4f, hs * 0.18f), Vec3(hs * 0.08f), c.tuft, 5, 3);
  }
  QuadSlots(b, f);
  return b.Finish();
}

}  // namespace

// Proportions are chunky on purpose: big heads and paws read on a phone.
ModelMaker ReadCat(const std::string& name, LookFields& f) {
  CatLook c;
  c.name = name;
  c.dims = ReadQuadDims(f);
  c.fur = f.Colour("fur", Rgb(0xE8A84A));
  c.belly = f.Colour("belly", Rgb(0xF6D9A0));
  c.muzzle = f.Colour("muzzle", Rgb(0xF8E2B8));
  c.nose = f.Colour("nose", Rgb(0x4A2A22));
  c.tuft = f.Colour("tuft", Rgb(0x6B3518));
  c.mane = f.Colour("mane", Vec4(0.f));
  c.maneSize = f.Number("maneSize", 0.f, 0.f, 10.f);
  c.spots = f.Colour("spots", Vec4(0.f));
  c.armour = f.Colour("armour", Vec4(0.f));
  c.eye = f.Colour("eye", Rgb(0x2A1A10));
  return [c] { return BuildCat(c); };
}

}  // namespace sv
