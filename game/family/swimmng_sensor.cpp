/*
 * Forwards "Swim" contacts to the linked GrownChildController: a stay contact repeats the swimming
 * call, which needs no enter handler, and an exit ends it. Without a linked controller the
 * contacts do nothing.
 */
#include "game/family/swimmng_sensor.h"

#include "engine/physics/collider.h"
#include "game/family/grown_child_controller.h"

namespace game {

void SwimmngSensor::Describe(sv::TypeBuilder<SwimmngSensor>& t) {
  SV_FIELDS(t, gChildControllerCroc);
}

void SwimmngSensor::OnTriggerStay(sv::Collider& other) {
  if (!other.CompareTag("Swim")) return;
  if (GrownChildController* g = gChildControllerCroc.get()) g->GchildSwimming();
}

void SwimmngSensor::OnTriggerExit(sv::Collider& other) {
  if (!other.CompareTag("Swim")) return;
  if (GrownChildController* g = gChildControllerCroc.get()) g->GchildNotSwimming();
}

}  // namespace game
