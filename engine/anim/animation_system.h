#pragma once
// Advances every active animator in step 5 of the frame, in creation order.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace sv {

class Animator;

class AnimationSystem : public System {
 public:
  void Add(Animator& a);
  void Remove(Animator& a);
  size_t count() const { return animators_.size(); }

  void Animate(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;

 private:
  std::vector<Ref<Animator>> animators_;
  bool dirty_ = false;
};

}  // namespace sv
