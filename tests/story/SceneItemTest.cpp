// Scene items: which story function a tap runs (interaction rows, the first-time function, the
// fallback), the lists handed with it, taps refused while a command works, when a first-time
// function counts as run, and the show/hide pass of every Init.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "story/AvgManager.h"
#include "story/scenes/GameScene.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// Every function id used below is a one-row chain that plays the effect "f<id>", so the trace of
// Play_EffectSound shows which function a tap started, and Finish_Tasks what it was handed.
class SceneItems : public test::StoryTestEnv {
 protected:
  // Each id becomes one row. The comma test works because rows holds just "[" until the first id
  // is added. Call this before openHall, which loads the tables.
  void functions(std::initializer_list<int> ids) {
    std::string rows = "[";
    for (int id : ids) {
      if (rows.size() > 1) rows += ",";
      rows += R"({"index":)" + std::to_string(id) + R"(,"function":106,"audio1":"f)" + std::to_string(id) + R"("})";
    }
    // The closing row starts with its own comma, so the id list must not be empty or the JSON
    // would be malformed. Chain 5000 plays no effect, so it keeps a command running for a second
    // without showing up in started().
    rows += R"(,{"index":5000,"function":107,"para1":"1"}])";
    table("SI-Function", rows);
  }
  // Scene 301 "Hall" with the items of the "SceneItem" table; each item object has a button.
  void openHall(std::initializer_list<const char*> itemPaths) {
    table("Scene", R"([{"index":301,"path":"Hall","type":0,"parent":0}])");
    // Loading comes after every table call, including those a test makes before openHall, so the
    // scene sees the complete set.
    loadTables();
    addStoryViews();
    TaskManager::Instance();
    SaveManager::currentData.chapterId = 2;
    panel = addRootPanel<GameScene>(301);
    // The children must exist before Init, which looks up each table path among them and binds the
    // taps.
    for (const char* path : itemPaths) {
      engine::GameObject* item = panel->createChild(path);
      item->addComponent<engine::Image>();
      buttons.push_back(item->addComponent<engine::Button>());
    }
    scene = panel->getComponent<GameScene>();
    AvgManager::Instance()->currentSceneId = 301;
    // The trace is a fixture member and already records here, so the events of this first Init can
    // be checked without another call.
    scene->Init(301);
  }
  // A tap on the item, then time for its chain to end.
  void tapItem(size_t i = 0) {
    // The click listeners are called directly, with no pointer or raycast involved, so an item can
    // be tapped whatever its place or visibility.
    buttons[i]->onClick.invoke();
    // Without this wait the chain could still be running at the next tap, whose request would then
    // be left waiting instead of starting.
    runFor(0.3);
  }
  // The trace grows over the whole test, so expectations list every effect since the start or the
  // last clear, not just that of the latest tap.
  Lines started() const { return trace.lines({CustomType::Play_EffectSound}); }
  Lines handed() const { return trace.lines({CustomType::Finish_Tasks}); }
  GameData& save() { return SaveManager::currentData; }

  engine::GameObject* panel = nullptr;
  GameScene* scene = nullptr;
  // Kept in the order of the paths given to openHall, so tapItem(1) taps the second path.
  std::vector<engine::Button*> buttons;
  test::EventTrace trace;
};

// Rows are tried in table order and the first whose conditions hold is taken. On the first tap
// task 10 is open, so row 11 fails and row 12 wins through the held item 2001, although row 13
// would match too. With nothing held, row 12 fails as well and row 13 runs 300.
TEST_F(SceneItems, TheFirstMatchingRowWinsByTasksAndHeldItem) {
  functions({100, 200, 300});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1}])");
  table("SI-Interact", R"([
    {"index":11,"sceneItem":1,"needTask":"10","needItem":0,"function":100},
    {"index":12,"sceneItem":1,"needTask":"","needItem":2001,"function":200},
    {"index":13,"sceneItem":1,"needTask":"","needItem":0,"function":300}])");
  openHall({"door"});

  GameDataManager::Instance()->selectItemId = 2001;
  tapItem();
  GameDataManager::Instance()->selectItemId = 0;
  tapItem();
  save().FinishTask(10);
  // Holding the item again makes all three rows match at once, so only their order can give 100.
  // It also shows that needItem 0 accepts a tap with an item in hand.
  GameDataManager::Instance()->selectItemId = 2001;
  tapItem();
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f200\"", "Play_EffectSound \"f300\"", "Play_EffectSound \"f100\""}));
}

// Row 13 has no condition and matches every tap, so f900 on the first tap can only come from
// "first":1 putting firstFunc ahead of the rows. Once 900 is recorded as run, the second tap falls
// through to row 13.
TEST_F(SceneItems, AFirstTimeFunctionFirstRunsOnceAheadOfTheRows) {
  functions({300, 900});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1,
                          "first":1,"firstFunc":900}])");
  table("SI-Interact", R"([{"index":13,"sceneItem":1,"needTask":"","needItem":0,"function":300}])");
  openHall({"door"});

  tapItem();
  EXPECT_TRUE(save().IsFirstFunctionRun(900));
  tapItem();
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f900\"", "Play_EffectSound \"f300\""}));
}

// With "first":0 the order is matching row, then unused firstFunc, then otherFunc. Task 10 is the
// switch: done, row 11 matches and runs 100; cancelled, the door has no matching row and the tap
// goes on to 900 and then 800.
TEST_F(SceneItems, AFirstTimeFunctionOtherwiseRunsOnlyWhenNoRowMatches) {
  functions({100, 800, 900});
  table("SceneItem", R"([
    {"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1,"first":0,"firstFunc":900,"otherFunc":800},
    {"index":2,"scene":301,"path":"lamp","enable":3,"task1":-1,"task2":-1,"first":1,"firstFunc":0,"otherFunc":0}])");
  table("SI-Interact", R"([{"index":11,"sceneItem":1,"needTask":"10","needItem":0,"function":100}])");
  openHall({"door", "lamp"});

  save().FinishTask(10);
  tapItem();  // a row matches: the first-time function waits
  save().CancelTask(10);
  tapItem();  // no row: the first-time function
  tapItem();  // no row, first-time used: the fallback
  tapItem(1);  // firstFunc 0 is never pending, otherFunc 0 runs nothing
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f100\"", "Play_EffectSound \"f900\"", "Play_EffectSound \"f800\""}));
}

// The lists belong to the last row taken, not to the function that runs. The first tap finds none.
// The second takes row 14, which sets [11] and runs 400. The third matches no row, yet its
// fallback 800 finishes with the same [11].
TEST_F(SceneItems, TheFallbackIsHandedTheListsOfTheLastRowTaken) {
  functions({400, 800});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1,"otherFunc":800}])");
  table("SI-Interact", R"([{"index":14,"sceneItem":1,"needTask":"30","needItem":0,"function":400,"finishTask":"11"}])");
  openHall({"door"});

  tapItem();
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f800\""}));
  EXPECT_TRUE(handed().empty()) << "empty lists before any row was taken";

  save().FinishTask(30);
  tapItem();
  // Cancelling task 30 stops row 14 from matching again, so the third tap reaches the fallback
  // while the lists of row 14 are still held.
  save().CancelTask(30);
  tapItem();
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound, CustomType::Finish_Tasks}),
            (Lines{"Play_EffectSound \"f800\"", "Play_EffectSound \"f400\"", "Finish_Tasks [11]",
                   "Play_EffectSound \"f800\"", "Finish_Tasks [11]"}));
}

// A matching row ends the search even when its function is 0: the tap plays nothing and does not
// reach the fallback. Its lists are still taken over, so the next fallback hands on [12] and [5].
TEST_F(SceneItems, ARowWithoutAFunctionStillReplacesTheLists) {
  functions({800});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1,"otherFunc":800}])");
  table("SI-Interact", R"([{"index":14,"sceneItem":1,"needTask":"30","needItem":0,"function":0,"finishTask":"12",
                            "finishPrompt":"5"}])");
  openHall({"door"});
  save().FinishTask(30);
  tapItem();
  EXPECT_TRUE(started().empty());
  save().CancelTask(30);
  tapItem();
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_Tips}),
            (Lines{"Play_EffectSound \"f800\"", "Finish_Tasks [12]", "Finish_Tips [5]"}));
}

TEST_F(SceneItems, ATapWhileACommandWorksRunsAndRecordsNothing) {
  functions({900});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1,"first":1,"firstFunc":900}])");
  openHall({"door"});
  // The flag is set by hand and no chain is running, so the refusal tested here depends on the
  // flag alone.
  AvgManager::Instance()->bFunctionOver = false;
  tapItem();
  EXPECT_TRUE(started().empty());
  EXPECT_FALSE(save().IsFirstFunctionRun(900));
  // The tap is dropped and not queued. A queued request would start by itself later, after the
  // player had moved on.
  EXPECT_EQ(AvgManager::Instance()->nextFunction.functionID, 0);

  // The same tap now runs 900, which shows that the refused one did not use up the first-time
  // function.
  AvgManager::Instance()->bFunctionOver = true;
  tapItem();
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f900\""}));
}

// A first-time function counts as run when it starts, not when it is asked for. Recording it at
// the tap would lose 900 for good here, because another request takes its place before it starts.
TEST_F(SceneItems, AFirstTimeRequestDisplacedFromThePendingSlotIsAskedForAgain) {
  functions({600, 900});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1,"first":1,"firstFunc":900}])");
  openHall({"door"});
  AvgManager* avg = AvgManager::Instance();
  avg->ExcuteFunction(5000, std::nullopt, std::nullopt);  // a one-second chain
  avg->bFunctionOver = true;  // as when a dialogue line is fully shown: taps are accepted
  // The button is invoked without tapItem's wait, so the request can be seen in the slot while
  // chain 5000 is still going.
  buttons[0]->onClick.invoke();
  EXPECT_EQ(avg->nextFunction.functionID, 900);
  EXPECT_FALSE(save().IsFirstFunctionRun(900)) << "a waiting request is not a run";
  avg->ExcuteFunction(600, std::nullopt, std::nullopt);  // e.g. a show function, replacing it
  // Long enough for the rest of the one-second chain and then 600. The slot holds a single
  // request, so 900 was overwritten and does not follow.
  runFor(1.5);
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f600\""}));
  EXPECT_FALSE(save().IsFirstFunctionRun(900));

  tapItem();
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f600\"", "Play_EffectSound \"f900\""}));
  EXPECT_TRUE(save().IsFirstFunctionRun(900));
}

TEST_F(SceneItems, AFirstTimeRunStaysPendingUntilASaveAndGoesWithThePendingProgress) {
  functions({900});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1,"first":1,"firstFunc":900}])");
  openHall({"door"});
  tapItem();
  EXPECT_TRUE(save().IsFirstFunctionRun(900));
  // IsFirstFunctionRun also counts runs not yet saved, so it is true while the saved list is still
  // empty.
  EXPECT_TRUE(save().sceneItemfirstFunction.empty());

  // Returning to the login screen drops the pending progress; the chain's tasks and hints are
  // gone, so its first-time record must go too, or the chain could never run again.
  GameDataManager::Instance()->ClearTempData();
  EXPECT_FALSE(save().IsFirstFunctionRun(900));
  tapItem();
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f900\"", "Play_EffectSound \"f900\""}));

  // Saving moves the record from tempFirstFunctions to the saved list. The query answers true
  // before and after, so the item does not run 900 again in between.
  GameDataManager::Instance()->SaveData(true, false);
  EXPECT_EQ(save().sceneItemfirstFunction, (std::vector<int>{900}));
  EXPECT_TRUE(GameDataManager::Instance()->tempFirstFunctions.empty());
  EXPECT_TRUE(save().IsFirstFunctionRun(900));
}

// Mode 0 shows an item once task1 is done and until task2 is: item 2 is shown, item 3 is past its
// task2, items 1 and 4 lack a done task1. Mode 1 starts shown and hides once task2 is done, as
// item 6 does. Mode 3 shows and mode 4 hides whatever the tasks say. Mode 2 and the unlisted mode
// 7 raise nothing, and neither does a path without a child.
TEST_F(SceneItems, EveryInitShowsOrHidesItemsByTheirMode) {
  table("SceneItem", R"([
    {"index":1,"scene":301,"path":"a","enable":0,"task1":-1,"task2":-1},
    {"index":2,"scene":301,"path":"b","enable":0,"task1":10,"task2":-1},
    {"index":3,"scene":301,"path":"c","enable":0,"task1":10,"task2":11},
    {"index":4,"scene":301,"path":"d","enable":0,"task1":12,"task2":-1},
    {"index":5,"scene":301,"path":"e","enable":1,"task1":-1,"task2":-1},
    {"index":6,"scene":301,"path":"f","enable":1,"task1":-1,"task2":11},
    {"index":7,"scene":301,"path":"g","enable":1,"task1":-1,"task2":12},
    {"index":8,"scene":301,"path":"h","enable":2,"task1":-1,"task2":-1},
    {"index":9,"scene":301,"path":"i","enable":3,"task1":-1,"task2":11},
    {"index":10,"scene":301,"path":"j","enable":4,"task1":10,"task2":-1},
    {"index":11,"scene":301,"path":"k","enable":7,"task1":-1,"task2":-1},
    {"index":12,"scene":301,"path":"missing","enable":3,"task1":-1,"task2":-1}])");
  // Tasks 10 and 11 must be done before openHall, because its Init already decides what is shown.
  // Task 12 stays open for items 4 and 7.
  save().FinishTask(10);
  save().FinishTask(11);
  openHall({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"});
  const Lines expected{"InActive_Scene_Item 1", "Active_Scene_Item 2", "InActive_Scene_Item 3", "InActive_Scene_Item 4",
                       "Active_Scene_Item 5",   "InActive_Scene_Item 6", "Active_Scene_Item 7", "Active_Scene_Item 9",
                       "InActive_Scene_Item 10"};
  const auto ids = {CustomType::Active_Scene_Item, CustomType::InActive_Scene_Item};
  EXPECT_EQ(trace.lines(ids), expected);
  EXPECT_FALSE(panel->findChild("a")->activeSelf());
  EXPECT_TRUE(panel->findChild("b")->activeSelf());

  // The item was created active, so hiding it by hand gives the next Init a state it would visibly
  // change if mode 2 were treated as a show mode.
  panel->findChild("h")->setActive(false);
  trace.clear();
  scene->Init(301);
  EXPECT_EQ(trace.lines(ids), expected) << "every Init raises them again";
  EXPECT_FALSE(panel->findChild("h")->activeSelf()) << "mode 2 keeps the state it has";
}

// Three Inits run in all, one of them in openHall. A handler added by each would ask for 300
// several times per tap and leave several fade entries under task 20.
TEST_F(SceneItems, TapsAndFadesAreBoundOnceByTheFirstInit) {
  functions({300});
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":20,"time1":0.5,"task2":-1}])");
  table("SI-Interact", R"([{"index":13,"sceneItem":1,"needTask":"","needItem":0,"function":300}])");
  openHall({"door"});
  scene->Init(301);
  scene->Init(301);
  tapItem();
  EXPECT_EQ(started(), (Lines{"Play_EffectSound \"f300\""}));
  EXPECT_EQ(TaskManager::Instance()->TaskEventActiveDic[20].size(), 1u);
  // This stops the test on an empty list, which the next line indexes.
  ASSERT_EQ(scene->boundItems().size(), 1u);
  EXPECT_NE(scene->boundItems()[0].get(), scene->_sceneInfo->sceneItems[0].get()) << "later Inits build fresh records";
}

// The scene is built by hand because openHall runs Init itself, and the canvas has to be on the
// door before that. The test adds no raycaster of its own.
TEST_F(SceneItems, AnItemWithItsOwnCanvasGetsARaycaster) {
  table("SceneItem", R"([{"index":1,"scene":301,"path":"door","enable":3,"task1":-1,"task2":-1}])");
  table("Scene", R"([{"index":301,"path":"Hall","type":0,"parent":0}])");
  loadTables();
  TaskManager::Instance();
  engine::GameObject* hall = addRootPanel<GameScene>(301);
  engine::GameObject* door = hall->createChild("door");
  door->addComponent<engine::Canvas>();
  door->addComponent<engine::Button>();
  hall->getComponent<GameScene>()->Init(301);
  EXPECT_NE(door->getComponent<engine::GraphicRaycaster>(), nullptr);
}

}  // namespace
