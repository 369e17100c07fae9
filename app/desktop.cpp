#include "app/desktop.h"

#include <chrono>
#include <thread>

#include "app/paths.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/photo_mode.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_painter.h"
#include "engine/services/pause_menu.h"
#include "engine/services/scene_services.h"
#include "game/progression/play_statistics.h"

namespace app {
namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string SettingsPath() { return XdgDir("XDG_CONFIG_HOME", ".config") + "/settings.json"; }

sv::Settings LoadSettingsFor(const Options& options) {
  if (options.headless) return {};
  sv::SettingsLoad got = sv::LoadSettingsFile(SettingsPath());
  if (!got.problem.empty()) sv::LogWarn("settings: " + got.problem);
  return got.settings;
}

void ApplyWindowSettings(const sv::Settings& s, const Options& options, sv::RenderOptions& ro) {
  if (options.windowWidth == 0 && !options.fullscreen) {
    ro.fullscreen = s.windowMode == sv::WindowMode::Fullscreen;
    if (s.windowWidth > 0) {
      ro.width = s.windowWidth;
      ro.height = s.windowHeight;
      ro.fitToDisplay = false;
    }
  }
  ro.vsync = s.vsync;
  ro.msaa = sv::QualityPresetNamed(sv::QualityName(s.quality)).msaa;
}

Desktop::Desktop(sv::Scene& scene, sv::KeyValueStore& store, sv::SceneServices& services,
                 sv::Renderer* renderer, const Options& options, const std::string& dataDir,
                 sv::Settings settings)
    : scene_(scene),
      services_(services),
      renderer_(renderer),
      options_(options),
      settings_(std::move(settings)) {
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
  hooks.settingsChanged = [this](const sv::Settings& next) {
    Apply(next);
    // A headless run never touches the player's own file.
    if (options_.headless) return;
    std::string error;
    if (!sv::SaveSettingsFile(SettingsPath(), next, &error)) sv::LogWarn("settings: " + error);
  };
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
  if (renderer_) {
    renderer_->SetOverlay([this](sv::UiPainter& p) {
      if (!settings_.showFrameRate) return;
      sv::UiTextStyle style;
      style.size = 28.f;
      style.align = sv::UiAlign::Start;
      style.outline = 2.f;
      // Bottom left, clear of the HUD's bars and counters.
      p.Text({12.f, p.screen().y - 44.f, 200.f, 36.f}, std::to_string(int(fps_ + 0.5f)) + " fps",
             style);
    });
    Apply(settings_);
  }
}

Desktop::~Desktop() {
  if (renderer_) renderer_->SetOverlay(nullptr);
  menu_.reset();
  photo_.reset();
  stats_.reset();
}

void Desktop::Apply(const sv::Settings& s) {
  const sv::Settings before = settings_;
  settings_ = s;
  photo_->SetInvert(s.invertLookX, s.invertLookY);
  if (!renderer_) return;  // headless: sound and devices stay as the run set them
  if (services_.audio) {
    services_.audio->SetVolumes(s.masterVolume, s.musicVolume, s.effectsVolume);
    services_.audio->SetMuted(s.mute || options_.mute);
  }
  if (services_.sdk) services_.sdk->haptics.SetEnabled(s.rumble);
  if (s.quality != before.quality || &s == &settings_) {
    renderer_->SetQuality(sv::QualityPresetNamed(sv::QualityName(s.quality)));
  }
  renderer_->SetVsync(s.vsync);
  bool full = s.windowMode == sv::WindowMode::Fullscreen;
  if (full != (before.windowMode == sv::WindowMode::Fullscreen)) renderer_->SetFullscreen(full);
}

void Desktop::OnFocus(bool focused) {
  // A scripted run goes by its script, wherever the window's focus is.
  if (!focused && settings_.pauseOnFocusLoss && options_.script.empty()) menu_->Open();
}

void Desktop::PaceFrame(bool cap) {
  double now = Now();
  double spent = frameStart_ > 0 ? now - frameStart_ : 0;
  if (cap && !settings_.vsync && settings_.frameCap > 0) {
    double wait = 1.0 / settings_.frameCap - spent;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    now = Now();
  }
  if (frameStart_ > 0 && now > frameStart_) {
    float fps = float(1.0 / (now - frameStart_));
    fps_ = fps_ > 0.f ? fps_ + (fps - fps_) * 0.1f : fps;
  }
  frameStart_ = now;
}

}  // namespace app
