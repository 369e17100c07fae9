#pragma once
// The root of a UI tree. A screen-space canvas is laid out at the reference
// resolution (1080 x 1920 portrait) and scaled to the window: the scale blends
// the width and height ratios (matchWidthOrHeight 0 follows the width, 1 the
// height), so a portrait layout stays readable in a landscape window. A
// world-space canvas sits in the world through its object's transform: one
// canvas unit is one local unit of that object (scale it, e.g. 0.01).
#include "engine/core/component.h"
#include "engine/ui/named_enum.h"

namespace sv {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
SV_NAMED_ENUM(CanvasRenderMode, "ScreenSpace", "WorldSpace")

class Canvas : public Component {
  SV_COMPONENT(Canvas)

 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  Vec2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;  // higher draws later, on top

  bool worldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
  // Screen pixels per canvas unit for a window of `screen` pixels (1 in world space).
  float ScaleFactor(Vec2 screen) const;

  void Awake() override;
};

}  // namespace sv
