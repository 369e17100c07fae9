/*
 * Counts down each frame and looks at the current zone when the time is up. CheckTheZone arms the
 * short wait first, so each early return leaves it standing, and only a look that passes the
 * distance test replaces it with the long one. Spawn relies on the list and index checks made
 * there, so it must not be called on its own.
 */
#include "game/core/spawner.h"

#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/math/random.h"

namespace game {

void Spawner::Describe(sv::TypeBuilder<Spawner>& t) {
  SV_FIELDS(t, zones, zoneIndex, timeRemaining, quickTimer, longTimer, playerT, howMany);
}

void Spawner::Start() { timeRemaining = quickTimer; }

void Spawner::Update() {
  // A timer already at 0 skips the countdown, so with `quickTimer` 0 a look is made each frame
  // until `longTimer` is set.
  if (timeRemaining > 0.f) {
    timeRemaining -= Time().deltaTime;
    if (timeRemaining > 0.f) return;
  }
  CheckTheZone();
}

namespace {
// Keeps a turn index inside its list (the list may have been edited).
int Wrapped(int index, size_t count) {
  // With 3 entries, index 2 stays 2, while 3 and -1 both give 0. An empty list also gives 0, so
  // callers rule that out first.
  return index >= 0 && static_cast<size_t>(index) < count ? index : 0;
}
}  // namespace

void Spawner::CheckTheZone() {
  // Nothing to copy or nowhere to put it: look again later.
  timeRemaining = quickTimer;
  std::vector<sv::Ref<sv::Object>>& templates = Templates();
  if (zones.empty() || templates.empty()) return;
  zoneIndex = Wrapped(zoneIndex, zones.size());
  TemplateIndex() = Wrapped(TemplateIndex(), templates.size());
  const sv::Object* zone = zones[static_cast<size_t>(zoneIndex)].get();
  const sv::Object* player = playerT.get();
  if (!zone || !player) return;
  if (sv::Distance(player->transform.position(), zone->transform.position()) <= kPlayerClearance) {
    return;
  }
  if (MaySpawn()) Spawn(*zone);
  timeRemaining = longTimer;
}

void Spawner::DestroySunk(sv::Scene& scene, std::vector<sv::Ref<sv::Object>>& copies) {
  std::erase_if(copies, [&scene](const sv::Ref<sv::Object>& ref) {
    sv::Object* copy = ref.get();
    if (copy && !copy->activeSelf()) scene.Destroy(copy);
    return !copy || !copy->activeSelf();
  });
}

void Spawner::Spawn(const sv::Object& zone) {
  DestroySunk(scene(), copies_);
  std::vector<sv::Ref<sv::Object>>& templates = Templates();
  int& templateIndex = TemplateIndex();
  howMany = sv::Random::Range(minGroup, maxGroup + 1);
  // An unset template makes no copies, but both turns still move on below, so it cannot hold up
  // the rotation.
  if (const sv::Object* tmpl = templates[static_cast<size_t>(templateIndex)].get()) {
    for (int i = 0; i < howMany; ++i) {
      sv::Object* copy =
          scene().Instantiate(*tmpl, zone.transform.position(), sv::Quat(1, 0, 0, 0));
      // A copy left switched off would count as sunk and be destroyed at the next spawn.
      copy->SetActive(true);
      LastCopy() = copy;
      copies_.emplace_back(copy);
    }
  }
  zoneIndex = Wrapped(zoneIndex + 1, zones.size());
  templateIndex = Wrapped(templateIndex + 1, templates.size());
}

}  // namespace game
