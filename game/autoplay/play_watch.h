#pragma once
// What a long play checks as it goes, told on the log so that a killed game
// has said it too: a living player the stick cannot move for a minute, a dead
// one nobody brings back, and every half minute a status line (game time,
// power, frame cost, threats by tag) that scripts/longplay reads.
#include <map>
#include <string>

#include "engine/core/reflection.h"
#include "engine/math/math.h"

namespace game::autoplay {

class PlayWatch {
 public:
  static constexpr double kHeldLimit = 60.0;  // s of game time
  static constexpr double kDeadLimit = 60.0;
  static constexpr double kStatusEvery = 30.0;

  struct Frame {
    double now = 0, cpuMs = 0;  // the frame's cost on the game thread
    bool alive = true, pushed = false;
    sv::Vec3 at{0.f};
    const std::string* goal = nullptr;
  };
  // `status` is filled in by the caller only when `StatusDue` said so.
  void Update(const Frame& f);
  bool StatusDue(double now) const { return now >= nextStatus_; }
  void Status(double now, sv::Json extra);

  double heldFor() const { return heldFor_; }
  double deadFor() const { return deadFor_; }

 private:
  void Break(const std::string& what, double now, const std::string& goal);

  sv::Vec3 anchor_{0.f};
  bool anchored_ = false;
  double last_ = -1, heldFor_ = 0, deadFor_ = 0,
         nextStatus_ = 0.1;  // the first once every Start has run
  double cpuSum_ = 0;
  long frames_ = 0;
  std::map<std::string, bool> told_;
};

}  // namespace game::autoplay
