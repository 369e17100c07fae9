/*
 * Turns the player's settings into JSON and back through one table of fields, each pairing a
 * reader with a writer. Loading begins with a default Settings and lets each accepted key
 * overwrite its member, while the refused names are gathered into one message. Saving runs the
 * same table over the given settings and over fresh defaults, and keeps the values that differ.
 * The action list supplies the default keys through the Settings constructor, so the key reader
 * and the key writer both measure against it.
 */
#include "engine/services/settings.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/content/loader.h"
#include "engine/input/key_code.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// A settings file is a handful of values; anything much larger is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 1u << 20;

template <class E>
struct Names {
  E value;
  const char* name;
};
constexpr Names<QualityLevel> kQualities[] = {
    {QualityLevel::Low, "low"}, {QualityLevel::Medium, "medium"}, {QualityLevel::High, "high"}};
constexpr Names<WindowMode> kModes[] = {{WindowMode::Windowed, "windowed"},
                                        {WindowMode::Fullscreen, "fullscreen"}};
constexpr Names<AdsMode> kAds[] = {{AdsMode::Simulated, "simulated"}, {AdsMode::Off, "off"}};
// Desktop coordinates: displays sit left of or above the first one too.
constexpr int kMaxCoordinate = 1 << 15;

template <class E, size_t N>
const char* NameOf(const Names<E> (&table)[N], E v) {
  for (const auto& n : table) {
    if (n.value == v) return n.name;
  }
  return table[0].name;
}

// One field of the file: how to read it into Settings (false: out of
// range or the wrong kind) and how to write it.
struct Field {
  const char* name;
  // A reader that returns false has left the Settings as they were, which is how a refused value
  // keeps its default.
  std::function<bool(const Json&, Settings&)> read;
  std::function<Json(const Settings&)> write;
};

Field Fraction(const char* name, float Settings::*m) {
  return {name,
          [m](const Json& j, Settings& s) {
            if (!j.is_number()) return false;
            double v = j.get<double>();
            // Out of range is refused, not clamped: 1 is accepted, 1.2 leaves the default
            // standing.
            if (!std::isfinite(v) || v < 0 || v > 1) return false;
            s.*m = float(v);
            return true;
          },
          [m](const Settings& s) { return Json(s.*m); }};
}

Field Flag(const char* name, bool Settings::*m) {
  return {name,
          [m](const Json& j, Settings& s) {
            if (!j.is_boolean()) return false;
            s.*m = j.get<bool>();
            return true;
          },
          [m](const Settings& s) { return Json(s.*m); }};
}

Field Whole(const char* name, int Settings::*m, int lo, int hi, bool zeroAllowed) {
  return {name,
          [=](const Json& j, Settings& s) {
            if (!j.is_number_integer()) return false;
            int64_t v = j.get<int64_t>();
            // Zero can be let in below the range: with 15 to 1000, 0 and 15 pass and 14 does not.
            // The test is made on 64 bits, before narrowing, so 4294967396 is refused instead of
            // wrapping to 100.
            if (!(zeroAllowed && v == 0) && (v < lo || v > hi)) return false;
            s.*m = int(v);
            return true;
          },
          [m](const Settings& s) { return Json(s.*m); }};
}

// The lambdas hold the table by reference, so it must outlive the field; the tables passed here
// are namespace constants. Names match exactly: "High" is refused where "high" is accepted.
template <class E, size_t N>
Field Choice(const char* name, E Settings::*m, const Names<E> (&table)[N]) {
  return {name,
          [m, &table](const Json& j, Settings& s) {
            if (!j.is_string()) return false;
            for (const auto& n : table) {
              if (j.get<std::string>() == n.name) {
                s.*m = n.value;
                return true;
              }
            }
            return false;
          },
          [m, &table](const Settings& s) { return Json(NameOf(table, s.*m)); }};
}

// [x, y], both whole numbers; absent while the window has no place of its own.
Field WindowPosition() {
  return {"windowPosition",
          [](const Json& j, Settings& s) {
            if (!j.is_array() || j.size() != 2) return false;
            for (const Json& v : j) {
              if (!v.is_number_integer()) return false;
              int64_t c = v.get<int64_t>();
              if (c < -kMaxCoordinate || c > kMaxCoordinate) return false;
            }
            // Both numbers have passed by now, so a bad second one cannot leave a half-set
            // position.
            s.windowPlaced = true;
            s.windowX = int(j[0].get<int64_t>());
            s.windowY = int(j[1].get<int64_t>());
            return true;
          },
          [](const Settings& s) {
            // Null equals what an unplaced default writes, so SettingsToJson leaves the field out.
            return s.windowPlaced ? Json::array({s.windowX, s.windowY}) : Json();
          }};
}

Field KeyTable() {
  return {"keys",
          [](const Json& j, Settings& s) {
            if (!j.is_object()) return false;
            // The file's bindings are laid over the default keys, since it lists only the changed
            // ones; s.keys is replaced only once the whole table has passed.
            Settings fresh;
            for (auto it = j.begin(); it != j.end(); ++it) {
              if (!fresh.keys.count(it.key())) return false;
              if (!it.value().is_string() || !KeyFromName(it.value().get<std::string>()))
                return false;
              fresh.keys[it.key()] = it.value().get<std::string>();
            }
            // One key, one action: a second binding would shadow the first.
            std::map<std::string, int> uses;
            // Checked after the merge, so defaults count too: pause on F10 alone clashes with
            // photo and the whole table is refused, while giving photo Escape in the same table
            // makes it a valid swap.
            for (const auto& [action, key] : fresh.keys) {
              if (++uses[key] > 1) return false;
            }
            s.keys = fresh.keys;
            return true;
          },
          [](const Settings& s) {
            Json out = Json::object();
            Settings defaults;
            for (const auto& [action, key] : s.keys) {
              if (defaults.keys[action] != key) out[action] = key;
            }
            return out;
          }};
}

const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      Fraction("masterVolume", &Settings::masterVolume),
      Fraction("musicVolume", &Settings::musicVolume),
      Fraction("effectsVolume", &Settings::effectsVolume),
      Flag("mute", &Settings::mute),
      Choice("quality", &Settings::quality, kQualities),
      Choice("windowMode", &Settings::windowMode, kModes),
      Whole("windowWidth", &Settings::windowWidth, 100, 16384, true),
      Whole("windowHeight", &Settings::windowHeight, 100, 16384, true),
      WindowPosition(),
      Flag("vsync", &Settings::vsync),
      Whole("frameCap", &Settings::frameCap, 15, 1000, true),
      Flag("showFrameRate", &Settings::showFrameRate),
      Flag("pauseOnFocusLoss", &Settings::pauseOnFocusLoss),
      Flag("rumble", &Settings::rumble),
      Flag("invertLookX", &Settings::invertLookX),
      Flag("invertLookY", &Settings::invertLookY),
      Choice("ads", &Settings::ads, kAds),
      KeyTable(),
  };
  return fields;
}

}  // namespace

// The default keys must differ from each other: KeyTable checks the merged table, so a shared
// default would get files refused that do not rebind it.
const std::vector<BindingInfo>& Bindings() {
  static const std::vector<BindingInfo> list = {
      {"pause", "Escape", "Pause menu"},
      {"photo", "F10", "Photo mode"},
      {"photoShot", "Space", "Take a photo (in photo mode)"},
      {"screenshot", "F12", "Screenshot"},
      {"fullscreen", "F11", "Fullscreen"},
      {"confirm", "Return", "Press the chosen button"},
  };
  return list;
}

Settings::Settings() {
  for (const BindingInfo& b : Bindings()) keys[b.action] = b.defaultKey;
}

std::string Settings::Key(const std::string& action) const {
  auto it = keys.find(action);
  return it == keys.end() ? std::string() : it->second;
}

const char* QualityName(QualityLevel q) { return NameOf(kQualities, q); }
const char* WindowModeName(WindowMode m) { return NameOf(kModes, m); }
const char* AdsModeName(AdsMode m) { return NameOf(kAds, m); }

// Each field stands alone: {"masterVolume": 2, "mute": true} mutes, keeps the volume at 1 and
// reports "defaults used for masterVolume".
SettingsLoad SettingsFromJson(const Json& j) {
  SettingsLoad out;
  out.fileFound = true;
  if (!j.is_object()) {
    out.problem = "not a JSON object; using the defaults";
    return out;
  }
  std::string bad;
  auto note = [&](const std::string& name) { bad += (bad.empty() ? "" : ", ") + name; };
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Field* field = nullptr;
    for (const Field& f : Fields()) {
      if (it.key() == f.name) field = &f;
    }
    if (!field) {
      note(it.key() + " (unknown)");
    } else if (!field->read(it.value(), out.settings)) {
      note(it.key());
    }
  }
  // A window size comes as a pair or not at all.
  if ((out.settings.windowWidth == 0) != (out.settings.windowHeight == 0)) {
    // A lone width of 800, or one whose height was refused, ends as 0 by 0. This waits until the
    // loop is over because either key may come first.
    out.settings.windowWidth = out.settings.windowHeight = 0;
    note("windowWidth/windowHeight (only one given)");
  }
  if (!bad.empty()) out.problem = "defaults used for " + bad;
  return out;
}

SettingsLoad LoadSettingsFile(const std::string& path) {
  std::error_code ec;
  // The link itself is looked at, so a dangling one still goes on to be read. A path whose status
  // cannot be read counts as no file.
  if (!fs::exists(fs::symlink_status(path, ec))) return {};
  try {
    SettingsLoad out =
        SettingsFromJson(ParseJsonText(ReadSmallFile(path, kMaxSettingsBytes), path));
    if (!out.problem.empty()) out.problem = path + ": " + out.problem;
    return out;
  } catch (const std::exception& e) {
    SettingsLoad out;
    out.fileFound = true;
    out.problem = std::string(e.what()) + "; using the defaults";
    return out;
  }
}

Json SettingsToJson(const Settings& s) {
  Json out = Json::object();
  const Settings defaults;
  for (const Field& f : Fields()) {
    Json v = f.write(s), d = f.write(defaults);
    if (v != d && !(v.is_object() && v.empty())) out[f.name] = v;
  }
  return out;
}

bool SaveSettingsFile(const std::string& path, const Settings& s, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::error_code ec;
  fs::path target(path);
  // A folder that cannot be made shows up below, when the stream fails to open.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The temporary name is this process's own, so two games never write one file.
  fs::path tmp = target;
  tmp += ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << SettingsToJson(s).dump(2) << "\n";
    // Buffered text may fail only when it is pushed out, so the state is tested after the flush; a
    // failed open is caught by the same test.
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      return fail("cannot be written");
    }
  }
  // The stream is closed by now, and rename swaps the new file in as one step, so a reader finds
  // the old text or the new, never a part.
  fs::rename(tmp, target, ec);
  if (ec) {
    // A separate code, because ec still holds the rename's reason for the message.
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return fail("cannot be written: " + ec.message());
  }
  return true;
}

}  // namespace sv
