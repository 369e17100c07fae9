#pragma once
// What the ad SDK hands to the game with its notifications.
#include <string>

namespace sv {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);

enum class BannerPosition { BottomCenter, TopCenter };

// Why a load or a show did not happen.
enum class AdErrorCode {
  NoFill,          // nothing to show this time; load again later
  NotInitialized,  // loaded before the SDK was started
  InvalidAdUnit,   // a unit that is not configured for this format
  NotReady,        // shown with no ad loaded
  AlreadyShowing,  // another full-screen ad is on screen
  DisplayFailed,   // the ad could not be put on screen
};
const char* AdErrorName(AdErrorCode code);

struct AdError {
  AdErrorCode code = AdErrorCode::NoFill;
  std::string message;
};

struct AdInfo {
  std::string adUnitIdentifier;  // never log it
  AdFormat format = AdFormat::Interstitial;
  std::string networkName = "house";
  std::string placement;
  double revenue = 0.0;
};

struct AdReward {
  std::string label = "reward";
  int amount = 1;
};

struct SdkConfiguration {
  bool initialized = true;
};

// One notification as the backend raises it; the SDK layer turns it into a
// call of the matching event on the game thread.
struct AdNotice {
  enum class Kind {
    SdkInitialized,
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    Hidden,
    Dismissed,  // the older hidden notification of rewarded ads: unit id only
    RevenuePaid,
    RewardReceived,
    Expanded,
    Collapsed,
  };
  Kind kind = Kind::Loaded;
  AdFormat format = AdFormat::Interstitial;
  AdErrorCode error = AdErrorCode::NoFill;
  std::string placement;
  double revenue = 0.0;
};
const char* AdNoticeName(AdNotice::Kind kind);

}  // namespace sv
