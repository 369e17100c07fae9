#pragma once
namespace game {
void RegisterSoundTypes();
}  // namespace game
