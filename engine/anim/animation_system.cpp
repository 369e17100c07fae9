#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace sv {

void AnimationSystem::Add(Animator& a) {
  Ref<Animator> r(a);
  if (std::find(animators_.begin(), animators_.end(), r) == animators_.end()) {
    animators_.push_back(r);
  }
}

void AnimationSystem::Remove(Animator& a) {
  // Its Ref reads null once it is freed; dropped at the next frame.
  (void)a;
  dirty_ = true;
}

void AnimationSystem::Animate(Scene& scene) {
  float dt = scene.time.deltaTime;
  // Animators made by an event during this pass start next frame.
  size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].get();
    if (!a) {
      dirty_ = true;
      continue;
    }
    if (a->isActiveAndEnabled()) a->Advance(dt);
  }
  if (dirty_) {
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
    dirty_ = false;
  }
}

void AnimationSystem::OnSceneUnloaded(Scene&) {
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace sv
