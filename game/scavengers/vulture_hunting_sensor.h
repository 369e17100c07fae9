#pragma once
// A vulture's hunting range: a corpse of the lion's prey coming into it
// sends the vulture to that corpse.
#include <string>

#include "engine/core/component.h"

namespace game {

class VultureController;

class VultureHuntingSensor : public sv::Component {
  SV_COMPONENT(VultureHuntingSensor)

  sv::Ref<VultureController> vultureController;
  std::string firstPreyname = "Zebra";

  std::string ValidateContent() const override;
  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
