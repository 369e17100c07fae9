/*
 * Adds Soundscape to the engine's registered types through one call.
 */
#include "game/sound/register.h"

#include "game/sound/soundscape.h"

namespace game {

void RegisterSoundTypes() { sv::RegisterType<Soundscape>(); }

}  // namespace game
