#pragma once
// The ad SDK key and unit identifiers, read from content/config/ads.json (or
// the file given with --config). They are secrets of the application: they
// are validated, never logged, never shown and never written anywhere.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace sv {

struct AdConfig {
  std::string sdkKey;                // 86 of [A-Za-z0-9_-]
  std::string bannerAdUnitId;        // 16 lowercase hexadecimal digits
  std::string interstitialAdUnitId;  // "
  std::string rewardedAdUnitId;      // "
};

bool IsValidSdkKey(std::string_view key);
bool IsValidAdUnitId(std::string_view id);

// `ok` with a usable config, or an error line fit to log: it names the file
// and the field, never a value.
struct AdConfigResult {
  bool ok = false;
  // Not a config at all (unreadable, not JSON, a field missing or of the
  // wrong type), as opposed to one whose values the ad service rejects.
  bool malformed = false;
  AdConfig config;
  std::string error;
};

AdConfigResult ParseAdConfig(const nlohmann::json& j, const std::string& source);
AdConfigResult LoadAdConfig(const std::string& path);

}  // namespace sv
