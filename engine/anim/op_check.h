#pragma once
// Checks of the operations content names: animation events, button and
// other bindings. Run when the content loads, so a misspelt name is a content
// error there and then, not a silent no-op in play.
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace sv {

// "an int", "a bool": the argument an operation takes, for messages.
std::string ArgKindWithArticle(ArgKind k);

// "" when `arg` can go to operation `info` of `c`, else why not
// ("Wallet.PlayerRecivePower takes an int argument").
std::string OpArgProblem(const Component& c, const OpInfo& info, const OpArg& arg);

// "" when every animation event of `controller` has a receiver among the
// components of `target` and fits its argument, else the first that does
// not, named as "<file>: states[i].events[j].op: ...".
std::string CheckAnimationEvents(const AnimatorController& controller, const Object& target);

}  // namespace sv
