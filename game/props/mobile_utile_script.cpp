/*
 * Update folds each frame's unscaled time into a running average, and LateUpdate prints that
 * average into the label through Caption. LateUpdate also places, sizes and colours the label anew
 * each frame, so a new screen size or canvas scale is picked up at once.
 */
#include "game/props/mobile_utile_script.h"

#include <cstdio>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace game {

void MobileUtileScript::Describe(sv::TypeBuilder<MobileUtileScript>& t) {
  SV_FIELDS(t, deltaTime, label, canvas);
}

// A tenth of the gap is closed each frame. The average starts at 0, so with steady 16 ms frames it
// reads 1.6 ms, then 3.04 ms, and needs some dozens of frames to settle.
void MobileUtileScript::Update() { deltaTime += (Time().unscaledDeltaTime - deltaTime) * 0.1f; }

std::string MobileUtileScript::Caption(float dt) {
  char buf[64];
  // Before the first frame there is no rate to show.
  const float fps = dt > 0.f ? 1.f / dt : 0.f;
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.f, fps);
  return buf;
}

// The label's pass: as wide as the screen and a fiftieth of its height.
void MobileUtileScript::LateUpdate() {
  sv::Text* text = label.get();
  if (!text) return;
  const sv::Vec2 screen = sv::ScreenSizeOf(&scene());
  // Whole pixels, rounded down: a screen 1080 high gives 2160 / 100 = 21.
  const int h = static_cast<int>(screen.y) * 2 / 100;
  const float scale = canvas ? canvas->ScaleFactor(screen) : 1.f;
  // The canvas multiplies its units by the scale, so the pixels are divided by it first: 21 pixels
  // at scale 2 are 10.5 units. A scale of 0 or less counts as 1.
  const float units = static_cast<float>(h) / (scale > 0.f ? scale : 1.f);
  if (auto* rect = text->gameObject().GetComponent<sv::RectTransform>()) {
    rect->anchorMin = sv::Vec2(0.f, 1.f);
    rect->anchorMax = sv::Vec2(1.f, 1.f);
    rect->pivot = sv::Vec2(0.f, 1.f);
    rect->anchoredPosition = sv::Vec2(0.f);
    rect->sizeDelta = sv::Vec2(0.f, units);
  }
  text->fontSize = units;
  text->alignment = sv::TextAnchor::UpperLeft;
  text->color = sv::Vec4(0.f, 0.f, 0.5f, 1.f);
  text->text = Caption(deltaTime);
}

}  // namespace game
