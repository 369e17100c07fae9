#pragma once

namespace game {

void RegisterFamilyTypes();

}  // namespace game
