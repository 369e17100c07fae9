/*
 * Each frame picks the words to show, and touches the panel and label only when they differ from
 * the last ones.
 */
#include "game/camera/tutorial_hint.h"

#include "engine/ui/text.h"
#include "game/core/ui_helpers.h"

namespace game {

void TutorialHint::Describe(sv::TypeBuilder<TutorialHint>& t) {
  SV_FIELDS(t, arrowController, playerSecondSensor, panel, label, stationPanels, shown);
}

std::string TutorialHint::Words() const {
  for (const auto& p : stationPanels) {
    if (const sv::Object* o = p.get(); o && o->activeInHierarchy()) return {};
  }
  if (const ArrowController* arrow = arrowController.get()) {
    // An arrow that is inactive or shows nothing falls through to the sensor's lesson below.
    if (arrow->gameObject().activeInHierarchy() && arrow->showing) return arrow->hint;
  }
  const InteractionHub* sensor = playerSecondSensor.get();
  if (sensor && sensor->FirstPreyLessonRuns()) {
    using P = ArrowController::Pointing;
    return ArrowController::HintOf(sensor->CarriesMeat() ? P::Haven : P::FirstPrey, true);
  }
  return {};
}

void TutorialHint::Update() {
  std::string words = Words();
  // With `shown` still empty, a first frame without words returns here and leaves the panel as it
  // was.
  if (words == shown) return;
  shown = std::move(words);
  Show(panel, !shown.empty());
  SetLabel(label, shown);
}

}  // namespace game
