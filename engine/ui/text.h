#pragma once
// A text label: the renderer sets it in the system font at fontSize canvas
// units, aligned in the element's rectangle.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/named_enum.h"

namespace sv {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
SV_NAMED_ENUM(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

class Text : public Component {
  SV_COMPONENT(Text)

 public:
  std::string text;
  float fontSize = 48.f;
  Vec4 color{1.f};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool raycastTarget = false;
};

}  // namespace sv
