#pragma once
// Shows the first predator group once: when the lion walks in, the group
// appears, the lion stops and the camera goes to look at it.
#include "engine/core/component.h"

namespace game {

class CamCam;
class PlayerController;

class FirstDangerWarner : public sv::Component {
  SV_COMPONENT(FirstDangerWarner)

  sv::Ref<PlayerController> playerController;
  sv::Ref<sv::Object> firstDanger;  // the first group, switched off until now
  sv::Ref<CamCam> camCam;
  sv::Ref<sv::Collider> _collider;

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
