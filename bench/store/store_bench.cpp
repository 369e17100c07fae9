// Store budgets: a Save() of changed keys on disk (goal: median <= 2 ms for
// 50 keys) and the per-call cost of reads and writes served from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

constexpr int kStoredKeys = 200;  // about what both worlds write, with room

// A store on disk with kStoredKeys saved ints, in a data folder under /tmp.
class DiskStore {
 public:
  DiskStore() {
    SetLogQuiet(true);
    char pattern[] = "/tmp/savanna-bench-store-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    store_ = std::make_unique<SqliteStore>(dir_ / "data");
    for (int i = 0; i < kStoredKeys; ++i) {
      keys_.push_back("BenchKey" + std::to_string(i));
      store_->SetInt(keys_.back(), i);
    }
    store_->Save();
  }
  ~DiskStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  SqliteStore& Store() { return *store_; }
  const std::vector<std::string>& Keys() const { return keys_; }

 private:
  fs::path dir_;
  std::unique_ptr<SqliteStore> store_;
  std::vector<std::string> keys_;
};

// Times Save() alone (the writes before it are not counted); reports the
// per-call median and 99th percentile besides the mean.
void BM_SaveChangedKeys(benchmark::State& state) {
  DiskStore disk;
  SqliteStore& store = disk.Store();
  if (!store.IsPersistent()) {
    state.SkipWithError("the store could not open its file");
    return;
  }
  const int changed = static_cast<int>(state.range(0));
  std::vector<double> ms;
  int value = kStoredKeys;
  for (auto _ : state) {
    ++value;
    for (int i = 0; i < changed; ++i) store.SetInt(disk.Keys()[i], value);
    auto t0 = std::chrono::steady_clock::now();
    bool saved = store.Save();
    auto t1 = std::chrono::steady_clock::now();
    if (!saved) {
      state.SkipWithError("Save failed");
      break;
    }
    std::chrono::duration<double> took = t1 - t0;
    state.SetIterationTime(took.count());
    ms.push_back(took.count() * 1e3);
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(BM_SaveChangedKeys)
    ->ArgName("keys")
    ->Arg(50)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// GetInt of a stored key (hit = 1) or a missing one (hit = 0).
void BM_GetInt(benchmark::State& state) {
  DiskStore disk;
  const KeyValueStore& store = disk.Store();
  std::vector<std::string> keys = disk.Keys();
  if (state.range(0) == 0) {
    for (auto& key : keys) key += "Missing";
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(keys[i]));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt)->ArgName("hit")->Arg(1)->Arg(0);

// SetInt of a stored key with a new value: the cache and the dirty set.
void BM_SetInt(benchmark::State& state) {
  DiskStore disk;
  SqliteStore& store = disk.Store();
  const auto& keys = disk.Keys();
  std::size_t i = 0;
  int value = 0;
  for (auto _ : state) {
    store.SetInt(keys[i], ++value);
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

}  // namespace
}  // namespace sv

BENCHMARK_MAIN();
