#pragma once
// Releases raiding packs of one to three predators at zones far from the
// player, templates and zones in turn (game/core/spawner.h), while the
// player holds stored zebra meat. The bought shrine switches it on.
#include <string>
#include <vector>

#include "game/core/spawner.h"
#include "game/core/world.h"

namespace game {

class PlayerSecondSensor;

class DangerManager : public Spawner {
  SV_COMPONENT_VARIANTS(DangerManager, Twin)

  std::vector<sv::Ref<sv::Object>> dangers;  // pack member templates, used in turn
  sv::Ref<sv::Object> dangerIns;
  int dangerIndex = 0;
  sv::Ref<PlayerSecondSensor> playerSecondSensor;

  DangerManager();
  std::string ValidateContent() const override;

 protected:
  std::vector<sv::Ref<sv::Object>>& Templates() override { return dangers; }
  int& TemplateIndex() override { return dangerIndex; }
  sv::Ref<sv::Object>& LastCopy() override { return dangerIns; }
  // Nothing to raid for without stored zebra meat.
  bool MaySpawn() const override;
};

}  // namespace game
