// The game's window on a desktop (under Xvfb): the class the desktop entry
// names and the game's icon, read back from the display; the place, size
// and mode kept from one run to the next; the screenshot, fullscreen and
// photo keys as the settings bind them; and a data folder that cannot be
// written, told in the window at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/engine/render/x_window.h"
#include "tests/scenarios/foundation/run_game.h"

extern char** environ;

namespace scenario {
namespace {

constexpr const char* kAppId = "org.savanna.Savanna";

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "config" / "savanna");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  fs::path SettingsFile() const { return dir / "config" / "savanna" / "settings.json"; }
  nlohmann::json Settings() const {
    return nlohmann::json::parse(Slurp(SettingsFile()), nullptr, false);
  }
  // A windowed run driven by `script`, with the window the settings give.
  RunResult Scripted(const std::string& script, const std::string& extra = "") {
    WriteFile(dir / "script.json", script);
    return RunGame("--mute --scene 1 --data-dir " + Quote((dir / "data").string()) + " --script " +
                       Quote((dir / "script.json").string()) + " --dump " +
                       Quote((dir / "dump.json").string()) + " " + extra,
                   dir / "dump.json");
  }
  static int Lines(const nlohmann::json& dump, const std::string& text) {
    int n = 0;
    for (const auto& l : dump["log"]) n += l.get<std::string>().find(text) != std::string::npos;
    return n;
  }
  fs::path dir;
};

// The watched values sampled last at or before `t`.
nlohmann::json SampleAt(const nlohmann::json& dump, double t) {
  const nlohmann::json* best = &dump["samples"][0];
  for (const auto& s : dump["samples"])
    if (s["time"].get<double>() <= t + 1e-6) best = &s;
  return (*best)["values"];
}

// SDL falls back to a window of its own when it cannot reach the X server:
// then there is nothing to read back (the game says which it drove).
#define SkipUnlessOnX(w, out)                                         \
  if (!(w).found && Slurp(out).find(" (x11), ") == std::string::npos) \
  GTEST_SKIP() << "the game's window is not on the X display: " << Slurp(out)

// Plays as a person would, with no end but the window's close (SIGTERM,
// heard as one), and reads the window once `ready` says it is there.
XWindowFacts WhilePlaying(const fs::path& data,
                          const std::function<bool(const XWindowFacts&)>& ready, int* exitStatus,
                          const fs::path& out) {
  std::string folder = data.string();
  const char* argv[] = {SAVANNA_BINARY, "--mute",       "--scene", "1",
                        "--data-dir",   folder.c_str(), nullptr};
  pid_t pid = 0;
  XWindowFacts w;
  // Its output, which says what drove the window, goes to `out`.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  int spawned =
      posix_spawn(&pid, SAVANNA_BINARY, &files, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return w;
  // A busy machine takes its time over the first scene.
  for (int i = 0; i < 1200 && !((w = ReadXWindow(kAppId)).found && ready(w)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return w;
}

std::string Press(double at, const char* key) {
  std::ostringstream s;
  s << R"({"at": )" << at << R"(, "key": ")" << key << R"(", "down": true}, {"at": )" << at + 0.05
    << R"(, "key": ")" << key << R"(", "down": false})";
  return s.str();
}

TEST_F(GameWindow, CarriesTheClassOfItsDesktopEntryAndTheGamesIcon) {
  std::string entry =
      Slurp(fs::path(SAVANNA_SOURCE_DIR) / "packaging" / (std::string(kAppId) + ".desktop.in"));
  EXPECT_NE(entry.find(std::string("\nStartupWMClass=") + kAppId + "\n"), std::string::npos);

  int status = -1;
  XWindowFacts w = WhilePlaying(
      dir / "data", [](const XWindowFacts&) { return true; }, &status, dir / "out.txt");
  EXPECT_EQ(status, 0);
  SkipUnlessOnX(w, dir / "out.txt");

  ASSERT_TRUE(w.found) << "no window of class " << kAppId;
  EXPECT_EQ(w.instance, kAppId);
  ASSERT_EQ(w.iconWidth, 64);
  ASSERT_EQ(w.iconHeight, 64);
  ASSERT_EQ(w.iconArgb.size(), 64u * 64u);
  EXPECT_EQ(w.iconArgb[0] >> 24, 0u) << "transparent around the lion";
  EXPECT_GE(w.iconArgb[64 * 21 + 32] >> 24, 250u) << "its head is solid";
}

TEST_F(GameWindow, RemembersItsPlaceSizeAndModeAndTheKeysTheSettingsBind) {
  WriteFile(SettingsFile(), R"({"windowWidth": 400, "windowHeight": 700,
      "windowPosition": [30, 40], "keys": {"screenshot": "F8", "fullscreen": "F9"}})");
  // The old keys do nothing now; the bound ones take the shot and go fullscreen.
  RunResult r =
      Scripted(R"({"steps": [)" + Press(0.2, "F11") + ", " + Press(0.3, "F12") + ", " +
               Press(0.4, "F8") + ", " + Press(0.5, "F9") + R"(, {"at": 0.8, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Lines(r.dump, "render: "), 1);
  EXPECT_EQ(Lines(r.dump, "x700"), 1) << "opened at the remembered size: " << r.dump["log"].dump();
  EXPECT_EQ(Lines(r.dump, "screenshot saved"), 1) << r.dump["log"].dump();
  int shots = 0;
  for (const auto& e : fs::directory_iterator(dir / "data"))
    shots += e.path().filename().string().rfind("screenshot-", 0) == 0;
  EXPECT_EQ(shots, 1) << "F8 only";
  nlohmann::json s = Settings();
  EXPECT_EQ(s["windowMode"], "fullscreen") << s.dump();
  EXPECT_EQ(s["windowWidth"], 400) << "the windowed size is kept for going back";
  EXPECT_EQ(s["windowPosition"], nlohmann::json::array({30, 40})) << s.dump();

  // The next run opens fullscreen, and F9 brings the window back where it was.
  r = Scripted(R"({"steps": [)" + Press(0.3, "F9") + R"(, {"at": 0.8, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Lines(r.dump, "1280x720"), 1) << "fullscreen on the display: " << r.dump["log"].dump();
  s = Settings();
  EXPECT_FALSE(s.contains("windowMode")) << s.dump();
  EXPECT_EQ(s["windowWidth"], 400) << s.dump();
  EXPECT_EQ(s["windowPosition"], nlohmann::json::array({30, 40})) << s.dump();
}

// F10 from play, whatever the preset: the world alone, a photo at the
// window's size, and F10 again is back in the game.
TEST_F(GameWindow, PhotoModeOpensFromPlayAndTakesAFullSizePhoto) {
  WriteFile(SettingsFile(), R"({"quality": "low"})");
  RunResult r = Scripted(R"({"steps": [)" + Press(0.3, "F10") + ", " + Press(0.6, "Space") + ", " +
                             Press(0.9, "F10") + R"(, {"at": 1.2, "quit": true}],
      "watch": ["/PauseCanvas", "/PauseCanvas/Panel"], "sample": 0.1})",
                         "--window 360x640");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto at = [&](double t) { return SampleAt(r.dump, t); };
  EXPECT_TRUE(at(0.5)["/PauseCanvas"]["active"].get<bool>()) << "photo mode, straight from play";
  EXPECT_FALSE(at(0.5)["/PauseCanvas/Panel"]["active"].get<bool>()) << "the world alone";
  EXPECT_FALSE(at(1.1)["/PauseCanvas"]["active"].get<bool>()) << "F10 again: back in the game";
  int photos = 0;
  for (const auto& e : fs::directory_iterator(dir / "data" / "screenshots")) {
    ++photos;
    std::string png = Slurp(e.path());
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](size_t at) {
      return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
             (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 360u);
    EXPECT_EQ(be32(20), 640u);
  }
  EXPECT_EQ(photos, 1);
}

// A break showing when the player pauses: the menu opens over the house ad
// and takes the controller, so A resumes (and the ad is still there after).
TEST_F(GameWindow, ThePauseMenuOpensOverAShowingAdAndTakesTheController) {
  RunResult r = Scripted(R"({
    "ads": {"fill": true, "loadSeconds": 0.1, "videoSeconds": 30, "autoClose": false},
    "store": {"ArrowTargetIndex": 30},
    "steps": [
      {"at": 0.5, "set": {"path": "/Ads#InterstitialManager.m_LastTimeUsed", "value": -100}},
      {"at": 1.0, "call": "/Ads#InterstitialManager.ShowInterstitialAd"},
      )" + Press(1.5, "Escape") +
                             ", " + Press(2.0, "PadA") + R"(,
      {"at": 2.5, "quit": true}],
    "watch": ["/PauseCanvas", "/PauseCanvas/Panel", "/HouseAdCanvas/Panel"], "sample": 0.1})",
                         "--window 360x640");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto at = [&](double t) { return SampleAt(r.dump, t); };
  EXPECT_TRUE(at(1.4)["/HouseAdCanvas/Panel"]["active"].get<bool>()) << "the break shows";
  EXPECT_TRUE(at(1.9)["/PauseCanvas/Panel"]["active"].get<bool>());
  EXPECT_FALSE(at(2.4)["/PauseCanvas"]["active"].get<bool>()) << "A pressed the menu's Resume";
  EXPECT_TRUE(at(2.4)["/HouseAdCanvas/Panel"]["active"].get<bool>()) << "not the ad";
}

TEST_F(GameWindow, AMovedWindowOpensWhereItWasLeft) {
  WriteFile(SettingsFile(), R"({"windowWidth": 360, "windowHeight": 640,
      "windowPosition": [200, 50]})");
  int status = -1;
  XWindowFacts w = WhilePlaying(
      dir / "data", [](const XWindowFacts& f) { return f.width == 360; }, &status, dir / "out.txt");
  SkipUnlessOnX(w, dir / "out.txt");
  ASSERT_TRUE(w.found);
  EXPECT_EQ(w.x, 200);
  EXPECT_EQ(w.y, 50);
  EXPECT_EQ(w.width, 360);
  EXPECT_EQ(w.height, 640);
}

TEST_F(GameWindow, AFolderThatCannotBeWrittenIsToldInTheWindowAtOnce) {
  WriteFile(dir / "file", "");
  WriteFile(dir / "script.json", R"({"steps": [{"at": 0.3, "quit": true}],
      "watch": ["/NoticeCanvas/Panel/Text#Text.text", "/NoticeCanvas/Panel/Choice2/Label#Text.text"]})");
  RunResult r = RunGame("--mute --scene 1 --window 360x640 --data-dir " +
                            Quote((dir / "file" / "data").string()) + " --script " +
                            Quote((dir / "script.json").string()) + " --dump " +
                            Quote((dir / "dump.json").string()),
                        dir / "dump.json");
  EXPECT_EQ(r.exitCode, 2) << "a run whose progress was not saved still fails: " << r.output;
  const auto& watch = r.dump["watch"];
  ASSERT_TRUE(watch["/NoticeCanvas/Panel/Text#Text.text"].is_string()) << r.dump["watch"].dump();
  std::string text = watch["/NoticeCanvas/Panel/Text#Text.text"];
  EXPECT_EQ(text.rfind("Progress can't be saved: cannot create the folder ", 0), 0u) << text;
  EXPECT_NE(text.find("Play without saving"), std::string::npos) << text;
  EXPECT_EQ(watch["/NoticeCanvas/Panel/Choice2/Label#Text.text"], "Quit");
}

}  // namespace
}  // namespace scenario
