/*
 * Resolves each reference at the moment of use, so an unset target makes the call do nothing.
 */
#include "game/core/ui_helpers.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace game {

void Show(const sv::Ref<sv::Object>& o, bool on) {
  if (sv::Object* p = o.get()) p->SetActive(on);
}

void ShowAt(const std::vector<sv::Ref<sv::Object>>& list, size_t i, bool on) {
  // The index is unsigned: a -1 arrives as a huge value and is skipped.
  if (i < list.size()) Show(list[i], on);
}

void SetLabel(const sv::Ref<sv::Text>& label, const std::string& text) {
  if (sv::Text* t = label.get()) t->text = text;
}

}  // namespace game
