#include "engine/ui/rect_transform.h"

namespace sv {

// Layout and screen conversions live in ui_layout.cpp, beside the canvas maths.
void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  SV_FIELDS(t, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, wideLayout, wideAnchorMin,
            wideAnchorMax, widePivot, wideAnchoredPosition, wideSizeDelta, wideScale, shrinkToFit);
}

}  // namespace sv
