#pragma once
// A buffalo herd: it runs and calms down with the other herds' rules, and
// it never grows back.
#include <vector>

#include "game/prey/herd_manager.h"

namespace game {

class BuffalosManager : public HerdManager {
  SV_COMPONENT(BuffalosManager)

  std::vector<sv::Ref<PreyController>> buffaloControllers;

  // The alarm of one buffalo's trigger.
  void AttackerIsNearForBuffalos(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theBuffalo);

 protected:
  std::vector<sv::Ref<PreyController>>& Animals() override { return buffaloControllers; }
};

}  // namespace game
