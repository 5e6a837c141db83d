// Cost of a bus emission against a direct std::function call, with heap allocations per emission
// ("allocs").
//   bench_bus --benchmark_filter=Emit
#include <benchmark/benchmark.h>

#include <functional>

#include "core/EventCenter.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

#include "alloc_counter.h"

using bench::g_allocations;

namespace {

// Measures one emission delivered to state.range(0) listeners beside plain std::function calls
// made with the same arguments (5, true). BM_Emit hangs a Counter on a fresh object per listener,
// registers its OnItem with the bus, then times Emit alone. The bus is reached through static
// calls, so it is cleared before registration and again while the world that owns the listeners
// still exists.
class Counter : public engine::Component {
 public:
  int64_t total = 0;
  void OnItem(int id, bool announce) { total += announce ? id : -id; }
};

void BM_DirectFunction(benchmark::State& state) {
  int64_t total = 0;
  std::function<void(int, bool)> fn = [&](int id, bool announce) { total += announce ? id : -id; };
  // Hides the stored target from the optimiser, which could otherwise inline the lambda and remove
  // the indirect call being timed.
  benchmark::DoNotOptimize(fn);
  for (auto _ : state) {
    fn(5, true);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_DirectFunction);

void BM_Emit(benchmark::State& state) {
  engine::World world;
  EventCenter::Clear();
  std::vector<Counter*> counters;
  for (int64_t i = 0; i < state.range(0); ++i) {
    auto* c = world.createObject("listener")->addComponent<Counter>();
    EventCenter::AddEventListener(CustomType::Get_Item, c, &Counter::OnItem);
    counters.push_back(c);
  }
  // Read after registration, so creating the objects and listeners stays out of "allocs".
  long long before = g_allocations.load();
  for (auto _ : state) {
    EventCenter::Emit(CustomType::Get_Item, 5, true);
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(counters.front()->total);
  state.counters["listeners"] = static_cast<double>(state.range(0));
  EventCenter::Clear();
}
BENCHMARK(BM_Emit)->Arg(1)->Arg(10);

// A direct call of ten std::functions, the floor for ten listeners.
void BM_DirectFunctions10(benchmark::State& state) {
  int64_t total = 0;
  // Ten copies of one closure share total by reference, so an iteration adds 10 x 5 = 50.
  std::vector<std::function<void(int, bool)>> fns(10, [&](int id, bool announce) { total += announce ? id : -id; });
  for (auto _ : state) {
    for (auto& f : fns) f(5, true);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_DirectFunctions10);

}  // namespace

BENCHMARK_MAIN();
