#pragma once
// The four-legged skeleton most animals share, laid out from a few
// proportions; each family dresses it with its own parts.
#include "engine/render/models/look_fields.h"
#include "engine/render/models/model_builder.h"

namespace sv {

struct QuadDims {
  float frontHeight = 0.9f;  // shoulder joint above ground
  float backHeight = 0.9f;   // hip joint above ground
  float length = 1.6f;       // shoulder to hip, along z
  float width = 0.55f;       // torso width
  float depth = 0.55f;       // torso height
  float legSpread = 0.2f;    // half the distance between left and right legs
  float legRadius = 0.11f;
  float kneeShare = 0.5f;  // knee height as a share of the joint height
  float neckLength = 0.4f;
  float neckAngle = 35.f;  // degrees above forward
  float headSize = 0.45f;
  float tailLength = 0.8f;
  float tailDroop = 40.f;  // degrees below backward
};

// The proportions from a look's fields, named as in QuadDims; the legs
// stand "legSpread" apart (metres) or "legSpreadShare" of the width.
QuadDims ReadQuadDims(LookFields& f);

struct QuadFrame {
  int body, chest, neck, head, jaw, tail[3], upper[4], lower[4];
  Vec3 joint[4], knee[4], foot[4];  // FL, FR, BL, BR
  Vec3 neckBase, headPos, jawPos, tailBase, tailTip;
  Vec3 rearCentre, frontCentre;
  float tilt;  // torso pitch in degrees (+ nose up)
  QuadDims d;
};

QuadFrame BuildQuadFrame(ModelBuilder& b, const QuadDims& d);
// Two overlapping ellipsoids (rear on body, front on chest).
void QuadTorso(ModelBuilder& b, const QuadFrame& f, const Vec4& color, const Paint& paint = {},
               float rearScale = 1.f, float frontScale = 1.05f, int rings = 6);
// One long ellipsoid on the body bone (patterned coats read better unbroken).
void QuadTorsoSingle(ModelBuilder& b, const QuadFrame& f, const Vec4& color, const Paint& paint,
                     int rings);
// Legs with feet: `hoof` true gives small hard hooves, false round paws.
void QuadLegs(ModelBuilder& b, const QuadFrame& f, const Vec4& color, const Vec4& foot, bool hoof,
              const Paint& paint = {}, float thickFront = 1.f, float thickBack = 1.f);
// A tail of three segments, with an optional tuft at the end.
void QuadTail(ModelBuilder& b, const QuadFrame& f, float radius, const Vec4& color,
              const Vec4& tuft, float tuftSize);
// A pair of eyes on the head, `spread` apart, with a bright glint.
void Eyes(ModelBuilder& b, int bone, const Vec3& centre, float spread, float size,
          const Vec4& color = Rgb(0x1d1410));
// Fills the poser's slots and gait defaults from the frame.
void QuadSlots(ModelBuilder& b, const QuadFrame& f);

}  // namespace sv
