/*
 * Builds a preset by name: "low" and "high" overwrite fields of a default preset, and other names
 * leave the defaults.
 */
#include "engine/render/quality.h"

namespace sv {

// Names are case-sensitive, so "Low" gives medium.
QualityPreset QualityPresetNamed(std::string_view name) {
  QualityPreset q;
  if (name == "low") {
    q.shadowMapSize = 512;
    q.shadowDistanceScale = 0.6f;
    q.grassDensity = 0.4f;
    q.msaa = 0;
    q.drawDistanceScale = 0.7f;
    q.renderScale = 0.5f;
  } else if (name == "high") {
    q.shadowMapSize = 2048;
    q.shadowDistanceScale = 1.5f;
    q.grassDensity = 1.f;
    q.msaa = 8;
    q.drawDistanceScale = 1.4f;
  }
  return q;
}

}  // namespace sv
