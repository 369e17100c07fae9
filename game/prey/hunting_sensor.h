#pragma once
// An animal's alarm trigger: a collider whose tag holds `attackerTag` that
// comes into it is reported to the animal's herd. Each kind of prey has its
// own trigger, which only knows which herd to tell.
#include <string>

#include "engine/core/component.h"

namespace game {

class HuntingSensor : public sv::Component {
  SV_COMPONENT(HuntingSensor)

  std::string attackerTag = "Attacker";

  void OnTriggerEnter(sv::Collider& other) override;

 protected:
  // Tells the herd; the trigger's own object stands for the alarmed animal.
  virtual void ReportAttacker(sv::Ref<sv::Object> attacker) = 0;
};

}  // namespace game
