/*
 * Lists the image's content fields, giving the private fillAmount_ the name "fillAmount".
 */
#include "engine/ui/image.h"

namespace sv {

void Image::Describe(TypeBuilder<Image>& t) {
  SV_FIELDS(t, sprite, color, fillMethod, fillOrigin, fillClockwise);
  t.Field("fillAmount", &Image::fillAmount_);
  SV_FIELDS(t, raycastTarget);
}

}  // namespace sv
