#pragma once
// The pause menu: Escape (or the controller's Start) stops the game's clock
// and opens it over the game and over a house ad that may be showing; it
// offers resume, settings, statistics, how to play, photo mode and quit.
// The photo key opens photo mode straight from the game as well. The menu is built the first time
// it opens, under a canvas "PauseCanvas" that survives scene changes, and is switched off again
// while the game runs, so a game that never pauses has none of it.
// Keyboard: arrows move between buttons, Return presses, Escape goes back.
// Controller: D-pad and A (through UiFocus), B goes back, Back for photos.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/services/settings.h"

namespace sv {

class Input;
class Object;
class UiFocus;

struct PauseMenuHooks {
  // Lines of the statistics page, asked for each time it opens.
  std::function<std::vector<std::string>()> statistics;
  // Every change made on the settings page, at once.
  std::function<void(const Settings&)> settingsChanged;
  // Photo mode on or off; returns false where there is none (headless).
  std::function<bool(bool on)> photoMode;
  // Takes a photo in photo mode.
  std::function<void()> photo;
  // The how-to-play page's sections, each a heading and its text.
  std::function<std::vector<std::pair<std::string, std::string>>()> howToPlay;
  std::function<void()> quit;
};

class PauseMenu : public System {
 public:
  enum class Page { Closed, Main, Settings, Statistics, Photo, HowToPlay };

  PauseMenu(Scene& scene, Settings settings, PauseMenuHooks hooks);
  ~PauseMenu() override;
  PauseMenu(const PauseMenu&) = delete;
  PauseMenu& operator=(const PauseMenu&) = delete;

  void Open();
  void Resume();
  void Show(Page page);
  Page page() const { return page_; }
  bool isOpen() const { return page_ != Page::Closed; }
  const Settings& settings() const { return settings_; }
  // Sets one value from the settings page and reports the change.
  void ChangeSettings(const Settings& s);

  void SampleInput(Scene& scene) override;

 private:
  bool Pressed(const std::string& action) const;
  void Build();
  void Refresh();
  void FocusFirst();

  Scene& scene_;
  Settings settings_;
  PauseMenuHooks hooks_;
  void ShowSection(int step);

  Page page_ = Page::Closed;
  bool photoFromGame_ = false;  // photo mode opened from play: leaving it resumes
  int section_ = 0;             // the how-to-play section shown
  Ref<Object> root_;
};

// The settings page's rows: a label and what a press changes.
struct SettingRow {
  const char* name;  // object name of its button
  std::function<std::string(const Settings&)> label;
  std::function<void(Settings&)> next;
};
const std::vector<SettingRow>& SettingRows();

}  // namespace sv
