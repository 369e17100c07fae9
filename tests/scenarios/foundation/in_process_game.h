#pragma once
// The game run inside a test program, headless and muted, on a data folder of
// its own that goes with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game_app.h"
#include "engine/core/log.h"

namespace scenario {

class InProcessGame {
 public:
  // `o` gets headless, mute and the data folder; `prefix` names the folder.
  InProcessGame(app::Options o, const std::string& prefix) {
    sv::SetLogQuiet(true);
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    dir_ = pattern;
    o.headless = true;
    o.mute = true;
    o.dataDir = (dir_ / "data").string();
    game_ = std::make_unique<app::GameApp>(o);
    game_->Init();
  }
  ~InProcessGame() {
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  InProcessGame(const InProcessGame&) = delete;
  InProcessGame& operator=(const InProcessGame&) = delete;

  app::GameApp& app() { return *game_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<app::GameApp> game_;
};

}  // namespace scenario
