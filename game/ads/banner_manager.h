#pragma once
// The banner placement of a scene: created at the bottom centre when the
// scene starts, shown when the world manager asks, never hidden.
#include "engine/core/component.h"

namespace game {

class BannerManager : public sv::Component {
  SV_COMPONENT(BannerManager)

  static sv::Ref<BannerManager> Instance;  // the last one created

  float refresh = 120.f;
  float deltaTime = 0.f;
  float fps = 0.f;

  void Awake() override;
  void Start() override;

  void ShowBannerAd();
};

}  // namespace game
