#pragma once
// The game time at which each milestone of the playbook first happened in a
// run: a balance change shows as a changed table.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"
#include "game/autoplay/playbook.h"

namespace game::autoplay {

class Milestones {
 public:
  Milestones(const std::vector<Milestone>& table, const sv::KeyValueStore& store)
      : table_(table), store_(store) {}

  // Checks the store-based milestones; `scan` also checks the tags (a walk
  // over the scene, so not every frame).
  void Update(const sv::Scene& scene, double time, bool scan);
  // name -> game time, "before" when it was so as the run began, or null.
  sv::Json Table() const;
  // How many have happened (a run that stops advancing shows here).
  int reached() const;

 private:
  struct State {
    bool started = false;
    int64_t startSum = 0;
    bool before = false;
    std::optional<double> at;
  };
  int64_t Sum(const Milestone& m) const;
  bool Holds(const Milestone& m, const State& s, const sv::Scene& scene, bool scan) const;

  const std::vector<Milestone>& table_;
  const sv::KeyValueStore& store_;
  std::vector<State> states_;
};

}  // namespace game::autoplay
