#pragma once
// --record: the run's input, frame times, seed and starting store written as
// an automation script that --script FILE --headless replays to the same end.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/automation.h"
#include "engine/input/input_recorder.h"

namespace app {

// What a recording watches when its run had no script to say.
inline const std::vector<std::string> kRecordWatch = {"/Player", "/Mother", "/MainCamera"};

// How the run started: everything besides the input that the end depends on.
struct RecordingStart {
  uint64_t seed = 1;
  int scene = 0;                        // the first scene loaded
  sv::Json store = sv::Json::object();  // every key as it stood when the scene loaded
  sv::Json ads = sv::Json::object();    // the ad simulator's settings given by the run
  std::vector<std::string> watch;
};

// The store's keys in the script's "store" form (an int as a whole number, a float with
// a fraction, so each is written back with its kind).
sv::Json StoreBlockOf(sv::KeyValueStore& store);

class Recording {
 public:
  Recording(RecordingStart start, sv::Input& input) : start_(std::move(start)), recorder_(input) {}
  sv::InputRecorder& recorder() { return recorder_; }
  // Copies a step that acts on the game directly (the run's own script).
  void AddDirectStep(const Step& step) { recorder_.Add(step.body); }
  // The whole script, ending with a quit at `endTime`, as text: a step a line.
  std::string Script(double endTime) const;

 private:
  RecordingStart start_;
  sv::InputRecorder recorder_;
};

// The frame times of a run: the recorded ones in order, then `fallback`.
class FramePlan {
 public:
  explicit FramePlan(std::vector<std::pair<float, int64_t>> runs) : runs_(std::move(runs)) {}
  bool empty() const { return runs_.empty(); }
  float Next(float fallback);

 private:
  std::vector<std::pair<float, int64_t>> runs_;
  size_t run_ = 0;
  int64_t used_ = 0;
};

}  // namespace app
