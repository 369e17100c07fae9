/*
 * Passes contacts of the mate's trigger on to the MotherController. A predator becomes her danger
 * target and starts the fight unless `dontFight` is set; the lion and the breed place count only
 * while `following` is set. A fight switches the collider off, so it must be switched on again
 * before the trigger reports anything more.
 */
#include "game/family/mother_sensor.h"

#include "engine/physics/collider.h"
#include "game/family/mother_controller.h"

namespace game {

void MotherSensor::Describe(sv::TypeBuilder<MotherSensor>& t) {
  SV_FIELDS(t, motherController, following, dontFight, sensorCollider);
}

void MotherSensor::Awake() {
  if (!sensorCollider) sensorCollider = gameObject().GetComponent<sv::Collider>();
}

void MotherSensor::EnableSensor(bool on) {
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(on);
}

void MotherSensor::OnTriggerEnter(sv::Collider& other) {
  MotherController* mother = motherController.get();
  if (!mother) return;
  if (other.CompareTag("DangerSensor") && !dontFight) {
    mother->SetDangerTarget(sv::Ref<sv::Object>(&other.gameObject()));
    mother->StartFightAndRun();
    EnableSensor(false);
  }
  if (!following) return;
  if (other.CompareTag("PlayerAttacker")) {
    mother->FollowPlayer();
  } else if (other.CompareTag("Breed")) {
    StartSequence(mother->SleepNextToBreedPlace());
  }
}

sv::Sequence MotherSensor::ToggleCollider() {
  sv::Ref<MotherSensor> self(this);
  EnableSensor(false);
  co_await oneSecondDelay;
  // Looked up again after the wait, so a sensor that is gone by then is not touched.
  if (MotherSensor* s = self.get()) s->EnableSensor(true);
}

}  // namespace game
