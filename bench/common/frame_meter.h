#pragma once
// What a benchmark's frames cost, measured around each one: the thread's CPU
// time (the machine's other load does not count), the heap calls of the
// whole process, and, under callgrind started with --collect-atstart=no,
// only these frames are collected, so its instruction count is theirs.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstddef>

#include "bench/common/alloc_counter.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace bench {

inline bool UnderValgrind() {
#ifdef RUNNING_ON_VALGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

// Under valgrind every case runs the same number of frames (a multiple of
// the six frames a fixed step pattern takes at 60 a second), so instruction
// counts compare case by case.
inline void SameFramesUnderValgrind(benchmark::internal::Benchmark* b) {
  if (UnderValgrind()) b->Iterations(60);
}

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class FrameMeter {
 public:
  template <class F>
  void Measure(F&& frame) {
    const size_t before = Allocations();
    const double t0 = ThreadSeconds();
    CountAllocations(true);
#ifdef CALLGRIND_TOGGLE_COLLECT
    CALLGRIND_TOGGLE_COLLECT;
#endif
    frame();
#ifdef CALLGRIND_TOGGLE_COLLECT
    CALLGRIND_TOGGLE_COLLECT;
#endif
    CountAllocations(false);
    seconds_ += ThreadSeconds() - t0;
    const size_t made = Allocations() - before;
    allocs_ += made;
    framesWithAllocs_ += made ? 1 : 0;
    maxAllocs_ = std::max(maxAllocs_, made);
    ++frames_;
  }

  size_t frames() const { return frames_; }
  double meanSeconds() const { return frames_ ? seconds_ / static_cast<double>(frames_) : 0.0; }
  double allocsPerFrame() const {
    return frames_ ? static_cast<double>(allocs_) / static_cast<double>(frames_) : 0.0;
  }

  // frame_us (thread CPU), allocs_per_frame (every frame, spawns included),
  // frames_with_allocs (of all frames) and max_allocs (in one frame).
  void Report(benchmark::State& state) const {
    state.counters["frame_us"] = meanSeconds() * 1e6;
    state.counters["allocs_per_frame"] = allocsPerFrame();
    state.counters["frames_with_allocs"] = static_cast<double>(framesWithAllocs_);
    state.counters["max_allocs"] = static_cast<double>(maxAllocs_);
  }

 private:
  size_t frames_ = 0, allocs_ = 0, framesWithAllocs_ = 0, maxAllocs_ = 0;
  double seconds_ = 0.0;
};

// Stops the case with `why` unless `holds`: a benchmark times the world its
// name says or nothing.
inline bool Require(benchmark::State& state, bool holds, const char* why) {
  if (!holds) state.SkipWithError(why);
  return holds;
}

}  // namespace bench
