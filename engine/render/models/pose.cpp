/*
 * Turns a clip and its time into a rotation and offset for each bone, then into skinning matrices.
 * ComputeSkin runs ComputeClipPose for the current clip, and again for the previous one during a
 * fade, mixes the two local poses and only then walks the bone hierarchy. ComputeClipPose resets
 * the output to rest and hands it to one function per rig, which layers rotations on it through
 * Poser. Looping clips wrap their time to a phase, one-shot clips clamp it to 0..1, and idle
 * motion runs on the free clock.
 */
#include "engine/render/models/pose.h"

#include <cctype>
#include <string>

namespace sv {

namespace {

constexpr float kTau = 2.f * kPi;

// Wraps negative input upward too: -0.25 gives 0.75, so the phase keeps running forward.
float Fract(float x) { return x - std::floor(x); }
float Smooth(float a, float b, float x) { return glm::smoothstep(a, b, x); }
// Rises over [a, b], falls over [c, d].
float Bump(float a, float b, float c, float d, float x) {
  // Needs a < b and c < d, since smoothstep has no defined result for equal edges. Bump(0, 0.25,
  // 0.3, 0.45, x) is 1 from 0.25 to 0.3, 0.5 at 0.375 and 0 from 0.45 on.
  return Smooth(a, b, x) * (1.f - Smooth(c, d, x));
}

// Holds references to the model and the output vector, so it must not outlive the call that made
// it.
struct Poser {
  const ModelDef& m;
  std::vector<BonePose>& p;
  // Multiplies on the right, so calls add up and a later one turns the bone in its already rotated
  // frame. Angles are in degrees. Swapping two calls on the same bone can change the result when
  // their axes differ.
  void Rot(int bone, float x, float y = 0.f, float z = 0.f) {
    // A negative slot is skipped, which lets a clip pose ears, trunk or jaw without asking whether
    // the model has them.
    if (bone < 0) return;
    p[size_t(bone)].rotation = p[size_t(bone)].rotation * Euler(x, y, z);
  }
  void Move(int bone, const Vec3& d) {
    if (bone >= 0) p[size_t(bone)].offset += d;
  }
  // Replaces the root's rotation and pivot, so a Rot on bone 0 made earlier is lost, while the
  // lift adds to offsets from Move. Bone 0 must exist.
  void Root(float x, float y, float z, const Vec3& pivot, const Vec3& lift) {
    p[0].rotation = Euler(x, y, z);
    p[0].pivot = pivot;
    p[0].offset += lift;
  }
  const RigSlots& s() const { return m.slots; }
  const Gait& g() const { return m.gait; }
};

// --- four legs ------------------------------------------------------------

void Legs4(Poser& q, float phase, const float offsets[4], float swing, float bend) {
  for (int i = 0; i < 4; ++i) {
    float w = kTau * (phase + offsets[i]);
    float fwd = std::sin(w);  // > 0: the leg is ahead
    // Cosine is positive exactly while the sine above is growing, so the knee bends as the leg
    // swings forward and stays straight as it pushes back.
    float lift = std::max(0.f, std::cos(w));
    q.Rot(q.s().legUpper[i], -swing * fwd);
    // Slots 0 and 1 are the front legs, 2 and 3 the back ones, which bend 20% less.
    q.Rot(q.s().legLower[i], bend * lift * (i < 2 ? 1.f : 0.8f));
  }
}

// The raise thins out along the tail: -22 gives -22, -11, -7.3 and -5.5 degrees. Each segment also
// lags the one before by 0.7 radians, so the sway travels towards the tip.
void TailSway(Poser& q, float amount, float phase, float raise) {
  for (int i = 0; i < 4; ++i) {
    q.Rot(q.s().tail[i], raise / float(i + 1), amount * std::sin(kTau * phase - float(i) * 0.7f));
  }
}

void Quadruped(Poser& q, Clip clip, float t, float secs, float var) {
  const auto& s = q.s();
  const auto& g = q.g();
  // Only looping clips may use this wrapped phase. One-shot clips clamp t instead, because a
  // finished clip at t = 1 would wrap to 0 and jump back to its start.
  float ph = Fract(t);
  // One breath takes about 3.3 seconds. Scaling the variation by 6, close to a full turn of 6.28,
  // spreads a herd over the whole breathing cycle.
  float breath = std::sin(secs * 1.9f + var * 6.f);
  switch (clip) {
    // Every rate here differs or is shifted by the variation, and none follows t, so the idle does
    // not visibly restart with the loop.
    case Clip::Idle: {
      q.Rot(s.chest, breath * 1.2f);
      q.Rot(s.neck, 2.f * std::sin(secs * 0.5f + var * 4.f),
            14.f * std::sin(secs * 0.37f + var * 9.f));
      q.Rot(s.head, 4.f * std::sin(secs * 0.8f + var));
      TailSway(q, 14.f, secs * 0.45f + var, 6.f);
      // Clamping the sine at zero leaves the ear still for half of each period, which reads as a
      // flick. The other ear has the opposite sign to mirror it and its own rate so they do not
      // move in step.
      q.Rot(s.ear[0], 0.f, 0.f, 10.f * std::max(0.f, std::sin(secs * 1.3f + var * 3.f)));
      q.Rot(s.ear[1], 0.f, 0.f, -10.f * std::max(0.f, std::sin(secs * 1.1f + var * 5.f)));
      q.Rot(s.trunk[0], 6.f * std::sin(secs * 0.9f + var));
      q.Rot(s.trunk[1], 10.f * std::sin(secs * 0.9f + var - 0.8f));
      break;
    }
    case Clip::Walk: {
      // Legs reach furthest forward a quarter cycle apart: leg 0 at phase 0, leg 2 at 0.25, leg 1
      // at 0.5 and leg 3 at 0.75.
      const float off[4] = {0.25f, 0.75f, 0.f, 0.5f};
      Legs4(q, ph, off, g.walkSwing, g.kneeBend);
      // Rises twice per cycle and stays between 0 and bob, so the body never sinks below its rest
      // height. It is 0 at phase 0 and the full bob at 0.25.
      q.Move(0, Vec3(0.f, g.bob * (0.5f - 0.5f * std::cos(2.f * kTau * ph)), 0.f));
      q.Rot(s.body, 0.f, 0.f, 2.f * std::sin(kTau * ph));
      q.Rot(s.neck, 3.f * std::sin(2.f * kTau * ph + 1.f));
      TailSway(q, 12.f, ph, 4.f);
      q.Rot(s.trunk[0], 8.f * std::sin(kTau * ph));
      q.Rot(s.trunk[1], 12.f * std::sin(kTau * ph - 0.8f));
      break;
    }
    case Clip::Run: {
      // A bounding gallop: front pair, then back pair.
      const float off[4] = {0.f, 0.08f, 0.5f, 0.58f};
      Legs4(q, ph, off, g.runSwing, g.kneeBend * 1.4f);
      float w = kTau * ph;
      q.Move(0, Vec3(0.f, g.runBob * std::max(0.f, std::sin(w + 0.6f)), 0.f));
      q.Rot(s.body, 5.f * std::sin(w));
      // BuildQuadFrame hangs the chest on the body, so the two angles add up. At the peak the rear
      // half pitches 5 degrees and the front half 5 - 7 = -2, which flexes the back.
      q.Rot(s.chest, -7.f * std::sin(w));
      q.Rot(s.neck, -8.f + 6.f * std::sin(w + 1.2f));
      q.Rot(s.head, 4.f * std::sin(w + 2.f));
      TailSway(q, 6.f, ph, -22.f);
      q.Rot(s.ear[0], -15.f);
      q.Rot(s.ear[1], -15.f);
      q.Rot(s.trunk[0], -20.f + 10.f * std::sin(w));
      q.Rot(s.trunk[1], -20.f);
      break;
    }
    case Clip::Eat: {
      // Three chews per cycle, scaled to 0..1. The jaw and the lower trunk share it, so they move
      // together.
      float chew = 0.5f + 0.5f * std::sin(kTau * ph * 3.f);
      q.Rot(s.neck, g.eatNeck + 3.f * std::sin(kTau * ph));
      q.Rot(s.head, g.eatHead);
      q.Rot(s.jaw, g.jawOpen * 0.45f * chew);
      q.Rot(s.chest, 4.f);
      TailSway(q, 10.f, ph, 0.f);
      q.Rot(s.trunk[0], 35.f);
      q.Rot(s.trunk[1], 30.f - 25.f * chew);
      break;
    }
    case Clip::Attack: {
      float u = std::clamp(t, 0.f, 1.f);
      // The windup fades over the same span, 0.3 to 0.45, in which the strike rises, so they
      // cross-fade with a sum of 1. At 0.375 both are 0.5 and the headbutt's neck angle is -7.5 +
      // 20 = 12.5 degrees.
      float wind = Bump(0.f, 0.25f, 0.3f, 0.45f, u);
      float strike = Bump(0.3f, 0.45f, 0.6f, 0.95f, u);
      switch (g.attack) {
        case AttackStyle::Headbutt:
          q.Rot(s.neck, -15.f * wind + 40.f * strike);
          q.Rot(s.head, 20.f * strike - 25.f * Bump(0.55f, 0.7f, 0.75f, 1.f, u));
          q.Move(0, Vec3(0.f, 0.f, 0.6f * strike));
          q.Rot(s.body, 6.f * strike);
          break;
        case AttackStyle::Rear: {
          float up = Bump(0.f, 0.35f, 0.7f, 1.f, u);
          // The pivot lies at ground level under the back feet, so they stay planted while the
          // front rises. Without it the body would turn about the model origin.
          q.Root(-38.f * up, 0.f, 0.f, g.rearPivot, Vec3(0.f));
          // While fully reared the strike swings the forelegs back down: at u = 0.5 they stand at
          // -60 + 40 = -20 and -50 + 50 = 0 degrees.
          q.Rot(s.legUpper[0], -60.f * up + 40.f * strike);
          q.Rot(s.legUpper[1], -50.f * up + 50.f * strike);
          q.Rot(s.legLower[0], 40.f * up);
          q.Rot(s.legLower[1], 40.f * up);
          q.Rot(s.neck, 20.f * up);
          q.Rot(s.jaw, g.jawOpen * up);
          q.Rot(s.trunk[0], -50.f * up);
          q.Rot(s.trunk[1], -40.f * up);
          break;
        }
        case AttackStyle::Kick:
          q.Rot(s.legUpper[2], -30.f * wind + 55.f * strike);
          q.Rot(s.legUpper[3], -30.f * wind + 55.f * strike);
          q.Rot(s.body, -6.f * wind + 12.f * strike);
          q.Rot(s.neck, 25.f * strike);
          break;
        // Also catches each attack style that has no case above.
        default:  // Bite: rear back, lunge, jaws wide, paw swipe
          q.Rot(s.chest, -12.f * wind + 8.f * strike);
          q.Rot(s.neck, -20.f * wind - 10.f * strike);
          q.Rot(s.head, 10.f * strike);
          // Jaws are widest from 0.4 to 0.5 and shut by 0.62, so they close while the lunge is at
          // full reach.
          q.Rot(s.jaw, g.jawOpen * Bump(0.15f, 0.4f, 0.5f, 0.62f, u));
          q.Rot(s.legUpper[0], -60.f * Bump(0.1f, 0.35f, 0.5f, 0.8f, u));
          q.Rot(s.legLower[0], 50.f * Bump(0.1f, 0.35f, 0.5f, 0.8f, u));
          q.Move(0, Vec3(0.f, 0.1f * wind, 0.45f * strike));
          break;
      }
      break;
    }
    case Clip::Hit: {
      float u = std::clamp(t, 0.f, 1.f);
      // A quick jolt in the first half: k is 0.875 at u = 0.25 and about 0 from u = 0.5 on,
      // because the min holds the sine at pi. The other rigs use the same curve.
      float k = std::sin(kPi * std::min(u * 2.f, 1.f)) * (1.f - u * 0.5f);
      q.Rot(s.body, -8.f * k, 0.f, 6.f * k);
      q.Rot(s.neck, -18.f * k, 10.f * k);
      q.Rot(s.jaw, g.jawOpen * 0.6f * k);
      q.Move(0, Vec3(0.f, 0.f, -0.2f * k));
      break;
    }
    case Clip::Die: {
      float k = Smooth(0.f, 0.6f, std::clamp(t, 0.f, 1.f));
      // Rolls onto the side about the ground origin. The lift of lieHeight, half the body width in
      // QuadSlots, keeps the flank on the ground instead of half sunk. The fall is done at 60% of
      // the clip and then holds.
      q.Root(0.f, 0.f, 90.f * k, Vec3(0.f), Vec3(0.f, g.lieHeight * k, 0.f));
      for (int i = 0; i < 4; ++i) q.Rot(s.legUpper[i], (i < 2 ? -18.f : 18.f) * k);
      q.Rot(s.neck, 12.f * k, 0.f, -10.f * k);
      q.Rot(s.head, 10.f * k);
      q.Rot(s.jaw, g.jawOpen * 0.4f * k);
      TailSway(q, 0.f, 0.f, -10.f * k);
      break;
    }
    case Clip::Sleep: {
      float b = std::sin(secs * 1.1f + var * 6.f);
      // The drop and the leg folds belong together: changing one without the other leaves the feet
      // floating or under the ground.
      q.Move(0, Vec3(0.f, -g.sleepDrop, 0.f));
      q.Rot(s.legUpper[0], -75.f);
      q.Rot(s.legUpper[1], -75.f);
      q.Rot(s.legLower[0], -10.f);
      q.Rot(s.legLower[1], -10.f);
      q.Rot(s.legUpper[2], -70.f, 0.f, 0.f);
      q.Rot(s.legUpper[3], -70.f, 0.f, 0.f);
      q.Rot(s.legLower[2], 125.f);
      q.Rot(s.legLower[3], 125.f);
      q.Rot(s.chest, 1.5f * b);
      q.Rot(s.neck, 28.f, 25.f);
      q.Rot(s.head, 12.f, 10.f);
      // Turns build up along the chain, to about 28, 56 and 84 degrees, so the tail curls round
      // the body.
      for (int i = 0; i < 4; ++i) q.Rot(s.tail[i], 5.f, 28.f);
      q.Rot(s.trunk[0], 45.f);
      q.Rot(s.trunk[1], 30.f);
      break;
    }
    case Clip::Swim: {
      // Diagonal legs paddle together, 0 with 3 and 1 with 2, half a cycle apart.
      const float off[4] = {0.f, 0.5f, 0.5f, 0.f};
      Legs4(q, ph, off, g.walkSwing * 1.2f, g.kneeBend);
      q.Move(0, Vec3(0.f, -g.swimDrop + 0.04f * std::sin(kTau * ph * 2.f), 0.f));
      q.Rot(s.neck, -18.f);
      q.Rot(s.head, -8.f);
      TailSway(q, 15.f, ph, 0.f);
      q.Rot(s.trunk[0], -60.f);
      q.Rot(s.trunk[1], -30.f);
      break;
    }
    // Flying and landing have no case for this rig, so the model keeps its rest pose.
    default:
      break;
  }
}

// --- two legs, wings ------------------------------------------------------

void Bird(Poser& q, Clip clip, float t, float secs, float var) {
  const auto& s = q.s();
  const auto& g = q.g();
  float ph = Fract(t);
  float w = kTau * ph;
  auto legs = [&](float swing, float bend) {
    for (int i = 0; i < 2; ++i) {
      float a = w + float(i) * kPi;
      q.Rot(s.legUpper[i], -swing * std::sin(a));
      // The lower leg bends the opposite way from the one in Legs4, as a bird's leg does.
      q.Rot(s.legLower[i], -bend * std::max(0.f, std::cos(a)));
    }
  };
  // Wings are modelled spread: `spread` 0 folds them back along the body,
  // `raise` lifts the tips (degrees).
  auto wings = [&](float spread, float raise) {
    for (int i = 0; i < 2; ++i) {
      float side = i == 0 ? -1.f : 1.f;
      // Both terms are mirrored by side. A spread of 0.45 leaves a fold of 0.55, which swings the
      // wing back 46.2 degrees and its tip another 4.4.
      float fold = 1.f - spread;
      q.Rot(s.wing[i], 0.f, side * 84.f * fold, side * (raise - 6.f * fold));
      q.Rot(s.wingTip[i], 0.f, side * 8.f * fold, side * raise * 0.5f);
    }
  };
  switch (clip) {
    case Clip::Idle:
      q.Rot(s.body, std::sin(secs * 1.7f + var * 5.f));
      q.Rot(s.neck, 5.f * std::sin(secs * 0.6f + var), 20.f * std::sin(secs * 0.4f + var * 7.f));
      q.Rot(s.head, -5.f * std::sin(secs * 0.6f + var));
      wings(0.f, 2.f * std::sin(secs * 1.3f));
      break;
    case Clip::Walk:
      legs(g.walkSwing, g.kneeBend);
      q.Move(0, Vec3(0.f, g.bob * std::fabs(std::sin(w)), 0.f));
      q.Rot(s.neck, 8.f * std::sin(2.f * w));
      // Cancels the neck's nod, so the head keeps its pitch while the neck pumps.
      q.Rot(s.head, -8.f * std::sin(2.f * w));
      q.Rot(s.body, 0.f, 0.f, 3.f * std::sin(w));
      wings(0.f, 0.f);
      break;
    case Clip::Run:
      legs(g.runSwing, g.kneeBend * 1.3f);
      q.Move(0, Vec3(0.f, g.runBob * std::fabs(std::sin(w)), 0.f));
      q.Rot(s.body, 10.f);
      q.Rot(s.neck, -15.f + 6.f * std::sin(2.f * w));
      q.Rot(s.head, 10.f);
      wings(0.45f, 18.f + 10.f * std::sin(2.f * w));
      break;
    case Clip::Eat: {
      // Two pecks per cycle, with the head held still between them while the sine is negative.
      float peck = std::max(0.f, std::sin(kTau * ph * 2.f));
      q.Rot(s.neck, g.eatNeck + 10.f * peck);
      q.Rot(s.neck2, g.eatHead + 10.f * peck);
      q.Rot(s.head, 15.f);
      q.Rot(s.jaw, g.jawOpen * 0.5f * peck);
      q.Rot(s.body, 12.f);
      wings(0.f, 0.f);
      break;
    }
    case Clip::Attack: {
      float u = std::clamp(t, 0.f, 1.f);
      float strike = Bump(0.25f, 0.45f, 0.55f, 0.9f, u);
      float wind = Bump(0.f, 0.25f, 0.3f, 0.45f, u);
      // Kicks with leg 1 only. Every other attack style becomes a peck.
      if (g.attack == AttackStyle::Kick) {
        q.Rot(s.legUpper[1], 30.f * wind - 80.f * strike);
        q.Rot(s.legLower[1], -40.f * wind);
        q.Rot(s.body, -10.f * strike);
        wings(0.5f * strike, 25.f * strike);
      } else {
        q.Rot(s.neck, -25.f * wind + 45.f * strike);
        q.Rot(s.head, 20.f * strike);
        q.Rot(s.jaw, g.jawOpen * Bump(0.2f, 0.4f, 0.5f, 0.6f, u));
        // The two envelopes overlap here and their sum peaks near 1.25 around u = 0.34, so a
        // factor of 0.8 brings the wings to just about full spread.
        wings(0.8f * (wind + strike), 30.f * (wind + strike));
      }
      break;
    }
    case Clip::Hit: {
      float u = std::clamp(t, 0.f, 1.f);
      float k = std::sin(kPi * std::min(u * 2.f, 1.f)) * (1.f - u * 0.5f);
      q.Rot(s.body, -12.f * k, 0.f, 8.f * k);
      q.Rot(s.neck, -20.f * k);
      wings(0.5f * k, 30.f * k);
      break;
    }
    case Clip::Die: {
      float k = Smooth(0.f, 0.6f, std::clamp(t, 0.f, 1.f));
      q.Root(0.f, 0.f, 90.f * k, Vec3(0.f), Vec3(0.f, g.lieHeight * k, 0.f));
      q.Rot(s.neck, 50.f * k, 0.f, -30.f * k);
      q.Rot(s.neck2, 30.f * k);
      q.Rot(s.legUpper[0], -30.f * k);
      q.Rot(s.legUpper[1], 20.f * k);
      wings(0.6f * k, -10.f * k);
      break;
    }
    case Clip::Sleep:
      q.Move(0, Vec3(0.f, -g.sleepDrop, 0.f));
      q.Rot(s.legUpper[0], -60.f);
      q.Rot(s.legUpper[1], -60.f);
      q.Rot(s.legLower[0], 120.f);
      q.Rot(s.legLower[1], 120.f);
      q.Rot(s.neck, 70.f, 40.f);
      q.Rot(s.neck2, 20.f, 30.f);
      q.Rot(s.body, std::sin(secs * 1.2f + var) * 1.5f);
      wings(0.f, -5.f);
      break;
    case Clip::Fly:
      q.Rot(s.legUpper[0], 70.f);
      q.Rot(s.legUpper[1], 70.f);
      q.Rot(s.legLower[0], -60.f);
      q.Rot(s.legLower[1], -60.f);
      q.Rot(s.neck, -10.f);
      // The raise runs from -33 to 43 degrees, and the tip adds half of it again.
      wings(1.f, 5.f + 38.f * std::sin(w));
      // The body moves against the wings, sinking as they go up and rising on the downstroke.
      q.Move(0, Vec3(0.f, -0.12f * std::sin(w), 0.f));
      break;
    case Clip::Land: {
      float u = std::clamp(t, 0.f, 1.f);
      // Stays 1 until 60% of the clip, then fades to 0. The wings therefore end folded with no
      // raise, close to the idle and walk poses that may follow.
      float k = 1.f - Smooth(0.6f, 1.f, u);
      q.Rot(s.body, -25.f * k);
      q.Rot(s.legUpper[0], -35.f * k);
      q.Rot(s.legUpper[1], -35.f * k);
      wings(k, 45.f * k + 18.f * k * std::sin(kTau * u * 3.f));
      break;
    }
    case Clip::Swim:
      q.Move(0, Vec3(0.f, -g.swimDrop, 0.f));
      legs(g.walkSwing, g.kneeBend);
      wings(0.2f, 10.f);
      break;
  }
}

// --- people ---------------------------------------------------------------

void Biped(Poser& q, Clip clip, float t, float secs, float var) {
  const auto& s = q.s();
  const auto& g = q.g();
  float ph = Fract(t);
  float w = kTau * ph;
  // Arm and leg of the same side swing in opposite directions. The elbow stays bent throughout:
  // with an armSwing of 30 it moves between -27 and -9 degrees.
  auto gait = [&](float legSwing, float armSwing, float bend) {
    for (int i = 0; i < 2; ++i) {
      float a = w + float(i) * kPi;
      q.Rot(s.legUpper[i], -legSwing * std::sin(a));
      q.Rot(s.legLower[i], bend * std::max(0.f, std::cos(a)));
      q.Rot(s.armUpper[i], armSwing * std::sin(a));
      q.Rot(s.armLower[i], -armSwing * 0.6f - armSwing * 0.3f * std::sin(a));
    }
  };
  // The hand that holds the weapon keeps it up.
  auto carry = [&](float k) {
    if (g.attack == AttackStyle::Aim) {
      // Rifle held low across the body, the left hand under the barrel.
      q.Rot(s.armUpper[1], -15.f * k);
      q.Rot(s.armLower[1], -70.f * k, -25.f * k);
      q.Rot(s.armUpper[0], -30.f * k, 0.f, 20.f * k);
      q.Rot(s.armLower[0], -75.f * k, 35.f * k);
    } else if (g.attack == AttackStyle::Thrust) {
      // The spear rides at a slant, point up.
      q.Rot(s.armUpper[1], -10.f * k);
      q.Rot(s.armLower[1], -40.f * k);
    }
  };
  switch (clip) {
    case Clip::Idle: {
      float b = std::sin(secs * 1.6f + var * 6.f);
      q.Rot(s.chest, b * 1.5f);
      q.Rot(s.head, 3.f * std::sin(secs * 0.5f + var), 18.f * std::sin(secs * 0.31f + var * 5.f));
      q.Rot(s.armUpper[0], 0.f, 0.f, -4.f - b);
      q.Rot(s.armUpper[1], 0.f, 0.f, 4.f + b);
      carry(1.f);
      break;
    }
    case Clip::Walk:
      gait(g.walkSwing, g.walkSwing * 0.8f, g.kneeBend);
      q.Move(0, Vec3(0.f, g.bob * std::fabs(std::sin(w)), 0.f));
      q.Rot(s.chest, 0.f, 5.f * std::sin(w));
      carry(1.f);
      break;
    case Clip::Run:
      gait(g.runSwing, g.runSwing, g.kneeBend * 1.6f);
      q.Move(0, Vec3(0.f, g.runBob * std::fabs(std::sin(w)), 0.f));
      q.Rot(s.chest, 14.f, 8.f * std::sin(w));
      q.Rot(s.head, -10.f);
      carry(0.8f);
      break;
    case Clip::Eat:
      q.Rot(s.body, 20.f);
      q.Rot(s.chest, 25.f);
      q.Rot(s.head, 10.f);
      q.Rot(s.armUpper[0], -60.f);
      q.Rot(s.armUpper[1], -60.f + 10.f * std::sin(kTau * ph * 2.f));
      q.Rot(s.legUpper[0], -20.f);
      q.Rot(s.legLower[0], 30.f);
      break;
    case Clip::Attack: {
      float u = std::clamp(t, 0.f, 1.f);
      float wind = Bump(0.f, 0.3f, 0.35f, 0.45f, u);
      float strike = Bump(0.35f, 0.45f, 0.6f, 0.95f, u);
      switch (g.attack) {
        case AttackStyle::Aim: {
          float aim = Bump(0.f, 0.2f, 0.85f, 1.f, u);
          // The recoil snaps up in 0.03 of the clip and dies away by 0.6, all while the aim is
          // held. At u = 0.44 the weapon arm stands at -80 + 15 = -65 degrees.
          float kick = Bump(0.4f, 0.43f, 0.45f, 0.6f, u);
          q.Rot(s.armUpper[1], -80.f * aim + 15.f * kick, 0.f, 0.f);
          q.Rot(s.armLower[1], -10.f * aim);
          q.Rot(s.armUpper[0], -85.f * aim + 15.f * kick, 25.f * aim);
          q.Rot(s.armLower[0], -25.f * aim);
          q.Rot(s.chest, -6.f * kick, -10.f * aim);
          q.Rot(s.head, 8.f * aim);
          break;
        }
        case AttackStyle::Throw:
          // The arm goes from -150 degrees at full windup to -60 at full strike, passing -105 at u
          // = 0.4, where both envelopes are 0.5.
          q.Rot(s.armUpper[1], -150.f * wind - 60.f * strike);
          q.Rot(s.armLower[1], -40.f * wind);
          q.Rot(s.chest, -15.f * wind + 25.f * strike, 20.f * wind - 20.f * strike);
          q.Rot(s.legUpper[0], -25.f * strike);
          break;
        default:  // thrust the spear: pulled back, then driven forward level
          q.Rot(s.armUpper[1], 35.f * wind - 40.f * strike);
          q.Rot(s.armLower[1], -20.f * wind + 10.f * strike);
          q.Rot(s.chest, -8.f * wind + 15.f * strike, 15.f * wind - 15.f * strike);
          q.Rot(s.legUpper[0], -30.f * strike);
          q.Rot(s.legLower[0], 20.f * strike);
          q.Rot(s.legUpper[1], 15.f * strike);
          q.Move(0, Vec3(0.f, 0.f, 0.3f * strike));
          break;
      }
      break;
    }
    case Clip::Hit: {
      float u = std::clamp(t, 0.f, 1.f);
      float k = std::sin(kPi * std::min(u * 2.f, 1.f)) * (1.f - u * 0.5f);
      q.Rot(s.chest, -20.f * k, 0.f, 8.f * k);
      q.Rot(s.head, -15.f * k);
      q.Rot(s.armUpper[0], -30.f * k, 0.f, -30.f * k);
      q.Rot(s.armUpper[1], -30.f * k, 0.f, 30.f * k);
      q.Move(0, Vec3(0.f, 0.f, -0.2f * k));
      break;
    }
    case Clip::Die: {
      float k = Smooth(0.f, 0.7f, std::clamp(t, 0.f, 1.f));
      // Topples backwards onto its back.
      q.Root(-88.f * k, 0.f, 0.f, Vec3(0.f), Vec3(0.f, g.lieHeight * k, 0.f));
      q.Rot(s.armUpper[0], -20.f * k, 0.f, -60.f * k);
      q.Rot(s.armUpper[1], -20.f * k, 0.f, 60.f * k);
      q.Rot(s.legUpper[0], -10.f * k, 0.f, -8.f * k);
      q.Rot(s.legUpper[1], 5.f * k, 0.f, 8.f * k);
      q.Rot(s.head, 15.f * k, 25.f * k);
      break;
    }
    case Clip::Sleep:
      // Already lying down at any time. Getting there gradually depends on the fade in
      // ComputeSkin.
      q.Root(-85.f, 0.f, 0.f, Vec3(0.f), Vec3(0.f, g.lieHeight, 0.f));
      q.Rot(s.chest, std::sin(secs * 1.1f + var) * 2.f);
      q.Rot(s.head, 10.f, 30.f);
      q.Rot(s.legUpper[0], -30.f);
      q.Rot(s.legLower[0], 50.f);
      break;
    case Clip::Swim:
      // Tips the body forward about a point 1 unit up rather than about the feet, so it levels out
      // near its middle. The lift then lowers it into the water.
      q.Root(70.f, 0.f, 0.f, Vec3(0.f, 1.f, 0.f), Vec3(0.f, -g.swimDrop, 0.f));
      for (int i = 0; i < 2; ++i) {
        float a = w + float(i) * kPi;
        q.Rot(s.armUpper[i], -120.f + 90.f * std::sin(a));
        q.Rot(s.legUpper[i], 15.f * std::sin(a * 2.f));
      }
      break;
    default:
      break;
  }
}

// --- crocodiles -------------------------------------------------------------

void Reptile(Poser& q, Clip clip, float t, float secs, float var) {
  const auto& s = q.s();
  const auto& g = q.g();
  float ph = Fract(t);
  float w = kTau * ph;
  // Takes an angle in radians, not a phase. The swing grows towards the tail tip: an amp of 10
  // gives 6, 9.5, 13 and 16.5 degrees, each segment 0.9 radians behind the last, while the chest
  // turns against the body.
  auto undulate = [&](float amp, float speedPhase) {
    q.Rot(s.body, 0.f, amp * 0.5f * std::sin(speedPhase));
    q.Rot(s.chest, 0.f, -amp * 0.7f * std::sin(speedPhase));
    for (int i = 0; i < 4; ++i) {
      q.Rot(s.tail[i], 0.f,
            amp * (0.6f + 0.35f * float(i)) * std::sin(speedPhase - 0.9f * float(i + 1)));
    }
  };
  // Sprawled legs swing about the vertical and lift on the way forward.
  auto legs = [&](float swing, float lift) {
    const float off[4] = {0.f, 0.5f, 0.5f, 0.f};
    for (int i = 0; i < 4; ++i) {
      float side = (i % 2 == 0) ? -1.f : 1.f;
      float a = w + kTau * off[i];
      q.Rot(s.legUpper[i], 0.f, side * swing * std::sin(a),
            side * lift * std::max(0.f, std::cos(a)));
      // Rolls the lower leg back by half of the upper leg's lift, so the foot tilts less as it
      // rises.
      q.Rot(s.legLower[i], 0.f, 0.f, -side * lift * 0.5f * std::max(0.f, std::cos(a)));
    }
  };
  switch (clip) {
    case Clip::Idle:
      undulate(3.f, secs * 0.6f + var * 6.f);
      q.Rot(s.jaw, g.jawOpen * 0.25f * std::max(0.f, std::sin(secs * 0.4f + var * 3.f)));
      q.Rot(s.chest, std::sin(secs * 1.4f + var) * 1.f);
      break;
    case Clip::Walk:
      undulate(10.f, w);
      legs(g.walkSwing, 20.f);
      // A steady lift rather than a bounce: this rig carries its body higher as long as it walks.
      q.Move(0, Vec3(0.f, g.bob, 0.f));
      break;
    case Clip::Run:
      undulate(14.f, w);
      legs(g.runSwing, 28.f);
      q.Move(0, Vec3(0.f, g.runBob + 0.03f * std::sin(2.f * w), 0.f));
      break;
    case Clip::Swim:
      for (int i = 0; i < 4; ++i) {
        float side = (i % 2 == 0) ? -1.f : 1.f;
        q.Rot(s.legUpper[i], 0.f, side * -60.f, side * -10.f);
      }
      undulate(22.f, w);
      q.Move(0, Vec3(0.f, -g.swimDrop, 0.f));
      q.Rot(s.head, -4.f);
      break;
    case Clip::Eat: {
      float chomp = std::max(0.f, std::sin(kTau * ph * 2.f));
      q.Rot(s.jaw, g.jawOpen * 0.7f * chomp);
      q.Rot(s.head, -10.f * chomp, 12.f * std::sin(kTau * ph));
      undulate(4.f, w);
      break;
    }
    case Clip::Attack: {
      float u = std::clamp(t, 0.f, 1.f);
      float open = Bump(0.05f, 0.35f, 0.45f, 0.55f, u);
      float lunge = Bump(0.25f, 0.45f, 0.6f, 1.f, u);
      q.Rot(s.jaw, g.jawOpen * open);
      // The head tilts by half the jaw's angle in the other direction, so the mouth opens both
      // ways.
      q.Rot(s.head, -g.jawOpen * 0.5f * open);
      q.Rot(s.chest, -8.f * open);
      q.Move(0, Vec3(0.f, 0.1f * lunge, 0.8f * lunge));
      undulate(8.f, u * kTau);
      break;
    }
    case Clip::Hit: {
      float u = std::clamp(t, 0.f, 1.f);
      float k = std::sin(kPi * std::min(u * 2.f, 1.f)) * (1.f - u * 0.5f);
      q.Rot(s.chest, -10.f * k, 15.f * k);
      q.Rot(s.jaw, g.jawOpen * 0.5f * k);
      q.Move(0, Vec3(0.f, 0.f, -0.25f * k));
      break;
    }
    case Clip::Die: {
      float k = Smooth(0.f, 0.7f, std::clamp(t, 0.f, 1.f));
      // Belly up.
      q.Root(0.f, 0.f, 175.f * k, Vec3(0.f, g.lieHeight * 0.5f, 0.f), Vec3(0.f));
      for (int i = 0; i < 4; ++i) q.Rot(s.legUpper[i], 0.f, 0.f, ((i % 2) ? 30.f : -30.f) * k);
      q.Rot(s.jaw, g.jawOpen * 0.5f * k);
      break;
    }
    case Clip::Sleep:
      q.Move(0, Vec3(0.f, -g.sleepDrop, 0.f));
      q.Rot(s.jaw, g.jawOpen * 0.45f);
      for (int i = 0; i < 4; ++i) {
        float side = (i % 2 == 0) ? -1.f : 1.f;
        q.Rot(s.legUpper[i], 0.f, side * (i < 2 ? 25.f : -35.f), side * -15.f);
      }
      q.Rot(s.tail[1], 0.f, 12.f);
      q.Rot(s.tail[2], 0.f, 18.f);
      q.Rot(s.tail[3], 0.f, 22.f);
      q.Rot(s.chest, std::sin(secs * 0.9f + var) * 1.f);
      break;
    default:
      break;
  }
}

// --- props -----------------------------------------------------------------

void Static(Poser& q, Clip clip, float t, float secs, float var) {
  const auto& g = q.g();
  float spin = g.spin * secs;
  float rock = 0.f;
  // The slower second sine scales the rocking between 0.2 and 1 of its strength, so it swells and
  // fades. Props with no wobble also skip the shake on hit.
  if (g.wobble > 0.f) {
    rock = g.wobble * std::sin(secs * 2.4f + var * 6.f) * (0.6f + 0.4f * std::sin(secs * 0.7f));
    if (clip == Clip::Hit || clip == Clip::Attack) {
      float u = std::clamp(t, 0.f, 1.f);
      // Four shakes, up to three times the normal wobble, that shrink to nothing at u = 1 so the
      // clip ends without a jump.
      rock += 3.f * g.wobble * std::sin(u * kTau * 4.f) * (1.f - u);
    }
  }
  q.Root(0.f, spin, rock, Vec3(0.f), Vec3(0.f, g.bobIdle * std::sin(secs * 2.f + var * 6.f), 0.f));
}

}  // namespace

void ComputeClipPose(const ModelDef& m, Clip clip, float time, float seconds, float variation,
                     std::vector<BonePose>& out) {
  // Rot and Move build on what is already there, so each bone must start at rest. A reused vector
  // would otherwise carry the last pose along.
  out.assign(m.bones.size(), BonePose{});
  Poser q{m, out};
  switch (m.rig) {
    case Rig::Quadruped:
      Quadruped(q, clip, time, seconds, variation);
      break;
    case Rig::Bird:
      Bird(q, clip, time, seconds, variation);
      break;
    case Rig::Biped:
      Biped(q, clip, time, seconds, variation);
      break;
    case Rig::Reptile:
      Reptile(q, clip, time, seconds, variation);
      break;
    case Rig::Static:
      Static(q, clip, time, seconds, variation);
      break;
  }
}

void ComputeSkin(const ModelDef& m, const PoseInput& in, std::vector<Mat4>& skin) {
  // Scratch buffers kept between calls to save allocations, one set per thread so models can be
  // skinned in parallel. The second holds a current pose only during a fade.
  static thread_local std::vector<BonePose> a, b;
  ComputeClipPose(m, in.clip, in.time, in.seconds, in.variation, a);
  // Close to 1 the old clip no longer shows, so its pose is not computed at all.
  if (in.blend < 0.999f) {
    ComputeClipPose(m, in.previousClip, in.previousTime, in.seconds, in.variation, b);
    float k = Clamp01(in.blend);
    for (size_t i = 0; i < a.size(); ++i) {
      // Mixing local rotations before the hierarchy keeps bones at full length, which mixing
      // finished matrices would not. A k of 0 is the previous clip, 1 the new one.
      a[i].rotation = glm::slerp(b[i].rotation, a[i].rotation, k);
      a[i].offset = glm::mix(b[i].offset, a[i].offset, k);
      a[i].pivot = glm::mix(b[i].pivot, a[i].pivot, k);
    }
  }
  const size_t n = m.bones.size();
  static thread_local std::vector<Mat4> world;
  world.resize(n);
  skin.resize(n);
  // One forward pass is enough only because a parent comes before its children in the bone list.
  // Otherwise world[parent] would be stale or unset.
  for (size_t i = 0; i < n; ++i) {
    const BoneDef& bd = m.bones[i];
    const BonePose& p = a[i];
    Mat4 local;
    if (bd.parent < 0) {
      // Moves the pivot to the origin, turns, and moves it back, so the pivot point itself shifts
      // only by the offset.
      local = glm::translate(Mat4(1.f), p.offset + p.pivot) * glm::mat4_cast(p.rotation) *
              glm::translate(Mat4(1.f), -p.pivot);
      world[i] = local;
    } else {
      // Rest pivots are in model space, so their difference is the child's place relative to its
      // parent. With pivots at heights 1.0 and 1.4 the child sits 0.4 above.
      Vec3 rel = bd.pivot - m.bones[size_t(bd.parent)].pivot + p.offset;
      local = glm::translate(Mat4(1.f), rel) * glm::mat4_cast(p.rotation);
      world[i] = world[size_t(bd.parent)] * local;
    }
    // Takes a vertex from model space into the bone's rest frame before the posed transform, so
    // vertices can stay in model space.
    skin[i] = world[i] * glm::translate(Mat4(1.f), -bd.pivot);
  }
}

Clip ClipFromName(std::string_view name) {
  std::string s(name);
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // non-ASCII bytes.
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
  // Matches parts of words and the first hit wins, so the order of these tests counts. "death"
  // contains "eat" and must be caught here, and "run_attack" becomes an attack, not a run.
  if (has("die") || has("dead") || has("death") || has("limp")) return Clip::Die;
  if (has("sleep") || has("rest") || has("lie")) return Clip::Sleep;
  if (has("swim")) return Clip::Swim;
  if (has("land")) return Clip::Land;
  if (has("fly") || has("flap") || has("glide")) return Clip::Fly;
  if (has("hit") || has("hurt") || has("damage")) return Clip::Hit;
  if (has("attack") || has("bite") || has("strike") || has("shoot") || has("throw") ||
      has("kick") || has("charge")) {
    return Clip::Attack;
  }
  if (has("eat") || has("graze") || has("drink") || has("feed") || has("peck")) return Clip::Eat;
  if (has("run") || has("gallop") || has("sprint")) return Clip::Run;
  if (has("walk") || has("move") || has("trot")) return Clip::Walk;
  // Unknown and empty names end up here.
  return Clip::Idle;
}

const char* ClipName(Clip c) {
  // Indexed by the enum value, so the names must stay in the order of Clip, and a new clip needs a
  // new entry.
  static const char* kNames[] = {"idle", "walk",  "run",  "eat", "attack", "hit",
                                 "die",  "sleep", "swim", "fly", "land"};
  return kNames[static_cast<int>(c)];
}

bool ClipIsOneShot(Clip c) {
  // Must list the clips whose poses clamp t to 0..1. The rest wrap or ignore it.
  return c == Clip::Attack || c == Clip::Hit || c == Clip::Die || c == Clip::Land;
}

}  // namespace sv
