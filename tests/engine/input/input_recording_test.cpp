// Recorded input replays exactly: a second input layer fed only the recorded
// steps reads, frame by frame, what the live one read from its devices.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/input/input_recorder.h"
#include "tests/engine/input/sdl_events.h"

namespace sv {
namespace {

// Everything the game can read, as text to compare.
std::string Readings(Input& in) {
  std::string s;
  // Starts at 1, so the key code with value 0 is left out.
  for (int i = 1; i < kKeyCount; ++i) {
    auto k = static_cast<KeyCode>(i);
    // Idle keys add nothing. A key's name is followed by HD on the frame it goes down, H while it
    // stays held, U when it is released, and DU without H for a tap that began and ended between
    // two frames.
    if (in.GetKey(k) || in.GetKeyDown(k) || in.GetKeyUp(k)) {
      s += std::string(KeyName(k)) + (in.GetKey(k) ? "H" : "") + (in.GetKeyDown(k) ? "D" : "") +
           (in.GetKeyUp(k) ? "U" : "") + " ";
    }
  }
  // std::to_string prints six decimals, so two positions that differ by less can compare as equal
  // text.
  auto v = [](Vec2 p) { return std::to_string(p.x) + "," + std::to_string(p.y) + " "; };
  s += "mouse " + v(in.mousePosition());
  for (const Pointer& p : in.pointers())
    s += "ptr" + std::to_string(p.id) + ":" + std::to_string(int(p.phase)) + "@" + v(p.position);
  for (const Touch& t : in.touches())
    s += "touch" + std::to_string(t.fingerId) + ":" + std::to_string(int(t.phase)) + "@" +
         v(t.position) + "d" + v(t.deltaPosition);
  s += "axes " + std::to_string(in.GetAxisRaw("Horizontal")) + "," +
       std::to_string(in.GetAxisRaw("Vertical"));
  s += " screen " + std::to_string(in.screen().width) + "x" + std::to_string(in.screen().height);
  s += in.controllerConnected() ? " pad" : "";
  // The scripted joystick is optional, and an unset one adds no text, so set and unset differ even
  // at zero deflection.
  if (auto j = in.scripted().joystick()) s += " stick " + v(*j);
  return s;
}

// One scene with its own input layer. The order of the members matters: module is built from scene
// and input refers into module, and destruction in reverse order removes the module while its
// scene still exists.
struct Rig {
  Scene scene;
  std::unique_ptr<InputModule> module = InstallInput(scene);
  Input& input = module->input();
};

TEST(InputRecordingTest, AReplayReadsEveryFrameAsTheRecordedRunDid) {
  SetLogQuiet(true);
  Rig live, replay;
  InputRecorder recorder(live.input);
  // What arrives before each frame; empty frames test the steady successor.
  const std::vector<std::function<void(Input&)>> frames = {
      [](Input& in) { in.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W)); },
      [](Input&) {},
      [](Input& in) {
        // A tap of D between two frames, and the mouse pressed.
        in.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
        // Both edges of D reach the same frame, so a recording of held keys alone would lose this
        // tap.
        in.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_D));
        in.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
      },
      [](Input& in) { in.HandleEvent(MouseMotion(120, 210)); },
      [](Input&) {},
      [](Input& in) {
        // The mouse pointer ends in the same frame as the finger begins, so one recorded frame has
        // to carry both.
        in.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 120, 210));
        in.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
      },
      [](Input& in) { in.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.3f, 0.5f)); },
      [](Input&) {},
      [](Input& in) {
        in.HandleEvent(Finger(SDL_FINGERUP, 7, 0.3f, 0.5f));
        // The resize comes in the same frame as the finger's lift, the release of W and a scripted
        // key press. LeftShift is not released afterwards, so it has to stay held through the
        // remaining frames of the replay.
        in.HandleEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 540, 960));
        in.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_W));
        in.scripted().SetKey(KeyCode::LeftShift, true);
      },
      [](Input&) {},
      [](Input& in) { in.scripted().SetJoystick(Vec2(0.5f, -0.25f)); },
      [](Input&) {},
  };
  std::vector<std::string> seen;
  double time = 0;
  for (const auto& feed : frames) {
    // This is the scene time before the tick. The replay compares the same clock, also read before
    // its tick, with the "at" of each step.
    recorder.BeforeFrame(time);
    feed(live.input);
    live.scene.Tick(1.f / 60.f, false);
    recorder.AfterFrame(1.f / 60.f);
    // Read after the tick, since the tick is what turns the events fed above into readings.
    seen.push_back(Readings(live.input));
    time = live.scene.time.time;
  }

  // Only changes were written: fewer input steps than frames.
  size_t inputSteps = 0, next = 0;
  const Json steps = Json::parse(recorder.steps().dump());  // through text, as a file would
  for (const Json& s : steps) inputSteps += s.contains("input");
  EXPECT_LT(inputSteps, frames.size());
  EXPECT_EQ(recorder.frames(), static_cast<int64_t>(frames.size()));
  // Equal frame times are stored as one pair of time and count, so these 12 frames give the single
  // entry [1/60, 12].
  EXPECT_EQ(recorder.FrameTimes().dump(), Json::array({{1.f / 60.f, frames.size()}}).dump());

  for (size_t f = 0; f < frames.size(); ++f) {
    double now = replay.scene.time.time;
    // next is kept across frames, so each step is applied once and in order. Both scenes add up
    // the same 1/60 s ticks from the start, which is why comparing times without a tolerance still
    // puts a step in the frame it was recorded for.
    for (; next < steps.size() && steps[next]["at"].get<double>() <= now; ++next) {
      const Json& s = steps[next];
      if (s.contains("input")) {
        InputFrame frame;
        std::string error;
        ASSERT_TRUE(InputFrameFromJson(s["input"], frame, error)) << error;
        // A frame with no input step gets no Replay call, so the layer must carry on from the last
        // one: keys stay held, but their down and up edges must not repeat.
        replay.input.Replay(frame);
      } else if (s.contains("joystick") && !s["joystick"].is_null()) {
        replay.input.scripted().SetJoystick(
            Vec2(s["joystick"][0].get<float>(), s["joystick"][1].get<float>()));
      }
    }
    replay.scene.Tick(1.f / 60.f, false);
    EXPECT_EQ(Readings(replay.input), seen[f]) << "frame " << f;
  }
  // The replaying layer ignores its own devices: a key pressed there is not read.
  replay.input.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_Q));
  replay.scene.Tick(1.f / 60.f, false);
  EXPECT_FALSE(replay.input.GetKey(KeyCode::Q));
}

TEST(InputRecordingTest, ARecordedFrameIsCheckedBeforeItIsUsed) {
  // Mouse and screen are enough for a frame to be accepted; held keys, pointers and stick may be
  // absent.
  const Json good = {{"mouse", {1, 2}}, {"screen", {720, 1280}}};
  InputFrame frame;
  std::string error;
  ASSERT_TRUE(InputFrameFromJson(good, frame, error)) << error;
  struct Case {
    const char* name;
    Json change;  // merged into the good frame
  };
  const Case cases[] = {
      {"unknown key name", {{"held", {"Hyper"}}}},
      {"unknown field", {{"gamepad", true}}},
      {"stick past full deflection", {{"stick", {1.5, 0}}}},
      {"non-number position", {{"mouse", {"a", 0}}}},
      {"huge position", {{"mouse", {1e30, 0}}}},
      {"no screen", {{"screen", nullptr}}},
      {"zero-size screen", {{"screen", {0, 100}}}},
      {"pointer without phase",
       {{"pointers", {{{"id", 1}, {"position", {0, 0}}, {"delta", {0, 0}}, {"touch", true}}}}}},
      {"pointer with a bad phase",
       {{"pointers",
         {{{"id", 1}, {"position", {0, 0}}, {"delta", {0, 0}}, {"touch", true}, {"phase", "x"}}}}}},
      {"too many pointers", {{"pointers", Json(std::vector<Json>(33, Json::object()))}}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the good frame, so its one change is the only reason
    // for refusal. A null value erases the key, as "no screen" does, and another value replaces
    // the whole entry.
    Json j = good;
    for (auto it = c.change.begin(); it != c.change.end(); ++it) {
      if (it.value().is_null()) {
        j.erase(it.key());
      } else {
        j[it.key()] = it.value();
      }
    }
    // Cleared so that a message left by an earlier case can't satisfy the check that this one gave
    // a reason.
    error.clear();
    EXPECT_FALSE(InputFrameFromJson(j, frame, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace sv
