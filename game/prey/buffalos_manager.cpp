/*
 * Gives a buffalo herd its own list of animals and hands one buffalo's alarm to the shared Alarm,
 * leaving the flight itself to HerdManager.
 */
#include "game/prey/buffalos_manager.h"

#include "game/prey/prey_controller.h"

namespace game {

void BuffalosManager::Describe(sv::TypeBuilder<BuffalosManager>& t) {
  t.Inherit<HerdManager>().Field("buffaloControllers", &BuffalosManager::buffaloControllers);
}

void BuffalosManager::AttackerIsNearForBuffalos(sv::Ref<sv::Object> attacker,
                                                sv::Ref<sv::Object> theBuffalo) {
  Alarm(std::move(attacker), std::move(theBuffalo));
}

}  // namespace game
