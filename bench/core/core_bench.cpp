// Frame cost of the engine core: components, sequences, Instantiate, and the
// heap allocations of a steady frame (counted by replacing operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace {
std::atomic<long> g_allocs{0};
}  // namespace

// malloc(0) may return null, which would pass for a failure here, so a request for zero bytes asks
// for one.
void* operator new(size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the single form, so an array is counted once.
void* operator new[](size_t n) { return operator new(n); }
// Memory from the operators above comes from malloc, so the deletes are replaced as well to give
// it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace sv {
namespace {

class Ticker : public Component {
  SV_COMPONENT(Ticker)
  float phase = 0.f;
  int resumes = 0;
  WaitForSeconds wait{0.1f};
  void Update() override { phase += Time().deltaTime; }
  // Never finishes, so the number of live sequences must stay equal to the number of tickers; the
  // frame benchmark checks this at its end.
  Sequence Loop() {
    for (;;) {
      ++resumes;
      co_await wait;
    }
  }
  Sequence EveryFrame() {
    for (;;) {
      ++resumes;
      co_await NextFrame();
    }
  }
};
void Ticker::Describe(TypeBuilder<Ticker>& t) { t.Field("phase", &Ticker::phase); }

struct BusyScene {
  Scene scene;
  explicit BusyScene(int n) {
    for (int i = 0; i < n; ++i) {
      auto* t = scene.CreateObject("T")->AddComponent<Ticker>();
      t->StartSequence(t->Loop());
    }
    for (int i = 0; i < 3; ++i) scene.Tick(1.f / 60.f, false);  // Start, lists settle
  }
};

void BM_FrameOfComponentsAndSequences(benchmark::State& state) {
  BusyScene busy(static_cast<int>(state.range(0)));
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    // The two readings enclose the Tick alone, which keeps the benchmark loop's own allocations
    // out of the count.
    long before = g_allocs.load();
    busy.scene.Tick(1.f / 60.f, false);
    allocs += g_allocs.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["live_sequences"] = static_cast<double>(busy.scene.sequences.LiveCount());
  if (busy.scene.sequences.LiveCount() != static_cast<size_t>(state.range(0)))
    state.SkipWithError("a sequence ended");
}
BENCHMARK(BM_FrameOfComponentsAndSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SequenceResume(benchmark::State& state) {
  Scene scene;
  constexpr int kCount = 1000;
  Ticker* last = nullptr;
  for (int i = 0; i < kCount; ++i) {
    last = scene.CreateObject("T")->AddComponent<Ticker>();
    last->StartSequence(last->EveryFrame());
  }
  for (auto _ : state) {
    // Resumes the sequences directly instead of through Tick, so component updates are not part of
    // the figure. Each pass gets a new frame number.
    scene.sequences.ResumeFrame(0.f, ++scene.time.frameCount, 0);
  }
  benchmark::DoNotOptimize(last->resumes);
  state.SetItemsProcessed(state.iterations() * kCount);  // items/s = resumes per second
}
BENCHMARK(BM_SequenceResume);

void BM_InstantiatePrefab(benchmark::State& state) {
  auto prefabs = Scene::MakeTemplate();
  Object* root = prefabs->CreateObject("Zebra");
  Object* parent = root;
  // Makes 50 objects with the root. Every fifth part hangs from the root and the others from the
  // part before, giving one chain of four (1 to 4) and nine of five (5 to 9, up to 45 to 49). The
  // even parts, 24 of them, carry a Ticker.
  for (int i = 1; i < 50; ++i) {
    Object* o = prefabs->CreateObject("Part", i % 5 == 0 ? root : parent);
    if (i % 2 == 0) o->AddComponent<Ticker>();
    parent = o;
  }
  Scene scene;
  std::vector<Object*> made;
  for (auto _ : state) {
    made.push_back(scene.Instantiate(*root));
    // Copies are cleared in batches of 256 with the clock stopped, so the scene stays bounded and
    // destruction is not timed.
    if (made.size() == 256) {
      state.PauseTiming();
      for (Object* o : made) scene.DestroyImmediate(o);
      made.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sv

BENCHMARK_MAIN();
