/*
 * Hands the label's six fields to the type builder.
 */
#include "engine/ui/text.h"

namespace sv {

void Text::Describe(TypeBuilder<Text>& t) {
  SV_FIELDS(t, text, fontSize, color, alignment, bold, raycastTarget);
}

}  // namespace sv
