#pragma once
// Tweens: move a transform to a position or a height over a duration with an
// easing, advanced in step 6 on game time. A tween whose object is destroyed
// ends silently; Kill() stops one; OnComplete runs once when it arrives.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"

namespace sv {

class Transform;

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased progress for t in [0, 1] (0 at 0, 1 at 1; Back and Elastic overshoot).
float Evaluate(Ease ease, float t);

namespace detail {
struct TweenState;
}

// Refers to a running tween; harmless once it has ended.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenState> s) : state_(std::move(s)) {}
  // Stops it where it is; with `complete` it jumps to the end and runs OnComplete.
  void Kill(bool complete = false);
  // Runs once when the tween arrives (not when killed or its object is gone).
  TweenHandle& OnComplete(std::function<void()> fn);
  bool IsActive() const;

 private:
  std::weak_ptr<detail::TweenState> state_;
};

class TweenSystem;

class Tween {
 public:
  // World position.
  static TweenHandle Move(Transform& t, const Vec3& target, float duration,
                          Ease ease = Ease::OutQuad);
  // World height only; x and z stay free for others to change.
  static TweenHandle MoveY(Transform& t, float y, float duration, Ease ease = Ease::OutQuad);
  static TweenHandle MoveLocal(Transform& t, const Vec3& target, float duration,
                               Ease ease = Ease::OutQuad);
  static TweenHandle MoveLocalY(Transform& t, float y, float duration, Ease ease = Ease::OutQuad);
  static TweenHandle Scale(Transform& t, const Vec3& target, float duration,
                           Ease ease = Ease::OutQuad);
  // Any value of up to four numbers, from `from` to `to`, handed to `apply`
  // each step while `owner` lives (UI moves and fills build on this).
  static TweenHandle To(Object& owner, const Vec4& from, const Vec4& to, float duration, Ease ease,
                        std::function<void(const Vec4&)> apply);
  // Kills every tween of an object.
  static int Kill(Object& owner, bool complete = false);
};

namespace detail {
struct TweenState {
  Ref<Object> owner;
  Vec4 from{0.f}, to{0.f};
  float start = 0.f;  // game time it was made
  int64_t frame = 0;  // frame it was made; it moves from the next one
  float duration = 0.f;
  Ease ease = Ease::OutQuad;
  std::function<void(const Vec4&)> apply;
  std::function<void()> onComplete;
  bool done = false;
};
}  // namespace detail

class TweenSystem : public System {
 public:
  TweenHandle Add(Scene& scene, Object& owner, const Vec4& from, const Vec4& to, float duration,
                  Ease ease, std::function<void(const Vec4&)> apply);
  int KillAll(const Object& owner, bool complete);
  size_t count() const { return tweens_.size(); }

  void AfterLateUpdate(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;

 private:
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

}  // namespace sv
