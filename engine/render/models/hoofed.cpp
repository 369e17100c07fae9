// Long-legged grazers and browsers: the striped zebra, the spotted deer of
// the crocodile world and the giraffe.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

// The order must match the names given to Choice in ReadHoofed, because the index found there is
// cast straight to Coat: "spots" is index 2, so it becomes Spots. Add or move a pattern in both
// places together.
enum class Coat { Plain, Stripes, Spots, Patches };

struct HoofedLook {
  std::string name;
  QuadDims dims;
  Vec4 coat, marks, belly, muzzle, hoof, mane;
  Coat pattern;
  float headLength;  // poll to nose
  float headPitch;   // degrees below forward
  float earSize;
  bool antlers, ossicones;
};

// Picks the pattern laid over the coat colour, for the legs when `legs` is true, else for the
// torso and neck. Stripes and spots treat legs differently; patches and plain coats give them the
// same paint as the trunk.
Paint CoatPaint(const HoofedLook& l, bool legs) {
  switch (l.pattern) {
    case Coat::Stripes:
      // Rings of the turned parts alternate: clean bold bands.
      return BandStripes(l.marks, 2, legs ? 0.f : 0.08f, legs ? 1.f : 0.97f);
    case Coat::Spots:
      if (legs) return {};
      // Pale belly under a darker saddle.
      return Layered(
          {Belly(l.belly, 0.55f), [c = l.marks](const PaintFace& f) -> std::optional<Vec4> {
             // Only faces turned nearly straight up take the mark colour: a unit normal with y
             // above 0.82 leans less than about 35 degrees from vertical. The colour is captured
             // by value, so the paint doesn't depend on `l` staying alive.
             if (f.normal.y > 0.82f) return c;
             return std::nullopt;
           }});
    case Coat::Patches:
      return Layered({Below(0.55f, l.belly), Patches(0.17f, 1.f, l.marks, 5u)});
    default:
      return Belly(l.belly, 0.5f);
  }
}

ModelDef BuildHoofed(const HoofedLook& l) {
  ModelBuilder b(l.name, Rig::Quadruped);
  QuadFrame f = BuildQuadFrame(b, l.dims);
  const QuadDims& d = l.dims;
  // The stripe case of CoatPaint has no belly layer of its own, unlike the other patterns, so the
  // belly is added here.
  if (l.pattern == Coat::Stripes) {
    QuadTorsoSingle(b, f, l.coat, Layered({Belly(l.belly, 0.85f), CoatPaint(l, false)}), 17);
  } else {
    QuadTorso(b, f, l.coat, CoatPaint(l, false), 1.f, 1.05f, 7);
  }
  QuadLegs(b, f, l.coat, l.hoof, true, CoatPaint(l, true));
  QuadTail(b, f, d.legRadius * 0.3f, l.coat, l.mane, d.legRadius * 1.1f);

  // Neck: a long tapering tube, patterned like the body.
  int neckBands = int(std::ceil(d.neckLength / 0.085f));
  // One band for each 0.085 of neck length, rounded up and never fewer than 2: a neck of 0.6 gives
  // 7.06, so 8 bands. The tube starts below and behind the neck base, so its lower end sits inside
  // the trunk.
  b.Tube(f.neck, f.neckBase + Vec3(0.f, -d.depth * 0.25f, -d.width * 0.25f), f.headPos,
         d.width * 0.36f, d.headSize * 0.28f, l.coat, 8,
         l.pattern == Coat::Stripes ? BandStripes(l.marks) : CoatPaint(l, false),
         std::max(neckBands, 2));
  // A short upright mane along the back of the neck.
  Vec3 nd = Normalized(f.headPos - f.neckBase);
  // The cross product is square to the neck within the side plane, but may point to either side of
  // it. Flipping it when z is positive makes the mane run along the rear of the neck.
  Vec3 back = Normalized(glm::cross(nd, vec3::right));
  if (back.z > 0.f) back = -back;
  b.Tube(f.neck, f.neckBase + back * d.width * 0.15f, f.headPos + back * d.headSize * 0.22f,
         d.width * 0.09f, d.headSize * 0.06f, l.mane, 4,
         l.pattern == Coat::Stripes ? BandStripes(Rgb(0xF7F5EE)) : Paint{}, std::max(neckBands, 2));

  // Head: a long tapered muzzle pointing down and forward.
  float p = l.headPitch * kDeg2Rad;
  // The pitch turns forward towards down: 0 looks straight ahead, 90 straight down, and 40 gives
  // about (0, -0.64, 0.77).
  Vec3 hd(0.f, -std::sin(p), std::cos(p));
  float hs = d.headSize;
  // h0 is the poll and h1 the tip of the nose. Jaw and eyes are placed by mixing the two, so they
  // follow any change of headLength or headPitch.
  Vec3 h0 = f.headPos + Vec3(0.f, hs * 0.05f, 0.f), h1 = h0 + hd * l.headLength;
  Paint face = l.pattern == Coat::Stripes ? BandStripes(l.marks, 2, 0.f, 0.75f) : Paint{};
  b.Tube(f.head, h0 - hd * hs * 0.12f, h1, hs * 0.3f, hs * 0.2f, l.coat, 8, face, 7);
  b.Ball(f.head, h0, Vec3(hs * 0.32f, hs * 0.3f, hs * 0.32f), l.coat, 8, 5);
  b.Ball(f.head, h1, Vec3(hs * 0.22f, hs * 0.2f, hs * 0.2f), l.muzzle, 7, 4);
  b.Ball(f.head, h1 + hd * hs * 0.12f + Vec3(0.f, hs * 0.04f, 0.f),
         Vec3(hs * 0.16f, hs * 0.1f, hs * 0.08f), l.hoof, 6, 3);
  // Lower lip on the jaw bone, for chewing.
  b.BallZ(f.jaw, glm::mix(h0, h1, 0.75f) + Vec3(0.f, -hs * 0.2f, 0.f),
          Vec3(hs * 0.14f, hs * 0.07f, l.headLength * 0.3f), l.muzzle, 6, 4, l.headPitch);
  // Eyes on the sides, as prey have them.
  Vec3 eye = glm::mix(h0, h1, 0.18f) + Vec3(0.f, hs * 0.1f, 0.f);
  Eyes(b, f.head, eye, hs * 0.28f, hs * 0.075f);
  // Pointed ears.
  int ears[2];
  // Each ear gets its own bone with the pivot at its base, so it can turn apart from the head.
  // Left, where s is negative, goes to index 0, the order the ear slots use below.
  ModelBuilder::Mirror([&](float s) {
    Vec3 base = h0 + Vec3(s * hs * 0.2f, hs * 0.22f, -hs * 0.05f);
    int e = b.Bone(s < 0 ? "earL" : "earR", f.head, base);
    ears[s < 0 ? 0 : 1] = e;
    b.Tube(e, base, base + Vec3(s * l.earSize * 0.6f, l.earSize * 1.5f, -l.earSize * 0.3f),
           l.earSize * 0.45f, 0.f, l.coat, 5);
  });
  b.slots().ear[0] = ears[0];
  b.slots().ear[1] = ears[1];

  // Antler lengths are fixed, not multiples of the head size, so a larger head doesn't enlarge
  // them. The two main pieces share the point m and the radius 0.022 there, which keeps the beam
  // unbroken; change both together.
  if (l.antlers) {
    ModelBuilder::Mirror([&](float s) {
      Vec3 a = h0 + Vec3(s * hs * 0.12f, hs * 0.28f, 0.f);
      Vec3 m = a + Vec3(s * 0.16f, 0.28f, -0.04f);
      Vec3 t = m + Vec3(s * 0.05f, 0.22f, -0.08f);
      Vec4 c = Rgb(0xE9D8B4);
      b.Tube(f.head, a, m, 0.03f, 0.022f, c, 5);
      b.Tube(f.head, m, t, 0.022f, 0.01f, c, 5);
      b.Tube(f.head, glm::mix(a, m, 0.5f), glm::mix(a, m, 0.5f) + Vec3(s * 0.02f, 0.14f, 0.12f),
             0.018f, 0.008f, c, 4);
      b.Tube(f.head, m, m + Vec3(s * 0.14f, 0.08f, 0.04f), 0.018f, 0.008f, c, 4);
    });
    // The white flag under the tail.
    b.Ball(f.body, f.tailBase + Vec3(0.f, -0.06f, -0.02f), Vec3(0.08f, 0.1f, 0.05f), l.belly, 6, 4);
  }
  if (l.ossicones) {
    ModelBuilder::Mirror([&](float s) {
      Vec3 a = h0 + Vec3(s * hs * 0.12f, hs * 0.25f, -hs * 0.05f);
      Vec3 t = a + Vec3(s * 0.02f, 0.2f, -0.03f);
      b.Tube(f.head, a, t, 0.035f, 0.03f, l.marks, 5);
      b.Ball(f.head, t, Vec3(0.05f), l.mane, 5, 3);
    });
  }
  QuadSlots(b, f);
  return b.Finish();
}

}  // namespace

// Everything is copied into `l`, and the maker captures that copy, so it can build long after `f`
// is gone. A bad field throws here, not when the model is built.
ModelMaker ReadHoofed(const std::string& name, LookFields& f) {
  HoofedLook l;
  l.name = name;
  l.dims = ReadQuadDims(f);
  l.coat = f.Colour("coat", Rgb(0xC27A3E));
  l.marks = f.Colour("marks", Rgb(0x9A5A2A));
  l.belly = f.Colour("belly", Rgb(0xFBF1DC));
  l.muzzle = f.Colour("muzzle", Rgb(0x5B3A22));
  l.hoof = f.Colour("hoof", Rgb(0x3A2A20));
  l.mane = f.Colour("mane", Rgb(0x8A5228));
  l.pattern = Coat(f.Choice("pattern", {"plain", "stripes", "spots", "patches"}, 0));
  // The lower limit above zero keeps h0 and h1 apart in the head.
  l.headLength = f.Number("headLength", 0.45f, 0.01f, 10.f);
  l.headPitch = f.Number("headPitch", 40.f, -90.f, 90.f);
  l.earSize = f.Number("earSize", 0.14f, 0.f, 5.f);
  l.antlers = f.Flag("antlers", false);
  l.ossicones = f.Flag("ossicones", false);
  return [l] { return BuildHoofed(l); };
}

}  // namespace sv
