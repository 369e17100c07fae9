#pragma once
// A button that pays with a rewarded video. With ads off there is no video
// to watch, so the button is not offered at all (and nothing is free in
// its place); it comes back when ads are on again.
#include "engine/core/component.h"

namespace game {

class VideoOffer : public sv::Component {
  SV_COMPONENT(VideoOffer)

  void Awake() override;
  void OnEnable() override;

 private:
  bool hidden_ = false;  // switched off by this component, not by its panel
};

}  // namespace game
