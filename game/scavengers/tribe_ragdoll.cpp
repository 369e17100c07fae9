/*
 * Registers the base ragdoll's fields and publishes the freeze under the variant's name.
 */
#include "game/scavengers/tribe_ragdoll.h"

namespace game {

void TribeRagdoll::Describe(sv::TypeBuilder<TribeRagdoll>& t, const RagdollNames& names) {
  t.Inherit<Ragdoll>();
  t.Op(names.freeze, &TribeRagdoll::TribeRagdollToDisappear);
}

}  // namespace game
