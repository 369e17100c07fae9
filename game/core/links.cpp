#include "game/core/avatar.h"
#include "game/core/interaction_hub.h"

namespace game {

void InteractionHub::Describe(sv::TypeBuilder<InteractionHub>&) {}
void Avatar::Describe(sv::TypeBuilder<Avatar>& t) { t.Inherit<GroundFitter>(); }

}  // namespace game
