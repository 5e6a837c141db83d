#pragma once
// A fresh game world for the save, launch and sound tests: an empty bus, no layer hooks, the save
// and settings reset, files in memory under "/data", preferences in memory, a wall clock fixed at
// 2024-05-01T10:00:00+08:00 and a worker that runs only when the test pumps it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/executor.h"
#include "engine/platform/file_system.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "support/common/memory_file_system.h"
#include "support/game/GameState.h"

namespace test {

// 2024-05-01T02:00:00Z, shown at +08:00.
inline constexpr int64_t kTestNowMs = 1714528800000;
inline constexpr int kTestOffsetMinutes = 8 * 60;

class SaveTestEnv : public ::testing::Test {
 protected:
  SaveTestEnv()
      : scopedFiles_(files),
        scopedPrefs_(prefs),
        scopedWorker_(worker),
        scopedClock_(clock),
        scopedPaths_(engine::Paths{"/data", "/content", "com.test.game"}) {
    test::resetGameState();
  }

  ~SaveTestEnv() override {
    world_.reset();
    EventCenter::Clear();
    LayerHooks::Reset();
    Utils::SetLogType(LogType::Log);
  }

  engine::World& world() { return *world_; }
  // A new world with the same files, as the next run of the program would have.
  void resetWorld() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
  }

  std::string fileText(const std::string& path) {
    auto text = files.readAll(path);
    return text ? *text : std::string("<missing>");
  }
  bool hasFile(const std::string& path) { return files.isFile(path); }

  MemoryFileSystem files;
  engine::MemoryPreferences prefs;
  engine::ManualExecutor worker;
  engine::FixedClock clock{kTestNowMs, kTestOffsetMinutes};

 private:
  engine::ScopedFileSystem scopedFiles_;
  engine::ScopedPreferences scopedPrefs_;
  engine::ScopedExecutor scopedWorker_;
  engine::ScopedWallClock scopedClock_;
  engine::ScopedPaths scopedPaths_;
  std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
};

// Records the emissions of some bus ids, in order, as "Name args" lines.
class BusRecorder {
 public:
  void watchInt(CustomType id) {
    EventCenter::AddEventListener(id, EventCenter::Action<int>(ListenerOwner(), OperationKey::named(CustomTypeName(id)),
                                                               [this, id](int v) { add(id, std::to_string(v)); }));
  }
  void watchText(CustomType id) {
    EventCenter::AddEventListener(id, EventCenter::Action<std::string>(ListenerOwner(), OperationKey::named(CustomTypeName(id)),
                                                                       [this, id](const std::string& v) { add(id, v); }));
  }
  void watchNone(CustomType id) {
    EventCenter::AddEventListener(id, EventCenter::Action<>(ListenerOwner(), OperationKey::named(CustomTypeName(id)),
                                                            [this, id] { add(id, ""); }));
  }
  void watchBoolBool(CustomType id) {
    EventCenter::AddEventListener(
        id, EventCenter::Action<bool, bool>(ListenerOwner(), OperationKey::named(CustomTypeName(id)), [this, id](bool a, bool b) {
          add(id, std::string(a ? "true" : "false") + "," + (b ? "true" : "false"));
        }));
  }

  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  void add(CustomType id, const std::string& args) { lines_.push_back(CustomTypeName(id) + (args.empty() ? "" : " " + args)); }
  std::vector<std::string> lines_;
};

}  // namespace test
