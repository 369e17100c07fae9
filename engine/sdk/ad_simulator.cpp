/*
 * Plays the part of an ad network on a clock the caller supplies, so its answers arrive without
 * any real request. Load books a request in its format's slot, Advance answers it once it is due,
 * and Show spends a ready slot on the one panel that interstitial and rewarded ads share. Outcomes
 * are queued as notices in the order they happen, for TakeNotices to hand over. Initialize has to
 * come before Load, and one time base must serve Load, Show, CreateBanner and Advance.
 */
#include "engine/sdk/ad_simulator.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace sv {
namespace {

// Reads one optional key of the ads block; returns "" or the fault.
std::string ReadBool(const nlohmann::json& j, const char* key, bool& out) {
  auto it = j.find(key);
  // An absent key is no fault and leaves `out` as it was, so the setting already in force stays.
  if (it == j.end()) return {};
  if (!it->is_boolean()) return std::string("\"") + key + "\" must be true or false";
  out = it->get<bool>();
  return {};
}

std::string ReadSeconds(const nlohmann::json& j, const char* key, float& out) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  if (!it->is_number()) return std::string("\"") + key + "\" must be a number of seconds";
  double v = it->get<double>();
  // Checked as a double before narrowing; the finite test is needed because NaN would pass both
  // comparisons.
  if (!std::isfinite(v) || v < 0.0 || v > 3600.0) {
    return std::string("\"") + key + "\" must be between 0 and 3600 seconds";
  }
  out = static_cast<float>(v);
  return {};
}

std::string ReadCount(const nlohmann::json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return {};
  // An unsigned value too large for int64_t wraps to a negative one, so 18446744073709551615 reads
  // as -1 and is refused here.
  if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 1000000) {
    return std::string("\"") + key + "\" must be a whole number from 0";
  }
  out = static_cast<int>(it->get<int64_t>());
  return {};
}

}  // namespace

std::string AdSimulator::Configure(const nlohmann::json& adsBlock) {
  if (!adsBlock.is_object()) return "ads block must be an object";
  static const char* known[] = {"fill",         "fillRate",        "loadSeconds",
                                "loadFailures", "displayFailures", "rewardCompletes",
                                "videoSeconds", "instant",         "autoClose",
                                "seed"};
  for (const auto& [key, value] : adsBlock.items()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) {
      std::string list;
      for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      return "ads block: unknown key \"" + key + "\" (known: " + list + ")";
    }
  }
  // Edits go to a copy, so a block with any fault changes nothing. Starting from the current
  // settings lets a later block override just the keys it names.
  AdSimulatorSettings s = settings_;
  std::string err;
  auto fault = [&](std::string e) {
    // The first fault wins; later readers still run, but their messages are dropped.
    if (err.empty() && !e.empty()) err = "ads block: " + e;
  };
  fault(ReadBool(adsBlock, "fill", s.fill));
  fault(ReadBool(adsBlock, "rewardCompletes", s.rewardCompletes));
  fault(ReadBool(adsBlock, "instant", s.instant));
  fault(ReadBool(adsBlock, "autoClose", s.autoClose));
  fault(ReadSeconds(adsBlock, "loadSeconds", s.loadSeconds));
  fault(ReadSeconds(adsBlock, "videoSeconds", s.videoSeconds));
  fault(ReadCount(adsBlock, "loadFailures", s.loadFailures));
  fault(ReadCount(adsBlock, "displayFailures", s.displayFailures));
  if (auto it = adsBlock.find("fillRate"); it != adsBlock.end()) {
    if (!it->is_number() || !(it->get<double>() >= 0.0 && it->get<double>() <= 1.0)) {
      fault("\"fillRate\" must be a number from 0 to 1");
    } else {
      s.fillRate = it->get<float>();
    }
  }
  if (auto it = adsBlock.find("seed"); it != adsBlock.end()) {
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > UINT32_MAX) {
      fault("\"seed\" must be a whole number from 0");
    } else {
      s.seed = static_cast<uint32_t>(it->get<int64_t>());
    }
  }
  if (!err.empty()) return err;
  settings_ = s;
  // The generator's state must not be zero, or it would stay zero for good; the + 1 ensures that
  // for seed 0. Each successful Configure restarts the random sequence.
  rng_ = settings_.seed * 2654435761ull + 1;
  return {};
}

void AdSimulator::Raise(AdNotice::Kind kind, AdFormat format, AdErrorCode error) {
  AdNotice n;
  n.kind = kind;
  n.format = format;
  n.error = error;
  if (format != AdFormat::Banner) n.placement = panelPlacement_;
  if (kind == AdNotice::Kind::RevenuePaid) n.revenue = format == AdFormat::Banner ? 0.0005 : 0.01;
  notices_.push_back(std::move(n));
}

float AdSimulator::NextRandom() {
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, and a float
  // holds it exactly.
  return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / 16777216.f;
}

void AdSimulator::Initialize() {
  if (initRequested_) return;
  initRequested_ = true;
  Raise(AdNotice::Kind::SdkInitialized, AdFormat::Banner);
}

void AdSimulator::Load(AdFormat format, double now) {
  if (!initRequested_) {
    Raise(AdNotice::Kind::LoadFailed, format, AdErrorCode::NotInitialized);
    return;
  }
  Slot& slot = SlotOf(format);
  if (slot.loading) return;  // one request in flight; its answer serves both
  // An ad already waiting is announced again without a new request. Banners never take this path,
  // because Answer does not mark their slot ready.
  if (slot.ready) {
    Raise(AdNotice::Kind::Loaded, format);
    return;
  }
  slot.loading = true;
  slot.due = now + settings_.loadSeconds;
}

bool AdSimulator::IsReady(AdFormat format) const { return SlotOf(format).ready; }

// Decides one answer. Forced failures come first: with loadFailures at 2, a format's first two
// answers fail and the third is up to `fill` and `fillRate`. The count is per slot and Configure
// does not reset it.
bool AdSimulator::Fills(Slot& slot) {
  ++slot.loads;
  if (slot.loads <= settings_.loadFailures) return false;
  if (!settings_.fill) return false;
  if (settings_.fillRate >= 1.f) return true;
  return NextRandom() < settings_.fillRate;
}

void AdSimulator::Answer(AdFormat format, Slot& slot) {
  slot.loading = false;
  bool filled = Fills(slot);
  if (format == AdFormat::Banner) {
    // Counted from the due time, not from the late moment of the answer, so refreshes don't drift:
    // due at 10 with a 30 second refresh gives 40. It is set on a failure too, which is how an
    // unfilled banner gets retried.
    bannerNext_ = slot.due + bannerRefresh_;
    if (!filled) {
      Raise(AdNotice::Kind::LoadFailed, format, AdErrorCode::NoFill);
      return;
    }
    banner_.loaded = true;
    Raise(AdNotice::Kind::Loaded, format);
    if (banner_.visible) Raise(AdNotice::Kind::RevenuePaid, format);
    return;
  }
  if (!filled) {
    Raise(AdNotice::Kind::LoadFailed, format, AdErrorCode::NoFill);
    return;
  }
  slot.ready = true;
  Raise(AdNotice::Kind::Loaded, format);
}

void AdSimulator::Show(AdFormat format, const std::string& placement, double now) {
  if (format == AdFormat::Banner) return;
  if (panel_.showing) {
    Raise(AdNotice::Kind::DisplayFailed, format, AdErrorCode::AlreadyShowing);
    return;
  }
  Slot& slot = SlotOf(format);
  if (!slot.ready) {
    Raise(AdNotice::Kind::DisplayFailed, format, AdErrorCode::NotReady);
    return;
  }
  slot.ready = false;  // an ad is shown once
  ++slot.shows;
  // Stored before the forced failure below, since Raise copies it into the notice.
  panelPlacement_ = placement;
  if (slot.shows <= settings_.displayFailures) {
    Raise(AdNotice::Kind::DisplayFailed, format, AdErrorCode::DisplayFailed);
    return;
  }
  panel_ = HouseAdPanel{};
  panel_.showing = true;
  panel_.format = format;
  // Even a zero duration waits for the next Advance to end the video.
  panel_.duration = settings_.instant ? 0.f : settings_.videoSeconds;
  panel_.secondsLeft = panel_.duration;
  shownAt_ = now;
  Raise(AdNotice::Kind::Displayed, format);
  if (format == AdFormat::Rewarded) Raise(AdNotice::Kind::RevenuePaid, format);
}

void AdSimulator::CreateBanner(BannerPosition position, double now) {
  banner_.position = position;
  if (banner_.created) return;
  banner_.created = true;
  Load(AdFormat::Banner, now);
}

void AdSimulator::SetBannerRefreshSeconds(float seconds) {
  // A value out of range or not finite is ignored and the old interval stays. A new one counts
  // from the next banner answer.
  if (std::isfinite(seconds) && seconds >= 5.f && seconds <= 3600.f) bannerRefresh_ = seconds;
}

void AdSimulator::SetBannerVisible(bool visible) {
  bool wasDrawn = banner_.drawn();
  banner_.visible = visible;
  // Pays on the change from not drawn to drawn, so repeated calls with true don't pay again.
  if (!wasDrawn && banner_.drawn()) Raise(AdNotice::Kind::RevenuePaid, AdFormat::Banner);
}

void AdSimulator::Advance(double now) {
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
    Slot& slot = SlotOf(f);
    if (slot.loading && slot.due <= now) Answer(f, slot);
  }
  if (banner_.created && !SlotOf(AdFormat::Banner).loading && now >= bannerNext_) {
    Load(AdFormat::Banner, now);
  }
  // closeAvailable keeps EndVideo from running twice and granting a second reward.
  if (panel_.showing && !panel_.closeAvailable) {
    // Worked out from the start time rather than summed per frame: 30 seconds shown at 100 leave
    // 18 at 112.
    panel_.secondsLeft = std::max(0.f, panel_.duration - static_cast<float>(now - shownAt_));
    if (panel_.secondsLeft <= 0.f) EndVideo();
  }
  if (panel_.showing && panel_.closeAvailable && settings_.autoClose) Close();
}

void AdSimulator::EndVideo() {
  panel_.secondsLeft = 0.f;
  panel_.closeAvailable = true;
  if (panel_.format == AdFormat::Rewarded && settings_.rewardCompletes) {
    panel_.rewardEarned = true;
    Raise(AdNotice::Kind::RewardReceived, AdFormat::Rewarded);
  }
}

bool AdSimulator::Close() {
  if (!panel_.showing || !panel_.closeAvailable) return false;
  panel_.showing = false;
  Raise(AdNotice::Kind::Hidden, panel_.format);
  // Follows Hidden whether or not the reward was earned; a reward notice, if any, was queued
  // earlier by EndVideo.
  if (panel_.format == AdFormat::Rewarded) Raise(AdNotice::Kind::Dismissed, AdFormat::Rewarded);
  return true;
}

void AdSimulator::Dismiss() {
  if (!panel_.showing) return;
  // Opens the way for Close without going through EndVideo, so a video cut short earns no reward.
  panel_.closeAvailable = true;
  Close();
}

void AdSimulator::Click() {
  if (panel_.showing) Raise(AdNotice::Kind::Clicked, panel_.format);
}

void AdSimulator::ClickBanner() {
  if (!banner_.drawn()) return;
  Raise(AdNotice::Kind::Clicked, AdFormat::Banner);
  Raise(AdNotice::Kind::Expanded, AdFormat::Banner);
  Raise(AdNotice::Kind::Collapsed, AdFormat::Banner);
}

std::vector<AdNotice> AdSimulator::TakeNotices() {
  std::vector<AdNotice> out;
  // The swap empties the queue, so each notice is handed over once.
  out.swap(notices_);
  return out;
}

}  // namespace sv
