/*
 * Turns a few body proportions into a skeleton and covers it with the shapes four-legged models
 * share. BuildQuadFrame has to run first: it adds the bones to the ModelBuilder and returns a
 * QuadFrame of bone indices and joint points, which the torso, leg, tail and slot functions read.
 * Those functions need that same builder, since the indices refer to its bones. Points have y up,
 * the ground at zero and +z towards the head, with shoulders and hips half the length either side
 * of the middle.
 */
#include "engine/render/models/quadruped.h"

namespace sv {

QuadFrame BuildQuadFrame(ModelBuilder& b, const QuadDims& d) {
  QuadFrame f{};
  f.d = d;
  float zf = d.length * 0.5f, zb = -d.length * 0.5f;
  float topF = d.frontHeight + d.depth * 0.15f, topB = d.backHeight + d.depth * 0.15f;
  // Uneven legs slope the torso. With front 1.1, back 0.9 and length 1.6 this is atan2(0.2, 1.6),
  // about 7.1 degrees nose up.
  f.tilt = std::atan2(topF - topB, d.length) * kRad2Deg;
  f.frontCentre = Vec3(0.f, topF, zf * 0.45f);
  f.rearCentre = Vec3(0.f, topB, zb * 0.45f);
  Vec3 mid = (f.frontCentre + f.rearCentre) * 0.5f;
  // Parents are made before children, because a child's call needs the index its parent's call
  // returned.
  f.body = b.Bone("body", 0, mid);
  f.chest = b.Bone("chest", f.body, mid + Vec3(0.f, 0.f, 0.05f));

  float na = d.neckAngle * kDeg2Rad;
  f.neckBase = Vec3(0.f, topF + d.depth * 0.2f, zf + d.width * 0.15f);
  Vec3 ndir(0.f, std::sin(na), std::cos(na));
  f.headPos = f.neckBase + ndir * d.neckLength;
  f.neck = b.Bone("neck", f.chest, f.neckBase);
  f.head = b.Bone("head", f.neck, f.headPos);
  f.jawPos = f.headPos + Vec3(0.f, -d.headSize * 0.32f, d.headSize * 0.05f);
  f.jaw = b.Bone("jaw", f.head, f.jawPos);

  float ta = d.tailDroop * kDeg2Rad;
  f.tailBase = Vec3(0.f, topB + d.depth * 0.15f, zb - d.width * 0.3f);
  Vec3 tdir(0.f, -std::sin(ta), -std::cos(ta));
  f.tailTip = f.tailBase + tdir * d.tailLength;
  int parent = f.body;
  for (int i = 0; i < 3; ++i) {
    // Pivots sit at 0, 1/3 and 2/3 of the straight tail, then sink by the square of their index:
    // 0, 0.08 and 0.32 for a tail 1 long.
    Vec3 p = glm::mix(f.tailBase, f.tailTip, float(i) / 3.f);
    // Each segment droops a little more than the last.
    p.y -= d.tailLength * 0.08f * float(i * i);
    f.tail[i] = b.Bone("tail" + std::to_string(i), parent, p);
    parent = f.tail[i];
  }
  // Must follow the loop, which mixes the pivots towards the straight tip. The tip takes 0.6 of
  // what index 3 would get: 0.432, not 0.72, for a tail 1 long.
  f.tailTip.y -= d.tailLength * 0.08f * 9.f * 0.6f;

  static const char* kLeg[4] = {"legFL", "legFR", "legBL", "legBR"};
  for (int i = 0; i < 4; ++i) {
    bool front = i < 2;
    // Even indices stand on the negative x side and the first two are front legs; QuadLegs and
    // QuadSlots rely on the same order.
    float x = (i % 2 == 0 ? -1.f : 1.f) * d.legSpread;
    float h = front ? d.frontHeight : d.backHeight;
    float z = front ? zf : zb;
    f.joint[i] = Vec3(x, h, z);
    f.knee[i] = Vec3(x, h * d.kneeShare, z + (front ? 0.f : -0.04f * h));
    f.foot[i] = Vec3(x, 0.f, z);
    f.upper[i] = b.Bone(std::string(kLeg[i]) + "Upper", front ? f.chest : f.body, f.joint[i]);
    f.lower[i] = b.Bone(std::string(kLeg[i]) + "Lower", f.upper[i], f.knee[i]);
  }
  return f;
}

namespace {
// Seen from a game camera high behind it, a body as wide as the look says
// reads as a stick: the kit fills bodies and limbs out beyond the measures.
constexpr float kBodyFill = 1.18f;
constexpr float kLegFill = 1.3f;
}  // namespace

void QuadTorso(ModelBuilder& b, const QuadFrame& f, const Vec4& color, const Paint& paint,
               float rearScale, float frontScale, int rings) {
  const QuadDims& d = f.d;
  const Vec3 fill(kBodyFill, kBodyFill, 1.f);
  // At the default measures the rear ball spans z from -1.24 to 0.36 and the chest ball from
  // -0.448 to 1.232. The wide overlap keeps the torso closed while the two bones move separately.
  b.BallZ(f.body, f.rearCentre + Vec3(0.f, 0.f, -d.length * 0.05f),
          Vec3(d.width * 0.5f, d.depth * 0.5f, d.length * 0.5f) * fill * rearScale, color, 9, rings,
          -f.tilt, paint);
  b.BallZ(f.chest, f.frontCentre + Vec3(0.f, 0.f, d.length * 0.02f),
          Vec3(d.width * 0.52f, d.depth * 0.52f, d.length * 0.5f) * fill * frontScale, color, 9,
          rings, -f.tilt, paint);
}

void QuadTorsoSingle(ModelBuilder& b, const QuadFrame& f, const Vec4& color, const Paint& paint,
                     int rings) {
  const QuadDims& d = f.d;
  // This midpoint is also the body bone's pivot, so the ball turns about its own centre.
  b.BallZ(f.body, (f.frontCentre + f.rearCentre) * 0.5f,
          Vec3(d.width * 0.5f * kBodyFill, d.depth * 0.5f * kBodyFill, d.length * 0.82f), color, 10,
          rings, -f.tilt, paint);
}

void QuadLegs(ModelBuilder& b, const QuadFrame& f, const Vec4& color, const Vec4& foot, bool hoof,
              const Paint& paint, float thickFront, float thickBack) {
  const QuadDims& d = f.d;
  for (int i = 0; i < 4; ++i) {
    float t = i < 2 ? thickFront : thickBack;
    float r = d.legRadius * t * kLegFill;
    // Thighs blend into the torso; shins taper to the foot.
    int bands = paint ? 5 : 1;
    // The thigh starts above the joint, inside the torso, and ends at the radius the shin starts
    // with, so the knee shows no step.
    b.Tube(f.upper[i], f.joint[i] + Vec3(0.f, d.depth * 0.2f, 0.f), f.knee[i], r * 1.35f, r, color,
           7, paint, bands);
    Vec3 ankle = f.foot[i] + Vec3(0.f, hoof ? r * 0.9f : r * 0.5f, 0.f);
    b.Tube(f.lower[i], f.knee[i], ankle, r, r * (hoof ? 0.7f : 0.85f), color, 6, paint, bands);
    if (hoof) {
      b.Tube(f.lower[i], ankle, f.foot[i], r * 0.8f, r * 0.95f, foot, 6);
    } else {
      // The paw's centre is 0.55 r up and its half height 0.6 r, so it dips 0.05 r below the
      // ground and leaves no gap.
      b.Ball(f.lower[i], f.foot[i] + Vec3(0.f, r * 0.55f, r * 0.35f),
             Vec3(r * 1.15f, r * 0.6f, r * 1.4f), foot, 7, 4);
    }
  }
}

void QuadTail(ModelBuilder& b, const QuadFrame& f, float radius, const Vec4& color,
              const Vec4& tuft, float tuftSize) {
  for (int i = 0; i < 3; ++i) {
    // The pivots come from the builder because the frame keeps only the tail's base and tip.
    Vec3 a = b.bone(f.tail[i]).pivot;
    Vec3 e = i < 2 ? b.bone(f.tail[i + 1]).pivot : f.tailTip;
    float r0 = radius * kLegFill * (1.f - 0.22f * float(i));
    // Equals the next segment's r0, so the taper is unbroken: shares 1, 0.78, 0.56 and 0.34 of the
    // filled radius.
    float r1 = radius * kLegFill * (1.f - 0.22f * float(i + 1));
    b.Tube(f.tail[i], a, e, r0, r1, color, 5);
  }
  if (tuftSize > 0.f)
    b.Ball(f.tail[2], f.tailTip, Vec3(tuftSize * 0.8f, tuftSize * 0.8f, tuftSize), tuft, 6, 4);
}

void Eyes(ModelBuilder& b, int bone, const Vec3& c, float spread, float size, const Vec4& color) {
  ModelBuilder::Mirror([&](float s) {
    Vec3 p = c + Vec3(s * spread, 0.f, 0.f);
    b.Ball(bone, p, Vec3(size), color, 6, 4);
    // The glint's centre lies about 0.8 of the eye's size out, and its own 0.35 carries it past
    // the surface.
    b.Ball(bone, p + Vec3(s * size * 0.15f, size * 0.35f, size * 0.7f), Vec3(size * 0.35f),
           Rgb(0xffffff), 4, 3);
  });
}

void QuadSlots(ModelBuilder& b, const QuadFrame& f) {
  RigSlots& s = b.slots();
  s.body = f.body;
  s.chest = f.chest;
  s.neck = f.neck;
  s.head = f.head;
  s.jaw = f.jaw;
  for (int i = 0; i < 3; ++i) s.tail[i] = f.tail[i];
  for (int i = 0; i < 4; ++i) {
    s.legUpper[i] = f.upper[i];
    s.legLower[i] = f.lower[i];
  }
  Gait& g = b.gait();
  g.lieHeight = f.d.width * 0.5f;
  // Drops are measured from the shorter pair of legs, so they stay below both joint heights: 0.558
  // asleep and 0.765 swimming for a height of 0.9.
  g.sleepDrop = std::min(f.d.frontHeight, f.d.backHeight) * 0.62f;
  g.swimDrop = std::min(f.d.frontHeight, f.d.backHeight) * 0.85f;
  g.bob = f.d.frontHeight * 0.04f;
  g.runBob = f.d.frontHeight * 0.14f;
  g.rearPivot = Vec3(0.f, 0.f, f.foot[2].z);
}

QuadDims ReadQuadDims(LookFields& f) {
  QuadDims d;
  d.frontHeight = f.Number("frontHeight", d.frontHeight, 0.01f, 20.f);
  d.backHeight = f.Number("backHeight", d.backHeight, 0.01f, 20.f);
  d.length = f.Number("length", d.length, 0.01f, 20.f);
  d.width = f.Number("width", d.width, 0.01f, 20.f);
  d.depth = f.Number("depth", d.depth, 0.01f, 20.f);
  // The entry's own choice wins over the one its file's defaults make.
  const bool ownSpread = f.Own("legSpread"), ownShare = f.Own("legSpreadShare");
  // Equal flags mean both keys come from the same level, so neither can win. One own key beside
  // one default key is no conflict.
  if (ownSpread == ownShare && f.Has("legSpread") && f.Has("legSpreadShare"))
    f.Fail("legSpreadShare", "give \"legSpread\" or \"legSpreadShare\", not both");
  const float spread = f.Number("legSpread", d.legSpread, 0.f, 10.f);
  // The default -1 lies outside the accepted range, so it marks a share that was not given, while
  // 0 is a real one.
  const float share = f.Number("legSpreadShare", -1.f, 0.f, 1.f);
  const bool byShare = ownShare || (!ownSpread && share >= 0.f);
  // Needs the width read above: width 0.55 and share 0.4 put each leg 0.22 from the middle.
  d.legSpread = byShare ? d.width * share : spread;
  d.legRadius = f.Number("legRadius", d.legRadius, 0.005f, 5.f);
  d.kneeShare = f.Number("kneeShare", d.kneeShare, 0.05f, 0.95f);
  d.neckLength = f.Number("neckLength", d.neckLength, 0.f, 20.f);
  d.neckAngle = f.Number("neckAngle", d.neckAngle, -90.f, 90.f);
  d.headSize = f.Number("headSize", d.headSize, 0.01f, 10.f);
  d.tailLength = f.Number("tailLength", d.tailLength, 0.f, 20.f);
  d.tailDroop = f.Number("tailDroop", d.tailDroop, -90.f, 90.f);
  return d;
}

}  // namespace sv
