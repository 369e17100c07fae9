#pragma once
// Wiring of the input library into a scene.
#include <memory>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace sv {

// The input library has no component types; kept so every library is wired
// the same way.
void RegisterInputTypes();

// Creates the input service, provides Input, ScriptedInput and Screen, and
// samples it in step 1. Keep the result alive while the scene runs; destroying
// it first takes the service out of the scene.
class InputModule {
 public:
  explicit InputModule(Scene& scene);
  ~InputModule();
  InputModule(const InputModule&) = delete;
  InputModule& operator=(const InputModule&) = delete;
  Input& input() { return input_; }

 private:
  Scene& scene_;
  Input input_;
};

std::unique_ptr<InputModule> InstallInput(Scene& scene);

}  // namespace sv
