/*
 * Translates between keys and their names through one table indexed by the KeyCode value.
 */
#include "engine/input/key_code.h"

#include <array>

namespace sv {
namespace {

// Must list the names in enum order. A missing entry would shift the later names and leave a null
// pointer at the end, which KeyFromName cannot compare.
constexpr std::array<const char*, kKeyCount> kNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "UpArrow",
    "DownArrow",
    "LeftArrow",
    "RightArrow",
    "Space",
    "Return",
    "Escape",
    "Tab",
    "Backspace",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Mouse0",
    "Mouse1",
    "Mouse2",
    "PadA",
    "PadB",
    "PadX",
    "PadY",
    "PadBack",
    "PadStart",
    "PadLeftShoulder",
    "PadRightShoulder",
    "PadUp",
    "PadDown",
    "PadLeft",
    "PadRight",
};

}  // namespace

// Starts at 1, so "None" counts as unknown, while "A" gives KeyCode::A.
std::optional<KeyCode> KeyFromName(std::string_view name) {
  for (int i = 1; i < kKeyCount; ++i) {
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

// Values outside the table, Count included, give "None", which KeyFromName does not turn back into
// a key.
const char* KeyName(KeyCode key) {
  int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kNames[i] : "None";
}

}  // namespace sv
