/*
 * Update drives the spawning: while the player is not down it first ages out idle copies, then
 * runs the countdown, and at zero looks at the current zone. A look either leaves early with the
 * short wait and the same zone, or attempts a spawn and takes the long wait. The list of copies
 * ties the steps together: a spawn adds to it, idling and sending away remove from it, and
 * counting it gives the room left under the cap.
 */
#include "game/core/spawner.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/math/math.h"
#include "engine/math/random.h"
#include "engine/ui/camera.h"
#include "game/core/avatar.h"
#include "game/core/content_checks.h"

namespace game {

void Spawner::Describe(sv::TypeBuilder<Spawner>& t) {
  SV_FIELDS(t, zones, zoneIndex, timeRemaining, quickTimer, longTimer, playerT, howMany, maxAlive,
            idleSeconds);
}

std::string Spawner::ValidateContent() const {
  if (maxAlive < 1 || maxAlive > kMaxCap) {
    return "maxAlive: " + std::to_string(maxAlive) + " is not within 1 to " +
           std::to_string(kMaxCap);
  }
  return FirstProblem({NotNegative("quickTimer", quickTimer), NotNegative("longTimer", longTimer),
                       AtLeast("idleSeconds", idleSeconds, 1.f)});
}

void Spawner::Start() { timeRemaining = quickTimer; }

// The avatar is looked up until found, then kept. With no player, or no avatar on it, the answer
// is false and the countdown runs on.
bool Spawner::PlayerIsDown() {
  if (!avatar_) {
    if (sv::Object* p = playerT.get()) avatar_ = p->GetComponent<Avatar>();
  }
  const Avatar* a = avatar_.get();
  return a && a->isDead();
}

void Spawner::Update() {
  // A dead player, on the revive or the restart panel, meets no new threats
  // and comes back to none that piled up meanwhile.
  if (PlayerIsDown()) return;
  // Before the countdown, so that room freed here already counts for a spawn in the same frame.
  RemoveIdle(Time().deltaTime);
  if (timeRemaining > 0.f) {
    timeRemaining -= Time().deltaTime;
    if (timeRemaining > 0.f) return;
  }
  CheckTheZone();
}

namespace {
// Keeps a turn index inside its list (the list may have been edited).
int Wrapped(int index, size_t count) {
  // The sign is tested first, as a negative index cast to size_t would become huge. With three
  // entries 2 stays 2, while 3 and -1 give 0.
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
  // Leaving here keeps zoneIndex, so the next look is at this same zone.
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

int Spawner::Alive() const {
  return static_cast<int>(std::count_if(copies_.begin(), copies_.end(), [](const Copy& c) {
    const sv::Object* o = c.object.get();
    return o && o->activeSelf();
  }));
}

// Needs both lists non-empty and both indices in range, which CheckTheZone has just ensured.
void Spawner::Spawn(const sv::Object& zone) {
  std::erase_if(copies_, [this](const Copy& c) {
    sv::Object* copy = c.object.get();
    if (copy && !copy->activeSelf()) scene().Destroy(copy);
    return !copy || !copy->activeSelf();
  });
  std::vector<sv::Ref<sv::Object>>& templates = Templates();
  int& templateIndex = TemplateIndex();
  // The group is drawn as always, so the rate and the draws stay the
  // level's; the cap only cuts it.
  howMany = std::min(sv::Random::Range(minGroup, maxGroup + 1), maxAlive - Alive());
  // No room: zone and template keep their turn for the next attempt.
  if (howMany <= 0) {
    howMany = 0;
    return;
  }
  if (const sv::Object* tmpl = templates[static_cast<size_t>(templateIndex)].get()) {
    const sv::Vec3 at = zone.transform.position();
    for (int i = 0; i < howMany; ++i) {
      sv::Object* copy = scene().Instantiate(*tmpl, at, sv::Quat(1, 0, 0, 0));
      copy->SetActive(true);
      LastCopy() = copy;
      copies_.push_back({copy, at, 0.f});
    }
  }
  // Outside the template check, so an unset template makes no copies but still uses up its turn.
  zoneIndex = Wrapped(zoneIndex + 1, zones.size());
  templateIndex = Wrapped(templateIndex + 1, templates.size());
}

bool Spawner::InSight(const sv::Vec3& at, const sv::Vec3& player) const {
  if (sv::Distance(at, player) > kSightDistance) return false;
  const sv::Camera* cam = sv::Camera::main(scene());
  // Without a camera distance alone decides, so a near copy counts as seen and stays.
  if (!cam) return true;
  const sv::Vec3 v = cam->WorldToViewportPoint(at);
  return v.z > 0.f && v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f;
}

void Spawner::RemoveIdle(float dt) {
  const sv::Object* player = playerT.get();
  if (!player) return;
  const sv::Vec3 p = player->transform.position();
  std::erase_if(copies_, [&](Copy& c) {
    sv::Object* copy = c.object.get();
    if (!copy) return true;
    if (!copy->activeSelf()) return false;  // sunk: destroyed at the next spawn
    const sv::Vec3 at = copy->transform.position();
    // Measured from the anchor, not from the last frame, so a slow walk still counts: at 0.3 units
    // a frame the fourth frame reaches 1.2 and restarts the clock.
    if (sv::Distance(at, c.anchor) > kIdleMove) {
      c.anchor = at;
      c.idle = 0.f;
      return false;
    }
    // Only time out of sight counts: a threat the player can see is a threat.
    if (InSight(at, p)) {
      c.idle = 0.f;
      return false;
    }
    c.idle += dt;
    if (c.idle < idleSeconds) return false;
    scene().Destroy(copy);
    return true;
  });
}

void Spawner::SendAwayFrom(const sv::Vec3& place, float radius) {
  std::erase_if(copies_, [&](const Copy& c) {
    sv::Object* copy = c.object.get();
    if (!copy) return true;
    if (sv::Distance(copy->transform.position(), place) > radius) return false;
    scene().Destroy(copy);
    return true;
  });
  // Never shortens the wait: with a longTimer of 20, 5 seconds left become 20 and 25 stay 25.
  timeRemaining = std::max(timeRemaining, longTimer);
}

}  // namespace game
