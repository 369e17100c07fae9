#include "engine/ui/image.h"

namespace sv {

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("fillAmount", &Image::fillAmount_);
  t.Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace sv
