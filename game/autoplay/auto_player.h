#pragma once
// The game's own player: between frames it reads the scene, picks what to do
// from the playbook and acts only as a player can, through the input layer
// (the joystick and button presses). It keeps its own random numbers, so a
// run it plays draws the game's exactly as a recorded replay of it does.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "game/autoplay/milestones.h"
#include "game/autoplay/play_watch.h"
#include "game/autoplay/playbook.h"

namespace game::autoplay {

class AutoPlayer {
 public:
  // Plays, in each scene, the playbook whose world that scene is.
  AutoPlayer(sv::Scene& scene, const sv::KeyValueStore& store, uint64_t seed,
             const std::vector<const Playbook*>& books = Playbooks());

  // Call before each frame.
  void BeforeFrame();
  // The milestones of the worlds this run has been in (the first world's
  // before it has been in any).
  sv::Json Milestones() const;
  int milestonesReached() const;
  // The next purchase in order it is working towards, and since when (game
  // time): {"name", "since"}, or null when nothing is left to buy.
  sv::Json WaitingFor() const;
  // What it is doing, for the log and tests.
  const std::string& goal() const { return goal_.why; }

 private:
  enum class Move { Walk, Stand, Flee };
  struct Goal {
    std::string why;
    sv::Ref<sv::Object> target;
    Move move = Move::Walk;
    float stop = 0.5f;
    std::string press;  // an operation whose button to press once it shows
    // Where to go instead of the target's own position (into the water).
    std::optional<sv::Vec3> point;
  };

  void SetGoal(std::string why, sv::Object* target, Move move, float stop);
  void Decide(double now);
  bool Rescue(double now);
  bool Threat(double now);
  bool Carry();
  bool Feed(double now);
  bool Drink(double now);
  bool Buy(double now);
  bool Upgrade(double now);
  bool Hunt(double now);
  void Steer(double now);
  // The long-play checks of this frame (held, down, the status line).
  void Watch(double now);
  bool Down() const;
  void PressIfShown(const std::string& op, double now);
  // Gives up on the goal's target for `seconds`; says why unless `why` is "".
  void Block(const std::string& why, double now, double seconds);
  // Logs a line; `once` lines are told once a run, others a limited number of times.
  void Say(const std::string& line, bool once = false);

  // Reading the scene.
  sv::Object* Player() const;
  sv::Json Read(const std::string& fieldPath) const;
  int ReadInt(const std::string& fieldPath, int def = 0) const;
  // The active object with one of `tags` nearest the player within `within`,
  // distances weighted by `weights` (by a name on the object's path).
  sv::Object* Nearest(const std::vector<std::string>& tags, float within, bool skipBlocked,
                      double now,
                      const std::vector<std::pair<std::string, float>>& weights = {}) const;
  // The nearest `waterTag` object within `waterNear`, measured to its edge,
  // and the point `waterInside` past that edge.
  sv::Object* NearestWaterEdge(double now, sv::Vec3& into) const;
  // The button bound to operation `op`, or at path `op` when it starts with "/".
  sv::Button* ButtonFor(const std::string& op, bool mustBeInteractable);
  bool Blocked(const sv::Object& o, double now) const;
  bool Bought(const Purchase& p) const;
  // Not bought and open now (its place shown, what it needs done).
  bool Available(const Purchase& p) const;
  int PriceLeft(const Purchase& p) const;

  sv::Scene& scene_;
  const sv::KeyValueStore& store_;
  std::vector<const Playbook*> books_;
  const Playbook* book_ = nullptr;    // this scene's, or null where none plays
  const Playbook* played_ = nullptr;  // the last one played
  std::mt19937_64 random_;
  std::vector<class Milestones> milestones_;  // by book
  std::vector<bool> entered_;                 // by book: the run has been in its world

  Goal goal_;
  double nextDecision_ = 0, nextScan_ = 0, nextButtonScan_ = 0, lastPress_ = -1;
  int sceneIndex_ = -1;
  std::vector<sv::Ref<sv::Button>> buttons_;
  // Objects it gave up on for a while, by handle, with the time they count again.
  std::map<uint64_t, double> blocked_;
  // Stuck watch: where the player was when the push began being measured.
  sv::Vec3 watchFrom_{0.f};
  double watchSince_ = 0;
  double detourUntil_ = -1;
  int stuckCount_ = 0;
  bool affordable_ = false;  // the next purchase is paid for: going to buy it
  float detourSide_ = 1.f;
  double standingSince_ = -1;
  std::string standingAt_;
  bool carrying_ = false;  // meat in the mouth at the last decision
  double nextUpgradeVisit_ = 0;
  int upgradePresses_ = 0;
  std::map<std::string, int> said_;
  std::map<std::string, double> rescuePressed_;
  PlayWatch watch_;
  double lastCpuMs_ = -1;
  std::string waitingFor_;
  double waitingSince_ = 0;  // game time of each way back last tried
};

}  // namespace game::autoplay
