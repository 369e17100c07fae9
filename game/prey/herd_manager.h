#pragma once
// What every herd does together: an alarm from any of its animals sends the
// whole herd running, further alarms are ignored while it flees, and once the
// first attacker is more than 30 units from the animal that gave the alarm
// the herd walks again. Each kind keeps its animals under its own name and
// calls the shared steps from its own operations.
#include <vector>

#include "engine/core/component.h"
#include "engine/time/sequence.h"

namespace game {

class PreyController;

class HerdManager : public sv::Component {
  SV_COMPONENT(HerdManager)

  // How far the attacker must be from the alarmed animal for the all-clear.
  static constexpr float kAllClearDistance = 30.f;

  bool managerIsWarned = false;

  // The all-clear: the herd walks its routes again.
  void AttackerIsAway();

 protected:
  // The living animals of the herd.
  virtual std::vector<sv::Ref<PreyController>>& Animals() = 0;

  // An alarm: the herd runs until the attacker is away. Only the first alarm
  // of a flight counts.
  void Alarm(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> alarmed);
  // Drops every animal that is no longer a living prey.
  void DropDeadAnimals();
  void EveryoneRuns();
  void EveryoneWalks();

  // Hooks of the herds that refill: a refill ends the danger check.
  virtual void OnDangerCheckStarts() {}
  virtual bool WalkIsForced() const { return false; }

 private:
  sv::Sequence DangerCheckIE(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> alarmed);
};

}  // namespace game
