// People and giants on two legs: the tribesman with his spear and shield,
// the hunterman with his hat and rifle, and the throwing giant.
#include "engine/render/models/families.h"
#include "engine/render/models/quadruped.h"

namespace sv {

namespace {

// Listed in the order of the names ReadPerson passes to Choice, whose index is cast to Gear.
// Besides the weapon, this value settles the headwear, sleeves, trousers, bare paunch and attack
// style.
enum class Gear { Spear, Rifle, None };

struct PersonLook {
  std::string name;
  float scale;  // 1 = a 1.8 m person
  float bulk;   // girth of body and limbs
  // Half the head's height before `scale` is applied.
  float headSize;
  Vec4 skin, top, bottom, feet, hair, accent;
  Gear gear;
};

// Adds each bone before the parts that hang on it, then records the bones in the slots and sets
// the gait. Heights along the body are fixed at scale 1; bulk changes girth and how far apart the
// limbs stand. In the limb arrays 0 is left and 1 is right.
ModelDef BuildPerson(const PersonLook& l) {
  ModelBuilder b(l.name, Rig::Biped);
  const float k = l.scale, g = l.bulk;
  // Scales a point or offset once. Whatever doesn't go through P, such as radii and multiples of
  // headSize, needs its own `* k`, and a result of P must not be scaled again.
  auto P = [k](float x, float y, float z) { return Vec3(x, y, z) * k; };
  const float legLen = 0.86f, hipW = 0.1f * g, shY = 1.42f, shW = 0.22f * g;
  // Pivots are given in model space, not relative to the parent: the chest is at legLen + 0.12
  // although it hangs on the hips.
  int hips = b.Bone("hips", 0, P(0.f, legLen, 0.f));
  int chest = b.Bone("chest", hips, P(0.f, legLen + 0.12f, 0.f));
  int head = b.Bone("head", chest, P(0.f, shY + 0.06f, 0.f));

  // Torso: hips, belly and chest, the giant's with a paunch.
  b.BallZ(hips, P(0.f, legLen + 0.04f, 0.f), Vec3(0.17f * g, 0.14f, 0.12f * g) * k, l.bottom, 8, 4);
  b.Tube(chest, P(0.f, legLen + 0.06f, 0.f), P(0.f, shY, 0.f), 0.15f * g * k, 0.19f * g * k, l.top,
         8);
  b.BallZ(chest, P(0.f, shY - 0.04f, 0.f), Vec3(0.22f * g, 0.1f, 0.13f * g) * k, l.top, 8, 4);
  // The bare paunch sits forward of the torso tube, so skin shows in front of the top.
  if (l.gear == Gear::None) {
    b.Ball(chest, P(0.f, legLen + 0.26f, 0.07f * g), Vec3(0.2f * g, 0.2f, 0.17f * g) * k, l.skin, 8,
           5);
  }
  // Head with a big friendly face.
  float hs = l.headSize;
  b.Tube(head, P(0.f, shY - 0.02f, 0.f), P(0.f, shY + 0.1f, 0.f), 0.06f * g * k, 0.06f * g * k,
         l.skin, 6);
  // Raising the centre by a full headSize rests the head on the neck's top at 1.52 whatever its
  // size. With 0.17 the centre is at 1.69 and the crown at 1.86, before scaling.
  Vec3 hc = P(0.f, shY + 0.1f + hs, 0.01f);
  b.Ball(head, hc, Vec3(hs * 0.92f, hs, hs * 0.95f) * k, l.skin, 9, 6);
  Eyes(b, head, hc + Vec3(0.f, hs * 0.12f, hs * 0.86f) * k, hs * 0.36f * k, hs * 0.14f * k);
  b.Ball(head, hc + Vec3(0.f, -hs * 0.1f, hs * 0.95f) * k,
         Vec3(hs * 0.16f, hs * 0.2f, hs * 0.16f) * k, l.skin * Vec4(0.9f, 0.85f, 0.85f, 1.f), 5, 3);
  switch (l.gear) {
    // The hair ball is shifted up and back, so it reaches 0.82 of headSize forward while the face
    // reaches 0.95 and stays clear.
    case Gear::Spear:
      // Short hair and a bead collar.
      b.Ball(head, hc + Vec3(0.f, hs * 0.35f, -hs * 0.1f) * k,
             Vec3(hs * 0.95f, hs * 0.7f, hs * 0.92f) * k, l.hair, 8, 4);
      b.Tube(chest, P(0.f, shY - 0.03f, 0.f), P(0.f, shY + 0.02f, 0.f), 0.2f * g * k, 0.13f * g * k,
             l.accent, 10, BandStripes(Rgb(0x1E88E5)), 2);
      // The red cloth over one shoulder.
      b.Tube(chest, P(-0.16f, shY + 0.02f, 0.f), P(0.12f, legLen + 0.15f, 0.02f), 0.08f * k,
             0.1f * k, l.top, 6);
      break;
    case Gear::Rifle:
      // Safari hat: brim and crown with a band.
      b.Tube(head, hc + Vec3(0.f, hs * 0.5f, 0.f) * k, hc + Vec3(0.f, hs * 0.56f, 0.f) * k,
             hs * 1.75f * k, hs * 1.7f * k, l.accent, 12);
      b.Tube(head, hc + Vec3(0.f, hs * 0.5f, 0.f) * k, hc + Vec3(0.f, hs * 1.15f, 0.f) * k,
             hs * 0.95f * k, hs * 0.8f * k, l.accent, 10);
      // The band's radii, 0.97 to 0.94, stay just outside the crown, which has narrowed to about
      // 0.90 at the band's upper edge. Smaller values would sink it into the hat.
      b.Tube(head, hc + Vec3(0.f, hs * 0.56f, 0.f) * k, hc + Vec3(0.f, hs * 0.72f, 0.f) * k,
             hs * 0.97f * k, hs * 0.94f * k, Rgb(0x5D4030), 10);
      // Belt.
      b.Tube(chest, P(0.f, legLen + 0.06f, 0.f), P(0.f, legLen + 0.12f, 0.f), 0.165f * g * k,
             0.165f * g * k, Rgb(0x4A3424), 8);
      break;
    case Gear::None:
      // Heavy brow, a shaggy mop and beard, a tusk each side, a fur loincloth.
      b.Box(head, hc + Vec3(0.f, hs * 0.38f, hs * 0.72f) * k,
            Vec3(hs * 1.3f, hs * 0.2f, hs * 0.35f) * k, l.hair);
      b.Ball(head, hc + Vec3(0.f, hs * 0.45f, -hs * 0.15f) * k,
             Vec3(hs * 1.0f, hs * 0.75f, hs * 0.95f) * k, l.hair, 8, 4);
      b.Ball(head, hc + Vec3(0.f, -hs * 0.65f, hs * 0.45f) * k,
             Vec3(hs * 0.7f, hs * 0.55f, hs * 0.5f) * k, l.hair, 7, 4);
      ModelBuilder::Mirror([&](float s) {
        b.Tube(head, hc + Vec3(s * hs * 0.42f, -hs * 0.45f, hs * 0.8f) * k,
               hc + Vec3(s * hs * 0.55f, 0.f, hs * 0.95f) * k, hs * 0.14f * k, 0.f, l.accent, 5);
      });
      // Hung on the hips, not the thighs, so the cloth keeps still while the legs swing.
      b.Tube(hips, P(0.f, legLen - 0.12f, 0.f), P(0.f, legLen + 0.1f, 0.f), 0.2f * g * k,
             0.18f * g * k, l.bottom, 9, Patches(0.06f * k, 0.4f, Rgb(0x4A3322), 3u));
      break;
  }

  // Arms hang at the sides.
  int aU[2], aL[2];
  // Each joint is an offset from the one before, so moving the shoulder carries the whole arm
  // along. The upper arm hangs on the chest and the forearm on the upper arm.
  ModelBuilder::Mirror([&](float s) {
    int i = s < 0 ? 0 : 1;
    Vec3 sh = P(s * shW, shY - 0.03f, 0.f);
    Vec3 el = sh + P(s * 0.04f, -0.3f, 0.f);
    Vec3 wr = el + P(s * 0.02f, -0.27f, 0.02f);
    aU[i] = b.Bone(s < 0 ? "armLUpper" : "armRUpper", chest, sh);
    aL[i] = b.Bone(s < 0 ? "armLLower" : "armRLower", aU[i], el);
    bool sleeve = l.gear == Gear::Rifle;
    b.Ball(aU[i], sh, Vec3(0.075f * g * k), sleeve ? l.top : l.skin, 6, 4);
    b.Tube(aU[i], sh, el, 0.065f * g * k, 0.055f * g * k, sleeve ? l.top : l.skin, 6);
    b.Tube(aL[i], el, wr, 0.055f * g * k, 0.045f * g * k, l.skin, 6);
    b.Ball(aL[i], wr + P(0.f, -0.04f, 0.f), Vec3(0.06f * g * k), l.skin, 6, 4);
  });
  // The pivot of the lower arm is the elbow. This offset repeats the elbow-to-wrist step, -0.27,
  // plus the fist's drop of -0.04, giving -0.31; change those and this must follow, or the weapon
  // leaves the fist.
  Vec3 hand = b.bone(aL[1]).pivot + P(0.02f, -0.31f, 0.02f);
  Vec3 along = Normalized(hand - b.bone(aL[1]).pivot);  // down the forearm
  if (l.gear == Gear::Spear) {
    // Held across the fist, pointing ahead: the carried arm tilts it up and a
    // thrust drives it forward.
    Vec4 wood = Rgb(0x8D6E4A);
    // Square to the forearm in the side plane, flipped if needed to face forward. With the arm
    // hanging it comes to about (0, 0.06, 1.0), so the spear is almost level.
    Vec3 ahead = Normalized(glm::cross(vec3::right, along));
    if (ahead.z < 0.f) ahead = -ahead;
    b.Tube(aL[1], hand - ahead * 0.55f * k, hand + ahead * 1.05f * k, 0.022f * k, 0.022f * k, wood,
           5);
    // The point starts where the shaft ends and is on the same bone, so the two move as one. From
    // butt to tip the spear is 1.85 long at scale 1.
    b.Tube(aL[1], hand + ahead * 1.05f * k, hand + ahead * 1.3f * k, 0.045f * k, 0.f, Rgb(0xCFD8DC),
           5);
    // Cowhide shield on the other arm.
    Vec3 el = b.bone(aL[0]).pivot;
    b.Ball(aL[0], el + P(-0.09f, -0.1f, 0.05f), Vec3(0.03f, 0.32f, 0.2f) * k, Rgb(0xF4EFE6), 8, 5,
           Vec3(0.f), Patches(0.07f * k, 0.5f, Rgb(0x5A3A22), 9u));
  } else if (l.gear == Gear::Rifle) {
    // The rifle runs along the forearm, unlike the spear, so it points wherever the arm does and
    // hangs down with it. Stock and barrel meet 0.12 beyond the hand.
    Vec4 wood = Rgb(0x7A4E2C), metal = Rgb(0x2E3236);
    b.Tube(aL[1], hand - along * 0.3f * k, hand + along * 0.12f * k, 0.04f * k, 0.035f * k, wood,
           5);
    b.Tube(aL[1], hand + along * 0.12f * k, hand + along * 0.85f * k, 0.022f * k, 0.02f * k, metal,
           5);
  }

  // Legs.
  int lU[2], lL[2];
  // The thigh starts 0.04 above the hip joint to overlap the hips. There is no foot bone: the foot
  // turns with the shin, and its centre height equals its half height, 0.05, which puts the sole
  // at ground level.
  ModelBuilder::Mirror([&](float s) {
    int i = s < 0 ? 0 : 1;
    Vec3 hp = P(s * hipW, legLen, 0.f);
    Vec3 kn = P(s * hipW, legLen * 0.5f, 0.02f);
    Vec3 an = P(s * hipW, 0.08f, 0.f);
    lU[i] = b.Bone(s < 0 ? "legLUpper" : "legRUpper", hips, hp);
    lL[i] = b.Bone(s < 0 ? "legLLower" : "legRLower", lU[i], kn);
    bool trousers = l.gear != Gear::None;
    b.Tube(lU[i], hp + P(0.f, 0.04f, 0.f), kn, 0.085f * g * k, 0.07f * g * k,
           trousers ? l.bottom : l.skin, 6);
    b.Tube(lL[i], kn, an, 0.07f * g * k, 0.055f * g * k, l.gear == Gear::Rifle ? l.feet : l.skin,
           6);
    b.BallZ(lL[i], P(s * hipW, 0.05f, 0.05f), Vec3(0.07f * g, 0.05f, 0.12f * g) * k, l.feet, 6, 4);
  });

  RigSlots& sl = b.slots();
  sl.body = hips;
  sl.chest = chest;
  sl.head = head;
  for (int i = 0; i < 2; ++i) {
    sl.armUpper[i] = aU[i];
    sl.armLower[i] = aL[i];
    sl.legUpper[i] = lU[i];
    sl.legLower[i] = lL[i];
  }
  // Swings and bends are angles and stay the same at any scale, while distances grow with it: at
  // scale 2 the walking bob is 0.08. The lying height also follows bulk, since a stouter body is
  // thicker on its side.
  Gait& gt = b.gait();
  gt.walkSwing = 28.f;
  gt.runSwing = 45.f;
  gt.kneeBend = 40.f;
  gt.bob = 0.04f * k;
  gt.runBob = 0.09f * k;
  gt.lieHeight = 0.14f * g * k;
  gt.swimDrop = 1.1f * k;
  // This is the default for the gear; an "attack" field in the look replaces it after the build.
  gt.attack = l.gear == Gear::Spear
                  ? AttackStyle::Thrust
                  : (l.gear == Gear::Rifle ? AttackStyle::Aim : AttackStyle::Throw);
  return b.Finish();
}

}  // namespace

// Reads the whole look now and returns a maker holding its own copy. The lower limits on scale,
// bulk and headSize are above zero, so no figure collapses to nothing.
ModelMaker ReadPerson(const std::string& name, LookFields& f) {
  PersonLook l;
  l.name = name;
  l.scale = f.Number("scale", 1.f, 0.05f, 20.f);
  l.bulk = f.Number("bulk", 1.f, 0.1f, 5.f);
  l.headSize = f.Number("headSize", 0.17f, 0.01f, 1.f);
  l.skin = f.Colour("skin", Rgb(0x6B4226));
  l.top = f.Colour("top", Rgb(0xD32F2F));
  l.bottom = f.Colour("bottom", Rgb(0xB71C1C));
  l.feet = f.Colour("feet", Rgb(0x4A2E1C));
  l.hair = f.Colour("hair", Rgb(0x1A1210));
  l.accent = f.Colour("accent", Rgb(0xF4F1E6));
  // Without a "gear" field the person is index 2, None, and so is built as the giant.
  l.gear = Gear(f.Choice("gear", {"spear", "rifle", "none"}, 2));
  return [l] { return BuildPerson(l); };
}

}  // namespace sv
