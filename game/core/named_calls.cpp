/*
 * Calls component operations by name and logs a warning when the target lacks one.
 */
#include "game/core/named_calls.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace game {

namespace {
void MissOnce(const sv::Component& target, const NamedCall& call) {
  static std::set<std::pair<std::string, std::string>> told;
  // The set lasts for the whole run; a pair already in it is not inserted again, so a repeated
  // miss ends here.
  if (!told.emplace(target.Type().name, call.name).second) return;
  sv::LogWarn(std::string(call.field ? "no field " : "no operation ") + call.name + " on " +
              target.Type().name);
}

}  // namespace

bool CallNamed(sv::Component* target, const NamedCall& op, const sv::OpArg& arg) {
  if (!target) return false;
  if (target->CallOp(op.name, arg)) return true;
  MissOnce(*target, op);
  return false;
}

}  // namespace game
