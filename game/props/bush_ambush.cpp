/*
 * Plays a leaf effect at the bush's edge when a collider tagged PlayerAttacker enters or leaves
 * its trigger; both events share Burst and differ only in the particle system used.
 */
#include "game/props/bush_ambush.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

namespace game {

void BushAmbush::Describe(sv::TypeBuilder<BushAmbush>& t) {
  SV_FIELDS(t, enterLeaves, exitLeaves, bushCollider);
}

void BushAmbush::Awake() {
  if (!bushCollider) bushCollider = GetComponent<sv::Collider>();
}

void BushAmbush::OnTriggerEnter(sv::Collider& other) {
  if (other.CompareTag("PlayerAttacker")) Burst(enterLeaves.get(), other);
}

void BushAmbush::OnTriggerExit(sv::Collider& other) {
  if (other.CompareTag("PlayerAttacker")) Burst(exitLeaves.get(), other);
}

void BushAmbush::Burst(sv::ParticleSystem* leaves, const sv::Collider& other) {
  sv::Collider* bush = bushCollider.get();
  if (!leaves || !bush) return;
  // The point of the bush's bounds nearest to the avatar.
  const sv::Bounds b = bush->bounds();
  const sv::Vec3 at = other.transform().position();
  const sv::Vec3 lo = b.min, hi = b.max;
  // Each axis is clamped on its own: with bounds from 2 to 6, an avatar at 1 puts the leaves at 2,
  // while one at 4 keeps 4.
  leaves->transform().SetPosition(sv::Vec3(
      std::clamp(at.x, lo.x, hi.x), std::clamp(at.y, lo.y, hi.y), std::clamp(at.z, lo.z, hi.z)));
  leaves->Play();
}

}  // namespace game
