#pragma once
// Every component type of the engine and the game, and the input bridge.
#include <memory>

#include "app/automation.h"

namespace app {
void RegisterAllTypes();
// The scripted-input bridge for automation steps (joystick, key, click).
std::unique_ptr<ScriptInput> MakeScriptInput(sv::Scene& scene);
}  // namespace app
