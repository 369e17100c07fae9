/*
 * Decides when a deer herd grows back. A removal leads to a delayed size check, which then
 * refills, tries again later or does nothing, depending on the deer left and the player's
 * distance.
 */
#include "game/prey/deers_manager.h"

#include "game/prey/prey_controller.h"

namespace game {

void DeersManager::Describe(sv::TypeBuilder<DeersManager>& t) {
  t.Inherit<RefillingHerdManager>()
      .Field("deerControllers", &DeersManager::deerControllers)
      .Field("deer", &DeersManager::deer)
      .Field("deerIns", &DeersManager::deerIns)
      .Op("DeerRemover", &DeersManager::DeerRemover)
      .Op("CheckNumberOfDeers", &DeersManager::CheckNumberOfDeers);
}

void DeersManager::AttackerIsNearForDeers(sv::Ref<sv::Object> attacker,
                                          sv::Ref<sv::Object> theZebra) {
  Alarm(std::move(attacker), std::move(theZebra));
}

// The string is the name Describe gives the check as an Op, so the two must change together.
void DeersManager::DeerRemover() { DropDeadAndCheckLater("CheckNumberOfDeers"); }

void DeersManager::CheckNumberOfDeers() {
  // With a minimum of 4, five deer end the check here, while four go on.
  if (static_cast<int>(deerControllers.size()) > minNumberOfPreys) return;
  if (deerControllers.size() <= 1) {
    // Too few to wait for: the herd starts again where the manager stands.
    Refill(transform().position());
    return;
  }
  const PreyController* first = deerControllers[0].get();
  if (!first || !playerT) return;
  if (PlayerIsAwayFrom(first->gameObject())) {
    Refill(first->transform().position());
  } else {
    Invoke("CheckNumberOfDeers", kRecheckDelay);
  }
}

}  // namespace game
