// Cost of one frame of running tweens, and what a warm frame allocates (it should be nothing).
//   bench_tweens --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

// Counts heap allocations so the benchmark can report them per frame.
#include "alloc_counter.h"

using bench::g_allocations;

namespace {

using namespace engine;
using namespace engine::tween;

// `count` objects, each bobbing forever on its own tween (move, scale, rotate in turn).
void BM_FrameOfRunningTweens(benchmark::State& state) {
  World world;
  const int64_t count = state.range(0);
  for (int64_t i = 0; i < count; ++i) {
    GameObject* o = world.createObject("o" + std::to_string(i));
    switch (i % 3) {
      case 0: localMoveY(o, 50, 1 + float(i % 7) * 0.1f).loops(-1, LoopType::Yoyo); break;
      case 1: scale(o, 1.2f, 0.5f + float(i % 5) * 0.1f).loops(-1, LoopType::Yoyo).ease(Ease::InOutSine); break;
      default: localRotate(o, {0, 0, 90}, 2).loops(-1, LoopType::Restart).ease(Ease::Linear); break;
    }
  }
  TweenSystem& tweens = TweenSystem::of(world);
  for (int i = 0; i < 10; ++i) tweens.tick(1 / 60.f, 1 / 60.f);
  int64_t before = g_allocations.load();
  for (auto _ : state) tweens.tick(1 / 60.f, 1 / 60.f);
  state.counters["allocs/frame"] =
      benchmark::Counter(double(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["tweens"] = double(activeTweenCount());
}
BENCHMARK(BM_FrameOfRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same tweens held by sequences of ten, with callbacks between them.
void BM_FrameOfRunningSequences(benchmark::State& state) {
  World world;
  const int64_t count = state.range(0);
  int64_t fired = 0;
  for (int64_t s = 0; s < count / 10; ++s) {
    Sequence seq = sequence();
    for (int i = 0; i < 10; ++i) {
      GameObject* o = world.createObject("o");
      seq.join(localMoveX(o, 100, 0.5f + float(i) * 0.05f));
      seq.insertCallback(float(i) * 0.1f, [&fired] { ++fired; });
    }
    seq.loops(-1, LoopType::Restart);
  }
  TweenSystem& tweens = TweenSystem::of(world);
  for (int i = 0; i < 10; ++i) tweens.tick(1 / 60.f, 1 / 60.f);
  int64_t before = g_allocations.load();
  for (auto _ : state) tweens.tick(1 / 60.f, 1 / 60.f);
  state.counters["allocs/frame"] =
      benchmark::Counter(double(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_FrameOfRunningSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole World frame with 1,000 tweens and nothing else in it.
void BM_WorldFrameWithTweens(benchmark::State& state) {
  World world;
  for (int64_t i = 0; i < state.range(0); ++i)
    localMoveX(world.createObject("o"), 100, 1 + float(i % 10) * 0.1f).loops(-1, LoopType::Yoyo);
  world.runFrames(10);
  for (auto _ : state) world.tick();
}
BENCHMARK(BM_WorldFrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
