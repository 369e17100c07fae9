#include "game/core/threat_damage.h"

#include <algorithm>

#include "engine/render/renderable.h"
#include "engine/sdk/camera_shake.h"
#include "engine/ui/camera.h"

namespace game {

ThreatHit ThreatDamage::Take(float& health, bool& isDead, float damage, float maxHealth) {
  if (isDead) return ThreatHit::Ignored;
  health -= damage / std::max(maxHealth, 1.f);
  // A hit that leaves exactly the death level kills, though the float sum
  // may land a hair above it (1 - 9.5 / 10).
  if (health > kDeathLevel + kRounding) return ThreatHit::Hurt;
  isDead = true;
  return ThreatHit::Killed;
}

sv::Sequence ThreatDamage::ShineFlash(sv::Ref<sv::Renderable> look, std::string shine,
                                      std::string normal) {
  if (sv::Renderable* r = look.get()) r->SetMaterial(std::move(shine));
  co_await sv::Wait(kShineTime);
  if (sv::Renderable* r = look.get()) r->SetMaterial(std::move(normal));
}

void ThreatDamage::ShakeCamera(const sv::Scene& scene, float stress) {
  if (sv::Camera* cam = sv::Camera::main(scene)) {
    if (auto* shake = cam->GetComponent<sv::CameraShake>()) shake->InduceStress(stress);
  }
}

}  // namespace game
