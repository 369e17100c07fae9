/*
 * Opens the breeding panel when the lion enters the trigger and closes it when the lion leaves.
 */
#include "game/family/breed_offer.h"

#include "engine/physics/collider.h"
#include "game/core/ui_helpers.h"

namespace game {

void BreedOffer::Describe(sv::TypeBuilder<BreedOffer>& t) { SV_FIELDS(t, breedPanel); }

void BreedOffer::OnTriggerEnter(sv::Collider& other) {
  if (other.CompareTag("PlayerAttacker")) Show(breedPanel, true);
}

void BreedOffer::OnTriggerExit(sv::Collider& other) {
  if (other.CompareTag("PlayerAttacker")) Show(breedPanel, false);
}

// Covers a place switched off with the lion still inside, where the panel must not stay open.
void BreedOffer::OnDisable() { Show(breedPanel, false); }

}  // namespace game
