#pragma once
// The local backend behind the ad SDK layer: a house ad that fills, fails,
// plays and pays out as configured, so every path of the game's ad code can
// be driven without a network. Its state is plain data for the renderer:
// the full-screen panel (countdown, close button) and the banner strip.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/sdk/ad_types.h"

namespace sv {

// How the simulated ads behave; the script's "ads" block sets these.
struct AdSimulatorSettings {
  bool fill = true;             // false: every load fails with no fill
  float fillRate = 1.f;         // chance that a load fills (seeded)
  float loadSeconds = 0.5f;     // time from a load request to its answer
  int loadFailures = 0;         // the first N loads of each format fail
  int displayFailures = 0;      // the first N shows of each full-screen format fail
  bool rewardCompletes = true;  // false: the video ends without a reward
  float videoSeconds = 5.f;     // countdown before the close button appears
  bool instant = false;         // the video completes at once
  bool autoClose = false;       // closes the panel when it can (set for automation)
  uint32_t seed = 1;            // for fillRate
};

// The full-screen house ad, as the renderer draws it.
struct HouseAdPanel {
  bool showing = false;
  AdFormat format = AdFormat::Interstitial;
  float duration = 0.f;     // seconds of the countdown
  float secondsLeft = 0.f;  // countdown shown on the panel
  bool closeAvailable = false;
  bool rewardEarned = false;
};

// The banner strip, drawn while created, loaded and visible.
struct BannerView {
  bool created = false;
  bool loaded = false;
  bool visible = false;
  BannerPosition position = BannerPosition::BottomCenter;
  Vec4 backgroundColor{0.f, 0.f, 0.f, 1.f};
  bool drawn() const { return created && loaded && visible; }
};

class AdSimulator {
 public:
  // Applies a script's "ads" block over the defaults. Returns "" when it is
  // accepted, else what is wrong (and nothing changes). Keys: fill (bool),
  // fillRate (0..1), loadSeconds, videoSeconds (>= 0 seconds), loadFailures,
  // displayFailures (counts >= 0), rewardCompletes, instant, autoClose (bool),
  // seed (integer >= 0).
  std::string Configure(const nlohmann::json& adsBlock);
  const AdSimulatorSettings& settings() const { return settings_; }
  // Automated runs (headless or scripted) close panels by themselves.
  void SetAutomated(bool automated) { settings_.autoClose = automated; }

  // Backend side of the SDK operations. `now` is the run's unscaled clock.
  void Initialize();
  bool initializeRequested() const { return initRequested_; }
  void Load(AdFormat format, double now);
  bool IsReady(AdFormat format) const;
  void Show(AdFormat format, const std::string& placement, double now);
  void CreateBanner(BannerPosition position, double now);
  void SetBannerRefreshSeconds(float seconds);
  void SetBannerBackgroundColor(const Vec4& color) { banner_.backgroundColor = color; }
  void SetBannerVisible(bool visible);

  // Runs due loads, the panel countdown and banner refreshes.
  void Advance(double now);

  // The player's hands on the panel and the banner.
  const HouseAdPanel& panel() const { return panel_; }
  bool Close();  // false while the close button is not there yet
  // Takes a showing panel away at once, its reward unearned (ads turned off).
  void Dismiss();
  void Click();  // a press on the ad itself
  const BannerView& banner() const { return banner_; }
  void ClickBanner();

  // Notifications raised since the last call, oldest first.
  std::vector<AdNotice> TakeNotices();

 private:
  struct Slot {
    bool loading = false;
    bool ready = false;
    double due = 0.0;
    int loads = 0;  // answered loads, for loadFailures
    int shows = 0;  // attempted shows, for displayFailures
  };
  Slot& SlotOf(AdFormat f) { return slots_[static_cast<int>(f)]; }
  const Slot& SlotOf(AdFormat f) const { return slots_[static_cast<int>(f)]; }
  void Raise(AdNotice::Kind kind, AdFormat format, AdErrorCode error = AdErrorCode::NoFill);
  bool Fills(Slot& slot);
  void Answer(AdFormat format, Slot& slot);
  void EndVideo();
  float NextRandom();

  AdSimulatorSettings settings_;
  uint64_t rng_ = 1;
  Slot slots_[3];
  HouseAdPanel panel_;
  std::string panelPlacement_;
  BannerView banner_;
  float bannerRefresh_ = 30.f;
  double bannerNext_ = 0.0;
  bool initRequested_ = false;
  double shownAt_ = 0.0;
  std::vector<AdNotice> notices_;
};

}  // namespace sv
