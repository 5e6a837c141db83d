#pragma once
// A fresh game world for story, scene and view tests: platform fakes (files in memory under "/data",
// preferences in memory, a worker that runs only when pumped, a fixed wall clock), an empty bus, no
// layer hooks but the panel registry's and the interpreter's, an empty panel registry, a new save,
// every gated log line open, and a World ticking at 10 frames a second (0.1 s a frame).
//
//   class Chains : public test::StoryTestEnv {};
//   TEST_F(Chains, ...) {
//     table("SI-Function", R"([{"index":1000,"function":107,"para1":"0.5"}])");
//     loadTables();                                   // every other table is "[]"
//     addView("DialogueView");                        // a registered view that records its openings
//     engine::GameObject* hall = addRootPanel(201);   // needs a "Scene" row 201
//     AvgManager::Instance()->ExcuteFunction(1000, std::nullopt, std::nullopt);
//     runFor(0.5);
//   }
//
// Scene panels are built directly (no templates): a root panel is registered in
// UIManager::scenePanels, a child panel is placed under its parent's root at the row's path, each
// with the scene component asked for; it is not initialised (call Init, or open it through
// UIManager::OpenScenePanel, as the game would). Chapter panels and other templates come from a TemplateShelf.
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
#include "story/scenes/GameScene.h"
#include "support/game/TableTexts.h"
#include "ui/ViewBase.h"



namespace test {

// A view that records every opening ("Name" or "Name <first int argument>") in a shared list.
class RecordingView : public ViewBase {
 public:
  std::string viewName;
  std::vector<std::string>* openings = nullptr;
  ViewArgs lastArgs;
  void InitData(const ViewArgs& data) override;
};

// One toast shown through UIManager::ShowTip: its text and the scaled time it appeared at.
struct ShownToast {
  double time = 0;
  std::string text;
};

class StoryTestEnv : public ::testing::Test {
 protected:
  StoryTestEnv();
  ~StoryTestEnv() override;

  engine::World& world() { return *world_; }

  // ---- tables: every table text is "[]" until set; loadTables installs them (JsonManager).
  void table(const std::string& name, std::string json) { texts.set(name, std::move(json)); }
  void loadTables();

  // ---- panels and views (tables must be loaded first for the panels)
  template <class Scene = GameScene>
  engine::GameObject* addRootPanel(int sceneId);
  template <class Scene>
  engine::GameObject* addChildPanel(int sceneId);
  // A registered view (inactive until opened) whose openings go to `openings`.
  RecordingView* addView(const std::string& name);
  // The toast object "Tips" (with its "content" label); every toast shown goes to `toasts`.
  void addToast();
  // The usual views of the story: "DialogueView", "Gorogoa-texBox", "GameView", "GuideView",
  // "ItemDetail", "OSView", "GorogoaGuideView", and the toast.
  void addStoryViews();

  // ---- the interface root's covers: awaited LoadScene_Effect and Chapter_Effect resume their
  // emitter after the fade-in time (what the real fades do at full cover).
  void installCovers();

  // ---- time
  void tick() { world_->tick(); }
  // Ticks until the scaled clock has advanced by `seconds` (and at least one frame).
  void runFor(double seconds) { test::runFor(*world_, seconds); }
  // Ticks until `done` holds, at most `limitSeconds` of game time; false when it never held.
  bool runUntil(const std::function<bool()>& done, double limitSeconds = 30) {
    return test::runUntil(*world_, done, limitSeconds);
  }
  double now() { return world_->time().time(); }
  // A tap anywhere: pointer down (and up) seen by the next tick.
  void tap();

  MemoryFileSystem files;
  engine::MemoryPreferences prefs;
  engine::ManualExecutor worker;
  engine::FixedClock clock{1714528800000, 8 * 60};
  TableTexts texts;
  std::vector<std::string> openings;
  std::vector<ShownToast> toasts;

 private:
  engine::GameObject* placePanel(int sceneId, bool root);

  engine::ScopedFileSystem scopedFiles_;
  engine::ScopedPreferences scopedPrefs_;
  engine::ScopedExecutor scopedWorker_;
  engine::ScopedWallClock scopedClock_;
  engine::ScopedPaths scopedPaths_;
  std::unique_ptr<engine::World> world_;
};

template <class Scene>
engine::GameObject* StoryTestEnv::addRootPanel(int sceneId) {
  engine::GameObject* panel = placePanel(sceneId, true);
  panel->addComponent<Scene>();
  return panel;
}

template <class Scene>
engine::GameObject* StoryTestEnv::addChildPanel(int sceneId) {
  engine::GameObject* panel = placePanel(sceneId, false);
  panel->addComponent<Scene>();
  return panel;
}

// Object templates for UIManager and ResourcesManager, packed into one archive in memory.
//
//   TemplateShelf shelf;
//   shelf.add("CS2", R"({"name":"CS2","components":[{"type":"Animator","fields":{"clips":[{"name":"in","length":2}]}}]})");
//   shelf.install();   // UIManager::OpenChapterStart(2) with beginning "CS2" now builds it
class TemplateShelf {
 public:
  void add(const std::string& name, std::string document);
  // Packs everything added into the archive "prefabs/test" and enters it in the resource layer
  // (local archive mode). Call again after adding more.
  void install();

 private:
  std::vector<std::pair<std::string, std::string>> templates_;
};

}  // namespace test
