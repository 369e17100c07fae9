/*
 * Runs a state machine over one object's clips: each frame moves a normalized clock, fires the
 * events it passed, then tries to leave the state. AnimationSystem calls Advance once Awake has
 * registered the animator; parameters set in between wait in values_ until a transition tests
 * them. values_ runs parallel to the controller's parameters, so one index fits both. Every state
 * change goes through Enter, whose serial tells a running Advance that its remaining events are
 * stale. The controller is bound on first use, so setters and getters need not wait for Awake.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/op_check.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace sv {
namespace {

// GetCurrentStateName returns a reference, so its answer without a controller needs an object that
// outlives the call.
const std::string kNoState;
// A frame longer than this many loops of a clip fires its events this often at most.
constexpr int kMaxLoopsPerFrame = 16;

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& t) {
  SV_FIELDS(t, controller, speed);
  t.Op("Rebind", &Animator::Rebind);
}

void Animator::Awake() {
  Bind();
  if (Scene* s = gameObject().scene()) {
    if (auto* sys = s->Get<AnimationSystem>()) {
      sys->Add(*this);
    } else {
      Warn("nosys", "no animation system in this scene; the animator will not advance");
    }
  }
}

void Animator::OnDestroy() {
  if (Scene* s = gameObject().scene()) {
    if (auto* sys = s->Get<AnimationSystem>()) sys->Remove(*this);
  }
}

// Checks the named file against this object's components without binding it, so ctrl_ and the
// running state stay untouched. An empty name passes, as a controller may come from SetController
// instead.
std::string Animator::ValidateContent() const {
  if (controller.empty()) return {};
  std::string error;
  auto c = LoadAnimatorController(controller, &error);
  if (!c) return "controller: " + error;
  std::string events = CheckAnimationEvents(*c, gameObject());
  return events.empty() ? "" : "controller: " + events;
}

// Marks the bind as tried even for null, so a null controller leaves the animator unbound and Bind
// does not fall back to the named file. values_ must have its new size before Rebind, which writes
// the defaults by index.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  ctrl_ = std::move(c);
  bindTried_ = true;
  values_.clear();
  if (ctrl_) {
    values_.resize(ctrl_->parameters.size());
    const_cast<Animator*>(this)->Rebind();
  }
}

// Lazy and const, so getters can trigger it; the fields it fills are mutable. A failed load is
// logged once and not repeated, while an empty name does not count as a try, so a name assigned
// later still binds.
bool Animator::Bind() const {
  if (ctrl_) return true;
  if (bindTried_ || controller.empty()) return false;
  bindTried_ = true;
  std::string error;
  auto c = LoadAnimatorController(controller, &error);
  if (!c) {
    LogError(ComponentPath(this) + ": controller: " + error);
    return false;
  }
  const_cast<Animator*>(this)->SetController(std::move(c));
  return true;
}

// Keys carry a prefix for the kind of problem ("p:", "t:", "s:"), so an unknown parameter and an
// unknown state of the same name each get their own line.
void Animator::Warn(const std::string& key, const std::string& text) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  LogWarn(ComponentPath(this) + ": " + text);
}

// Gives an index valid in both ctrl_->parameters and values_, or -1 after a warning. With
// readTrigger a Bool request also accepts a trigger; GetBool asks for that, SetBool does not, so
// triggers are set only through SetTrigger.
int Animator::Param(std::string_view name, AnimatorParameterType want, bool readTrigger) const {
  if (!Bind()) return -1;
  int i = ctrl_->FindParameter(name);
  if (i < 0) {
    Warn("p:" + std::string(name),
         "no parameter \"" + std::string(name) + "\" in controller \"" + ctrl_->name + "\"");
    return -1;
  }
  AnimatorParameterType type = ctrl_->parameters[i].type;
  bool ok = type == want || (readTrigger && want == AnimatorParameterType::Bool &&
                             type == AnimatorParameterType::Trigger);
  if (!ok) {
    Warn("t:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                       AnimatorParameterTypeName(type) + ", not a " +
                                       AnimatorParameterTypeName(want));
    return -1;
  }
  return i;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) values_[i].b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Param(name, AnimatorParameterType::Float); i >= 0) values_[i].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Param(name, AnimatorParameterType::Int); i >= 0) values_[i].i = value;
}
// Stays set across frames until a transition that tests it is taken, or ResetTrigger or Rebind
// clears it to false or its default.
void Animator::SetTrigger(std::string_view name) {
  if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = false;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Bool, true);
  return i >= 0 && values_[i].b;
}
float Animator::GetFloat(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[i].f : 0.f;
}
int Animator::GetInteger(std::string_view name) const {
  int i = Param(name, AnimatorParameterType::Int);
  return i >= 0 ? values_[i].i : 0;
}
bool Animator::HasParameter(std::string_view name) const {
  return Bind() && ctrl_->FindParameter(name) >= 0;
}

const std::string& Animator::GetCurrentStateName() const {
  if (!Bind()) return kNoState;
  return ctrl_->states[state_].name;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!Bind()) return;
  int i = ctrl_->FindState(state);
  if (i < 0) {
    Warn("s:" + std::string(state),
         "no state \"" + std::string(state) + "\" in controller \"" + ctrl_->name + "\"");
    return;
  }
  // No fade: the jump cuts at once and also ends a cross-fade in progress.
  Enter(i, std::max(0.f, normalizedTime), 0.f);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (layer != 0 && layer != -1) {
    Warn("l:" + std::to_string(layer),
         "only layer 0 exists; Play on layer " + std::to_string(layer) + " ignored");
    return;
  }
  Play(state, normalizedTime);
}

// Entering the initial state bumps the serial even if it is the current one, so a receiver that
// rebinds during Advance stops the frame's remaining events.
void Animator::Rebind() {
  if (!Bind()) return;
  for (size_t i = 0; i < ctrl_->parameters.size(); ++i) {
    const AnimatorParameter& p = ctrl_->parameters[i];
    values_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  Enter(ctrl_->initialState, 0.f, 0.f);
}

void Animator::Enter(int state, float normalizedTime, float fadeSeconds) {
  if (fadeSeconds > 0.f) {
    // Copies the old state and its clock before they are overwritten below. Only one outgoing clip
    // is kept: a transition taken during a fade replaces the older one.
    fade_ = {true, state_, normalizedTime_, 0.f, fadeSeconds};
  } else {
    fade_.active = false;
  }
  state_ = state;
  normalizedTime_ = normalizedTime;
  ++serial_;
}

// Clip lengths per second: speed 1, state speed 2 and length 0.5 give 4. A speed parameter of 0
// freezes the state, and a negative one runs it backwards.
float Animator::StateRate(int state) const {
  const AnimatorState& s = ctrl_->states[state];
  float rate = speed * s.speed;
  if (s.speedParameter >= 0) rate *= values_[s.speedParameter].f;
  return rate / s.length;
}

// All conditions must hold, so a transition without conditions passes and depends on its exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[c.parameter];
    bool isInt = ctrl_->parameters[c.parameter].type == AnimatorParameterType::Int;
    float n = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v.b;
        break;
      case ConditionMode::IfNot:
        ok = !v.b;
        break;
      case ConditionMode::Greater:
        ok = n > c.threshold;
        break;
      case ConditionMode::Less:
        ok = n < c.threshold;
        break;
      case ConditionMode::Equals:
        // The threshold is cut to an integer, so 2.9 compares as 2.
        ok = v.i == static_cast<int>(c.threshold);
        break;
      case ConditionMode::NotEqual:
        ok = v.i != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, float from, float to) const {
  if (!t.hasExitTime) return true;
  // A point is passed in the frame whose [from, to) holds it, as for events,
  // so an event at the exit point fires before the state is left.
  const AnimatorState& s = ctrl_->states[state_];
  if (s.loop && t.exitTime < 1.f) {
    // Comes round once a loop; taken only in the frame that passes it.
    float k = std::max(0.f, std::ceil(from - t.exitTime));
    // With exitTime 0.75 and a frame from 1.6 to 1.8, k is 1 and 1.75 < 1.8 passes. The next
    // frame, 1.8 to 2.0, gets k = 2, and 2.75 fails until the next round.
    return t.exitTime + k < to;
  }
  // Stays true on later frames once passed, so a transition whose conditions come late can still
  // be taken. The clock of a clip that does not loop runs on past 1, which lets an exitTime of 1
  // be reached.
  return t.exitTime < to;
}

// Runs after the clock has moved, so a fade starts from the time already reached. Both loops
// return on the first take: Enter has changed state_, and from and to belong to the state just
// left.
bool Animator::TryTransitions(float from, float to) {
  auto take = [&](int index) {
    const AnimatorTransition& t = ctrl_->transitions[index];
    // Without this, an any-state transition on a bool would restart its own target every frame the
    // bool is true.
    if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) return false;
    if (!ExitTimeReached(t, from, to) || !ConditionsHold(t)) return false;
    // A trigger is used up by the transition it fires.
    for (const AnimatorCondition& c : t.conditions) {
      if (ctrl_->parameters[c.parameter].type == AnimatorParameterType::Trigger) {
        values_[c.parameter].b = false;
      }
    }
    Enter(t.to, t.offset, t.duration);
    return true;
  };
  for (int i : ctrl_->anyStateTransitions) {
    if (take(i)) return true;
  }
  for (int i : ctrl_->transitionsFrom[state_]) {
    if (take(i)) return true;
  }
  return false;
}

void Animator::FireEvent(const AnimationEvent& e) {
  // Taken out for the call: a receiver may destroy this animator.
  std::vector<Component*> comps;
  std::vector<Ref<Component>> receivers;
  comps.swap(comps_);
  receivers.swap(receivers_);
  comps.clear();
  receivers.clear();
  gameObject().GetComponents<Component>(comps);
  // Receivers are held as Refs because one operation may destroy a component later in the list;
  // the raw pointers in comps are not used once calls begin.
  for (Component* c : comps) {
    if (c->Type().Op(e.op)) receivers.emplace_back(c);
  }
  Ref<Animator> self(this);
  auto giveBack = [&] {
    if (Animator* me = self.get()) {
      me->comps_.swap(comps);
      me->receivers_.swap(receivers);
    }
  };
  if (receivers.empty()) {
    Warn("e:" + e.op, "animation event \"" + e.op + "\" of state \"" + GetCurrentStateName() +
                          "\" has no receiver on this object");
    giveBack();
    return;
  }
  for (auto& r : receivers) {
    Component* c = r.get();
    // The self check comes after the call, as Warn must not touch an animator that the operation
    // destroyed.
    if (c && !c->CallOp(e.op, e.arg) && self.get()) {
      Warn("a:" + e.op,
           "animation event \"" + e.op + "\" has the wrong argument for " + ComponentPath(c));
    }
  }
  giveBack();
}

void Animator::Advance(float dt) {
  if (!Bind() || dt <= 0.f) return;
  if (fade_.active) {
    // The clip being left keeps moving at its own rate, while the fade itself counts plain dt,
    // unscaled by speed.
    fade_.normalizedTime += dt * StateRate(fade_.state);
    fade_.elapsed += dt;
    if (fade_.elapsed >= fade_.duration) fade_.active = false;
  }
  const AnimatorState& s = ctrl_->states[state_];
  float from = normalizedTime_;
  // Running backwards stops at 0. Such a frame fires no events, since to is not past from.
  float to = std::max(0.f, from + dt * StateRate(state_));
  // Stored before the events fire, so a receiver's Play or Rebind is not overwritten afterwards.
  normalizedTime_ = to;

  // Events whose point lies in [from, to): each point once, in time order.
  std::vector<Due> due;
  due.swap(due_);
  due.clear();
  if (to > from) {
    for (const AnimationEvent& e : s.events) {
      if (!s.loop) {
        if (e.time >= from && e.time < to) due.push_back({e.time, &e});
        continue;
      }
      // First loop whose point is not before from. An event at 0.5 in a frame from 2.25 to 3.6
      // gets k = 2 and fires for 2.5 and 3.5. The floor of 0 keeps points out of a loop before the
      // first.
      float k = std::max(0.f, std::ceil(from - e.time));
      for (int n = 0; n < kMaxLoopsPerFrame && e.time + k < to; ++n, k += 1.f) {
        due.push_back({e.time + k, &e});
      }
    }
    // In time order, equal times as listed (a few at most: no sort buffer).
    for (size_t i = 1; i < due.size(); ++i) {
      for (size_t j = i; j > 0 && due[j - 1].at > due[j].at; --j) std::swap(due[j - 1], due[j]);
    }
  }
  uint64_t serial = serial_;
  Ref<Animator> self(this);
  for (const Due& p : due) {
    FireEvent(*p.event);
    // The receiver may have played another state, rebound, or destroyed us.
    Animator* me = self.get();
    // Leaving here also skips TryTransitions, so a state chosen by a receiver is kept for this
    // frame.
    if (!me || me->serial_ != serial || !me->isActiveAndEnabled()) {
      if (me) me->due_.swap(due);
      return;
    }
  }
  due_.swap(due);
  TryTransitions(from, to);
}

// The clip names are views into the controller's strings, so a pose must not outlive the
// controller.
AnimatorPose Animator::pose() const {
  AnimatorPose p;
  if (!Bind()) return p;
  auto clipTime = [&](int state, float nt) {
    const AnimatorState& s = ctrl_->states[state];
    // A looping clip at 2.25 with length 2 shows second 0.5; one that does not loop holds its end
    // after 1.
    float f = s.loop ? nt - std::floor(nt) : std::min(nt, 1.f);
    return f * s.length;
  };
  const AnimatorState& s = ctrl_->states[state_];
  p.clip = s.clip;
  p.clipLength = s.length;
  p.clipTime = clipTime(state_, normalizedTime_);
  if (fade_.active) {
    p.previousClip = ctrl_->states[fade_.state].clip;
    p.previousClipTime = clipTime(fade_.state, fade_.normalizedTime);
    p.weight = fade_.duration > 0.f ? std::clamp(fade_.elapsed / fade_.duration, 0.f, 1.f) : 1.f;
  }
  return p;
}

}  // namespace sv
