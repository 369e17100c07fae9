#include "game/prey/ragdoll_maker.h"

#include "game/prey/herd_manager.h"

namespace game {

void RagdollMaker::Describe(sv::TypeBuilder<RagdollMaker>& t) {
  t.Inherit<Ragdoll>();
  SV_FIELDS(t, zebrasManager, deersManager, itsZebra, itsDeer);
  SV_OPS(t, RagdollToDisappear);
}

void RagdollMaker::Settled() {
  // Each kind tells its own herd. A deer's herd is told without a zebra herd
  // reference: deer live where there are no zebras, and a herd never told of
  // its dead never refills.
  if (itsZebra) {
    if (HerdManager* zebras = zebrasManager.get()) zebras->AnimalRemover();
  } else if (itsDeer) {
    if (HerdManager* deers = deersManager.get()) deers->AnimalRemover();
  }
}

}  // namespace game
