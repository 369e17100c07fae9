#pragma once
// Everything the game can read from Input in one frame, as a value: what a
// recording keeps and a replay gives back, so a replayed frame reads exactly
// as the recorded one did whatever devices the replay runs on.
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/input/key_code.h"
#include "engine/math/math.h"

namespace sv {

enum class TouchPhase;

struct InputFramePointer {
  int id = 0;
  Vec2 position{0.f};
  Vec2 delta{0.f};
  int phase = 0;       // a TouchPhase
  bool touch = false;  // a finger (listed in touches), not the mouse or cursor
  bool operator==(const InputFramePointer&) const = default;
};

struct InputFrame {
  std::vector<KeyCode> held, down, up;
  Vec2 mouse{0.f};
  std::vector<InputFramePointer> pointers;
  Vec2 stick{0.f};  // the controller's left stick, before its dead zone
  bool controller = false;
  bool cursorVisible = false;
  Vec2 cursor{0.f};
  int screenWidth = 0, screenHeight = 0;
  bool operator==(const InputFrame&) const = default;

  // The frame that follows when nothing new happens: presses stay held,
  // ended pointers are gone and the rest stand still.
  InputFrame Steady() const;
};

Json InputFrameToJson(const InputFrame& f);
// Reads a frame written by InputFrameToJson; false with a reason in `error`
// on anything else (unknown keys, values out of range, too many entries).
bool InputFrameFromJson(const Json& j, InputFrame& out, std::string& error);

}  // namespace sv
