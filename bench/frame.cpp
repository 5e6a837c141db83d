// Frame-loop costs of the engine core: a full frame of a large scene against the floor of its work,
// routine start and resume, destroy and weak-handle checks. Every benchmark also reports heap allocations per iteration
// ("allocs"), counted by the global operator new below, so "an idle frame allocates nothing"
// shows as allocs = 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <coroutine>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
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

// The least a frame of BM_Frame's work can cost, measured in the same process: 1,000 objects of two
// classes whose virtual update writes one field, called in order through a vector of pointers;
// then the 10 earliest of 1,000 wake times popped from a binary heap, each resuming one suspended
// coroutine and pushed back with its next time. BM_Frame over this is the frame loop's overhead.
struct FloorObject {
  virtual ~FloorObject() = default;
  virtual void update(float dt) = 0;
};
struct FloorSpinner : FloorObject {
  float angle = 0;
  void update(float dt) override { angle += 90.0f * dt; }
};
struct FloorBlinker : FloorObject {
  float phase = 0;
  void update(float dt) override { phase += dt; }
};

struct FloorTask {
  struct promise_type {
    FloorTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

FloorTask floorPulse(long long* wakeups) {
  for (;;) {
    ++*wakeups;
    co_await std::suspend_always{};
  }
}

void BM_FrameFloor(benchmark::State& state) {
  std::vector<std::unique_ptr<FloorObject>> owned;
  std::vector<FloorObject*> objects;
  for (int i = 0; i < 1000; ++i) {
    if (i % 2)
      owned.push_back(std::make_unique<FloorSpinner>());
    else
      owned.push_back(std::make_unique<FloorBlinker>());
    objects.push_back(owned.back().get());
  }
  struct Wake {
    double due;
    int task;
    bool operator>(const Wake& other) const { return due > other.due; }
  };
  long long wakeups = 0;
  std::vector<FloorTask> tasks;
  std::vector<double> periods;
  std::vector<Wake> heap;
  for (int i = 0; i < 1000; ++i) {
    tasks.push_back(floorPulse(&wakeups));
    periods.push_back(0.5 + static_cast<double>(i % 10) * 0.5);
    heap.push_back({periods.back() * (static_cast<double>(i) / 1000.0), i});
  }
  std::make_heap(heap.begin(), heap.end(), std::greater<>());
  const float dt = 1.0f / 60.0f;
  long long before = g_allocations.load();
  for (auto _ : state) {
    for (FloorObject* o : objects) o->update(dt);
    for (int n = 0; n < 10; ++n) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      Wake& w = heap.back();
      tasks[static_cast<size_t>(w.task)].handle.resume();
      w.due += periods[static_cast<size_t>(w.task)];
      std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(wakeups);
  for (auto& t : tasks) t.handle.destroy();
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMicrosecond);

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
