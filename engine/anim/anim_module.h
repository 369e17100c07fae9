#pragma once
// Wiring of the animation library into a scene: animators (step 5) and tweens
// (step 6).
#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/spine_animator.h"
#include "engine/anim/tween.h"
#include "engine/core/scene.h"

namespace sv {

// Animator, SpineAnimator.
void RegisterAnimTypes();

// Provides AnimationSystem and TweenSystem and adds them to the frame. Keep
// it alive while the scene runs; destroying it first takes both out.
class AnimModule {
 public:
  AnimModule(Scene& scene, const std::string& animatorDir);
  ~AnimModule();
  AnimModule(const AnimModule&) = delete;
  AnimModule& operator=(const AnimModule&) = delete;
  AnimationSystem& animation() { return animation_; }
  TweenSystem& tweens() { return tweens_; }

 private:
  Scene& scene_;
  AnimationSystem animation_;
  TweenSystem tweens_;
};

// `animatorDir` is the folder of controller files, e.g. "content/animators".
std::unique_ptr<AnimModule> InstallAnim(Scene& scene, const std::string& animatorDir);

}  // namespace sv
