#pragma once
// Records what a run's input layer was given, frame by frame: the frame
// times, each frame's sampled input where it changed, the scripted joystick
// and the buttons pressed by script. The steps it makes are automation-script
// steps ("input", "joystick", "click"), so a replay drives the same layer.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/input/input_frame.h"

namespace sv {

class Input;

class InputRecorder {
 public:
  // Starts listening to the scripted clicks of `input`.
  explicit InputRecorder(Input& input);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Call before each frame with the game time it starts at.
  void BeforeFrame(double time);
  // Call after each frame with the frame time it ran with.
  void AfterFrame(float deltaTime);

  // Adds a step of another kind at the current frame's time, in order.
  void Add(Json step);

  // Steps in order of time, and [frame time, count] runs.
  const Json& steps() const { return steps_; }
  Json FrameTimes() const;
  int64_t frames() const { return frames_; }

 private:
  Input& input_;
  double time_ = 0;
  Json steps_ = Json::array();
  std::optional<InputFrame> last_;
  std::optional<std::optional<Vec2>> lastJoystick_;
  std::vector<std::pair<float, int64_t>> runs_;
  int64_t frames_ = 0;
};

}  // namespace sv
