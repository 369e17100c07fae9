/*
 * Holds the type descriptions of the small bases through which libraries reach each other's
 * objects. Most of them add no fields or operations; Defender lists its death flag, and Avatar
 * takes over what GroundFitter describes.
 */
#include "game/core/avatar.h"
#include "game/core/defender.h"
#include "game/core/family.h"
#include "game/core/interaction_hub.h"
#include "game/core/shooter.h"
#include "game/core/tutorial.h"
#include "game/core/unlockable.h"

namespace game {

void InteractionHub::Describe(sv::TypeBuilder<InteractionHub>&) {}
void Unlockable::Describe(sv::TypeBuilder<Unlockable>&) {}
void Cub::Describe(sv::TypeBuilder<Cub>&) {}
void Mate::Describe(sv::TypeBuilder<Mate>&) {}
void TutorialProgress::Describe(sv::TypeBuilder<TutorialProgress>&) {}
void Shooter::Describe(sv::TypeBuilder<Shooter>&) {}
void Defender::Describe(sv::TypeBuilder<Defender>& t) { SV_FIELDS(t, isDead); }
void Avatar::Describe(sv::TypeBuilder<Avatar>& t) { t.Inherit<GroundFitter>(); }

}  // namespace game
