/*
 * Turns the touch of a bullet into damage, a hit effect and a flash of the player's look.
 * OnTriggerEnter does all of it in one call and relies on Start having counted the effects. The
 * bullet is spent before the damage is dealt, and hitIndex walks the effects as a ring.
 */
#include "game/scavengers/bullet_taker.h"

#include "engine/physics/collider.h"
#include "engine/render/renderable.h"
#include "game/avatar/player_controller.h"
#include "game/core/threat_damage.h"

namespace game {

void BulletTaker::Describe(sv::TypeBuilder<BulletTaker>& t, const Twin& twin) {
  SV_FIELDS(t, hitParticles, hitIndex, hitParticlesCount, huntermanT, modelRenderer, normalMaterial,
            shinyMaterial);
  t.Field(TwinName(twin, "playerController").c_str(), &BulletTaker::playerController);
}

void BulletTaker::Awake() {
  if (!playerController) playerController = gameObject().GetComponent<PlayerController>();
}

void BulletTaker::Start() { hitParticlesCount = static_cast<int>(hitParticles.size()); }

void BulletTaker::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("Bullet")) return;
  // Spent on the player: it hurts once, whatever else of the player it touches.
  other.gameObject().SetActive(false);
  if (PlayerController* lion = playerController.get())
    lion->PlayerLoseHealthFrom(kBulletDamage, Killer::Hunterman);
  // The effect goes to the point of the bullet's collider nearest the shooter; with no shooter
  // set, the bullet's own position stands in.
  const sv::Object* shooter = huntermanT.get();
  const sv::Vec3 from = shooter ? shooter->transform.position() : other.transform().position();
  const sv::Vec3 hitPoint = other.ClosestPoint(from);
  if (hitParticlesCount > 0) {
    if (hitIndex < 0 || hitIndex >= hitParticlesCount) hitIndex = 0;
    if (sv::Object* fx = hitParticles[static_cast<size_t>(hitIndex)].get()) {
      fx->transform.SetPosition(hitPoint);
      // Switched off and on so that a shown effect plays anew.
      if (fx->activeSelf()) fx->SetActive(false);
      fx->SetActive(true);
    }
    // With three effects the index runs 0, 1, 2 and back to 0; an empty slot still takes its turn.
    hitIndex = hitIndex + 1 >= hitParticlesCount ? 0 : hitIndex + 1;
  }
  StartSequence(ThreatDamage::ShineFlash(modelRenderer, shinyMaterial, normalMaterial));
}

}  // namespace game
