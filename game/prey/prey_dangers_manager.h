#pragma once
// Releases groups of prey predators at fixed zones, taken in turn with the
// groups' templates: one or two copies of the current template at a zone
// more than 20 units from the player (game/core/spawner.h).
#include <vector>

#include "game/core/spawner.h"

namespace game {

class PreyDangersManager : public Spawner {
  SV_COMPONENT(PreyDangersManager)

  std::vector<sv::Ref<sv::Object>> preyDangers;  // templates, used in turn
  int preyDangerIndex = 0;
  sv::Ref<sv::Object> preyDangerIns;

 protected:
  std::vector<sv::Ref<sv::Object>>& Templates() override { return preyDangers; }
  int& TemplateIndex() override { return preyDangerIndex; }
  sv::Ref<sv::Object>& LastCopy() override { return preyDangerIns; }
};

}  // namespace game
