/*
 * Checks the operation names and arguments that content refers to against the type info of
 * components, returning an empty string for success and a message otherwise. CheckAnimationEvents
 * walks the states and their events and hands each receiver it finds to OpArgProblem, which words
 * its complaints with ArgKindWithArticle. No operation is called.
 */
#include "engine/anim/op_check.h"

#include "engine/core/object.h"

namespace sv {
std::string ArgKindWithArticle(ArgKind k) {
  bool vowel = k == ArgKind::Int || k == ArgKind::Object;
  return std::string(vowel ? "an " : "a ") + ArgKindName(k);
}

std::string OpArgProblem(const Component& c, const OpInfo& info, const OpArg& arg) {
  std::string name = c.Type().name + "." + info.name;
  bool none = std::holds_alternative<std::monostate>(arg);
  if (info.arg == ArgKind::None) return none ? "" : name + " takes no argument";
  // An object argument may be left out; the other kinds that take one must be given.
  if (none && info.arg != ArgKind::Object)
    return name + " needs " + ArgKindWithArticle(info.arg) + " argument";
  OpArg converted;
  // Only whether the conversion succeeds matters here; the converted value is dropped.
  if (!ConvertArg(arg, info.arg, converted))
    return name + " takes " + ArgKindWithArticle(info.arg) + " argument";
  return {};
}

std::string CheckAnimationEvents(const AnimatorController& controller, const Object& target) {
  for (size_t si = 0; si < controller.states.size(); ++si) {
    const AnimatorState& state = controller.states[si];
    for (size_t ei = 0; ei < state.events.size(); ++ei) {
      const AnimationEvent& e = state.events[ei];
      std::string field = controller.file + ": states[" + std::to_string(si) + "].events[" +
                          std::to_string(ei) + "]";
      // Every receiver is called when the event fires, so each must take the argument.
      bool received = false;
      for (const auto& c : target.components()) {
        const OpInfo* info = c->Type().Op(e.op);
        if (!info) continue;
        received = true;
        std::string problem = OpArgProblem(*c, *info, e.arg);
        if (!problem.empty()) return field + ".arg: " + problem;
      }
      // One receiver is enough, so components without the operation are passed over above.
      if (!received) {
        return field + ".op: no component of \"" + PathOf(&target) + "\" has an operation \"" +
               e.op + "\"";
      }
    }
  }
  return {};
}

}  // namespace sv
