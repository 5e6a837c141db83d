// Scene-change commands: the cover, the change itself, the near-scene stack they leave, and the show
// function of the new front scene, which starts only once the chain has ended.
#include <gtest/gtest.h>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/ui/canvas.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/NearScene.h"
#include "story/tasks/TaskManager.h"
#include "tests/story/ChainFixture.h"
#include "ui/UIManager.h"

namespace {

using storytest::Lines;

// A small world is set up: Street (101) with the near scenes 102 and 105 and the puzzle 103 below
// it, and Hall (201) as a second root. A scene command covers the screen, changes the scene or the
// near-scene stack in avg(), and asks for the show function of whatever is then in front. That
// function runs as a chain of its own, so tests wait with runChains(2) and tell the chains apart
// by their Finish_Func rows. SI-Function must be written before build, which loads the tables.
class SceneCommands : public storytest::ChainFixture {
 protected:
  void SetUp() override {
    table("Scene", R"([
      {"index":101,"path":"Street","type":0,"parent":0},
      {"index":102,"path":"Desk","type":1,"parent":101},
      {"index":103,"path":"Lock","type":2,"parent":101},
      {"index":105,"path":"Shelf","type":1,"parent":101},
      {"index":201,"path":"Hall","type":0,"parent":0}])");
    table("MiniGame", R"([{"index":103}])");
    // Each row ties a scene to its show function: 201 to 900, 101 to 901, 105 to 905 and 103 to
    // 903. The task lists are empty, so no condition stands in the way.
    table("Sc-Interact", R"([
      {"index":1,"scene":201,"needTaskT":"","needTaskF":"","function":900,"finishTask":"","finishPrompt":""},
      {"index":2,"scene":101,"needTaskT":"","needTaskF":"","function":901,"finishTask":"","finishPrompt":""},
      {"index":3,"scene":105,"needTaskT":"","needTaskF":"","function":905,"finishTask":"","finishPrompt":""},
      {"index":4,"scene":103,"needTaskT":"","needTaskF":"","function":903,"finishTask":"","finishPrompt":""}])");
    installCovers();
    addToast();
  }
  // Leaves the player in Street, with the puzzle and Hall inactive. It loads the tables itself, so
  // it comes after the last table call, and calling it again needs the old panels dropped first.
  void build() {
    loadTables();
    street = addRootPanel(101);
    desk = addChildPanel<NearScene>(102);
    lock = addChildPanel<MiniGameBase>(103);
    shelf = addChildPanel<NearScene>(105);
    lock->setActive(false);
    hall = addRootPanel(201);
    hall->setActive(false);
    for (int id : {101, 102, 105, 201}) UIManager::GetScenePanel(id)->getComponent<GameScene>()->Init(id);
    avg()->currentSceneId = 101;
    SaveManager::currentData.chapterId = 2;
  }
  // The show-function rows 900.. just play a sound named after them.
  static std::string showRows() {
    return R"({"index":900,"function":106,"audio1":"show900"},{"index":901,"function":106,"audio1":"show901"},
              {"index":903,"function":106,"audio1":"show903"},{"index":905,"function":106,"audio1":"show905"})";
  }
  // Near scenes are hidden by their alpha and stay active, so visibility is read here. A panel
  // without a CanvasGroup counts as fully visible.
  static float alphaOf(engine::GameObject* panel) {
    auto* group = panel->getComponent<engine::CanvasGroup>();
    return group ? group->alpha : 1;
  }
  // Set by build and null before it; the panels are not owned here.
  engine::GameObject *street = nullptr, *desk = nullptr, *lock = nullptr, *shelf = nullptr, *hall = nullptr;
};

// para3 holds the two cover times and para4 the rest after the change. With 1,1 and 0.5 the cover
// starts at 0, the scene changes at 1.0 under full cover and the chain finishes at 1.5.
TEST_F(SceneCommands, SceneLoadChangesAtFullCoverAndTheShowFunctionWaitsForTheChainsEnd) {
  table("SI-Function", R"([{"index":1,"function":131,"para1":"201","para2":"1,1,1","para3":"1,1","para4":"0.5",
                            "audio1":"s1","audio2":"s2"},)" + showRows() + "]");
  build();
  start(1);
  // Change_Scene is in the filter and missing from the result: at this point only the cover has
  // begun.
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound, CustomType::LoadScene_Effect, CustomType::Change_Scene}),
            (Lines{"Play_EffectSound \"s1\"", "LoadScene_Effect [1,1,1,1] 1 1"}));
  ASSERT_TRUE(runChains(2));
  EXPECT_NEAR(timeOf("Play_EffectSound \"s2\""), 1.0, 0.01);
  EXPECT_NEAR(timeOf("Change_Scene 201"), 1.0, 0.01);
  // Both fall at 1.0, so their times cannot tell the order and the positions in the trace are
  // compared.
  EXPECT_LT(trace.indexOf("Play_EffectSound \"s2\""), trace.indexOf("Change_Scene 201"));
  EXPECT_EQ(SaveManager::currentData.sceneId, 201);
  EXPECT_EQ(avg()->currentSceneId, 201);
  EXPECT_TRUE(hall->activeSelf());
  EXPECT_FALSE(street->activeSelf());
  EXPECT_NEAR(trace.first(CustomType::Finish_Func)->time, 1.5, 0.01);
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1", "Finish_Func 900"}));
  EXPECT_GT(timeOf("Play_EffectSound \"show900\""), trace.first(CustomType::Finish_Func)->time);
}

// The scene a chain moved to is progress of that chain: saved in the same snapshot as its tasks when
// the chain completes, and dropped with them when the player goes back to the login screen first.
TEST_F(SceneCommands, ASceneChangeIsSavedWithTheChainsProgressAndDroppedWithIt) {
  // The five-second delay in row 3 keeps the chain open after the change and the task, so the
  // unsaved state can be looked at after one second.
  table("SI-Function", R"([{"index":1,"function":131,"para1":"201","para4":"0","next":2},
                           {"index":2,"function":105,"para1":"7","para2":"","next":3},
                           {"index":3,"function":107,"para1":"5"},)" + showRows() + "]");
  build();
  TaskManager::Instance();
  GameData& save = SaveManager::currentData;
  GameDataManager* pending = GameDataManager::Instance();
  for (bool completed : {true, false}) {
    SCOPED_TRACE(completed ? "completed" : "back to the login screen");
    // save is a reference, so this resets the shared save itself for each pass.
    save = GameData(true);
    save.chapterId = 2;
    save.sceneId = 101;
    pending->saveQueue.clear();
    trace.clear();
    start(1);
    runFor(1);
    EXPECT_EQ(avg()->currentSceneId, 201);
    EXPECT_EQ(save.GetSceneId(), 201) << "the scene moved to counts at once";
    EXPECT_EQ(save.sceneId, 101) << "but is not stored before the chain's save";
    if (completed) {
      ASSERT_TRUE(runChains());
      ASSERT_FALSE(pending->saveQueue.empty());
      // The queued snapshot is checked, not the live save, because the scene and task 7 have to
      // arrive in the same write.
      const GameData& saved = *pending->saveQueue.back().data;
      EXPECT_EQ(saved.sceneId, 201);
      EXPECT_NE(std::find(saved.finishTask.begin(), saved.finishTask.end(), 7), saved.finishTask.end());
    } else {
      // What the settings' way back to the login screen does to the story.
      pending->ClearTempData();
      avg()->stopAllRoutines();
      EventCenter::Emit(CustomType::Save_Data, true, false);
      EXPECT_EQ(save.GetSceneId(), 101);
      ASSERT_FALSE(pending->saveQueue.empty());
      const GameData& saved = *pending->saveQueue.back().data;
      EXPECT_EQ(saved.sceneId, 101);
      EXPECT_EQ(std::find(saved.finishTask.begin(), saved.finishTask.end(), 7), saved.finishTask.end());
      EXPECT_FALSE(save.IsTaskFinished(7));
    }
  }
}

// A cover colour needs three numbers; "0", "1,1" and an empty text all give opaque black. An empty
// para3 means no cover at all, whatever the colour says.
TEST_F(SceneCommands, CoverColourAndNoCover) {
  struct Case {
    const char* para2;
    const char* para3;
    const char* cover;  // nullptr: no LoadScene_Effect
  };
  for (Case c : {Case{"0", "0.5,0.5", "LoadScene_Effect [0,0,0,1] 0.5 0.5"},
                 Case{"1,1", "0.5,0.5", "LoadScene_Effect [0,0,0,1] 0.5 0.5"},
                 Case{"", "0.5,0.5", "LoadScene_Effect [0,0,0,1] 0.5 0.5"}, Case{"1,1,1", "", nullptr}}) {
    table("SI-Function", std::string(R"([{"index":1,"function":131,"para1":"201","para2":")") + c.para2 +
                             R"(","para3":")" + c.para3 + R"(","para4":"0"},)" + showRows() + "]");
    build();
    trace.clear();
    start(1);
    if (c.cover) {
      EXPECT_EQ(trace.lines({CustomType::LoadScene_Effect}), (Lines{c.cover})) << c.para2;
      // With a cover the change must wait until the cover is complete, so nothing has changed yet
      // right after start.
      EXPECT_EQ(trace.count(CustomType::Change_Scene), 0u);
    } else {
      EXPECT_EQ(trace.count(CustomType::LoadScene_Effect), 0u);
      EXPECT_EQ(trace.lines({CustomType::Change_Scene}), (Lines{"Change_Scene 201"}));  // in the same step
    }
    ASSERT_TRUE(runChains(2)) << c.para2;
    // The next pass builds the same scenes again, so the registered panels are cleared first.
    UIManager::Reset();
  }
}

// With no near scene or puzzle open there is nothing to return from: the chain stops at row 1, its
// toast row is not reached and no save is asked for.
TEST_F(SceneCommands, ReturnWithNothingOpenEndsTheChainQuietly) {
  table("SI-Function", R"([{"index":1,"function":142,"para2":"0","para3":"","para4":"0","next":2},
                           {"index":2,"function":103,"para1":"1"}])");
  table("language", R"([{"index":1,"cn":"甲"}])");
  build();
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(trace.count(CustomType::Save_Data), 0u);
}

// Return takes one layer off at a time. From 105 with puzzle 103 on top, the first run leaves 105
// and shows 905; the second empties the stack and shows 901, the function of Street.
TEST_F(SceneCommands, ReturnFromAPuzzleLeavesItAndFromANearSceneHidesIt) {
  table("SI-Function", R"([{"index":1,"function":142,"para2":"0","para3":"","para4":"0.3"},)" + showRows() + "]");
  build();
  EventCenter::Emit(CustomType::Active_Near_Scene, 105);
  EventCenter::Emit(CustomType::Enter_MiniGame, 103);
  // The puzzle is entered by a bare event here, so the flag is set by hand.
  avg()->inMiniGame = true;
  trace.clear();

  start(1);
  // Both events are in the filter, so each run also shows that the other way of leaving was not
  // taken.
  EXPECT_EQ(trace.lines({CustomType::Exit_MiniGame, CustomType::Refresh_ReturnButton}), (Lines{"Exit_MiniGame"}));
  EXPECT_FALSE(lock->activeSelf());
  EXPECT_EQ(avg()->currentMiniGameId, 0);
  EXPECT_FALSE(avg()->miniGameScript);
  EXPECT_FALSE(avg()->inMiniGame);
  EXPECT_EQ(avg()->nearScene, (std::vector<int>{105}));
  ASSERT_TRUE(runChains(2));
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1", "Finish_Func 905"}));

  trace.clear();
  start(1);
  EXPECT_EQ(trace.lines({CustomType::Exit_MiniGame, CustomType::Refresh_ReturnButton}), (Lines{"Refresh_ReturnButton"}));
  EXPECT_FLOAT_EQ(alphaOf(shelf), 0);
  EXPECT_TRUE(avg()->nearScene.empty());
  ASSERT_TRUE(runChains(2));
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1", "Finish_Func 901"}));
}

// Starting from 102 with the puzzle on top, loading 105 leaves exactly 105. The puzzle is exited,
// the desk is faded out by alpha, and the new scene comes without an Active_Near_Scene event.
TEST_F(SceneCommands, NearSceneLoadReplacesTheWholeStack) {
  table("SI-Function", R"([{"index":1,"function":135,"para1":"105","para2":"0","para3":"","para4":"0"},)" + showRows() + "]");
  build();
  EventCenter::Emit(CustomType::Active_Near_Scene, 102);
  EventCenter::Emit(CustomType::Enter_MiniGame, 103);
  trace.clear();
  start(1);
  EXPECT_EQ(trace.lines({CustomType::Exit_MiniGame, CustomType::Active_Near_Scene}), (Lines{"Exit_MiniGame"}));
  EXPECT_FLOAT_EQ(alphaOf(desk), 0);
  EXPECT_FALSE(lock->activeSelf());
  EXPECT_EQ(avg()->nearScene, (std::vector<int>{105}));
  ASSERT_TRUE(runChains(2));
  EXPECT_EQ(trace.last(CustomType::Finish_Func)->args, "905");
}

// Unlike loading, these two commands add to the stack, so the puzzle lies on top of near scene
// 105. Moving between them is not progress and asks for no save.
TEST_F(SceneCommands, NearSceneAndMiniGameStackTheirTarget) {
  table("SI-Function", R"([{"index":1,"function":132,"para1":"105","para2":"0","para3":"","para4":"0","next":2},
                           {"index":2,"function":133,"para1":"103","para2":"0","para3":"","para4":"0"},)" +
                           showRows() + "]");
  build();
  start(1);
  ASSERT_TRUE(runChains(2));
  EXPECT_EQ(avg()->nearScene, (std::vector<int>{105, 103}));
  EXPECT_EQ(avg()->currentMiniGameId, 103);
  EXPECT_TRUE(avg()->inMiniGame);
  EXPECT_TRUE(lock->activeSelf());
  EXPECT_EQ(trace.count(CustomType::Save_Data), 0u);
  // Of the two show functions asked for, only the last one runs.
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1", "Finish_Func 903"}));
}

// The first row alone would not make the chain save, as in the test before; adding the preload row
// does.
TEST_F(SceneCommands, PreloadingMakesTheChainSave) {
  table("SI-Function", R"([{"index":1,"function":132,"para1":"105","para2":"0","para3":"","para4":"0","next":2},
                           {"index":2,"function":136,"para1":"201"},)" + showRows() + "]");
  build();
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.lines({CustomType::Save_Data}), (Lines{"Save_Data true false"}));
  EXPECT_FALSE(hall->activeSelf());  // loaded already: left as it is
}

}  // namespace
