#pragma once
// Picture quality presets: what a software rasteriser can afford (low) up
// to what a graphics card shows at its best (high). Distances scale the
// scene's own (its RenderSettings and camera), so every scene keeps its look.
#include <string_view>

namespace sv {

struct QualityPreset {
  int shadowMapSize = 1024;       // texels a side
  float shadowDistanceScale = 1;  // of the scene's shadow distance
  float grassDensity = 1;         // share of scattered foliage drawn, 0..1
  int msaa = -1;                  // samples on a GPU (-1: 4); none in software
  float drawDistanceScale = 1;    // of the camera's far plane and the fog
  // The world is drawn at this share of the window's width and height and
  // scaled up to it; the HUD is always drawn at full size.
  float renderScale = 1;
};

// "low", "medium" (the default) or "high"; anything else gives medium.
QualityPreset QualityPresetNamed(std::string_view name);

}  // namespace sv
