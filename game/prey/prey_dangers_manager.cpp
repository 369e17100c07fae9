#include "game/prey/prey_dangers_manager.h"

#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/math/random.h"

namespace game {

void PreyDangersManager::Describe(sv::TypeBuilder<PreyDangersManager>& t) {
  SV_FIELDS(t, preyDangers, zones, zoneIndex, preyDangerIndex, timeRemaining, quickTimer, longTimer,
            playerT, howMany, preyDangerIns);
}

void PreyDangersManager::Start() { timeRemaining = quickTimer; }

void PreyDangersManager::Update() {
  if (timeRemaining > 0.f) {
    timeRemaining -= Time().deltaTime;
    if (timeRemaining > 0.f) return;
  }
  CheckTheZone();
}

namespace {
// Keeps a turn index inside its list (the list may have been edited).
int Wrapped(int index, size_t count) {
  return index >= 0 && static_cast<size_t>(index) < count ? index : 0;
}
}  // namespace

void PreyDangersManager::CheckTheZone() {
  // Nothing to release or nowhere to release it: look again later.
  timeRemaining = quickTimer;
  if (zones.empty() || preyDangers.empty()) return;
  zoneIndex = Wrapped(zoneIndex, zones.size());
  preyDangerIndex = Wrapped(preyDangerIndex, preyDangers.size());
  const sv::Object* zone = zones[static_cast<size_t>(zoneIndex)].get();
  const sv::Object* player = playerT.get();
  if (!zone || !player) return;
  if (sv::Distance(player->transform.position(), zone->transform.position()) <= kPlayerClearance) {
    return;
  }
  Spawn(*zone);
  timeRemaining = longTimer;
}

void PreyDangersManager::Spawn(const sv::Object& zone) {
  howMany = sv::Random::Range(1, 3);
  if (const sv::Object* tmpl = preyDangers[static_cast<size_t>(preyDangerIndex)].get()) {
    for (int i = 0; i < howMany; ++i) {
      sv::Object* copy =
          scene().Instantiate(*tmpl, zone.transform.position(), sv::Quat(1, 0, 0, 0));
      copy->SetActive(true);
      preyDangerIns = copy;
    }
  }
  zoneIndex = Wrapped(zoneIndex + 1, zones.size());
  preyDangerIndex = Wrapped(preyDangerIndex + 1, preyDangers.size());
}

}  // namespace game
