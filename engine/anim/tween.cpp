/*
 * Runs value changes over game time. The Tween calls pack their start and end values into a Vec4
 * with a setter and pass them through Start to the scene's TweenSystem, which owns the shared
 * state; handles only hold weak references to it. AfterLateUpdate eases and applies each running
 * tween, then runs its completion callback on arrival. Ending a tween only sets its done flag, and
 * the entry leaves the list in a later sweep.
 */
#include "engine/anim/tween.h"

#include <tweeny/easing.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace sv {

// Each curve is run from 0 to 1, so its result is a factor the caller scales by its own distance.
// For example OutQuad at 0.5 gives 0.75.
float Evaluate(Ease ease, float t) {
  using E = tweeny::easing;
  // Pinned: the exponential curves miss 0 and 1 by 2^-10 at the ends.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return E::linear.run(t, 0.f, 1.f);
    case Ease::InSine:
      return E::sinusoidalIn.run(t, 0.f, 1.f);
    case Ease::OutSine:
      return E::sinusoidalOut.run(t, 0.f, 1.f);
    case Ease::InOutSine:
      return E::sinusoidalInOut.run(t, 0.f, 1.f);
    case Ease::InQuad:
      return E::quadraticIn.run(t, 0.f, 1.f);
    case Ease::OutQuad:
      return E::quadraticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuad:
      return E::quadraticInOut.run(t, 0.f, 1.f);
    case Ease::InCubic:
      return E::cubicIn.run(t, 0.f, 1.f);
    case Ease::OutCubic:
      return E::cubicOut.run(t, 0.f, 1.f);
    case Ease::InOutCubic:
      return E::cubicInOut.run(t, 0.f, 1.f);
    case Ease::InQuart:
      return E::quarticIn.run(t, 0.f, 1.f);
    case Ease::OutQuart:
      return E::quarticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuart:
      return E::quarticInOut.run(t, 0.f, 1.f);
    case Ease::InQuint:
      return E::quinticIn.run(t, 0.f, 1.f);
    case Ease::OutQuint:
      return E::quinticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuint:
      return E::quinticInOut.run(t, 0.f, 1.f);
    case Ease::InExpo:
      return E::exponentialIn.run(t, 0.f, 1.f);
    case Ease::OutExpo:
      return E::exponentialOut.run(t, 0.f, 1.f);
    case Ease::InOutExpo:
      return E::exponentialInOut.run(t, 0.f, 1.f);
    case Ease::InCirc:
      return E::circularIn.run(t, 0.f, 1.f);
    case Ease::OutCirc:
      return E::circularOut.run(t, 0.f, 1.f);
    case Ease::InOutCirc:
      return E::circularInOut.run(t, 0.f, 1.f);
    case Ease::InBack:
      return E::backIn.run(t, 0.f, 1.f);
    case Ease::OutBack:
      return E::backOut.run(t, 0.f, 1.f);
    case Ease::InOutBack:
      return E::backInOut.run(t, 0.f, 1.f);
    case Ease::InElastic:
      return E::elasticIn.run(t, 0.f, 1.f);
    case Ease::OutElastic:
      return E::elasticOut.run(t, 0.f, 1.f);
    case Ease::InOutElastic:
      return E::elasticInOut.run(t, 0.f, 1.f);
    case Ease::InBounce:
      return E::bounceIn.run(t, 0.f, 1.f);
    case Ease::OutBounce:
      return E::bounceOut.run(t, 0.f, 1.f);
    case Ease::InOutBounce:
      return E::bounceInOut.run(t, 0.f, 1.f);
  }
  // Reached only for a value outside the enum, which is then treated as linear.
  return t;
}

// --- handle -------------------------------------------------------------------

void TweenHandle::Kill(bool complete) {
  auto s = state_.lock();
  if (!s || s->done) return;
  // Set before the callbacks below, so a Kill made from inside them returns at once instead of
  // completing twice.
  s->done = true;
  if (!complete) return;
  if (s->owner && s->apply) s->apply(s->to);
  // The owner is tested again because applying the end value may have destroyed it.
  if (s->owner && s->onComplete) {
    auto fn = std::move(s->onComplete);
    fn();
  }
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  // Ignored once the tween has ended, and a second call replaces the first callback.
  if (auto s = state_.lock(); s && !s->done) s->onComplete = std::move(fn);
  return *this;
}

bool TweenHandle::IsActive() const {
  auto s = state_.lock();
  return s && !s->done;
}

// --- system -------------------------------------------------------------------

TweenHandle TweenSystem::Add(Scene& scene, Object& owner, const Vec4& from, const Vec4& to,
                             float duration, Ease ease, std::function<void(const Vec4&)> apply) {
  auto s = std::make_shared<detail::TweenState>();
  s->owner = owner;
  s->from = from;
  s->to = to;
  s->start = scene.time.time;
  s->frame = scene.time.frameCount;
  // A negative duration counts as zero, so such a tween arrives on its first step.
  s->duration = std::max(0.f, duration);
  s->ease = ease;
  s->apply = std::move(apply);
  // The list holds the owning reference; the returned handle does not keep the tween alive.
  tweens_.push_back(s);
  return TweenHandle(s);
}

// Returns how many tweens this call ended itself. Those a completion callback kills on the way are
// skipped by the done test and not counted. Killed entries stay in tweens_, and so in count(),
// until the next sweep.
int TweenSystem::KillAll(const Object& owner, bool complete) {
  int n = 0;
  // Copy: a completion callback may start or kill tweens.
  auto list = tweens_;
  for (auto& s : list) {
    if (!s->done && s->owner.get() == &owner) {
      TweenHandle(s).Kill(complete);
      ++n;
    }
  }
  return n;
}

void TweenSystem::AfterLateUpdate(Scene& scene) {
  const float now = scene.time.time;
  const int64_t frame = scene.time.frameCount;
  // Tweens started by a completion callback move from the next frame.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy of the pointer, not a reference: a callback may add a tween, and the vector may then
    // move its elements.
    std::shared_ptr<detail::TweenState> s = tweens_[i];
    // The step in the frame that made the tween is skipped, so its first movement comes a frame
    // later.
    if (s->done || frame <= s->frame) continue;
    if (!s->owner) {
      s->done = true;  // its object is gone: ends without a word
      continue;
    }
    // Same arithmetic as a sequence's Wait, so both end in the same frame.
    bool arrived = now >= s->start + s->duration;
    // The duration test keeps a zero duration from being divided by. Started at 2.0 with duration
    // 0.5, a tween seen at 2.25 has t = 0.5; with OutQuad, k is 0.75, so a move from 0 to 10
    // stands at 7.5.
    float t = arrived || s->duration <= 0.f ? 1.f : (now - s->start) / s->duration;
    float k = arrived ? 1.f : Evaluate(s->ease, t);
    if (s->apply) s->apply(s->from + (s->to - s->from) * k);
    if (!arrived || s->done) continue;  // the apply may have killed it
    s->done = true;
    // Applying the last value may have destroyed the owner, and then the callback is not run.
    if (s->onComplete && s->owner) {
      // Moved out of the state, so whatever the callback captured is released once it has run.
      auto fn = std::move(s->onComplete);
      fn();
    }
  }
  // Erasing waits until the loop is over, so the indices above stay valid while tweens end.
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenState>& s) { return s->done; });
}

// Drops the tweens whose objects went with the scene, without running their callbacks; those whose
// owner still lives carry on.
void TweenSystem::OnSceneUnloaded(Scene&) {
  for (auto& s : tweens_) {
    if (!s->owner) s->done = true;
  }
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenState>& s) { return s->done; });
}

// --- the Tween calls ------------------------------------------------------------

namespace {

// The common entry of the Tween calls: finds the tween system through the owner's scene. An owner
// without a scene is handled like a scene without the system.
TweenHandle Start(Object& owner, const Vec4& from, const Vec4& to, float duration, Ease ease,
                  std::function<void(const Vec4&)> apply) {
  Scene* scene = owner.scene();
  TweenSystem* sys = scene ? scene->Get<TweenSystem>() : nullptr;
  if (!sys) {
    // Static, so the error is logged once per process, however many tweens take this path.
    static bool warned = false;
    if (!warned) {
      warned = true;
      LogError("tween: no tween system installed; moving straight to the target");
    }
    // The end value is applied before returning, and the empty handle reports itself as inactive.
    apply(to);
    return {};
  }
  return sys->Add(*scene, owner, from, to, duration, ease, std::move(apply));
}

// The fourth number is padding; V3 drops it again.
Vec4 V4(const Vec3& v) { return {v.x, v.y, v.z, 0.f}; }
Vec3 V3(const Vec4& v) { return {v.x, v.y, v.z}; }

}  // namespace

TweenHandle Tween::Move(Transform& t, const Vec3& target, float duration, Ease ease) {
  // The setter keeps a bare pointer to the transform. That holds because the system tests the
  // owner, the transform's own object, before each apply.
  Transform* tr = &t;
  return Start(t.gameObject(), V4(t.position()), V4(target), duration, ease,
               [tr](const Vec4& v) { tr->SetPosition(V3(v)); });
}

// The height travels in the x slot of the Vec4; the other three stay zero.
TweenHandle Tween::MoveY(Transform& t, float y, float duration, Ease ease) {
  Transform* tr = &t;
  return Start(t.gameObject(), Vec4(t.position().y, 0, 0, 0), Vec4(y, 0, 0, 0), duration, ease,
               [tr](const Vec4& v) {
                 // Position is read afresh at each step and only y replaced, so changes others
                 // make to x and z survive.
                 Vec3 p = tr->position();
                 p.y = v.x;
                 tr->SetPosition(p);
               });
}

TweenHandle Tween::MoveLocal(Transform& t, const Vec3& target, float duration, Ease ease) {
  Transform* tr = &t;
  return Start(t.gameObject(), V4(t.localPosition()), V4(target), duration, ease,
               [tr](const Vec4& v) { tr->SetLocalPosition(V3(v)); });
}

TweenHandle Tween::MoveLocalY(Transform& t, float y, float duration, Ease ease) {
  Transform* tr = &t;
  return Start(t.gameObject(), Vec4(t.localPosition().y, 0, 0, 0), Vec4(y, 0, 0, 0), duration, ease,
               [tr](const Vec4& v) {
                 // As in MoveY, but read and written in the parent's space.
                 Vec3 p = tr->localPosition();
                 p.y = v.x;
                 tr->SetLocalPosition(p);
               });
}

TweenHandle Tween::Scale(Transform& t, const Vec3& target, float duration, Ease ease) {
  Transform* tr = &t;
  return Start(t.gameObject(), V4(t.localScale()), V4(target), duration, ease,
               [tr](const Vec4& v) { tr->SetLocalScale(V3(v)); });
}

TweenHandle Tween::To(Object& owner, const Vec4& from, const Vec4& to, float duration, Ease ease,
                      std::function<void(const Vec4&)> apply) {
  return Start(owner, from, to, duration, ease, std::move(apply));
}

// Gives 0 when the owner has no scene or the scene has no tween system.
int Tween::Kill(Object& owner, bool complete) {
  Scene* scene = owner.scene();
  TweenSystem* sys = scene ? scene->Get<TweenSystem>() : nullptr;
  return sys ? sys->KillAll(owner, complete) : 0;
}

}  // namespace sv
