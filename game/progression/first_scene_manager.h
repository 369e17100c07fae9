#pragma once
// The start scene's one job: open the world that was played last.
#include "engine/core/component.h"

namespace game {

class FirstSceneManager : public sv::Component {
  SV_COMPONENT(FirstSceneManager)

  void Start() override;
};

}  // namespace game
