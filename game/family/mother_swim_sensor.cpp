/*
 * Reports swimming to the MotherController for as long as stay contacts with a "Swim" volume come
 * in, and not swimming on exit; where two volumes overlap, the next stay contact corrects the exit
 * from one.
 */
#include "game/family/mother_swim_sensor.h"

#include "engine/physics/collider.h"
#include "game/family/mother_controller.h"

namespace game {

void MotherSwimSensor::Describe(sv::TypeBuilder<MotherSwimSensor>& t) {
  SV_FIELDS(t, motherController);
}

void MotherSwimSensor::OnTriggerStay(sv::Collider& other) {
  if (!other.CompareTag("Swim")) return;
  if (MotherController* m = motherController.get()) m->Swimming();
}

void MotherSwimSensor::OnTriggerExit(sv::Collider& other) {
  if (!other.CompareTag("Swim")) return;
  if (MotherController* m = motherController.get()) m->NotSwimming();
}

}  // namespace game
