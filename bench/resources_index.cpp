// The launch's archive work: opening the base archives and indexing a set of 2,000 templates and
// clips spread over 40 archives, as the package-mode launch (LoadDefaultAB) does it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "engine/archive/archive_writer.h"
#include "engine/core/world.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "resources/ResourcesManager.h"
#include "support/common/temp_dir.h"

namespace {

struct ArchiveSet {
  test::TempDir dir;
  std::vector<std::string> base;
  ArchiveSet() {
    for (int a = 0; a < 40; ++a) {
      const bool sound = a % 4 == 3;
      const std::string path = (sound ? "sound/set" : "prefabs/set") + std::to_string(a);
      engine::ArchiveWriter w;
      for (int i = 0; i < 50; ++i) {
        const std::string name = "Asset" + std::to_string(a) + "_" + std::to_string(i);
        if (sound) w.add(path + "/" + name + ".mp3", std::string(2000, static_cast<char>(i)));
        else w.add(path + "/" + name + ".prefab", R"({"name": ")" + name + R"(", "children": [{"name": "a"}, {"name": "b"}]})");
      }
      std::string file = dir.file("pkg/" + path);
      (void)engine::fs().createDirectories(engine::parentPath(file));
      (void)engine::fs().writeAll(file, *w.finish());
      base.push_back(path);
    }
  }
};

void BM_OpenAndIndexBaseArchives(benchmark::State& state) {
  static ArchiveSet set;
  engine::log::setMinimumLevel(engine::LogLevel::Warning);  // the lookups' info lines are not the work measured
  engine::ScopedPaths paths(engine::Paths{set.dir.file("data"), set.dir.file("pkg"), "com.bench"});
  engine::World world;
  GameDataManager* config = GameDataManager::Instance();
  config->loadType = ResourcesLoadType::AB_Local;
  config->_defaultABPackage = set.base;
  ResourcesManager* m = ResourcesManager::Instance();
  for (auto _ : state) {
    m->Init();  // a fresh cache and index, then every base archive opened and indexed
    benchmark::DoNotOptimize(m->_prefabPathInfo.size());
  }
  if (m->_prefabPathInfo.size() + m->_audioClipPathInfo.size() != 2000) state.SkipWithError("index incomplete");
  state.counters["assets"] = 2000;
}
BENCHMARK(BM_OpenAndIndexBaseArchives)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
