/*
 * Starts the grown child's chase when a collider tagged "PreySensor" enters, handing over that
 * collider's object as the target.
 */
#include "game/family/hunter_sensor.h"

#include "engine/physics/collider.h"
#include "game/family/grown_child_controller.h"

namespace game {

void HunterSensor::Describe(sv::TypeBuilder<HunterSensor>& t, const Twin& twin) {
  if (twin.world == World::Croc) {
    t.Field("gChildControllerCroc", &HunterSensor::gChildController);
  } else {
    SV_FIELDS(t, gChildController);
  }
}

void HunterSensor::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("PreySensor")) return;
  if (GrownChildController* g = gChildController.get()) {
    // Started on the grown child, so the chase belongs to it and not to this sensor.
    g->StartSequence(g->RunTowardsPreyTarget(sv::Ref<sv::Object>(&other.gameObject())));
  }
}

}  // namespace game
