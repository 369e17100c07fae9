#pragma once
// An ostrich herd: it runs and calms down with the other herds' rules, and
// it never grows back.
#include <vector>

#include "game/prey/herd_manager.h"

namespace game {

class OstrichesManager : public HerdManager {
  SV_COMPONENT(OstrichesManager)

  std::vector<sv::Ref<PreyController>> ostrichControllers;

  // The alarm of one ostrich's trigger.
  void AttackerIsNearForOstrich(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theOstrich);

 protected:
  std::vector<sv::Ref<PreyController>>& Animals() override { return ostrichControllers; }
};

}  // namespace game
