#pragma once

namespace game {
void RegisterPropsTypes();
}  // namespace game
