#pragma once
// Small helpers for UI built in code (the house ad, the pause menu).
#include <string>

#include "engine/math/math.h"

namespace sv {

class Object;
class RectTransform;
class Text;

// Gives `o` a rectangle of `size` canvas units at `anchor` of its parent.
RectTransform* Place(Object* o, Vec2 anchor, Vec2 size, Vec2 pivot = Vec2(0.5f));
// Gives `o` a text label.
Text* Label(Object* o, const std::string& text, float size, bool bold = false);
// Switches `o` on or off where it is not so already.
void SetShown(Object* o, bool shown);

}  // namespace sv
