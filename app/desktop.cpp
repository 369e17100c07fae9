/*
 * Puts the player's side of the program around a scene: pause menu, settings, shortcuts, photo
 * mode, notices, frame pacing and the window's state. Changed settings come in through the menu's
 * hook, which applies them to the running services and then writes the file. Window changes made
 * elsewhere are passed to the menu, so that its page stays in step. Quitting is just a flag set by
 * the menu or a notice. Without a renderer the window and sound parts do nothing, and a headless
 * run leaves the settings file alone.
 */
#include "app/desktop.h"

#include <chrono>
#include <thread>

#include "app/how_to_play.h"
#include "app/paths.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/photo_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_painter.h"
#include "engine/services/notice_panel.h"
#include "engine/services/pause_menu.h"
#include "engine/services/scene_services.h"
#include "game/progression/play_statistics.h"

namespace app {
namespace {

// Seconds on a clock that never runs backwards. Its zero point has no meaning, so use differences
// only.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Step 1, beside the pause menu: the keys the player may bind.
class Desktop::Shortcuts : public sv::System {
 public:
  // Registers with the scene for its whole life, so both the scene and the Desktop must outlive
  // it.
  Shortcuts(sv::Scene& scene, Desktop& desktop) : scene_(scene), desktop_(desktop) {
    scene_.AddSystem(this);
  }
  ~Shortcuts() override { scene_.RemoveSystem(this); }
  void SampleInput(sv::Scene&) override {
    sv::Input* in = scene_.Get<sv::Input>();
    if (!in) return;
    auto pressed = [&](const char* action) {
      // The binding is read afresh each time, so a changed key works at once. An empty name means
      // the action has no key.
      std::string key = desktop_.settings_.Key(action);
      return !key.empty() && in->GetKeyDown(key);
    };
    if (pressed("screenshot")) desktop_.TakeScreenshot();
    if (pressed("fullscreen")) desktop_.ToggleFullscreen();
  }

 private:
  sv::Scene& scene_;
  Desktop& desktop_;
};

std::string SettingsPath() { return XdgDir("XDG_CONFIG_HOME", ".config") + "/settings.json"; }

// A headless run gets the defaults, so its result does not depend on the player's file. A problem
// with the file is logged and the run goes on with the settings the loader returned.
sv::Settings LoadSettingsFor(const Options& options) {
  if (options.headless) return {};
  sv::SettingsLoad got = sv::LoadSettingsFile(SettingsPath());
  if (!got.problem.empty()) sv::LogWarn("settings: " + got.problem);
  return got.settings;
}

void ApplyWindowSettings(const sv::Settings& s, const Options& options, sv::RenderOptions& ro) {
  // A window size or --fullscreen on the command line sets aside all of the saved mode, size and
  // place; vsync and antialiasing below still come from the settings.
  if (options.windowWidth == 0 && !options.fullscreen) {
    ro.fullscreen = s.windowMode == sv::WindowMode::Fullscreen;
    if (s.windowWidth > 0) {
      ro.width = s.windowWidth;
      ro.height = s.windowHeight;
      ro.fitToDisplay = false;
    }
    ro.placed = s.windowPlaced;
    ro.x = s.windowX;
    ro.y = s.windowY;
  }
  ro.vsync = s.vsync;
  ro.msaa = sv::QualityPresetNamed(sv::QualityName(s.quality)).msaa;
}

// Builds the parts in the order of their needs: the menu's hooks use the statistics and photo
// mode, and Apply uses photo mode, so those two come first. The hooks, the overlay and the
// shortcuts hold on to this object, so it must stay where it is.
Desktop::Desktop(sv::Scene& scene, sv::KeyValueStore& store, sv::SceneServices& services,
                 sv::Renderer* renderer, const Options& options, const std::string& dataDir,
                 const std::string& contentDir, sv::Settings settings)
    : scene_(scene),
      services_(services),
      renderer_(renderer),
      options_(options),
      settings_(std::move(settings)),
      dataDir_(dataDir) {
  stats_ = std::make_unique<game::PlayStatistics>(scene, store);
  sv::Scene* s = &scene;
  photo_ = std::make_unique<sv::PhotoMode>(scene, renderer, dataDir + "/screenshots",
                                           [s]() -> std::optional<sv::Vec3> {
                                             sv::Object* p = s->Find("/Player");
                                             if (!p) return std::nullopt;
                                             return p->transform.position();
                                           });
  sv::PauseMenuHooks hooks;
  hooks.statistics = [this] { return stats_->Lines(); };
  hooks.howToPlay = [this, help = HowToPlayPath(contentDir)] {
    std::string error;
    HelpSections page = ReadHowToPlay(help, &error);
    // The page is read anew each time it is asked for, but a failure is logged just once.
    if (!error.empty() && !helpMissLogged_) sv::LogWarn("how to play: " + error);
    helpMissLogged_ = helpMissLogged_ || !error.empty();
    return page;
  };
  hooks.settingsChanged = [this](const sv::Settings& next) {
    Apply(next);
    SaveSettings(next);
  };
  // Without a renderer the photo hooks are left unset.
  if (renderer) {
    hooks.photoMode = [this](bool on) {
      if (!on) {
        photo_->Exit();
        return true;
      }
      return photo_->Enter();
    };
    hooks.photo = [this] { photo_->TakePhoto(); };
  }
  hooks.quit = [this] { quit_ = true; };
  menu_ = std::make_unique<sv::PauseMenu>(scene, settings_, std::move(hooks));
  shortcuts_ = std::make_unique<Shortcuts>(scene, *this);
  // Played by hand, a notice stops the game until it is answered.
  const bool automated = options_.headless || !options_.script.empty() || options_.autoplay;
  notice_ = std::make_unique<sv::NoticePanel>(scene, renderer_ && !automated);
  // Ads are the game's, not the window's: a headless run follows the setting too.
  if (services_.sdk) services_.sdk->ads.SetTurnedOff(settings_.ads == sv::AdsMode::Off);
  if (renderer_) {
    renderer_->SetOverlay([this](sv::UiPainter& p) {
      // Settings and rate are read at every draw, so the switch works at once. Adding 0.5 before
      // the cut rounds: 59.6 shows as 60.
      if (!settings_.showFrameRate) return;
      sv::UiTextStyle style;
      style.size = 28.f;
      style.align = sv::UiAlign::Start;
      style.outline = 2.f;
      // Bottom left, clear of the HUD's bars and counters.
      p.Text({12.f, p.screen().y - 44.f, 200.f, 36.f}, std::to_string(int(fps_ + 0.5f)) + " fps",
             style);
    });
    // Passing settings_ itself marks this as the first call; see the quality test in Apply.
    Apply(settings_);
  }
}

// The overlay goes first, as it reads members of this object. The rest go in the reverse of their
// creation, so the menu is gone before the photo mode and statistics that its hooks call.
Desktop::~Desktop() {
  if (renderer_) renderer_->SetOverlay(nullptr);
  notice_.reset();
  shortcuts_.reset();
  menu_.reset();
  photo_.reset();
  stats_.reset();
}

void Desktop::Apply(const sv::Settings& s) {
  // Copied before the assignment, since `s` may be settings_ itself; the tests below need the old
  // values.
  const sv::Settings before = settings_;
  settings_ = s;
  photo_->SetInvert(s.invertLookX, s.invertLookY);
  if (services_.sdk) services_.sdk->ads.SetTurnedOff(s.ads == sv::AdsMode::Off);
  if (!renderer_) return;  // headless: sound and devices stay as the run set them
  if (services_.audio) {
    services_.audio->SetVolumes(s.masterVolume, s.musicVolume, s.effectsVolume);
    // --mute silences this run whatever the setting says, and is not written into the settings.
    services_.audio->SetMuted(s.mute || options_.mute);
  }
  if (services_.sdk) services_.sdk->haptics.SetEnabled(s.rumble);
  // Quality is set only when it changed. The constructor passes settings_ itself, where old and
  // new are equal, so the address test makes sure the first call sets it.
  if (s.quality != before.quality || &s == &settings_) {
    renderer_->SetQuality(sv::QualityPresetNamed(sv::QualityName(s.quality)));
  }
  renderer_->SetVsync(s.vsync);
  bool full = s.windowMode == sv::WindowMode::Fullscreen;
  // In the constructor's call the two modes are equal, so the window keeps the mode it was opened
  // with.
  if (full != (before.windowMode == sv::WindowMode::Fullscreen)) renderer_->SetFullscreen(full);
}

void Desktop::SaveSettings(const sv::Settings& s) {
  // A headless run never touches the player's own file.
  if (options_.headless) return;
  std::string error;
  // A failed write is only logged; the settings stay in force for this run.
  if (!sv::SaveSettingsFile(SettingsPath(), s, &error)) sv::LogWarn("settings: " + error);
}

void Desktop::TakeScreenshot() {
  if (!renderer_) return;
  std::string path = sv::TimedPngPath(dataDir_, "screenshot");
  std::string error;
  if (renderer_->SaveScreenshot(path, &error)) {
    sv::Log("screenshot saved: " + path);
  } else {
    sv::LogWarn("screenshot: cannot write " + path + ": " + error);
  }
}

void Desktop::ToggleFullscreen() {
  if (!renderer_) return;
  if (WindowFromCommandLine()) {
    // This run's window is the command line's; the settings keep theirs.
    renderer_->SetFullscreen(!renderer_->fullscreen());
    return;
  }
  sv::Settings next = settings_;
  // Flips what the window shows now, not what the setting says, in case the two differ.
  next.windowMode = renderer_->fullscreen() ? sv::WindowMode::Windowed : sv::WindowMode::Fullscreen;
  // Through the menu, so its page and the file say the same.
  menu_->ChangeSettings(next);
}

void Desktop::RememberWindow() {
  if (!renderer_ || options_.headless || WindowFromCommandLine()) return;
  sv::WindowGeometry g = renderer_->windowGeometry();
  sv::Settings next = settings_;
  next.windowMode = g.fullscreen ? sv::WindowMode::Fullscreen : sv::WindowMode::Windowed;
  // Under 100 on either side, the size and place saved before are kept and just the mode is
  // updated.
  if (g.width >= 100 && g.height >= 100) {
    next.windowWidth = g.width;
    next.windowHeight = g.height;
    next.windowPlaced = true;
    next.windowX = g.x;
    next.windowY = g.y;
  }
  if (next == settings_) return;
  // Set directly, without Apply, because the window is already in this state.
  settings_ = next;
  SaveSettings(next);
}

void Desktop::ShowSaveProblem(const std::string& reason) {
  // Shown once in the life of this object, however often saving fails.
  if (saveProblemShown_) return;
  saveProblemShown_ = true;
  std::string why = reason.empty() ? std::string("the data folder cannot be written") : reason;
  sv::LogWarn("shown: Progress can't be saved: " + why);
  notice_->Show("Progress can't be saved",
                "Progress can't be saved: " + why +
                    ".\n\nPlay without saving (nothing of this run is kept), or quit.",
                {{"Play without saving", nullptr}, {"Quit", [this] { quit_ = true; }}});
}

void Desktop::OnFocus(bool focused) {
  // A scripted run goes by its script, wherever the window's focus is.
  if (!focused && settings_.pauseOnFocusLoss && options_.script.empty()) menu_->Open();
}

void Desktop::PaceFrame(bool cap) {
  // Alt+Enter is the window's own: the setting follows it.
  if (renderer_ && !WindowFromCommandLine() &&
      renderer_->fullscreen() != (settings_.windowMode == sv::WindowMode::Fullscreen)) {
    sv::Settings next = settings_;
    next.windowMode =
        renderer_->fullscreen() ? sv::WindowMode::Fullscreen : sv::WindowMode::Windowed;
    menu_->ChangeSettings(next);
  }
  double now = Now();
  // frameStart_ is 0 until the first frame has been paced, so that frame counts as having taken no
  // time.
  double spent = frameStart_ > 0 ? now - frameStart_ : 0;
  if (cap && !settings_.vsync && settings_.frameCap > 0) {
    // At a cap of 50 a frame may take 0.02 s; if 0.012 s are spent, 0.008 s are slept. A frame
    // that overran gives a negative wait and goes straight on.
    double wait = 1.0 / settings_.frameCap - spent;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    // Read again so that the sleep counts in the frame rate and the next frame is timed from after
    // it.
    now = Now();
  }
  if (frameStart_ > 0 && now > frameStart_) {
    float fps = float(1.0 / (now - frameStart_));
    // The first measurement is taken whole; later ones move the shown rate a tenth of the way, so
    // 60 followed by a frame at 50 gives 59 and the number does not flicker.
    fps_ = fps_ > 0.f ? fps_ + (fps - fps_) * 0.1f : fps;
  }
  frameStart_ = now;
}

}  // namespace app
