/*
 * Two sequences turn the same transform: BendIE tilts the plant for a set time after the avatar
 * enters, and BackIE eases it to firstRot after the avatar leaves. Each has its own flag, so at
 * most one of each kind runs, though a bend and a return may overlap. Both look the plant up again
 * after each wait and end if it is gone.
 */
#include "game/props/plant_rotator.h"

#include "engine/physics/collider.h"

namespace game {

void PlantRotator::Describe(sv::TypeBuilder<PlantRotator>& t) {
  SV_FIELDS(t, playerT, secSec, bendSpeed, backSpeed, firstRot, bending, backing);
}

std::string PlantRotator::ValidateContent() const {
  if (!(secSec > 0.f && secSec <= 60.f)) return "secSec: more than 0 and at most 60 seconds";
  if (!(bendSpeed >= -3600.f && bendSpeed <= 3600.f)) return "bendSpeed: from -3600 to 3600";
  if (!(backSpeed >= 0.f && backSpeed <= 1000.f)) return "backSpeed: from 0 to 1000";
  return {};
}

// Taken before any bend, as this is the rotation BackIE returns to.
void PlantRotator::Start() { firstRot = transform().rotation(); }

void PlantRotator::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker") || bending) return;
  bending = true;
  StartSequence(BendIE(this));
}

void PlantRotator::OnTriggerExit(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker") || backing) return;
  backing = true;
  StartSequence(BackIE(this));
}

sv::Sequence PlantRotator::BendIE(sv::Ref<PlantRotator> self) {
  float p = 0.f;
  while (PlantRotator* plant = self.get()) {
    const float dt = plant->Time().deltaTime;
    if (plant->secSec <= 0.f || p > 1.f) break;
    // p is the share of the bend that is done. With secSec 0.5 and frames of 0.125 s it grows by
    // 0.25, and a fifth turn is still made because 1 is not above 1.
    p += dt / plant->secSec;
    if (sv::Object* player = plant->playerT.get()) {
      // The negated forward vector serves as angles about the axes: forward (0, 0, 1), a frame of
      // 0.02 s and bendSpeed 100 give -2 degrees about z.
      plant->transform().Rotate(-(player->transform.forward() * dt * plant->bendSpeed));
    }
    co_await sv::NextFrame();
  }
  if (PlantRotator* plant = self.get()) plant->bending = false;
}

sv::Sequence PlantRotator::BackIE(sv::Ref<PlantRotator> self) {
  while (PlantRotator* plant = self.get()) {
    sv::Transform& t = plant->transform();
    // Each step covers only a share of what is left, 6% at backSpeed 3 and 0.02 s, so the loop
    // ends within one degree rather than waiting for an exact match.
    if (sv::Angle(t.rotation(), plant->firstRot) < 1.f) break;
    t.SetRotation(
        sv::Slerp(t.rotation(), plant->firstRot, plant->Time().deltaTime * plant->backSpeed));
    co_await sv::NextFrame();
  }
  if (PlantRotator* plant = self.get()) plant->backing = false;
}

}  // namespace game
