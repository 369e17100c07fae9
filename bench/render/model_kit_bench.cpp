// The model kit's start-up cost: reading every look file, and building every
// model at every level of detail from the looks read.
#include <benchmark/benchmark.h>

#include "engine/content/content_dir.h"
#include "engine/render/models/look_files.h"
#include "engine/render/models/model_builder.h"

namespace sv {
namespace {

void BM_ReadModelLooks(benchmark::State& state) {
  const std::string dir = DefaultContentDir();
  size_t looks = 0;
  for (auto _ : state) {
    auto read = ReadModelLooks(dir);
    looks = read.size();
    benchmark::DoNotOptimize(read);
  }
  state.counters["looks"] = static_cast<double>(looks);
  if (looks == 0) state.SkipWithError("no look file was read");
}
BENCHMARK(BM_ReadModelLooks)->Unit(benchmark::kMillisecond);

void BM_BuildModelKit(benchmark::State& state) {
  const std::vector<ModelEntry> looks = ReadModelLooks(DefaultContentDir());
  if (looks.empty()) {
    state.SkipWithError("no look file was read");
    return;
  }
  for (auto _ : state) {
    for (const ModelEntry& e : looks) {
      for (float detail : {1.f, 0.5f, 0.3f}) {
        ModelBuilder::SetDetail(detail);
        benchmark::DoNotOptimize(e.build());
      }
    }
    ModelBuilder::SetDetail(1.f);
  }
}
BENCHMARK(BM_BuildModelKit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sv
