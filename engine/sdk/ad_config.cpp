/*
 * Reads the ad settings from a JSON file and returns either a filled config or an error text.
 * LoadAdConfig limits the file's size and nesting, turns read and parse exceptions into failed
 * results, and hands the parsed tree to ParseAdConfig. That checks the four required fields in
 * table order and stops at the first that fails.
 */
#include "engine/sdk/ad_config.h"

#include <nlohmann/json.hpp>

#include "engine/content/loader.h"

namespace sv {
namespace {

bool KeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}
bool LowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

AdConfigResult Fail(std::string error, bool malformed = false) {
  AdConfigResult r;
  r.error = std::move(error);
  r.malformed = malformed;
  return r;
}

// An ads config is one flat object; anything deeper is not one.
constexpr int kMaxDepth = 8;
// 1 MiB, passed to the reader as its size limit.
constexpr std::uintmax_t kMaxBytes = 1u << 20;

}  // namespace

bool IsValidSdkKey(std::string_view key) {
  if (key.size() != 86) return false;
  for (char c : key) {
    if (!KeyChar(c)) return false;
  }
  return true;
}

bool IsValidAdUnitId(std::string_view id) {
  if (id.size() != 16) return false;
  for (char c : id) {
    if (!LowerHex(c)) return false;
  }
  return true;
}

AdConfigResult ParseAdConfig(const nlohmann::json& j, const std::string& source) {
  if (!j.is_object()) return Fail("ads config " + source + " is not a JSON object", true);
  struct Entry {
    const char* key;
    // A member pointer lets one loop check and fill every field.
    std::string AdConfig::*field;
    bool (*valid)(std::string_view);
    const char* form;
  };
  static const Entry entries[] = {
      {"sdkKey", &AdConfig::sdkKey, IsValidSdkKey,
       "86 characters of letters, digits, \"-\" and \"_\""},
      {"bannerAdUnitId", &AdConfig::bannerAdUnitId, IsValidAdUnitId,
       "16 lowercase hexadecimal digits"},
      {"interstitialAdUnitId", &AdConfig::interstitialAdUnitId, IsValidAdUnitId,
       "16 lowercase hexadecimal digits"},
      {"rewardedAdUnitId", &AdConfig::rewardedAdUnitId, IsValidAdUnitId,
       "16 lowercase hexadecimal digits"},
  };
  AdConfigResult r;
  // Looks up the expected keys only, so extra keys in the file are ignored.
  for (const Entry& e : entries) {
    auto it = j.find(e.key);
    std::string where = "ads config " + source + ": \"" + e.key + "\"";
    if (it == j.end()) return Fail(where + " is missing", true);
    if (!it->is_string()) return Fail(where + " is not a text", true);
    const auto& value = it->get_ref<const std::string&>();
    // Only the expected form is named, never what the file holds.
    if (!e.valid(value)) return Fail(where + " is not " + e.form);
    r.config.*e.field = value;
  }
  r.ok = true;
  return r;
}

AdConfigResult LoadAdConfig(const std::string& path) {
  std::string text;
  try {
    text = ReadSmallFile(path, kMaxBytes);
  } catch (const ContentError& e) {
    return Fail("ads config " + std::string(e.what()), true);
  }
  using Json = nlohmann::json;
  struct TooDeep {};
  auto depthLimit = [](int depth, Json::parse_event_t event, Json&) {
    // The outermost object starts at depth 0, so depths 0 to 7 pass and a ninth level is refused.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxDepth) {
      // Throwing ends the parse at once, whereas returning false would only discard the value and
      // read on.
      throw TooDeep{};
    }
    return true;
  };
  Json j;
  try {
    j = Json::parse(text, depthLimit, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    // The parser's own message quotes the text around the fault, which may
    // be a key: report the position only.
    return Fail(
        "ads config " + path + " is not valid JSON (at byte " + std::to_string(e.byte) + ")", true);
  } catch (const TooDeep&) {
    return Fail(
        "ads config " + path + " is nested deeper than " + std::to_string(kMaxDepth) + " levels",
        true);
  } catch (const Json::exception&) {
    // Json::exception is the base of parse_error, so this handler has to come after that one.
    return Fail("ads config " + path + " holds a number out of range", true);
  }
  return ParseAdConfig(j, path);
}

}  // namespace sv
