/*
 * Scans the whole list on each call and compares squared distances in x and z, so height affects
 * neither the choice nor the direction.
 */
#pragma once
// The stick that sends the lion straight at the nearest living animal.
#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "game/prey/prey_controller.h"

namespace bench {

inline sv::Vec2 TowardNearest(const sv::Object& lion,
                              const std::vector<game::PreyController*>& animals) {
  sv::Vec3 from = lion.transform.position(), best(0.f);
  float bestD = 1e18f;
  for (const game::PreyController* p : animals) {
    if (p->preyIsDead || !p->gameObject().activeInHierarchy()) continue;
    sv::Vec3 d = p->transform().position() - from;
    float dd = d.x * d.x + d.z * d.z;
    if (dd < bestD) {
      bestD = dd;
      best = d;
    }
  }
  float len = std::sqrt(best.x * best.x + best.z * best.z);
  // An offset of (3, 4) gives (0.6, 0.8); no candidate, or one almost underfoot, gives a centred
  // stick.
  return len > 1e-3f ? sv::Vec2(best.x / len, best.z / len) : sv::Vec2(0.f);
}

}  // namespace bench
