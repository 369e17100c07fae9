/*
 * Writes a run out as a script and hands recorded frame times back on replay. Frame times are
 * stored as runs of a value and a count.
 */
#include "app/recording.h"

#include <algorithm>

namespace app {

using sv::Json;

Json StoreBlockOf(sv::KeyValueStore& store) {
  Json out = Json::object();
  for (const auto& e : store.Entries()) {
    if (e.kind == sv::StoreKind::Int) {
      out[e.key] = e.intValue;
    } else {
      // Stays floating point so that 2 is written as 2.0 and reads back as a float.
      out[e.key] = static_cast<double>(e.floatValue);
    }
  }
  return out;
}

std::string Recording::Script(double endTime) const {
  Json head = Json::object();
  head["comment"] = "recorded run: replay with --script FILE --headless into a fresh --data-dir";
  head["seed"] = start_.seed;
  head["scene"] = start_.scene;
  head["store"] = start_.store;
  head["ads"] = start_.ads;
  head["frameTimes"] = recorder_.FrameTimes();
  head["watch"] = start_.watch;
  std::string out = "{\n";
  for (auto it = head.begin(); it != head.end(); ++it) {
    out += "  " + Json(it.key()).dump() + ": " + it.value().dump() + ",\n";
  }
  out += "  \"steps\": [\n";
  // The comma is always valid because the quit step follows.
  for (const Json& step : recorder_.steps()) out += "    " + step.dump() + ",\n";
  out += "    " + Json{{"at", endTime}, {"quit", true}}.dump() + "\n  ]\n}\n";
  return out;
}

float FramePlan::Next(float fallback) {
  if (run_ >= runs_.size()) return fallback;
  float dt = runs_[run_].first;
  // A run of (0.02, 3) gives 0.02 three times, then the next run starts.
  if (++used_ >= runs_[run_].second) {
    ++run_;
    used_ = 0;
  }
  return dt;
}

}  // namespace app
