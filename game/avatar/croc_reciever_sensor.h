#pragma once
// A small trigger of the crocodile that receives what only a crocodile above
// the water should meet: it is switched off while it is under water.
#include "engine/core/component.h"

namespace sv {
class Collider;
}

namespace game {

class CrocRecieverSensor : public sv::Component {
  SV_COMPONENT(CrocRecieverSensor)

  float minHeight = -0.6f;  // at or below it the sensor is under water
  sv::Ref<sv::Collider> _collider;
  bool crocIsVisible = true;

  void Awake() override;
  void Update() override;
  // Lifts the sensor to its working height, keeping its x and z.
  void SetMinHeight();

  static constexpr float kWorkingHeight = 1.f;
};

}  // namespace game
