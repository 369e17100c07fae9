#pragma once
// Releases groups of prey predators at fixed zones, taken in turn with the
// groups' templates. A countdown decides when to look: a zone more than 20
// units from the player gets one or two copies of the current template and a
// long wait; a zone the player stands near gets nothing and a short wait.
#include <vector>

#include "engine/core/component.h"

namespace game {

class PreyDangersManager : public sv::Component {
  SV_COMPONENT(PreyDangersManager)

  // A zone at most this near the player is skipped.
  static constexpr float kPlayerClearance = 20.f;

  std::vector<sv::Ref<sv::Object>> preyDangers;  // templates, used in turn
  std::vector<sv::Ref<sv::Object>> zones;        // spawn points, used in turn
  int zoneIndex = 0;
  int preyDangerIndex = 0;
  float timeRemaining = 10.f;
  float quickTimer = 0.f;  // wait after a check that spawned nothing
  float longTimer = 0.f;   // wait after a spawn
  sv::Ref<sv::Object> playerT;
  int howMany = 0;
  sv::Ref<sv::Object> preyDangerIns;

  void Start() override;
  void Update() override;

 private:
  void CheckTheZone();
  void Spawn(const sv::Object& zone);
};

}  // namespace game
