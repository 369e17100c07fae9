/*
 * Ties zebra deaths to the refill: ZebraRemover drops the dead and schedules CheckNumberOfZebras,
 * which then stops, tries again later or refills at the first zebra.
 */
#include "game/prey/zebras_manager.h"

#include "game/prey/prey_controller.h"

namespace game {

void ZebrasManager::Describe(sv::TypeBuilder<ZebrasManager>& t) {
  t.Inherit<RefillingHerdManager>()
      .Field("zebraControllers", &ZebrasManager::zebraControllers)
      .Field("zebra", &ZebrasManager::zebra)
      .Field("zebraIns", &ZebrasManager::zebraIns)
      .Op("ZebraRemover", &ZebrasManager::ZebraRemover)
      .Op("CheckNumberOfZebras", &ZebrasManager::CheckNumberOfZebras);
}

void ZebrasManager::AttackerIsNearForZebras(sv::Ref<sv::Object> attacker,
                                            sv::Ref<sv::Object> theZebra) {
  Alarm(std::move(attacker), std::move(theZebra));
}

void ZebrasManager::ZebraRemover() { DropDeadAndCheckLater("CheckNumberOfZebras"); }

void ZebrasManager::CheckNumberOfZebras() {
  // With a minimum of 4, five zebras end the check and four let it go on. Ending here schedules
  // nothing.
  if (static_cast<int>(zebraControllers.size()) > minNumberOfPreys) return;
  // A herd whose last zebra has died has nowhere to grow back from: it is over.
  const PreyController* first = zebraControllers.empty() ? nullptr : zebraControllers[0].get();
  if (!first || !playerT) return;
  if (!PlayerIsAwayFrom(first->gameObject())) {
    // Only a player who is too near leads to another try, repeated until the distance or the herd
    // changes.
    Invoke("CheckNumberOfZebras", kRecheckDelay);
    return;
  }
  Refill(first->transform().position());
}

}  // namespace game
