#pragma once
// The line of words under the guidance arrow: what the step asks, in the
// HUD's style. It shows while an arrow leads and hides with it; before the
// crocodile world's arrow comes in, it tells the first-prey lesson itself.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/camera/arrow_controller.h"

namespace sv {
class Text;
}

namespace game {

class TutorialHint : public sv::Component {
  SV_COMPONENT(TutorialHint)

  sv::Ref<ArrowController> arrowController;
  // The crocodile world's sensor, for the lesson before its arrow.
  sv::Ref<InteractionHub> playerSecondSensor;
  sv::Ref<sv::Object> panel;
  sv::Ref<sv::Text> label;
  // Station panels that take the same part of the screen: the line steps
  // aside while one is up (the player reads that panel then).
  std::vector<sv::Ref<sv::Object>> stationPanels;
  std::string shown;  // the words on screen now, empty while hidden

  void Update() override;

  // The words for this frame, empty where nothing leads.
  std::string Words() const;
};

}  // namespace game
