#pragma once
// The simulator's house ad on screen, built from UI components: a
// full-screen panel with the countdown, a progress bar and the close button
// once the countdown is over, and the banner strip. It keeps itself in step
// with the simulator every frame and survives scene changes.
#include "engine/core/component.h"

namespace sv {

class Object;
class Scene;

class HouseAdView : public Component {
  SV_COMPONENT(HouseAdView)

  int sortingOrder = 1000;  // above every game canvas

  void LateUpdate() override;
};

// Builds the view under a screen-space canvas "HouseAdCanvas". Call it once
// after the UI and the SDK are installed (presses reach it through the UI).
Object* BuildHouseAdView(Scene& scene);

}  // namespace sv
