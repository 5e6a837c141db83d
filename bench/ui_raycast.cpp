// The UI raycast over a screen of 2,000 elements: 40 panels of 50 images each under one canvas,
// panels overlapping, a few with sorting groups and canvas groups, so the walk meets every kind of
// part. Reports heap allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycast.h"

#include "alloc_counter.h"

using bench::g_allocations;

namespace {

using namespace engine;

struct Screen {
  World world;
  GameObject* canvas;
  GameObject* bottom = nullptr;  // the first element drawn, under everything else at the probe point

  Screen() {
    canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<GraphicRaycaster>();
    for (int p = 0; p < 40; ++p) {
      GameObject* panel = canvas->createChild("panel" + std::to_string(p));
      panel->transform().sizeDelta = {1080, 1920};
      if (p % 10 == 3) panel->addComponent<SortingGroup>()->sortingOrder = p % 3 - 1;
      if (p % 7 == 5) panel->addComponent<CanvasGroup>()->alpha = 0.9f;
      for (int i = 0; i < 50; ++i) {
        GameObject* item = panel->createChild("item" + std::to_string(i));
        // A grid of 100 x 100 cells that leaves the probe point (the far lower-left corner) to the
        // first element only, so the raycast tests all 2,000 before it hits.
        item->transform().localPosition = {-400.0f + 100.0f * static_cast<float>(i % 10), -300.0f + 120.0f * static_cast<float>(i / 10), 0};
        item->transform().sizeDelta = {90, 90};
        item->addComponent<Image>();
      }
    }
    bottom = canvas->createChild("background");
    bottom->transform().anchorMin = {0, 0};
    bottom->transform().anchorMax = {1, 1};
    bottom->transform().sizeDelta = {0, 0};
    bottom->addComponent<Image>();
    bottom->setAsFirstSibling();
  }
};

void BM_RaycastBuildAndHit(benchmark::State& state) {
  Screen screen;
  UiDrawList list;
  long long allocations = 0;
  for (auto _ : state) {
    long long before = g_allocations.load();
    buildDrawList(screen.world, list);
    auto hit = raycast(screen.world, list, {5, 5});
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(hit);
    if (!hit || hit->object != screen.bottom) state.SkipWithError("wrong hit");
  }
  state.counters["elements"] = static_cast<double>(list.items.size());
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastBuildAndHit)->Unit(benchmark::kMicrosecond);

void BM_RaycastPrebuiltList(benchmark::State& state) {
  Screen screen;
  UiDrawList list = buildDrawList(screen.world);
  long long allocations = 0;
  for (auto _ : state) {
    long long before = g_allocations.load();
    auto hit = raycast(screen.world, list, {5, 5});
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastPrebuiltList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
