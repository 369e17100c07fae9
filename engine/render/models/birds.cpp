// Birds: the ostrich (prey that kicks) and the vulture (flies in, lands on
// corpses, steals meat). Both stand on two legs; wings are modelled spread
// and the poser folds them.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

struct BirdLook {
  std::string name;
  float hip;         // hip joint height
  Vec3 bodyRadii;    // body ellipsoid
  float neckLength;  // base to head
  float neckLean;    // degrees forward from upright
  float headSize;
  float wingSpan;  // tip to tip, spread
  float legRadius;
  Vec4 body, wing, wingTip, neck, leg, beak, ruff;
  bool bald;  // vultures: bare head and a ruff
};

ModelDef BuildBird(const BirdLook& l) {
  ModelBuilder b(l.name, Rig::Bird);
  Vec3 hip(0.f, l.hip, 0.f);
  Vec3 bodyC = hip + Vec3(0.f, l.bodyRadii.y * 0.45f, l.bodyRadii.z * 0.1f);
  int body = b.Bone("body", 0, hip);
  b.BallZ(body, bodyC, l.bodyRadii, l.body, 9, 6, -8.f);

  // Neck in two bones, leaning forward from the front of the body.
  float lean = l.neckLean * kDeg2Rad;
  Vec3 ndir(0.f, std::cos(lean), std::sin(lean));
  Vec3 n0 = bodyC + Vec3(0.f, l.bodyRadii.y * 0.5f, l.bodyRadii.z * 0.75f);
  Vec3 n1 = n0 + ndir * l.neckLength * 0.5f;
  Vec3 hp = n0 + ndir * l.neckLength;
  int neck = b.Bone("neck", body, n0);
  int neck2 = b.Bone("neck2", neck, n1);
  int head = b.Bone("head", neck2, hp);
  float hs = l.headSize;
  if (l.bald) {
    // A white ruff where the bare neck meets the body.
    b.Ball(neck, n0 + Vec3(0.f, 0.02f, 0.f), Vec3(l.bodyRadii.x * 0.85f, 0.12f, 0.16f), l.ruff, 8,
           4);
  }
  b.Tube(neck, n0, n1, l.bald ? 0.07f : 0.09f, 0.06f, l.neck, 6);
  b.Tube(neck2, n1, hp, 0.06f, 0.05f, l.neck, 6);
  b.Ball(head, hp + Vec3(0.f, hs * 0.1f, hs * 0.1f), Vec3(hs * 0.5f, hs * 0.48f, hs * 0.6f), l.neck,
         7, 5);
  Vec3 bk = hp + Vec3(0.f, hs * 0.05f, hs * 0.6f);
  if (l.bald) {
    // Hooked beak.
    b.Tube(head, bk - Vec3(0.f, 0.f, hs * 0.2f), bk + Vec3(0.f, -hs * 0.05f, hs * 0.35f),
           hs * 0.17f, hs * 0.08f, l.beak, 6);
    b.Tube(head, bk + Vec3(0.f, -hs * 0.05f, hs * 0.35f), bk + Vec3(0.f, -hs * 0.28f, hs * 0.42f),
           hs * 0.08f, 0.f, Rgb(0x3A3530), 5);
  } else {
    b.BallZ(head, bk, Vec3(hs * 0.26f, hs * 0.1f, hs * 0.36f), l.beak, 6, 4);
  }
  int jaw = b.Bone("jaw", head, bk + Vec3(0.f, -hs * 0.08f, -hs * 0.15f));
  b.BallZ(jaw, bk + Vec3(0.f, -hs * 0.12f, hs * 0.05f), Vec3(hs * 0.2f, hs * 0.05f, hs * 0.28f),
          l.beak, 5, 3);
  // Big eyes: the birds are cartoon-sized at phone scale.
  Eyes(b, head, hp + Vec3(0.f, hs * 0.2f, hs * 0.35f), hs * 0.33f, hs * 0.14f);

  // Legs: thigh from the hip, shin bending backwards to the toes.
  int up[2], lo[2];
  ModelBuilder::Mirror([&](float s) {
    int i = s < 0 ? 0 : 1;
    Vec3 h = hip + Vec3(s * l.bodyRadii.x * 0.45f, 0.f, 0.f);
    Vec3 k = Vec3(h.x, l.hip * 0.5f, h.z + l.hip * 0.08f);
    Vec3 ft(h.x, 0.f, h.z);
    up[i] = b.Bone(s < 0 ? "legLUpper" : "legRUpper", body, h);
    lo[i] = b.Bone(s < 0 ? "legLLower" : "legRLower", up[i], k);
    b.Tube(up[i], h + Vec3(0.f, l.bodyRadii.y * 0.3f, 0.f), k, l.legRadius * 2.f, l.legRadius,
           l.bald ? l.body : l.leg, 6);
    b.Tube(lo[i], k, ft + Vec3(0.f, l.legRadius, 0.f), l.legRadius, l.legRadius * 0.8f, l.leg, 5);
    // Toes.
    b.Tube(lo[i], ft + Vec3(0.f, l.legRadius * 0.6f, -0.02f),
           ft + Vec3(s * 0.03f, 0.02f, l.hip * 0.18f + 0.06f), l.legRadius * 0.8f,
           l.legRadius * 0.5f, l.leg, 4);
    b.Tube(lo[i], ft + Vec3(0.f, l.legRadius * 0.6f, -0.02f),
           ft + Vec3(s * 0.08f, 0.02f, l.hip * 0.1f + 0.04f), l.legRadius * 0.6f,
           l.legRadius * 0.4f, l.leg, 4);
  });

  // Wings, spread out to the sides at rest; the poser folds them back.
  int wing[2], tip[2];
  ModelBuilder::Mirror([&](float s) {
    int i = s < 0 ? 0 : 1;
    Vec3 sh = bodyC + Vec3(s * l.bodyRadii.x * 0.75f, l.bodyRadii.y * 0.45f, l.bodyRadii.z * 0.25f);
    float half = l.wingSpan * 0.5f - l.bodyRadii.x * 0.7f;
    Vec3 mid = sh + Vec3(s * half * 0.5f, 0.f, -0.05f);
    Vec3 end = sh + Vec3(s * half, 0.f, -0.2f);
    wing[i] = b.Bone(s < 0 ? "wingL" : "wingR", body, sh);
    tip[i] = b.Bone(s < 0 ? "wingTipL" : "wingTipR", wing[i], mid);
    float chord = l.bald ? 0.55f : 0.4f;
    b.Box(wing[i], (sh + mid) * 0.5f + Vec3(0.f, 0.f, -chord * 0.3f),
          Vec3(half * 0.55f, 0.06f, chord), l.wing);
    // The tip narrows towards its end: its local y is turned to run along the span.
    b.Taper(tip[i], (mid + end) * 0.5f + Vec3(0.f, 0.f, -chord * 0.35f),
            Vec3(0.05f, half * 0.55f, chord * 0.9f), Vec2(1.f, 0.55f), l.wingTip,
            Vec3(0.f, 0.f, -s * 90.f));
    if (!l.bald) {
      // Ostrich plumes: white fluff at the wing tips.
      b.Ball(tip[i], end + Vec3(0.f, 0.f, -0.15f), Vec3(0.18f, 0.12f, 0.22f), l.wingTip, 6, 4);
    }
  });
  // Tail feathers.
  int tail = b.Bone("tail0", body, bodyC + Vec3(0.f, 0.f, -l.bodyRadii.z * 0.8f));
  if (l.bald) {
    b.Taper(tail, bodyC + Vec3(0.f, -0.02f, -l.bodyRadii.z * 1.15f), Vec3(0.3f, 0.35f, 0.05f),
            Vec2(1.4f, 1.f), l.wingTip, Vec3(-90.f, 0.f, 0.f));
  } else {
    b.Ball(tail, bodyC + Vec3(0.f, 0.12f, -l.bodyRadii.z * 0.95f), Vec3(0.22f, 0.2f, 0.16f),
           l.wingTip, 6, 4);
  }

  RigSlots& sl = b.slots();
  sl.body = body;
  sl.neck = neck;
  sl.neck2 = neck2;
  sl.head = head;
  sl.jaw = jaw;
  sl.tail[0] = tail;
  for (int i = 0; i < 2; ++i) {
    sl.legUpper[i] = up[i];
    sl.legLower[i] = lo[i];
    sl.wing[i] = wing[i];
    sl.wingTip[i] = tip[i];
  }
  Gait& g = b.gait();
  g.walkSwing = 28.f;
  g.runSwing = 45.f;
  g.kneeBend = 45.f;
  g.bob = 0.05f;
  g.runBob = l.hip * 0.12f;
  g.lieHeight = l.bodyRadii.x;
  g.sleepDrop = l.hip * 0.7f;
  g.swimDrop = l.hip;
  g.jawOpen = 25.f;
  g.attack = AttackStyle::Peck;
  return b.Finish();
}

}  // namespace

ModelMaker ReadBird(const std::string& name, LookFields& f) {
  BirdLook l;
  l.name = name;
  l.hip = f.Number("hip", 1.f, 0.05f, 20.f);
  l.bodyRadii = f.Vector("bodyRadii", Vec3(0.4f, 0.35f, 0.5f), 0.01f, 10.f);
  l.neckLength = f.Number("neckLength", 0.6f, 0.f, 20.f);
  l.neckLean = f.Number("neckLean", 20.f, -90.f, 90.f);
  l.headSize = f.Number("headSize", 0.2f, 0.01f, 5.f);
  l.wingSpan = f.Number("wingSpan", 1.5f, 0.f, 30.f);
  l.legRadius = f.Number("legRadius", 0.06f, 0.005f, 2.f);
  l.body = f.Colour("body", Rgb(0x2B2A30));
  l.wing = f.Colour("wing", Rgb(0x35343B));
  l.wingTip = f.Colour("wingTip", Rgb(0xF5F2EA));
  l.neck = f.Colour("neck", Rgb(0xF0C2A8));
  l.leg = f.Colour("leg", Rgb(0xEAA48C));
  l.beak = f.Colour("beak", Rgb(0xF2A43A));
  l.ruff = f.Colour("ruff", Rgb(0xF5F2EA));
  l.bald = f.Flag("bald", false);
  return [l] { return BuildBird(l); };
}

}  // namespace sv
