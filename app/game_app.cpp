#include "app/game_app.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/paths.h"
#include "app/register.h"
#include "engine/core/log.h"
#include "engine/core/write_file.h"
#include "engine/math/random.h"
#include "engine/render/models/model.h"
#include "engine/render/renderer.h"
#include "engine/sdk/ad_config.h"
#include "engine/sdk/house_ad_view.h"
#include "engine/services/scene_services.h"
#include "engine/store/sqlite_store.h"
#include "game/autoplay/auto_player.h"
#include "game/autoplay/tutorial_player.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The desktop entry's name, which the window's class must match.
constexpr const char* kAppId = "org.savanna.Savanna";

// Set by SIGINT or SIGTERM in a run without a window (a window hears them as
// its close): the run ends at the frame's end and saves like any other way out.
volatile std::sig_atomic_t gStopRequested = 0;
extern "C" void RequestStop(int) { gStopRequested = 1; }

// SAVANNA_TEST_STORE_FAULT=step:ERRNO (say "save:ENOSPC") makes that store
// step fail as the disk would: how the tests reach a full disk.
sv::SqliteStoreOptions StoreOptions(FrameStats* flushes) {
  sv::SqliteStoreOptions o;
  // The frame never waits for the disk.
  o.writerThread = SAVANNA_STORE_WRITER;
  o.onSaveTimed = [flushes](std::chrono::nanoseconds waited) {
    flushes->Add(std::chrono::duration<double, std::milli>(waited).count());
  };
  const char* fault = std::getenv("SAVANNA_TEST_STORE_FAULT");
  if (!fault || !*fault) return o;
  std::string text = fault;
  auto colon = text.find(':');
  std::string step = text.substr(0, colon);
  std::string name = colon == std::string::npos ? "EIO" : text.substr(colon + 1);
  int err = name == "ENOSPC" ? ENOSPC : EIO;
  o.fault = [step, err](std::string_view at) { return at == step ? err : 0; };
  return o;
}

// SAVANNA_TEST_LEAK=BYTES loses that much memory every frame: how the soak's
// own test shows that a leak is caught.
size_t TestLeakBytes() {
  const char* leak = std::getenv("SAVANNA_TEST_LEAK");
  if (!leak || !*leak) return 0;
  char* end = nullptr;
  unsigned long n = std::strtoul(leak, &end, 10);
  return *end == '\0' ? std::min<unsigned long>(n, 1 << 20) : 0;
}

// Only the newest block stays reachable; the rest is lost.
char* volatile leakedLast = nullptr;

void Leak(size_t bytes) {
  char* p = new char[bytes];
  std::memset(p, 1, bytes);
  leakedLast = p;
}

// A file named relative to the working folder: weakly_canonical keeps a path
// with no existing prefix as it stands, so a bare "dump.json" had no folder.
fs::path Resolved(const std::string& file, std::error_code& ec) {
  return fs::weakly_canonical(fs::absolute(file, ec), ec);
}

// Nothing the game writes may land on its saved progress or a copy of it.
void RefuseStoreTarget(const std::string& option, const std::string& file,
                       const std::string& dataDir) {
  if (file.empty()) return;
  std::error_code ec;
  fs::path target = Resolved(file, ec);
  fs::path data = Resolved(dataDir, ec);
  bool onStore = target.parent_path() == data &&
                 target.filename().string().rfind(sv::SqliteStore::kFileName, 0) == 0;
  for (const auto& entry : fs::directory_iterator(data, ec)) {
    if (onStore) break;
    if (entry.path().filename().string().rfind(sv::SqliteStore::kFileName, 0) != 0) continue;
    onStore = fs::equivalent(entry.path(), file, ec);
  }
  if (onStore) {
    throw RunError(option + " " + file +
                   ": that is the saved progress or a copy of it; name another file");
  }
}

// The recording is written at the end: a file the run reads or writes as
// well is refused before anything is played.
void CheckRecordTarget(const Options& o) {
  std::error_code ec;
  fs::path target = Resolved(o.record, ec);
  for (const std::string* other : {&o.dump, &o.script, &o.screenshot}) {
    if (!other->empty() && Resolved(*other, ec) == target)
      throw RunError("--record " + o.record + ": the run already uses that file; name another");
  }
}

// Whole or not at all; a write that fails ends the run naming the file.
void WriteWhole(const std::string& path, const std::string& text, const char* what = "the dump") {
  std::string why;
  if (!sv::WriteFileWhole(path, text, &why))
    throw RunError(std::string("cannot write ") + what + " to " + path + ": " + why);
}

// A place an output cannot go is refused before anything is played.
void CheckOutputTarget(const char* option, const std::string& file) {
  if (file.empty()) return;
  std::error_code ec;
  fs::path target = Resolved(file, ec);
  if (fs::is_directory(target, ec))
    throw RunError(std::string(option) + " " + file + ": that is a folder; name a file");
  fs::path folder = target.parent_path();
  if (!fs::is_directory(folder, ec))
    throw RunError(std::string(option) + " " + file + ": there is no folder " + folder.string());
}

}  // namespace

GameApp::GameApp(Options options, const char* argv0)
    : options_(std::move(options)), argv0_(argv0 ? argv0 : "") {}

GameApp::~GameApp() { TearDown(); }

void GameApp::TearDown() {
  autoplay_.reset();
  tutorialPlayer_.reset();
  recording_.reset();
  // Objects go first (their OnDestroy may still use the services), then the
  // services, then the scene itself.
  desktop_.reset();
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
  o.automated = options_.headless || !options_.script.empty() || options_.autoplay;
  try {
    services_ = sv::InstallSceneServices(*scene_, o);
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
  if (!script.ads.is_null()) {
    std::string err = services_->sdk->ads.simulator().Configure(script.ads);
    if (!err.empty()) throw RunError(options_.script + ": " + err);
  }
  settings_ = LoadSettingsFor(options_);
  if (!options_.headless) OpenWindow();
  desktop_ = std::make_unique<Desktop>(*scene_, *store_, *services_, renderer.get(), options_,
                                       dataDir_, content_->contentDir(), settings_);
}

void GameApp::OpenWindow() {
  sv::RenderOptions ro;
  if (options_.windowWidth > 0) {
    ro.width = options_.windowWidth;
    ro.height = options_.windowHeight;
    ro.fitToDisplay = false;
  }
  ro.fullscreen = options_.fullscreen;
  ro.appId = kAppId;
  // The desktop shows this beside the title and in its window lists.
  const std::string icon = content_->contentDir() + "/icons/hicolor/64x64/apps/" + kAppId + ".png";
  int iconW = 0, iconH = 0;
  std::string iconError;
  if (!sv::ReadPngFile(icon, ro.iconRgba, iconW, iconH, &iconError) || iconW != iconH) {
    sv::LogWarn("window: no icon: " + (iconError.empty() ? icon + ": not square" : iconError));
    ro.iconRgba.clear();
  } else {
    ro.iconSize = iconW;
  }
  ApplyWindowSettings(settings_, options_, ro);
  std::string error;
  renderer = sv::CreateRenderer(ro, &error);
  if (!renderer)
    throw RunError("cannot open a window: " + error + " (--headless runs without one)");
  renderer->Install(*scene_);
  // Losing focus is the moment a phone player walks away: keep the progress.
  renderer->SetFocusHandler([this](bool focused) {
    if (!focused && store_) store_->Save();
    if (desktop_) desktop_->OnFocus(focused);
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

  if (hasScript && script.sample > 0 && script.sample < 1.0 / options_.fps - 1e-9) {
    throw RunError(options_.script + ": \"sample\" of " + sv::Json(script.sample).dump() +
                   " s is shorter than a frame (" + sv::Json(1.0 / options_.fps).dump() + " s)");
  }
  if (!options_.config.empty()) {
    // A file named on the command line must be a config, with values of
    // the right form (the line names the form, never the value).
    sv::AdConfigResult config = sv::LoadAdConfig(options_.config);
    if (!config.ok) throw RunError("--config: " + config.error);
  }
  RefuseStoreTarget("--dump", options_.dump, dataDir_);
  RefuseStoreTarget("--screenshot", options_.screenshot, dataDir_);
  RefuseStoreTarget("--record", options_.record, dataDir_);
  CheckOutputTarget("--dump", options_.dump);
  CheckOutputTarget("--screenshot", options_.screenshot);
  CheckOutputTarget("--record", options_.record);
  if (!options_.record.empty()) CheckRecordTarget(options_);

  // A recorded run brings its own seed and frame times.
  const uint64_t seed = script.seed.value_or(options_.seed);
  sv::Random::InitState(seed);
  framePlan_ = std::make_unique<FramePlan>(script.frameTimes);
  if (script.scene) options_.scene = *script.scene;
  scripted_ = hasScript;
  auto store = std::make_unique<sv::SqliteStore>(dataDir_, StoreOptions(&flushStats_));
  sqlite_ = store.get();
  store_ = std::move(store);
  if (!sqlite_->FatalError().empty()) throw RunError(sqlite_->FatalError());

  try {
    content_ = std::make_unique<sv::ContentLoader>(FindContentDir(argv0_.c_str()));
    sv::LoadModelLooks(content_->contentDir());
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
  if (options_.scene >= content_->SceneCount()) {
    throw RunError((script.scene ? options_.script + ": \"scene\" " : std::string("--scene ")) +
                   std::to_string(options_.scene) + ": there are only " +
                   std::to_string(content_->SceneCount()) + " scenes (0 to " +
                   std::to_string(content_->SceneCount() - 1) + ")");
  }

  RegisterAllTypes();
  scene_ = std::make_unique<sv::Scene>();
  InstallServices(script);

  if (hasScript) {
    try {
      ApplyStoreBlock(script, *store_);
    } catch (const ScriptError& e) {
      throw RunError(options_.script + ": " + e.what());
    }
    endTime_ = script.hasQuit ? 1e12 : script.lastStepAt + 1.0;
    if (script.steps.empty()) endTime_ = 10.0;
  } else {
    endTime_ = 10.0;
  }
  input_ = MakeScriptInput(*scene_);
  // A recorded or self-played run watches a few objects for its dump.
  if (script.watch.empty() && (options_.autoplay || !options_.record.empty()))
    script.watch = kRecordWatch;
  if (!options_.record.empty()) StartRecording(script, seed);
  const bool watches = !script.watch.empty();
  runner_ = std::make_unique<ScriptRunner>(std::move(script), *scene_, input_.get());
  if (!hasScript && !watches) runner_.reset();
  // A scripted kill comes after the saves made so far have landed (nothing
  // new is saved): what it tests is what a kill between two saves leaves.
  if (runner_ && sqlite_) runner_->SetBeforeKill([this] { sqlite_->WaitForWriter(); });
  if (recording_ && runner_)
    runner_->SetDirectStepListener([this](const Step& s) { recording_->AddDirectStep(s); });
  if (options_.autoplayTutorial) {
    tutorialPlayer_ = std::make_unique<game::autoplay::TutorialPlayer>(*scene_, *store_);
  } else if (options_.autoplay) {
    autoplay_ = std::make_unique<game::autoplay::AutoPlayer>(*scene_, *store_, seed);
  }

  try {
    scene_->LoadSceneNow(options_.scene);
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
}

void GameApp::StartRecording(const Script& script, uint64_t seed) {
  auto* input = scene_->Get<sv::Input>();
  if (!input) throw RunError("--record: this build has no input layer");
  RecordingStart start;
  start.seed = seed;
  start.scene = options_.scene;
  start.store = StoreBlockOf(*store_);
  start.ads = script.ads.is_object() ? script.ads : sv::Json::object();
  // Ad panels close by themselves in a replay unless the recording said otherwise.
  if (!start.ads.contains("autoClose"))
    start.ads["autoClose"] = options_.headless || scripted_ || options_.autoplay;
  start.watch = script.watch;
  recording_ = std::make_unique<Recording>(std::move(start), *input);
}

bool GameApp::Done() const {
  const sv::TimeState& t = scene_->time;
  if (runner_ && runner_->quitRequested()) return true;
  if (renderer && renderer->quitRequested()) return true;
  if (desktop_ && desktop_->quitRequested()) return true;
  if (options_.frames) return t.frameCount >= *options_.frames;
  if (options_.seconds) return t.time + 1e-9 >= *options_.seconds;
  // A window without a script plays until it is closed.
  if (renderer && !scripted_) return false;
  // Run time, not game time: a script that pauses the game still ends.
  return t.unscaledTime + 1e-9 >= endTime_;
}

void GameApp::Run() {
  const float fixedDt = static_cast<float>(1.0 / options_.fps);
  // Headless and scripted runs use a fixed frame time so they repeat exactly.
  const bool realTime = renderer && !scripted_ && !options_.frames && !options_.seconds;
  auto last = std::chrono::steady_clock::now();
  const size_t leak = TestLeakBytes();
  if (!renderer) {
    gStopRequested = 0;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
  }
  try {
    while (!Done() && !gStopRequested) {
      if (renderer && !renderer->PumpEvents()) break;
      const double startsAt = scene_->time.unscaledTime;
      if (recording_) recording_->recorder().BeforeFrame(startsAt);
      if (runner_) {
        runner_->BeforeFrame();
        if (runner_->quitRequested()) break;
      }
      if (autoplay_) autoplay_->BeforeFrame();
      if (tutorialPlayer_) tutorialPlayer_->BeforeFrame();
      float dt = framePlan_->Next(fixedDt);
      if (realTime) {
        auto now = std::chrono::steady_clock::now();
        dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.001f, 0.1f);
        last = now;
        // Whole tenths of a millisecond repeat, so a recording's runs stay few.
        if (recording_) dt = std::round(dt * 10000.f) / 10000.f;
      }
      auto began = std::chrono::steady_clock::now();
      scene_->Tick(dt, renderer != nullptr);
      if (firstFrameMs_ < 0) {
        firstFrameMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt_)
                .count();
      }
      if (autoplay_) {
        frameStats_.Add(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                .count());
      }
      if (leak) Leak(leak);
      if (recording_) recording_->recorder().AfterFrame(dt);
      if (runner_) runner_->AfterFrame();
      if (renderer && desktop_) desktop_->PaceFrame(realTime);
      WatchSaving();
    }
  } catch (const ScriptError& e) {
    throw RunError(e.what());
  } catch (const sv::ContentError& e) {
    throw RunError(e.what());
  }
}

void GameApp::WatchSaving() {
  if (!desktop_ || !sqlite_) return;
  if (!sqlite_->IsPersistent()) {
    desktop_->ShowSaveProblem(sqlite_->MemoryReason());
  } else if (!sqlite_->LastSaveError().empty()) {
    desktop_->ShowSaveProblem(sqlite_->LastSaveError());
  }
}

void GameApp::Finish() {
  if (finished_) return;
  finished_ = true;
  if (desktop_) desktop_->RememberWindow();
  // The last save is the run's promise: when it fails the run fails.
  std::string saveError;
  // A store that refused to open (FatalError) holds nothing to save.
  const bool storeOpen = store_ && (!sqlite_ || sqlite_->FatalError().empty());
  // Waits for the writer: the run's end is when every save is on the disk.
  if (storeOpen && !(sqlite_ ? sqlite_->Flush() : store_->Save())) {
    saveError = "saving progress failed: " + (sqlite_ && !sqlite_->LastSaveError().empty()
                                                  ? sqlite_->LastSaveError()
                                                  : std::string("unknown error"));
    sv::LogWarn(saveError);
  }
  if (!options_.screenshot.empty() && renderer) {
    std::string error;
    if (!renderer->SaveScreenshot(options_.screenshot, &error)) {
      throw RunError("cannot write the screenshot " + options_.screenshot + ": " + error);
    }
  }
  if (recording_ && scene_) {
    WriteWhole(options_.record, recording_->Script(scene_->time.unscaledTime), "the recording");
  }
  if (!options_.dump.empty() && scene_ && store_) {
    sv::Json events =
        services_ && services_->sdk ? services_->sdk->analytics.EventsJson() : sv::Json::array();
    sv::Json dump = BuildDump(*scene_, *store_, runner_.get(), events);
    dump["firstFrameMs"] = std::round(firstFrameMs_ * 100) / 100;
    if (autoplay_) {
      dump["milestones"] = autoplay_->Milestones();
      dump["waitingFor"] = autoplay_->WaitingFor();
      dump["frameMs"] = frameStats_.Summary();
      dump["flushMs"] = flushStats_.Summary();
    }
    if (tutorialPlayer_) dump["tutorial"] = tutorialPlayer_->Report();
    // Keys and log lines may hold bytes that are not UTF-8: they are replaced.
    WriteWhole(options_.dump, dump.dump(2, ' ', false, sv::Json::error_handler_t::replace) + "\n");
  }
  if (!saveError.empty()) throw RunError(saveError);
}

}  // namespace app
