/*
 * Turns an InputFrame into JSON and back, and derives the quiet frame expected to follow one.
 * Writing leaves out empty lists, a zero stick, an absent controller and a hidden cursor; reading
 * starts from a default frame, so what was left out takes its default. Reading checks names, types
 * and ranges as it goes and stops at the first problem with a reason for the caller.
 */
#include "engine/input/input_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace sv {
namespace {

// More fingers than a hand has, and more than any window sends at once.
constexpr size_t kMaxPointers = 32;
constexpr float kMaxCoordinate = 1e6f;

// Indexed by the number of a TouchPhase, so the order must match that enum: 2 is Stationary and
// "stationary". Both writing and reading rely on it.
const char* const kPhases[] = {"began", "moved", "stationary", "ended"};

Json Pair(Vec2 v) { return Json::array({v.x, v.y}); }

bool ReadPair(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2) return false;
  if (!FloatFromJson(j[0], out.x) || !FloatFromJson(j[1], out.y)) return false;
  // NaN fails these comparisons too, so it is refused along with values that are too large.
  return std::fabs(out.x) <= kMaxCoordinate && std::fabs(out.y) <= kMaxCoordinate;
}

Json Keys(const std::vector<KeyCode>& keys) {
  Json a = Json::array();
  for (KeyCode k : keys) a.push_back(KeyName(k));
  return a;
}

// Appends to `out`, so the caller passes an empty list. On a bad entry the keys read before it
// stay in the list. "None" is refused, since KeyFromName does not find it.
bool ReadKeys(const Json& j, std::vector<KeyCode>& out) {
  if (!j.is_array() || j.size() > static_cast<size_t>(kKeyCount)) return false;
  for (const Json& k : j) {
    if (!k.is_string()) return false;
    auto key = KeyFromName(k.get<std::string>());
    if (!key) return false;
    out.push_back(*key);
  }
  return true;
}

}  // namespace

InputFrame InputFrame::Steady() const {
  InputFrame f = *this;
  f.down.clear();
  f.up.clear();
  // Ended pointers must go before the loop below marks the rest Stationary, or a lifted finger
  // would come back as a resting one. With pointer 1 Began and pointer 2 Ended, only pointer 1
  // remains, as Stationary.
  std::erase_if(f.pointers, [](const InputFramePointer& p) {
    return p.phase == static_cast<int>(TouchPhase::Ended);
  });
  for (auto& p : f.pointers) {
    p.phase = static_cast<int>(TouchPhase::Stationary);
    p.delta = Vec2(0.f);
  }
  return f;
}

Json InputFrameToJson(const InputFrame& f) {
  Json j = Json::object();
  if (!f.held.empty()) j["held"] = Keys(f.held);
  if (!f.down.empty()) j["down"] = Keys(f.down);
  if (!f.up.empty()) j["up"] = Keys(f.up);
  j["mouse"] = Pair(f.mouse);
  if (!f.pointers.empty()) {
    Json ps = Json::array();
    for (const auto& p : f.pointers) {
      // The phase indexes kPhases directly, so it must be 0 to 3.
      ps.push_back({{"id", p.id},
                    {"position", Pair(p.position)},
                    {"delta", Pair(p.delta)},
                    {"phase", kPhases[p.phase]},
                    {"touch", p.touch}});
    }
    j["pointers"] = ps;
  }
  if (f.stick != Vec2(0.f)) j["stick"] = Pair(f.stick);
  if (f.controller) j["controller"] = true;
  // The presence of "cursor" is what marks it visible on reading; a hidden cursor's position is
  // not kept.
  if (f.cursorVisible) j["cursor"] = Pair(f.cursor);
  j["screen"] = Json::array({f.screenWidth, f.screenHeight});
  return j;
}

// `out` is reset first and filled along the way, so after a false return it may hold part of a
// frame.
bool InputFrameFromJson(const Json& j, InputFrame& out, std::string& error) {
  out = InputFrame();
  if (!j.is_object()) {
    error = "\"input\" takes an object";
    return false;
  }
  static const char* const kKnown[] = {"held",  "down",       "up",     "mouse", "pointers",
                                       "stick", "controller", "cursor", "screen"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown)) {
      error = "\"input\" has no \"" + it.key() + "\"";
      return false;
    }
  }
  auto fail = [&](const std::string& what) {
    error = "\"input\": " + what;
    return false;
  };
  for (auto [name, list] : {std::pair{"held", &out.held}, {"down", &out.down}, {"up", &out.up}}) {
    if (j.contains(name) && !ReadKeys(j[name], *list))
      return fail(std::string("\"") + name + "\" takes a list of key names");
  }
  if (!j.contains("mouse") || !ReadPair(j["mouse"], out.mouse))
    return fail("\"mouse\" takes [x, y]");
  if (j.contains("pointers")) {
    const Json& ps = j["pointers"];
    if (!ps.is_array() || ps.size() > kMaxPointers)
      return fail("\"pointers\" takes a list of at most " + std::to_string(kMaxPointers));
    for (const Json& p : ps) {
      InputFramePointer r;
      // Five entries in total plus the five names found means there is no room for an unknown one.
      // Each name is tested with contains before it is looked up.
      if (!p.is_object() || p.size() != 5 || !p.contains("id") || !IntFromJson(p["id"], r.id) ||
          !p.contains("position") || !ReadPair(p["position"], r.position) || !p.contains("delta") ||
          !ReadPair(p["delta"], r.delta) || !p.contains("touch") || !p["touch"].is_boolean() ||
          !p.contains("phase") || !p["phase"].is_string()) {
        return fail("a pointer takes id, position, delta, phase and touch");
      }
      r.touch = p["touch"].get<bool>();
      auto phase = std::find(std::begin(kPhases), std::end(kPhases), p["phase"].get<std::string>());
      if (phase == std::end(kPhases))
        return fail("a pointer's phase is began, moved, stationary or ended");
      r.phase = static_cast<int>(phase - std::begin(kPhases));
      out.pointers.push_back(r);
    }
  }
  if (j.contains("stick")) {
    // The limit is per axis, not on the length: [1, 1] passes although it is about 1.41 long, as
    // this is the stick before its dead zone.
    if (!ReadPair(j["stick"], out.stick) || std::fabs(out.stick.x) > 1.f ||
        std::fabs(out.stick.y) > 1.f)
      return fail("\"stick\" takes [x, y], each from -1 to 1");
  }
  if (j.contains("controller")) {
    if (!j["controller"].is_boolean()) return fail("\"controller\" takes true or false");
    out.controller = j["controller"].get<bool>();
  }
  if (j.contains("cursor")) {
    if (!ReadPair(j["cursor"], out.cursor)) return fail("\"cursor\" takes [x, y]");
    out.cursorVisible = true;
  }
  // A missing "screen" becomes a null value, which fails the array test, so it is reported like a
  // malformed one.
  const Json& s = j.contains("screen") ? j["screen"] : Json();
  if (!s.is_array() || s.size() != 2 || !IntFromJson(s[0], out.screenWidth) ||
      !IntFromJson(s[1], out.screenHeight) || out.screenWidth < 1 || out.screenHeight < 1 ||
      out.screenWidth > 16384 || out.screenHeight > 16384)
    return fail("\"screen\" takes [width, height], each from 1 to 16384");
  return true;
}

}  // namespace sv
