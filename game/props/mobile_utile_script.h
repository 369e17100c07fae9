#pragma once
// A frame-time overlay at the top left of the screen: the smoothed frame
// time in milliseconds and the frame rate it makes.
#include <string>

#include "engine/core/component.h"

namespace sv {
class Canvas;
class Text;
}  // namespace sv

namespace game {

class MobileUtileScript : public sv::Component {
  SV_COMPONENT(MobileUtileScript)

  float deltaTime = 0.f;       // exponential average of the unscaled frame time
  sv::Ref<sv::Text> label;     // on a screen canvas
  sv::Ref<sv::Canvas> canvas;  // the label's, for its scale

  void Update() override;
  void LateUpdate() override;

  // "{ms} ms ({fps} fps)" with one decimal for the time and none for the rate.
  static std::string Caption(float deltaTime);
};

}  // namespace game
