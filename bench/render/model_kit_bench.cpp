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
  for (auto _ : state) benchmark::DoNotOptimize(ReadModelLooks(dir));
}
BENCHMARK(BM_ReadModelLooks)->Unit(benchmark::kMillisecond);

void BM_BuildModelKit(benchmark::State& state) {
  const std::vector<ModelEntry> looks = ReadModelLooks(DefaultContentDir());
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
