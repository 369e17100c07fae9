#pragma once
// Installs the platform services of this library into the scene: the ad SDK
// (with its simulator), analytics, haptics and the camera-shake rig.
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/sdk/ad_config.h"
#include "engine/sdk/ads.h"
#include "engine/sdk/analytics.h"
#include "engine/sdk/camera_shake.h"
#include "engine/sdk/haptics.h"

namespace sv {

void RegisterSdkTypes();

struct SdkOptions {
  AdConfigResult adConfig;  // from LoadAdConfig; not ok: ads are off, one line logged
  std::string dataDir;      // analytics.jsonl goes here; "" keeps events in memory only
  bool automated = false;   // headless or scripted runs: ad panels close by themselves
  bool useDevices = true;   // haptics through SDL; false for headless runs
};

// Owns the services; each is provided to the scene (scene.Get<AdSdk>(),
// Get<AdSimulator>(), Get<Analytics>(), Get<Haptics>(), Get<CameraShakeRig>()).
// Keep it alive while the scene runs and destroy it before the scene.
class SdkServices {
 public:
  SdkServices(Scene& scene, const SdkOptions& options);
  ~SdkServices();
  SdkServices(const SdkServices&) = delete;
  SdkServices& operator=(const SdkServices&) = delete;

  AdSdk ads;
  Analytics analytics;
  Haptics haptics;
  CameraShakeRig shakeRig;

 private:
  // Delivers ad notifications at step 1 of every frame.
  struct AdsSystem : System {
    AdSdk* ads = nullptr;
    void SampleInput(Scene&) override { ads->Pump(); }
  };
  Scene& scene_;
  AdsSystem system_;
};

std::unique_ptr<SdkServices> InstallSdk(Scene& scene, const SdkOptions& options);

}  // namespace sv
