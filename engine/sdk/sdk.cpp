/*
 * Creates the SDK services around one scene, publishes them through it and withdraws them on
 * destruction. They share the scene's clock.
 */
#include "engine/sdk/sdk.h"

#include "engine/sdk/house_ad_view.h"

namespace sv {

void RegisterSdkTypes() {
  RegisterType<CameraShake>();
  RegisterType<HouseAdView>();
}

SdkServices::SdkServices(Scene& scene, const SdkOptions& options)
    : ads(options.adConfig, &scene.time),
      analytics(&scene.time),
      haptics(HapticsOptions{options.useDevices, true}, &scene.time),
      shakeRig(scene),
      scene_(scene) {
  ads.simulator().SetAutomated(options.automated);
  analytics.SetDataDir(options.dataDir);
  // Set before the system joins the scene, because SampleInput uses the pointer unchecked.
  system_.ads = &ads;
  scene_.AddSystem(&system_);
  scene_.Provide<AdSdk>(&ads);
  scene_.Provide<AdSimulator>(&ads.simulator());
  scene_.Provide<Analytics>(&analytics);
  scene_.Provide<Haptics>(&haptics);
}

SdkServices::~SdkServices() {
  scene_.RemoveSystem(&system_);
  // Each service is withdrawn only if the scene still holds this one, so a replacement provided
  // since then stays. The members are destroyed after this body has run.
  if (scene_.Get<AdSdk>() == &ads) scene_.Provide<AdSdk>(nullptr);
  if (scene_.Get<AdSimulator>() == &ads.simulator()) scene_.Provide<AdSimulator>(nullptr);
  if (scene_.Get<Analytics>() == &analytics) scene_.Provide<Analytics>(nullptr);
  if (scene_.Get<Haptics>() == &haptics) scene_.Provide<Haptics>(nullptr);
}

std::unique_ptr<SdkServices> InstallSdk(Scene& scene, const SdkOptions& options) {
  return std::make_unique<SdkServices>(scene, options);
}

}  // namespace sv
