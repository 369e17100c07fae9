#pragma once
// Keeps the player inside the part of the map its extension level has
// opened: a union of rectangles, each opened at a level.
#include <vector>

#include "engine/core/component.h"

namespace game {

class GameManager;

class AreaBounds : public sv::Component {
  SV_COMPONENT(AreaBounds)

  sv::Ref<sv::Object> target;
  // (min x, min z, max x, max z) in world units.
  std::vector<sv::Vec4> areas;
  // The extension level that opens each area (0: open from the start).
  std::vector<int> areaLevels;
  sv::Ref<GameManager> gameManager;

  void Awake() override;
  void FixedUpdate() override;
  // The nearest point to `p` inside the areas open at `level` (p when inside).
  sv::Vec3 Clamp(const sv::Vec3& p, int level) const;
};

}  // namespace game
