#include "app/game_app.h"

#include <chrono>
#include <fstream>

#include "app/paths.h"
#include "app/register.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "engine/render/models/model.h"
#include "engine/render/renderer.h"
#include "engine/sdk/house_ad_view.h"
#include "engine/services/scene_services.h"
#include "engine/store/sqlite_store.h"

namespace app {

GameApp::GameApp(Options options, const char* argv0)
    : options_(std::move(options)), argv0_(argv0 ? argv0 : "") {}

GameApp::~GameApp() { TearDown(); }

void GameApp::TearDown() {
  // Objects go first (their OnDestroy may still use the services), then the
  // services, then the scene itself.
  if (scene_) scene_->UnloadAll(false);
  if (renderer) renderer->Uninstall();
  renderer.reset();
  services_.reset();
  scene_.reset();
}

void GameApp::InstallServices(const Script& script) {
  sv::SceneServicesOptions o;
  o.contentDir = content_->contentDir();
  o.store = store_.get();
  o.content = content_.get();
  o.dataDir = dataDir_;
  o.adConfigFile = options_.config.empty() ? o.contentDir + "/config/ads.json" : options_.config;
  o.audio.muted = options_.mute || options_.headless;
  o.audio.useDevice = !options_.headless;
  o.audio.logCues = options_.headless;
  o.useDevices = !options_.headless;
  o.automated = options_.headless || !options_.script.empty();
  try {
    services_ = sv::InstallSceneServices(*scene_, o);
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
  if (!script.ads.is_null()) {
    std::string err = services_->sdk->ads.simulator().Configure(script.ads);
    if (!err.empty()) throw RunError(options_.script + ": " + err);
  }
  if (!options_.headless) OpenWindow();
}

void GameApp::OpenWindow() {
  sv::RenderOptions ro;
  if (options_.windowWidth > 0) {
    ro.width = options_.windowWidth;
    ro.height = options_.windowHeight;
    ro.fitToDisplay = false;
  }
  ro.fullscreen = options_.fullscreen;
  ro.screenshotDir = dataDir_;
  std::string error;
  renderer = sv::CreateRenderer(ro, &error);
  if (!renderer)
    throw RunError("cannot open a window: " + error + " (--headless runs without one)");
  renderer->Install(*scene_);
  // Losing focus is the moment a phone player walks away: keep the progress.
  renderer->SetFocusHandler([this](bool focused) {
    if (!focused && store_) store_->Save();
  });
  sv::BuildHouseAdView(*scene_);
}

void GameApp::Init() {
  dataDir_ = options_.dataDir.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") : options_.dataDir;
  if (!MakeDirs(dataDir_)) sv::LogWarn("cannot create the data folder; progress stays in memory");

  Script script;
  bool hasScript = !options_.script.empty();
  if (hasScript) {
    try {
      script = LoadScript(options_.script);
    } catch (const ScriptError& e) {
      throw RunError(e.what());
    }
  }

  sv::Random::InitState(options_.seed);
  store_ = std::make_unique<sv::SqliteStore>(dataDir_);

  try {
    content_ = std::make_unique<sv::ContentLoader>(FindContentDir(argv0_.c_str()));
    sv::LoadModelLooks(content_->contentDir());
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
  if (options_.scene >= content_->SceneCount()) {
    throw RunError("--scene " + std::to_string(options_.scene) + ": there are only " +
                   std::to_string(content_->SceneCount()) + " scenes (0 to " +
                   std::to_string(content_->SceneCount() - 1) + ")");
  }

  RegisterAllTypes();
  scene_ = std::make_unique<sv::Scene>();
  InstallServices(script);

  if (hasScript) {
    ApplyStoreBlock(script, *store_);
    endTime_ = script.hasQuit ? 1e12 : script.lastStepAt + 1.0;
    if (script.steps.empty()) endTime_ = 10.0;
  } else {
    endTime_ = 10.0;
  }
  input_ = MakeScriptInput(*scene_);
  runner_ = std::make_unique<ScriptRunner>(std::move(script), *scene_, input_.get());
  if (!hasScript) runner_.reset();

  try {
    scene_->LoadSceneNow(options_.scene);
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
}

bool GameApp::Done() const {
  const sv::TimeState& t = scene_->time;
  if (runner_ && runner_->quitRequested()) return true;
  if (renderer && renderer->quitRequested()) return true;
  if (options_.frames) return t.frameCount >= *options_.frames;
  if (options_.seconds) return t.time + 1e-9 >= *options_.seconds;
  // A window without a script plays until it is closed.
  if (renderer && !runner_) return false;
  return t.time + 1e-9 >= endTime_;
}

void GameApp::Run() {
  const float fixedDt = static_cast<float>(1.0 / options_.fps);
  // Headless and scripted runs use a fixed frame time so they repeat exactly.
  const bool realTime = renderer && !runner_ && !options_.frames && !options_.seconds;
  auto last = std::chrono::steady_clock::now();
  try {
    while (!Done()) {
      if (renderer && !renderer->PumpEvents()) break;
      if (runner_) {
        runner_->BeforeFrame();
        if (runner_->quitRequested()) break;
      }
      float dt = fixedDt;
      if (realTime) {
        auto now = std::chrono::steady_clock::now();
        dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.001f, 0.1f);
        last = now;
      }
      scene_->Tick(dt, renderer != nullptr);
      if (runner_) runner_->AfterFrame();
    }
  } catch (const ScriptError& e) {
    throw RunError(e.what());
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
}

void GameApp::Finish() {
  if (finished_) return;
  finished_ = true;
  if (store_) store_->Save();
  if (!options_.screenshot.empty() && renderer) {
    std::string error;
    if (!renderer->SaveScreenshot(options_.screenshot, &error)) {
      throw RunError("cannot write the screenshot " + options_.screenshot + ": " + error);
    }
  }
  if (!options_.dump.empty() && scene_ && store_) {
    sv::Json events =
        services_ && services_->sdk ? services_->sdk->analytics.EventsJson() : sv::Json::array();
    sv::Json dump = BuildDump(*scene_, *store_, runner_.get(), events);
    std::ofstream out(options_.dump, std::ios::binary | std::ios::trunc);
    out << dump.dump(2) << "\n";
    if (!out) throw RunError("cannot write the dump to " + options_.dump);
  }
}

}  // namespace app
