// Frame-loop costs of the engine core: a full frame of a large scene, routine start and resume,
// destroy and weak-handle checks. Every benchmark also reports heap allocations per iteration
// ("allocs"), counted by the global operator new below, so "an idle frame allocates nothing"
// shows as allocs = 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"

#include "alloc_counter.h"

using bench::g_allocations;

namespace {

using engine::GameObject;
using engine::Routine;
using engine::World;
namespace wait = engine::wait;

struct Spinner : engine::Component {
  float angle = 0;
  void update() override {
    angle += 90.0f * world().time().deltaTime();
    transform().localPosition.x = angle;
  }
};

struct Waiter : engine::Component {};

Routine pulse(float period, long long* wakeups) {
  for (;;) {
    co_await wait::seconds(period);
    ++*wakeups;
  }
}

// 10,000 objects four levels deep: 10 roots x 10 x 10 x 8 leaves (9,110), topped up to exactly
// 10,000 with extra children of the first 100 objects.
struct Scene {
  World world;
  std::vector<GameObject*> objects;
  long long wakeups = 0;

  Scene(int spinners, int routines) {
    for (int r = 0; r < 10; ++r) {
      GameObject* root = world.createObject("root" + std::to_string(r));
      objects.push_back(root);
      for (int a = 0; a < 10; ++a) {
        GameObject* mid = root->createChild("mid" + std::to_string(a));
        objects.push_back(mid);
        for (int b = 0; b < 10; ++b) {
          GameObject* low = mid->createChild("low" + std::to_string(b));
          objects.push_back(low);
          for (int c = 0; c < 8; ++c) objects.push_back(low->createChild("leaf" + std::to_string(c)));
        }
      }
    }
    for (int i = 0; objects.size() < 10000; ++i) objects.push_back(objects[i % 100]->createChild("extra"));
    for (int i = 0; i < spinners; ++i) objects[(i * 7919) % objects.size()]->addComponent<Spinner>();
    for (int i = 0; i < routines; ++i) {
      auto* w = objects[(i * 104729) % objects.size()]->addComponent<Waiter>();
      // Periods from 0.5 s to 5 s: a few routines wake in most frames, the rest wait.
      w->startRoutine(pulse(0.5f + static_cast<float>(i % 10) * 0.5f, &wakeups));
    }
  }
};

void BM_Frame(benchmark::State& state) {
  engine::log::setMinimumLevel(engine::LogLevel::Error);
  Scene scene(1000, 1000);
  scene.world.runFrames(600);  // warm: every routine has woken several times
  long long before = g_allocations.load();
  for (auto _ : state) scene.world.tick();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["objects"] = static_cast<double>(scene.world.objectCount());
  state.counters["wakeups/frame"] =
      benchmark::Counter(static_cast<double>(scene.wakeups), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The same scene with nothing due: no component overrides a frame hook and no routine wakes.
void BM_IdleFrame(benchmark::State& state) {
  Scene scene(0, 0);
  auto* host = scene.objects[0]->addComponent<Waiter>();
  for (int i = 0; i < 1000; ++i) host->startRoutine(pulse(1e6f, &scene.wakeups));
  scene.world.runFrames(10);
  long long before = g_allocations.load();
  for (auto _ : state) scene.world.tick();
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

Routine instant(int* n) {
  ++*n;
  co_return;
}
Routine withChild(int* n) {
  co_await instant(n);
  co_await instant(n);
}

// Start a routine that finishes in its first step (frame from the pool, state, handle).
void BM_RoutineStartFinish(benchmark::State& state) {
  World world;
  auto* host = world.createObject("host")->addComponent<Waiter>();
  int n = 0;
  for (int i = 0; i < 100; ++i) host->startRoutine(withChild(&n));
  world.tick();
  long long before = g_allocations.load();
  for (auto _ : state) {
    engine::RoutineHandle h = host->startRoutine(withChild(&n));
    benchmark::DoNotOptimize(h);
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
  world.tick();
}
BENCHMARK(BM_RoutineStartFinish);

// Resume cost: N routines that each wait one frame, every frame; time per resume.
void BM_RoutineResume(benchmark::State& state) {
  World world;
  auto* host = world.createObject("host")->addComponent<Waiter>();
  const int n = static_cast<int>(state.range(0));
  auto loop = []() -> Routine {
    for (;;) co_await wait::frame();
  };
  for (int i = 0; i < n; ++i) host->startRoutine(loop());
  world.runFrames(3);
  long long before = g_allocations.load();
  for (auto _ : state) world.tick();
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Create 1,000 objects with a component each, destroy them, run the end-of-frame destroy.
void BM_CreateDestroy(benchmark::State& state) {
  World world;
  GameObject* parent = world.createObject("parent");
  std::vector<engine::Handle<GameObject>> handles;
  handles.reserve(1000);
  for (auto _ : state) {
    handles.clear();
    for (int i = 0; i < 1000; ++i) {
      GameObject* o = parent->createChild("item");
      o->addComponent<Spinner>();
      handles.push_back(o->handle());
    }
    parent->destroyChildren();
    world.tick();
    benchmark::DoNotOptimize(handles.back().get());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateDestroy)->Unit(benchmark::kMicrosecond);

// Weak-handle checks, half of them on destroyed objects.
void BM_HandleCheck(benchmark::State& state) {
  World world;
  std::vector<engine::Handle<GameObject>> handles;
  for (int i = 0; i < 1000; ++i) {
    GameObject* o = world.createObject("o");
    handles.push_back(o->handle());
    if (i % 2) o->destroy();
  }
  world.tick();
  for (auto _ : state) {
    int alive = 0;
    for (auto& h : handles) alive += h ? 1 : 0;
    benchmark::DoNotOptimize(alive);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HandleCheck);

}  // namespace

BENCHMARK_MAIN();
