#pragma once
// Keys and mouse buttons by name, as content, scripts and game code spell
// them ("LeftControl", "W", "Alpha1", "Mouse0").
#include <optional>
#include <string_view>

namespace sv {

enum class KeyCode : int {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,
  // The game controller's buttons, by their place on the pad.
  PadA,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadStart,
  PadLeftShoulder,
  PadRightShoulder,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// "LeftControl" -> KeyCode::LeftControl; case-sensitive; nothing for unknown names.
std::optional<KeyCode> KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

}  // namespace sv
