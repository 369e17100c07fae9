#pragma once
// The player's settings: sound, picture quality, window, frame pacing, the
// frame-rate counter, pausing on focus loss, rumble, look inversion and the
// keys. The file holds only the values that differ from the shipped
// defaults. A missing, damaged or out-of-range file never stops the game:
// what cannot be used is replaced by its default, with one log line.
#include <map>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace sv {

enum class QualityLevel { Low, Medium, High };
enum class WindowMode { Windowed, Fullscreen };
// The ad services: the simulated backend, or none at all (no banner, no
// breaks, no video offers).
enum class AdsMode { Simulated, Off };

// What a key binding can do; the names are the file's.
struct BindingInfo {
  const char* action;       // "pause"
  const char* defaultKey;   // "Escape"
  const char* description;  // "Pause menu"
};
const std::vector<BindingInfo>& Bindings();

struct Settings {
  float masterVolume = 1.f;  // 0..1 each
  float musicVolume = 0.8f;
  float effectsVolume = 1.f;
  bool mute = false;
  QualityLevel quality = QualityLevel::Medium;
  WindowMode windowMode = WindowMode::Windowed;
  int windowWidth = 0;  // 0: the default portrait size fitted to the display
  int windowHeight = 0;
  // Where the window was last (desktop coordinates); centred when unplaced.
  bool windowPlaced = false;
  int windowX = 0, windowY = 0;
  bool vsync = true;
  int frameCap = 0;  // frames a second when vsync is off; 0: none
  bool showFrameRate = false;
  bool pauseOnFocusLoss = true;
  bool rumble = true;
  bool invertLookX = false;
  bool invertLookY = false;
  AdsMode ads = AdsMode::Simulated;
  // Action -> key name ("pause" -> "Escape"), every action present.
  std::map<std::string, std::string> keys;

  Settings();
  // The key bound to an action, or "" for an unknown action.
  std::string Key(const std::string& action) const;
  // Volume a sound effect plays at: master x effects, 0 while muted.
  float EffectsGain() const { return mute ? 0.f : masterVolume * effectsVolume; }

  bool operator==(const Settings&) const = default;
};

const char* QualityName(QualityLevel q);
const char* WindowModeName(WindowMode m);
const char* AdsModeName(AdsMode m);

struct SettingsLoad {
  Settings settings;
  // One line saying what was replaced by defaults and why; empty when the
  // file was read whole (or was simply not there).
  std::string problem;
  bool fileFound = false;
};

// Reads the settings from a JSON object (the file's contents).
SettingsLoad SettingsFromJson(const Json& j);
// Reads the file; never throws.
SettingsLoad LoadSettingsFile(const std::string& path);
// The values of `s` that differ from the defaults.
Json SettingsToJson(const Settings& s);
// Writes the file through a temporary file renamed into place, making its
// folder; false with the reason in `error`.
bool SaveSettingsFile(const std::string& path, const Settings& s, std::string* error = nullptr);

}  // namespace sv
