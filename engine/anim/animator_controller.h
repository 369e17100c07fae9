#pragma once
// An animator controller: parameters, states with clips, transitions and
// animation events, read from content/animators/<name>.json. Immutable once
// loaded; every Animator that names it shares it. The file:
//
//   {
//     // types: float, int, bool, trigger
//     "parameters": [{"name": "IsWalking", "type": "bool"},
//                    {"name": "Magnitude", "type": "float", "default": 0},
//                    {"name": "Attack", "type": "trigger"}],
//     "initialState": "Idle",  // default: the first state
//     "states": [
//       // length in seconds; loop defaults to true
//       {"name": "Idle", "clip": "idle", "length": 2.0},
//       {"name": "Walk", "length": 1.0, "speedParameter": "Magnitude"},
//       // event time is normalized; "arg" is optional
//       {"name": "Bite", "length": 0.8, "loop": false,
//        "events": [{"time": 0.5, "op": "HitPlayer"}]}],
//     "transitions": [
//       {"from": "Idle", "to": "Walk", "duration": 0.2,
//        "conditions": [{"parameter": "IsWalking"}]},
//       {"from": "Any", "to": "Bite", "conditions": [{"parameter": "Attack"}]},
//       {"from": "Bite", "to": "Idle", "exitTime": 1.0},
//       {"from": "Walk", "to": "Idle",
//        "conditions": [{"parameter": "Magnitude", "mode": "less", "value": 0.1}]}]
//   }
//
// Condition modes: if, ifNot (bools; triggers take only if), greater, less
// (floats and ints), equals, notEqual (ints). Any-state transitions are tried
// first, then the current state's, in file order; the first that holds is
// taken, at most one a frame, and uses up the triggers it tests. Unknown keys
// are errors, so a misspelt field never silently becomes a default.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"  // OpArg holds Ref<Object>
#include "engine/core/type_info.h"

namespace sv {

// "<file>: <field>: <what is wrong>".
struct AnimatorControllerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType t);

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = 0;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.f;
};

// Calls operation `op` on the components of the animator's object when the
// clip passes `time` (normalized, 0..1), once per loop.
struct AnimationEvent {
  float time = 0.f;
  std::string op;
  OpArg arg;
};

struct AnimatorState {
  std::string name;
  std::string clip;    // the pose the renderer plays; defaults to the state name
  float length = 1.f;  // seconds at speed 1
  float speed = 1.f;
  bool loop = true;
  int speedParameter = -1;  // a float parameter multiplying the speed, or -1
  std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.f;  // normalized time of the source state
  float duration = 0.f;  // cross-fade in seconds (the renderer blends; logic switches at once)
  float offset = 0.f;    // normalized start time in the target
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorController {
  std::string name;
  std::string file;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // file order
  int initialState = 0;
  // Indices into `transitions`: any-state ones, and those leaving each state.
  std::vector<int> anyStateTransitions;
  std::vector<std::vector<int>> transitionsFrom;

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
};

// Reads a controller; throws AnimatorControllerError naming `file` and the field.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const Json& json,
                                                                  const std::string& file);
// Same from text (JSON with // comments).
std::shared_ptr<const AnimatorController> ParseAnimatorControllerText(const std::string& text,
                                                                      const std::string& file);

// --- The controllers of the content folder, loaded once each by name --------
// Controllers are shared content like the registered types, so the cache is
// process-wide: the loader validates prefabs that live outside any scene.

// Folder holding the controller files (content/animators).
void SetAnimatorControllerDirectory(std::string dir);
// "lion" or "lion.json" -> the parsed controller; null with `error` set
// ("content/animators/lion.json: states[1].length: ...") when it cannot be had.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view name,
                                                                 std::string* error);
// A controller made in code (tests, tools) under a name.
void AddAnimatorController(const std::string& name,
                           std::shared_ptr<const AnimatorController> controller);
void ClearAnimatorControllers();

}  // namespace sv
