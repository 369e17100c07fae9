#pragma once
// Small screen helpers every part uses on its optional references: a missing
// object or label is skipped, as the game's references may be unset.
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace sv {
class Object;
class Text;
}  // namespace sv

namespace game {

void Show(const sv::Ref<sv::Object>& o, bool on);
// Entry `i` of a list; an index past its end is skipped.
void ShowAt(const std::vector<sv::Ref<sv::Object>>& list, size_t i, bool on);
void SetLabel(const sv::Ref<sv::Text>& label, const std::string& text);

}  // namespace game
