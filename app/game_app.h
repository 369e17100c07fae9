#pragma once
// One run of the game: store, scene, content, services and the frame loop,
// headless or windowed. main() and the whole-game tests drive it.
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/automation.h"
#include "app/cli.h"
#include "app/desktop.h"
#include "app/frame_stats.h"
#include "app/recording.h"
#include "engine/content/loader.h"
#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"

namespace sv {
class Renderer;
class SceneServices;
class SqliteStore;
}  // namespace sv

namespace game::autoplay {
class AutoPlayer;
class TutorialPlayer;
}  // namespace game::autoplay

namespace app {

// A failure that ends the run with exit status 2 and this one line.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class GameApp {
 public:
  explicit GameApp(Options options, const char* argv0 = nullptr);
  ~GameApp();

  // Sets everything up and loads the first scene; throws RunError.
  void Init();
  // Runs until the end condition; throws RunError.
  void Run();
  // Flushes the store and writes the dump (also after an error, where it can).
  void Finish();

  sv::Scene& scene() { return *scene_; }
  sv::KeyValueStore& store() { return *store_; }
  const std::string& dataDir() const { return dataDir_; }
  // The pause menu, settings and the other comforts of the run (after Init).
  Desktop* desktop() { return desktop_.get(); }

 private:
  bool Done() const;
  void InstallServices(const Script& script);
  void OpenWindow();
  void TearDown();
  void StartRecording(const Script& script, uint64_t seed);
  // Tells the player at once when progress stops being saved.
  void WatchSaving();

  Options options_;
  std::string argv0_;
  std::string dataDir_;
  std::unique_ptr<sv::KeyValueStore> store_;
  sv::SqliteStore* sqlite_ = nullptr;  // store_ as made by Init
  std::unique_ptr<sv::Scene> scene_;
  std::unique_ptr<sv::ContentLoader> content_;
  // Engine services, made after the scene and destroyed before it.
  std::unique_ptr<sv::SceneServices> services_;
  std::unique_ptr<sv::Renderer> renderer;
  std::unique_ptr<ScriptRunner> runner_;
  std::unique_ptr<ScriptInput> input_;
  // Pause menu, settings, statistics and photo mode (made after the window).
  sv::Settings settings_;
  std::unique_ptr<Desktop> desktop_;
  double endTime_ = 0;
  bool finished_ = false;
  bool scripted_ = false;  // a script drives the run
  std::unique_ptr<FramePlan> framePlan_;
  std::unique_ptr<Recording> recording_;
  std::unique_ptr<game::autoplay::AutoPlayer> autoplay_;
  std::unique_ptr<game::autoplay::TutorialPlayer> tutorialPlayer_;
  FrameStats frameStats_;
  FrameStats flushStats_;  // how long each save held the game thread
  std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
  double firstFrameMs_ = -1;
};

}  // namespace app
