/*
 * Records the game time at which each table entry first holds, with one State per entry matched by
 * index. Update takes a baseline the first time it can check an entry, then keeps testing it until
 * it settles as "before" or gets a time. Table and reached only read those states.
 */
#include "game/autoplay/milestones.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"

namespace game::autoplay {

// Wide enough that stored counters near the int limit never overflow.
int64_t Milestones::Sum(const Milestone& m) const {
  int64_t sum = 0;
  for (const auto& k : m.keys) {
    if (store_.HasKey(k)) sum += store_.GetInt(k);
  }
  return sum;
}

bool Milestones::Holds(const Milestone& m, const State& s, const sv::Scene& scene,
                       bool scan) const {
  switch (m.kind) {
    case Milestone::Kind::StoreAtLeast:
      return Sum(m) >= m.atLeast;
    case Milestone::Kind::StoreRise:
      // Spending counts against the rise: with 5 at the start and atLeast 1 the sum must reach 6,
      // even if some of the 5 is used up.
      return Sum(m) >= s.startSum + int64_t{m.atLeast};
    case Milestone::Kind::Tag: {
      // False here means not looked, so Update must not take it as a baseline.
      if (!scan) return false;
      bool found = false;
      scene.ForEachObject([&](sv::Object& o) {
        if (!found && o.activeInHierarchy() &&
            std::find(m.keys.begin(), m.keys.end(), o.tag) != m.keys.end())
          found = true;
      });
      return found;
    }
  }
  return false;
}

void Milestones::Update(const sv::Scene& scene, double time, bool scan) {
  // Sized once, so the table must keep its length from the first Update on.
  if (states_.empty()) states_.resize(table_.size());
  for (size_t i = 0; i < table_.size(); ++i) {
    const Milestone& m = table_[i];
    State& s = states_[i];
    if (s.at || s.before) continue;
    if (!s.started) {
      // Store milestones already true when the run began are not this run's.
      if (m.kind == Milestone::Kind::Tag && !scan) continue;
      s.started = true;
      s.startSum = Sum(m);
      if (m.kind != Milestone::Kind::StoreRise && Holds(m, s, scene, scan)) {
        s.before = true;
        continue;
      }
    }
    if (Holds(m, s, scene, scan)) {
      s.at = time;
      char at[32];
      std::snprintf(at, sizeof at, "%.1f", time);
      sv::Log("longplay: milestone \"" + m.name + "\" at " + at + " s");
    }
  }
}

sv::Json Milestones::Table() const {
  sv::Json out = sv::Json::object();
  for (size_t i = 0; i < table_.size(); ++i) {
    // Before the first Update there are no states, so each name maps to null.
    const State* s = i < states_.size() ? &states_[i] : nullptr;
    if (s && s->at) {
      out[table_[i].name] = *s->at;
    } else if (s && s->before) {
      out[table_[i].name] = "before";
    } else {
      out[table_[i].name] = nullptr;
    }
  }
  return out;
}

int Milestones::reached() const {
  int n = 0;
  for (const auto& s : states_) n += s.at.has_value();
  return n;
}

}  // namespace game::autoplay
