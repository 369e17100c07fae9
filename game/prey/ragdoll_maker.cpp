#include "game/prey/ragdoll_maker.h"

#include "game/prey/herd_manager.h"

namespace game {

void RagdollMaker::Describe(sv::TypeBuilder<RagdollMaker>& t) {
  t.Inherit<Ragdoll>();
  SV_FIELDS(t, zebrasManager, deersManager, itsZebra, itsDeer);
  SV_OPS(t, RagdollToDisappear);
}

void RagdollMaker::Settled() {
  HerdManager* herd = zebrasManager.get();
  if (!herd) return;
  if (itsZebra) {
    herd->AnimalRemover();
  } else if (itsDeer) {
    if (HerdManager* deers = deersManager.get()) deers->AnimalRemover();
  }
}

}  // namespace game
