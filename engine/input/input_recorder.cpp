/*
 * Turns a run into steps, writing input and joystick only when they differ from what a replay
 * would already hold. BeforeFrame sets the time stamped on every step until its next call, so it
 * must precede the frame and AfterFrame must follow it. The Input must outlive the recorder, whose
 * destructor clears the click listener.
 */
#include "engine/input/input_recorder.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace sv {

InputRecorder::InputRecorder(Input& input) : input_(input) {
  input_.scripted().SetClickListener([this](Object& button) {
    steps_.push_back({{"at", time_}, {"click", PathOf(&button)}});
  });
}

InputRecorder::~InputRecorder() { input_.scripted().SetClickListener(nullptr); }

void InputRecorder::BeforeFrame(double time) { time_ = time; }

void InputRecorder::Add(Json step) {
  step["at"] = time_;
  steps_.push_back(std::move(step));
}

void InputRecorder::AfterFrame(float deltaTime) {
  // The scripted joystick was read during the frame as it stood before it.
  const std::optional<Vec2>& stick = input_.scripted().joystick();
  // The outer optional is empty until the first frame, which therefore writes a joystick step even
  // when no joystick is set.
  if (!lastJoystick_ || *lastJoystick_ != stick) {
    Json axes = stick ? Json::array({stick->x, stick->y}) : Json();
    steps_.push_back({{"at", time_}, {"joystick", axes}});
    lastJoystick_ = stick;
  }
  InputFrame frame = input_.Snapshot();
  // Holding W needs a step when it goes down but none while it stays held.
  if (!last_ || last_->Steady() != frame) {
    steps_.push_back({{"at", time_}, {"input", InputFrameToJson(frame)}});
  }
  last_ = std::move(frame);
  // Frame times 0.5, 0.5, 0.25 become the runs [0.5, 2] and [0.25, 1].
  if (!runs_.empty() && runs_.back().first == deltaTime) {
    ++runs_.back().second;
  } else {
    runs_.emplace_back(deltaTime, 1);
  }
  ++frames_;
}

Json InputRecorder::FrameTimes() const {
  Json out = Json::array();
  for (const auto& [dt, count] : runs_) out.push_back({dt, count});
  return out;
}

}  // namespace sv
