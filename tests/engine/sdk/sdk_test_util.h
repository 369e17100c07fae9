/*
 * Gives SDK tests a scene with its services installed and a way to let time pass. SetUp hands
 * GoodAdConfig to InstallSdk, and Frames and Seconds then tick that same scene in fixed steps of
 * 1/60 second, so a derived SetUp must call this one first.
 */
#pragma once
// A scene with the SDK services installed and a valid ad configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/sdk/sdk.h"

namespace sv::test {

inline AdConfigResult GoodAdConfig() {
  AdConfigResult r;
  r.ok = true;
  r.config.sdkKey = std::string(43, 'k') + std::string(43, '7');
  r.config.bannerAdUnitId = "1111111111111111";
  r.config.interstitialAdUnitId = "2222222222222222";
  r.config.rewardedAdUnitId = "3333333333333333";
  return r;
}

class SdkScene : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    ClearLogLines();
    SdkOptions o;
    o.adConfig = GoodAdConfig();
    o.automated = true;
    o.useDevices = false;
    sdk_ = InstallSdk(scene_, o);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_.Tick(1.f / 60, false);
  }
  // Rounds to the nearest whole frame: 2.1 seconds becomes 126 frames.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.f))); }

  Scene scene_;
  // Declared after scene_, so the services are destroyed while the scene still exists.
  std::unique_ptr<SdkServices> sdk_;
};

}  // namespace sv::test
