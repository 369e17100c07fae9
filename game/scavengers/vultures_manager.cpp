/*
 * Refills empty perches on a countdown. Update runs the timer down and CheckThePerches does one
 * look, which makes one copy at most and sets the wait until the next. The three flags are the
 * shared state: they are raised from outside and cleared here once a copy stands.
 */
#include "game/scavengers/vultures_manager.h"

#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "game/core/spawner.h"

namespace game {

void VulturesManager::Describe(sv::TypeBuilder<VulturesManager>& t) {
  SV_FIELDS(t, vultures, vultureIns, zones, timeRemaining, quickTimer, longTimer, playerT,
            zoneIndex, firstZoneIsEmpty, secondZoneIsEmpty, thirdZoneIsEmpty);
}

std::string VulturesManager::ValidateContent() const {
  if (vultures.size() > kPerches) return "vultures: at most one for each of the three perches";
  if (zones.size() > kPerches) return "zones: at most three perches";
  // A timer of zero would look again every frame.
  if (!(quickTimer > 0.f) || quickTimer > 3600.f) return "quickTimer: above 0, at most 3600 s";
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(longTimer > 0.f) || longTimer > 3600.f) return "longTimer: above 0, at most 3600 s";
  return {};
}

void VulturesManager::Start() { timeRemaining = quickTimer; }

void VulturesManager::Update() {
  if (timeRemaining > 0.f) {
    timeRemaining -= Time().deltaTime;
    if (timeRemaining > 0.f) return;
  }
  CheckThePerches();
}

// Returns a reference so the caller can clear the flag through it. Any index but 0 and 1 gives the
// third flag.
bool& VulturesManager::EmptyFlag(int perch) {
  return perch == 0 ? firstZoneIsEmpty : perch == 1 ? secondZoneIsEmpty : thirdZoneIsEmpty;
}

// The long wait is the default, for a look that fills a perch or finds none to fill; only a player
// standing too near shortens it, from 30 s to 5 s by default.
void VulturesManager::CheckThePerches() {
  timeRemaining = longTimer;
  for (int perch = 0; perch < kPerches; ++perch) {
    if (!EmptyFlag(perch)) continue;
    const size_t i = static_cast<size_t>(perch);
    const sv::Object* zone = i < zones.size() ? zones[i].get() : nullptr;
    const sv::Object* tmpl = i < vultures.size() ? vultures[i].get() : nullptr;
    const sv::Object* player = playerT.get();
    // A perch without its zone or vulture can never be filled: it stays
    // empty and the others still get their turn.
    if (!zone || !tmpl) continue;
    // The limit itself counts as too near. With no player set, the distance is not checked.
    if (player && sv::Distance(player->transform.position(), zone->transform.position()) <=
                      Spawner::kPlayerClearance) {
      timeRemaining = quickTimer;
      return;
    }
    zoneIndex = perch;
    Spawner::DestroySunk(scene(), copies_);
    sv::Object* copy =
        scene().Instantiate(*tmpl, zone->transform.position(), sv::QuatIdentity(), &gameObject());
    copy->SetActive(true);
    vultureIns = copy;
    copies_.emplace_back(copy);
    EmptyFlag(perch) = false;
    return;
  }
}

}  // namespace game
