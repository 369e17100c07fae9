/*
 * Each LateUpdate copies the source label's text, with the prefix in front, into the Text on the
 * same object.
 */
#include "engine/ui/text_echo.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace sv {

void TextEcho::Describe(TypeBuilder<TextEcho>& t) { SV_FIELDS(t, source, prefix); }

void TextEcho::LateUpdate() {
  const Text* from = source.get();
  Text* to = GetComponent<Text>();
  if (!from || !to) return;
  // An empty source shows nothing, not a lone prefix.
  std::string shown = from->text.empty() ? std::string() : prefix + from->text;
  if (to->text != shown) to->text = std::move(shown);
}

}  // namespace sv
