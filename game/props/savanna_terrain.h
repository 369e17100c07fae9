#pragma once
// Shapes the savanna: rolling hills from a seeded noise, flat pads where the
// haven and the stations stand, and the lake's basin. Fills the height field
// of the TerrainCollider on the same object before anything stands on it.
#include <vector>

#include "engine/core/component.h"

namespace game {

class SavannaTerrain : public sv::Component {
  SV_COMPONENT(SavannaTerrain)

  int width = 100;       // cells along x
  int depth = 80;        // cells along z
  float cellSize = 2.f;  // world units a cell
  int seed = 11;
  float hillHeight = 3.f;    // tallest rise of the rolling hills
  float hillScale = 0.035f;  // hills per world unit
  float edgeRise = 6.f;      // the land climbs towards the map's rim
  // Flat pads: (world x, world z, radius, height).
  std::vector<sv::Vec4> flats;
  // Basins: (world x, world z, radius, depth below the water line).
  std::vector<sv::Vec4> basins;
  float waterLevel = -0.6f;

  void Awake() override;
  // The generated height at a world point (the same numbers the field holds).
  float HeightAtWorld(float x, float z) const;
};

}  // namespace game
