/*
 * Checks the target on every fixed step and moves it back to the nearest open rectangle when it
 * has strayed outside them all.
 */
#include "game/props/area_bounds.h"

#include <limits>

#include "engine/core/scene.h"
#include "game/progression/game_manager.h"

namespace game {

void AreaBounds::Describe(sv::TypeBuilder<AreaBounds>& t) {
  t.Order(100);  // after the walkers have moved in this step
  SV_FIELDS(t, target, areas, areaLevels, gameManager);
}

void AreaBounds::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

sv::Vec3 AreaBounds::Clamp(const sv::Vec3& p, int level) const {
  sv::Vec3 best = p;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < areas.size(); ++i) {
    // An area without a level entry counts as open from the start.
    int opens = i < areaLevels.size() ? areaLevels[i] : 0;
    if (opens > level) continue;
    const sv::Vec4& a = areas[i];
    sv::Vec3 q(sv::Clamp(p.x, a.x, a.z), p.y, sv::Clamp(p.z, a.y, a.w));
    // Squared distance is enough for comparing: from x 12 to an edge at x 10 it is 4. Zero means
    // the point is already inside. With no area open, the point comes back unchanged.
    float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
    if (d == 0.f) return p;
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

void AreaBounds::FixedUpdate() {
  sv::Object* t = target.get();
  if (!t || areas.empty()) return;
  int level = gameManager ? gameManager->extendShrineLevel : 0;
  sv::Vec3 p = t->transform.position();
  sv::Vec3 q = Clamp(p, level);
  if (q != p) t->transform.SetPosition(q);
}

}  // namespace game
