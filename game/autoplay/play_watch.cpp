#include "game/autoplay/play_watch.h"

#include <cmath>

#include "engine/core/log.h"

namespace game::autoplay {

namespace {
constexpr float kMoved = 1.f;  // m on the ground that count as the stick moving the player
}

void PlayWatch::Update(const Frame& f) {
  const double dt = last_ < 0 ? 0 : f.now - last_;
  last_ = f.now;
  cpuSum_ += f.cpuMs;
  ++frames_;
  const std::string goal = f.goal ? *f.goal : "";
  if (!f.alive) {
    heldFor_ = 0;
    anchored_ = false;
    deadFor_ += dt;
    if (deadFor_ > kDeadLimit) Break("dead for 60 s and not brought back", f.now, goal);
    return;
  }
  deadFor_ = 0;
  if (!anchored_ || std::hypot(f.at.x - anchor_.x, f.at.z - anchor_.z) >= kMoved) {
    anchor_ = f.at;
    anchored_ = true;
    heldFor_ = 0;
    return;
  }
  // Standing by choice (the stick let go) is no hold; only pushing counts.
  if (f.pushed) heldFor_ += dt;
  if (heldFor_ > kHeldLimit)
    Break("held: the stick has not moved the player for 60 s", f.now, goal);
}

void PlayWatch::Break(const std::string& what, double now, const std::string& goal) {
  // Once a run for each kind: the first is the one to look at.
  if (told_[what]) return;
  told_[what] = true;
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", now);
  sv::LogWarn("longplay: BREAK at " + std::string(at) + " s: " + what + " (doing: " + goal + ")");
}

void PlayWatch::Status(double now, sv::Json extra) {
  nextStatus_ = now + kStatusEvery;
  extra["t"] = std::round(now * 10.0) / 10.0;
  extra["frameMs"] = frames_ ? std::round(cpuSum_ / frames_ * 1000.0) / 1000.0 : 0.0;
  cpuSum_ = 0;
  frames_ = 0;
  sv::Log("longplay: " + extra.dump());
}

}  // namespace game::autoplay
