/*
 * Feeds the shared spawner its pack sizes, turns down content that lacks zones or templates before
 * the base checks run, and gates spawning on the stored zebra meat.
 */
#include "game/predators/danger_manager.h"

#include "game/interaction/player_second_sensor.h"

namespace game {

void DangerManager::Describe(sv::TypeBuilder<DangerManager>& t, const Twin& twin) {
  t.Inherit<Spawner>();
  SV_FIELDS(t, dangers, dangerIns, dangerIndex);
  t.Field(TwinName(twin, "playerSecondSensor").c_str(), &DangerManager::playerSecondSensor);
}

DangerManager::DangerManager() {
  minGroup = 1;
  maxGroup = 3;
}

std::string DangerManager::ValidateContent() const {
  if (zones.empty()) return "zones: a pack needs at least one zone";
  if (dangers.empty()) return "dangers: a pack needs at least one template";
  return Spawner::ValidateContent();
}

bool DangerManager::MaySpawn() const {
  // A sensor that is unset or gone counts as no meat, so nothing spawns.
  const PlayerSecondSensor* stock = playerSecondSensor.get();
  return stock && stock->meatCountZebra > 0;
}

}  // namespace game
