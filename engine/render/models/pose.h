#pragma once
// Procedural poses: turns an animator state and its normalized time into
// bone matrices for a kit model.
#include <vector>

#include "engine/render/models/model.h"

namespace sv {

struct BonePose {
  Quat rotation = QuatIdentity();
  Vec3 offset{0.f};
  Vec3 pivot{0.f};  // root only: the point the root turns about
};

struct PoseInput {
  Clip clip = Clip::Idle;
  float time = 0.f;  // cycles for loops, 0..1 for one-shot clips
  // The clip faded out of, with the weight of the new one (1 = no fade).
  Clip previousClip = Clip::Idle;
  float previousTime = 0.f;
  float blend = 1.f;
  float seconds = 0.f;    // a free-running clock for breathing and sway
  float variation = 0.f;  // 0..1 per object, so herds differ
};

// Local bone poses of one clip at one time.
void ComputeClipPose(const ModelDef& m, Clip clip, float time, float seconds, float variation,
                     std::vector<BonePose>& out);
// Model-space skinning matrices (posed bone * inverse rest) for every bone.
void ComputeSkin(const ModelDef& m, const PoseInput& in, std::vector<Mat4>& skin);

}  // namespace sv
