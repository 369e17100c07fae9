#pragma once
// Threat damage, shared by every threat the lion or a defender can hit:
// health is a fraction that starts at 1 and loses damage / maxHealth a hit;
// at 0.05 or less the threat dies, once. Each hit flashes the body's shine
// look for 0.1 s, and the lion's hits shake the camera.
#include <string>

#include "engine/core/handle.h"
#include "engine/time/sequence.h"

namespace sv {
class Renderable;
class Scene;
}  // namespace sv

namespace game {

enum class ThreatHit {
  Ignored,  // the threat was dead already
  Hurt,
  Killed,  // this hit killed it; later hits are ignored
};

struct ThreatDamage {
  static constexpr float kDeathLevel = 0.05f;
  static constexpr float kRounding = 1e-5f;
  static constexpr float kShineTime = 0.1f;

  // One hit on a threat's `health` and `isDead` fields. A `maxHealth` below 1
  // counts as 1, so a bad value cannot divide by zero.
  static ThreatHit Take(float& health, bool& isDead, float damage, float maxHealth);
  // The hit flash: `shine` on the renderer for 0.1 s, then `normal`. The
  // hit threat runs it as its own sequence; a renderer gone meanwhile ends it.
  static sv::Sequence ShineFlash(sv::Ref<sv::Renderable> look, std::string shine,
                                 std::string normal);
  // Adds `stress` to the main camera's shake; nothing without one.
  static void ShakeCamera(const sv::Scene& scene, float stress);
};

}  // namespace game
