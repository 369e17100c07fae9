/*
 * Routes an ostrich trigger's alarm into the shared Alarm of HerdManager and registers the
 * controller list; the herd's behaviour itself is inherited.
 */
#include "game/prey/ostriches_manager.h"

#include "game/prey/prey_controller.h"

namespace game {

void OstrichesManager::Describe(sv::TypeBuilder<OstrichesManager>& t) {
  t.Inherit<HerdManager>().Field("ostrichControllers", &OstrichesManager::ostrichControllers);
}

void OstrichesManager::AttackerIsNearForOstrich(sv::Ref<sv::Object> attacker,
                                                sv::Ref<sv::Object> theOstrich) {
  Alarm(std::move(attacker), std::move(theOstrich));
}

}  // namespace game
