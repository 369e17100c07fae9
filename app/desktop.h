#pragma once
// The desktop player's comforts around a run: the settings file, the pause
// menu with its statistics page, photo mode, pausing when the window loses
// focus, the frame-rate counter and the frame cap. Headless runs get the
// menu and the statistics too (scripts drive them), with the shipped
// settings and nothing read from or written to the player's files.
#include <memory>
#include <string>

#include "app/cli.h"
#include "engine/services/settings.h"

namespace sv {
class KeyValueStore;
class NoticePanel;
class PauseMenu;
class PhotoMode;
class Renderer;
class Scene;
class SceneServices;
struct RenderOptions;
}  // namespace sv

namespace game {
class PlayStatistics;
}

namespace app {

// $XDG_CONFIG_HOME/savanna/settings.json
std::string SettingsPath();
// The player's settings for a windowed run (one log line when the file
// could not be used whole); the shipped ones for a headless run.
sv::Settings LoadSettingsFor(const Options& options);
// Window mode, size, vsync and quality from the settings, where the
// command line does not say otherwise.
void ApplyWindowSettings(const sv::Settings& s, const Options& options, sv::RenderOptions& ro);

class Desktop {
 public:
  class Shortcuts;

  Desktop(sv::Scene& scene, sv::KeyValueStore& store, sv::SceneServices& services,
          sv::Renderer* renderer, const Options& options, const std::string& dataDir,
          const std::string& contentDir, sv::Settings settings);
  ~Desktop();

  bool quitRequested() const { return quit_; }
  // The window lost (false) or got back (true) the focus.
  void OnFocus(bool focused);
  // Called after each windowed frame: counts the frame rate and, with
  // `cap`, waits out the rest of the frame under a frame cap.
  void PaceFrame(bool cap);
  sv::PauseMenu& menu() { return *menu_; }
  // Keeps the window's place, size and mode for the next run; only where
  // the command line left the window to the settings.
  void RememberWindow();
  // Shows at once in the window, once a run: the progress of this run
  // cannot be saved, and why. The player plays on without saving or quits
  // (the run still ends with status 2, as any run whose save failed).
  void ShowSaveProblem(const std::string& reason);

  // The rebindable screenshot and fullscreen keys.
  void TakeScreenshot();
  void ToggleFullscreen();

 private:
  void Apply(const sv::Settings& s);
  void SaveSettings(const sv::Settings& s);
  bool WindowFromCommandLine() const { return options_.windowWidth > 0 || options_.fullscreen; }

  sv::Scene& scene_;
  sv::SceneServices& services_;
  sv::Renderer* renderer_;
  Options options_;
  sv::Settings settings_;
  std::unique_ptr<game::PlayStatistics> stats_;
  std::unique_ptr<sv::PhotoMode> photo_;
  std::unique_ptr<sv::PauseMenu> menu_;
  std::unique_ptr<Shortcuts> shortcuts_;
  std::unique_ptr<sv::NoticePanel> notice_;
  bool saveProblemShown_ = false;
  bool helpMissLogged_ = false;
  std::string dataDir_;
  bool quit_ = false;
  double frameStart_ = 0;
  float fps_ = 0.f;
};

}  // namespace app
