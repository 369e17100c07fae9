#include "engine/input/input_module.h"

namespace sv {

void RegisterInputTypes() {}

// Input is sampled before every other system of step 1 (the UI reads it).
constexpr int kInputPriority = -1000;

InputModule::InputModule(Scene& scene) : scene_(scene) {
  input_.priority = kInputPriority;
  scene_.Provide<Input>(&input_);
  scene_.Provide<ScriptedInput>(&input_.scripted());
  scene_.Provide<Screen>(&input_.screen_);
  scene_.AddSystem(&input_);
}

InputModule::~InputModule() {
  scene_.RemoveSystem(&input_);
  if (scene_.Get<Input>() == &input_) {
    scene_.Provide<Input>(nullptr);
    scene_.Provide<ScriptedInput>(nullptr);
    scene_.Provide<Screen>(nullptr);
  }
}

std::unique_ptr<InputModule> InstallInput(Scene& scene) {
  return std::make_unique<InputModule>(scene);
}

}  // namespace sv
