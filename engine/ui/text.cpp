#include "engine/ui/text.h"

namespace sv {

void Text::Describe(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Field("bold", &Text::bold);
  t.Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace sv
