#pragma once
// Scripted runs: a JSON script of timed steps, watched values and samples,
// and the dump written at the end. Used by tests and acceptance runs.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input_frame.h"
#include "engine/store/key_value_store.h"

namespace app {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The longest game time a run may take (--seconds and a step's "at").
inline constexpr double kMaxGameTime = 1e6;
// The range of a recorded frame time, and the most frames a run may take.
inline constexpr float kMinFrameTime = 0.0005f, kMaxFrameTime = 1.f;
inline constexpr int64_t kMaxFrames = 100000000;

struct Step {
  double at = 0;
  std::string kind;  // joystick, seek, key, click, call, teleport, set, input, quit
  sv::Json body;     // the whole step object
};

struct Script {
  sv::Json store = sv::Json::object();
  sv::Json ads;  // null when absent
  std::vector<Step> steps;
  std::vector<std::string> watch;
  double sample = 0;  // 0: no samples
  bool hasQuit = false;
  double lastStepAt = 0;
  std::optional<uint64_t> seed;  // replaces --seed
  std::optional<int> scene;      // replaces --scene
  // The frame times of a recorded run, [seconds, frames] runs in order.
  std::vector<std::pair<float, int64_t>> frameTimes;
};

// Reads and checks a script file; throws ScriptError with one clear line.
Script LoadScript(const std::string& path);
Script ParseScript(const sv::Json& j, const std::string& nameForErrors);

// Writes the script's store block and flushes it; throws ScriptError, having
// written nothing, when a key holds the other kind.
void ApplyStoreBlock(const Script& s, sv::KeyValueStore& store);

// What scripted steps do to input; the input layer implements it.
class ScriptInput {
 public:
  virtual ~ScriptInput() = default;
  // nullopt releases the stick.
  virtual void SetJoystick(std::optional<sv::Vec2> axes) = 0;
  virtual void SetKey(const std::string& name, bool down) = 0;
  // Presses a button object; returns an error text when it cannot.
  virtual std::string Click(sv::Object& button) = 0;
  // Hands a recorded frame of input to the layer.
  virtual void ReplayInput(const sv::InputFrame& frame) = 0;
};

// Finds "/Path" or a selector ("tag:NAME", "name:TEXT"): the active object
// nearest to /Player (or to the main camera where there is no player).
sv::Object* Select(const sv::Scene& scene, const std::string& text);

class ScriptRunner {
 public:
  ScriptRunner(Script script, sv::Scene& scene, ScriptInput* input);

  // Runs the steps due at the current game time; call before each frame.
  // Throws ScriptError when a step cannot be carried out.
  void BeforeFrame();
  // Records samples; call after each frame.
  void AfterFrame();
  bool quitRequested() const { return quit_; }
  // Told of each step that acts on the game directly (call, set, teleport).
  // Runs just before a "kill": "KILL" step raises its signal.
  void SetBeforeKill(std::function<void()> beforeKill) { beforeKill_ = std::move(beforeKill); }
  void SetDirectStepListener(std::function<void(const Step&)> listener) {
    directStepListener_ = std::move(listener);
  }
  // Game time at which a headless run without --seconds/--frames ends.
  double EndTime() const;

  sv::Json WatchValues() const;
  const sv::Json& samples() const { return samples_; }

 private:
  void Run(const Step& step);
  void Seek();
  sv::Object& Need(const std::string& text, const char* what);

  Script script_;
  sv::Scene& scene_;
  ScriptInput* input_;
  size_t next_ = 0;
  bool quit_ = false;
  std::string seekTarget_;
  float seekStop_ = 1.f;
  float seekPush_ = 1.f;  // the stick's deflection while seeking
  bool seeking_ = false;
  double nextSample_ = 0;
  sv::Json samples_ = sv::Json::array();
  std::function<void(const Step&)> directStepListener_;
  std::function<void()> beforeKill_;
};

// The JSON dump of a finished run.
sv::Json BuildDump(const sv::Scene& scene, sv::KeyValueStore& store, const ScriptRunner* runner,
                   const sv::Json& events);

// A value of a watched path ("/Player" or "/Player#Type.field"); null when absent.
sv::Json WatchValue(const sv::Scene& scene, const std::string& path);

}  // namespace app
