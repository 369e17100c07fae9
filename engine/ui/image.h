#pragma once
// A coloured rectangle or sprite, optionally filled part-way: horizontally
// (a bar) or radially over 360 degrees (a ring). Pure data for the renderer.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/named_enum.h"

namespace sv {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
SV_NAMED_ENUM(FillMethod, "None", "Horizontal", "Vertical", "Radial360")

class Image : public Component {
  SV_COMPONENT(Image)

 public:
  std::string sprite;  // name the renderer maps to a picture; empty: plain colour
  Vec4 color{1.f};
  FillMethod fillMethod = FillMethod::None;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 bottom,
  // 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool raycastTarget = true;  // catches presses (a panel blocks what lies under it)

  // Always within [0, 1], whatever was set.
  float fillAmount() const { return Clamp01(fillAmount_); }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

 private:
  float fillAmount_ = 1.f;
};

}  // namespace sv
