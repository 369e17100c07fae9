/*
 * Registers the animation component types and ties an animation system and a tween system to a
 * scene for the lifetime of one module object, whose constructor provides and adds them and whose
 * destructor takes them out again.
 */
#include "engine/anim/anim_module.h"

namespace sv {

void RegisterAnimTypes() {
  RegisterType<Animator>();
  RegisterType<SpineAnimator>();
}

AnimModule::AnimModule(Scene& scene, const std::string& animatorDir) : scene_(scene) {
  SetAnimatorControllerDirectory(animatorDir);
  scene_.Provide<AnimationSystem>(&animation_);
  scene_.Provide<TweenSystem>(&tweens_);
  scene_.AddSystem(&animation_);
  scene_.AddSystem(&tweens_);
}

AnimModule::~AnimModule() {
  scene_.RemoveSystem(&animation_);
  scene_.RemoveSystem(&tweens_);
  // Another module may have provided its own system since, so the slot is cleared when it still
  // holds ours.
  if (scene_.Get<AnimationSystem>() == &animation_) scene_.Provide<AnimationSystem>(nullptr);
  if (scene_.Get<TweenSystem>() == &tweens_) scene_.Provide<TweenSystem>(nullptr);
}

std::unique_ptr<AnimModule> InstallAnim(Scene& scene, const std::string& animatorDir) {
  return std::make_unique<AnimModule>(scene, animatorDir);
}

}  // namespace sv
