#pragma once
// The animation state machine of one object: parameters set by the game,
// states that play clips of a set length, transitions on conditions, and
// animation events that call the object's operations. Advanced in step 5.
// The renderer poses models from pose(): the clip and the time in it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace sv {

// What the renderer needs to pose a model this frame.
struct AnimatorPose {
  std::string_view clip;  // empty without a controller
  float clipTime = 0.f;   // seconds into the clip
  float clipLength = 1.f;
  // While a transition cross-fades, the clip being left and the weight of
  // the current one (1 when not fading).
  std::string_view previousClip;
  float previousClipTime = 0.f;
  float weight = 1.f;
};

class Animator : public Component {
  SV_COMPONENT(Animator)

 public:
  // Serialized: the controller file's name ("lion" for content/animators/lion.json).
  std::string controller;
  float speed = 1.f;

  // --- parameters (an unknown name or the wrong kind is logged once and ignored)
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;  // bools and triggers
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // --- states
  // Jumps to a state at a normalized time (0 = start, 1 = one clip length).
  void Play(std::string_view state, float normalizedTime = 0.f);
  // Only layer 0 exists; other layers are logged and ignored.
  void Play(std::string_view state, int layer, float normalizedTime);
  // Back to the initial state at time 0 with every parameter at its default.
  void Rebind();
  const std::string& GetCurrentStateName() const;
  // Grows past 1 as a looping clip repeats (2.25 = a quarter into the third loop).
  float GetCurrentNormalizedTime() const { return normalizedTime_; }
  bool IsInState(std::string_view state) const { return GetCurrentStateName() == state; }
  bool IsInTransition() const { return fade_.active; }
  AnimatorPose pose() const;

  // Uses a controller made in code instead of the named file.
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* runtimeController() const { return ctrl_.get(); }

  // One frame of `deltaTime` game seconds: time, events, then transitions.
  void Advance(float deltaTime);

  void Awake() override;
  void OnDestroy() override;
  std::string ValidateContent() const override;

 private:
  struct Value {
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  struct Fade {
    bool active = false;
    int state = 0;
    float normalizedTime = 0.f;
    float elapsed = 0.f;
    float duration = 0.f;
  };

  bool Bind() const;
  int Param(std::string_view name, AnimatorParameterType want, bool readTrigger = false) const;
  void Warn(const std::string& key, const std::string& text) const;
  float StateRate(int state) const;
  void Enter(int state, float normalizedTime, float fadeSeconds);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, float from, float to) const;
  bool TryTransitions(float from, float to);
  void FireEvent(const AnimationEvent& e);

  mutable std::shared_ptr<const AnimatorController> ctrl_;
  mutable std::vector<Value> values_;
  mutable int state_ = 0;
  mutable bool bindTried_ = false;
  float normalizedTime_ = 0.f;
  uint64_t serial_ = 0;  // bumped on every state change, so events of a left state stop
  Fade fade_;
  mutable std::vector<std::string> warned_;
  // Room kept from frame to frame, so a frame with events allocates nothing.
  struct Due {
    float at;
    const AnimationEvent* event;
  };
  std::vector<Due> due_;
  std::vector<Component*> comps_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace sv
