#pragma once
// A new player who knows nothing of the game but what the screen says: each
// moment it steers towards what the guidance arrow shows and does what the
// hint line under it asks (hunt, take the meat, bring it home, drink, stand
// on a place, press the button the hint names), and bites back at a hyena
// that comes at it. It acts only through the joystick and button presses, and
// notes the game time at which each step of each world's tutorial came.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"
#include "game/autoplay/playbook.h"

namespace game::autoplay {

class TutorialPlayer {
 public:
  TutorialPlayer(sv::Scene& scene, const sv::KeyValueStore& store);

  // Call before each frame.
  void BeforeFrame();
  // For each world played: the steps in the order they came ({"time",
  // "step", "hint"}), the time its last step came (null if not), the deaths.
  sv::Json Report() const;

 private:
  struct World {
    std::string name;
    sv::Json steps = sv::Json::array();
    double done = -1;
    int deaths = 0;
    bool down = false;
    bool arrowSeen = false;
    std::string lastHint;
    std::string stepHint;  // what the step asked when it came
    int lastStep = -1;
  };

  void Note(double now);
  void Decide(double now);
  void Steer(double now);
  void Press(const std::string& word, double now);
  std::string Hint() const;
  sv::Object* Arrow() const;
  sv::Object* Nearest(const std::vector<std::string>& tags, const sv::Vec3& from,
                      float within) const;
  sv::Object* Player() const;
  sv::Json Read(const std::string& fieldPath) const;
  World& Current();

  sv::Scene& scene_;
  const sv::KeyValueStore& store_;
  const Playbook* book_ = nullptr;
  int sceneIndex_ = -1;
  std::vector<World> worlds_;
  int world_ = -1;

  // What it is doing.
  sv::Ref<sv::Object> goal_;
  float stop_ = 0.5f;
  double standFor_ = 8.0, stepOff_ = 2.0;  // how long it stands before it tries again
  bool away_ = false;                      // stepping off a place that asked it to stand
  double nextDecision_ = 0, lastPress_ = -1;
  double standingSince_ = -1, awayUntil_ = -1;
  std::string standingHint_;
  sv::Vec3 watchFrom_{0.f};
  double watchSince_ = 0, detourUntil_ = -1;
  float detourSide_ = 1.f;
};

}  // namespace game::autoplay
