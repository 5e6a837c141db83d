#pragma once
// A fresh world for the interface-shell and view tests, with the real view templates: platform
// fakes (files in memory under "/data", preferences in memory, a worker run only when pumped, a
// fixed wall clock), an empty bus, an empty panel registry with its layer hooks installed, a new
// save, every gated log line open, 60 frames a second, and the resource layer in local-archive
// mode holding the templates of content/sample/prefabs/ui (archive "prefabs/ui") plus any the test
// adds (archive "prefabs/test").
//
//   class Hud : public test::UiTestEnv {};
//   TEST_F(Hud, ...) {
//     table("item", R"([{"index":1001,"name":"钥匙","icon":1}])");
//     loadTables();                        // every other table is "[]"
//     UIContent* root = makeInterfaceRoot();   // the launch scene's "UIRoot"
//     engine::GameObject* hud = UIManager::OpenNormalPanel("GameView", UILayer::UIView);
//     runFor(0.5);
//     tapAt(button);                       // a pointer down and up on the object's centre
//   }
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/executor.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "support/common/memory_file_system.h"
#include "support/common/run_world.h"
#include "support/game/TableTexts.h"

class UIContent;

namespace test {

class UiTestEnv : public ::testing::Test {
 protected:
  UiTestEnv();
  ~UiTestEnv() override;

  engine::World& world() { return *world_; }

  // ---- tables: every table text is "[]" until set; loadTables installs them (JsonManager).
  void table(const std::string& name, std::string json) { texts.set(name, std::move(json)); }
  void loadTables();

  // ---- templates: fixtures of the test itself, packed with the next installTemplates().
  void addTemplate(const std::string& name, std::string document);
  void installTemplates();
  // The interface root built from the real "UIRoot" template (the launch scene's).
  UIContent* makeInterfaceRoot();


  // ---- time and input
  void tick() { world_->tick(); }
  // Ticks until the scaled clock has advanced by `seconds` (at least one frame).
  void runFor(double seconds) { test::runFor(*world_, seconds); }
  bool runUntil(const std::function<bool()>& done, double limitSeconds = 30) {
    return test::runUntil(*world_, done, limitSeconds);
  }
  double now() { return world_->time().time(); }
  // Screen pixel of an object's rect centre (origin bottom-left); fails the test when it has none.
  engine::Vec2 screenCentre(const engine::GameObject& object);
  // Pointer down and up at a screen point / on an object's centre, seen by the next tick (then ticked).
  void tapAt(engine::Vec2 screen);
  void tapOn(const engine::GameObject& object);

  MemoryFileSystem files;
  engine::MemoryPreferences prefs;
  engine::ManualExecutor worker;
  engine::FixedClock clock{1714528800000, 8 * 60};
  TableTexts texts;

 private:
  engine::ScopedFileSystem scopedFiles_;
  engine::ScopedPreferences scopedPrefs_;
  engine::ScopedExecutor scopedWorker_;
  engine::ScopedWallClock scopedClock_;
  engine::ScopedPaths scopedPaths_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::pair<std::string, std::string>> extraTemplates_;
};

// Text of every template under content/sample/prefabs/ui of the source tree, by name.
std::vector<std::pair<std::string, std::string>> sampleUiTemplates();
// Enters an archive built in memory in the resource layer (local archive mode): `entries` are the
// full entry names ("sprites/chapter1/screens/606/60691.png") with their bytes.
void addArchive(const std::string& abPath, const std::vector<std::pair<std::string, std::string>>& entries);
// The bytes of every file with the ending directly in a folder of the sample (content/sample/...),
// by name without the ending, sorted.
std::vector<std::pair<std::string, std::string>> sampleFiles(const std::string& folder, const std::string& ending);

}  // namespace test
