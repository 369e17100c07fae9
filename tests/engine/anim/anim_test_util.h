/*
 * Gives the animation tests a fresh scene, a scratch folder for controller files and a component
 * that records what reaches it. AnimScene's SetUp installs the module on that folder, so a test
 * writes its file there, names it in an animator and ticks the scene.
 */
#pragma once
// A scene with the animation library installed, and a component that notes
// the animation events and frame steps it sees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_module.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace sv::test {

class EventReceiver : public Component {
  SV_COMPONENT(EventReceiver)

 public:
  std::vector<std::string> journal;
  std::vector<int64_t> hitFrames;
  std::vector<int> args;
  bool noteSteps = false;

  void Update() override {
    if (noteSteps) journal.push_back("Update");
  }
  void LateUpdate() override {
    if (noteSteps) journal.push_back("LateUpdate");
  }
  void HitPlayer() {
    journal.push_back("HitPlayer");
    hitFrames.push_back(Time().frameCount);
  }
  void Count(int n) { args.push_back(n); }
};

// Controller files name their events by these strings, so an event's "op" must match one of them.
inline void EventReceiver::Describe(TypeBuilder<EventReceiver>& t) {
  t.Op("HitPlayer", &EventReceiver::HitPlayer).Op("Count", &EventReceiver::Count);
}

// A scratch folder removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    // The process id separates processes, the counter separates folders within one.
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("savanna-anim-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    // With an error code the removal does not throw, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::string p = (path_ / name).string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(p) << text;
    return p;
  }

 private:
  std::filesystem::path path_;
};

class AnimScene : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    ClearLogLines();
    ClearAnimatorControllers();
    module_ = InstallAnim(scene, dir.path());
  }
  void TearDown() override { ClearAnimatorControllers(); }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) scene.Tick(dt, false);
  }
  int CountLog(const std::string& part) const {
    int n = 0;
    for (const auto& l : LogLines()) n += l.find(part) != std::string::npos;
    return n;
  }

  // Members are destroyed in reverse order: the module before its scene, the folder last.
  ScratchDir dir;
  Scene scene;
  std::unique_ptr<AnimModule> module_;
};

}  // namespace sv::test
