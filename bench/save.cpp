// Saving a large save: what the main thread pays at each save request (the merge, the snapshot copy
// and the enqueue; goal under 1 ms) and what the writer's worker pays (the XML text), plus reading
// it back at launch. The save holds 2,000 finished tasks and 200 scene objects.
//   bench_save
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/GameData.h"
#include "core/GameDataManager.h"
#include "core/GameDataXml.h"
#include "core/SaveManager.h"
#include "engine/core/world.h"
#include "engine/platform/executor.h"

namespace {

GameData makeLargeSave() {
  GameData d;
  d.chapterId = 4;
  d.sceneId = 401;
  d.seaons_list = {4, 1, 2};
  d.drum = DRUM_NUM::END;
  for (int i = 0; i < 2000; ++i) d.finishTask.push_back(10000 + i);
  for (int i = 0; i < 300; ++i) d.finishTips.push_back(500 + i);
  for (int i = 0; i < 40; ++i) d.bagList.push_back(6000 + i);
  for (int panel = 0; panel < 10; ++panel) {
    d.scendIDs.push_back(401 + panel);
    std::vector<SceneObjectVO>& list = d.scenePanels.emplace_back();
    for (int i = 0; i < 20; ++i) {
      SceneObjectVO vo;
      vo.name = "item" + std::to_string(i);
      vo.path = "Scene" + std::to_string(401 + panel) + "/content/item" + std::to_string(i);
      vo.position = {12.5f * static_cast<float>(i), -3.75f, 0};
      vo.rotation = {0, 0, 0.38268343f, 0.9238795f};
      vo.scale = {1, 1, 1};
      vo.color = {0.68f, 0, 0, 1};
      list.push_back(std::move(vo));
    }
  }
  d.InitReserveList();
  SaveDateTime last;
  last.year = 2024;
  last.month = 5;
  last.day = 1;
  last.hour = 10;
  d.reserveList1[0] = ReserveValue::Of(last);
  return d;
}

// The snapshot alone: the deep copy a save request queues.
void BM_SaveSnapshotCopy(benchmark::State& state) {
  const GameData save = makeLargeSave();
  for (auto _ : state) {
    auto snapshot = std::make_shared<const GameData>(GameData::DeepCopy(save));
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_SaveSnapshotCopy)->Unit(benchmark::kMicrosecond);

// The whole main-thread side of Save_Data(true, false) with a few pending changes to merge.
void BM_SaveRequestMainThread(benchmark::State& state) {
  // The request's two info lines are gated off, as in a build that logs errors only.
  Utils::SetLogType(LogType::Error);
  engine::World world;
  engine::ManualExecutor worker;
  engine::ScopedExecutor useWorker(worker);
  SaveManager::currentData = makeLargeSave();
  GameDataManager* manager = GameDataManager::Instance();
  for (auto _ : state) {
    manager->tempTasks = {99001, 99002, 10005};
    manager->tempItems = {6100, -6001};
    manager->SaveData(true, false);
    state.PauseTiming();
    {
      std::lock_guard lock(SaveManager::Lock());
      manager->saveQueue.clear();
    }
    SaveManager::currentData.finishTask.resize(2000);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveRequestMainThread)->Unit(benchmark::kMicrosecond);

// The writer's text (on the worker).
void BM_SaveXmlWrite(benchmark::State& state) {
  const GameData save = makeLargeSave();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string xml = GameDataToXml(save);
    bytes = xml.size();
    benchmark::DoNotOptimize(xml);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveXmlWrite)->Unit(benchmark::kMicrosecond);

// Reading the file back (at launch).
void BM_SaveXmlRead(benchmark::State& state) {
  const std::string xml = GameDataToXml(makeLargeSave());
  for (auto _ : state) {
    auto read = GameDataFromXml(xml);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_SaveXmlRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
