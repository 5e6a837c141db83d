// Progress commands: tasks, bag items (and the wait for the item detail view), scene items, and the
// task condition that lets a chain go on.
#include <gtest/gtest.h>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "story/tasks/TaskManager.h"
#include "tests/story/ChainFixture.h"

namespace {

using storytest::Lines;

// Rows here change what the player has done or owns, so the tests look in two places: the trace
// for the events sent, and SaveManager::currentData for the state those events leave behind. That
// save is shared, so a test sets the finished tasks it needs before starting a row. Commands that
// refuse to act may either stop the chain or pass on to the next row, and a toast row placed
// behind them shows which of the two happened.
class Progress : public storytest::ChainFixture {
 protected:
  void SetUp() override {
    addStoryViews();
    table("language", R"([{"index":1,"cn":"甲"}])");
  }
};

// Every task in para1 must be finished and every task in para2 unfinished. With only task 4
// finished, "4" and "3" pass, "4,5" fails because 5 is open, and "3,4" as para2 fails because 4 is
// done. Empty lists ask for nothing.
TEST_F(Progress, ConditionJudgeGoesOnInTheSameStepOnlyWhenTheTasksAllow) {
  struct Case {
    const char* trueList;
    const char* falseList;
    bool goesOn;
  };
  for (Case c : {Case{"", "", true}, Case{"5", "", false}, Case{"", "3,4", false}, Case{"4", "3", true},
                 Case{"4,5", "", false}}) {
    table("SI-Function", std::string(R"([{"index":1,"function":123,"para1":")") + c.trueList + R"(","para2":")" +
                             c.falseList + R"(","next":2},{"index":2,"function":103,"para1":"1"}])");
    loadTables();
    // A fresh save in each pass keeps task 4 the only finished one, whatever the pass before did.
    SaveManager::currentData = GameData();
    SaveManager::currentData.finishTask = {4};
    trace.clear();
    toasts.clear();
    const double t0 = now();
    // Task 9 is handed over with the start and is finished when the chain ends, also when the
    // condition is what ends it.
    start(1, std::vector<int>{9});
    if (c.goesOn) {
      ASSERT_EQ(toasts.size(), 1u) << c.trueList << "/" << c.falseList;
      EXPECT_EQ(toasts[0].time, t0);
      ASSERT_TRUE(runChains());
    } else {
      EXPECT_TRUE(toasts.empty()) << c.trueList << "/" << c.falseList;
      // A failed condition ends the chain within start, so nothing has to be run before the events
      // are read.
      EXPECT_TRUE(idle());
      EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Finish_Func}), (Lines{"Finish_Tasks [9]", "Finish_Func 1"}));
    }
  }
}

// An empty para1 still sends Finish_Tasks, with null. Cancelling takes task 7 out of the finished
// list again.
TEST_F(Progress, TaskFinishesAndCancelsTheListedTasks) {
  table("SI-Function", R"([{"index":1,"function":105,"para1":"","para2":"7","audio1":"done"},
                           {"index":2,"function":105,"para1":"3,4","para2":""}])");
  loadTables();
  // Called only so that the manager exists before the first task event; its result is not needed.
  TaskManager::Instance();
  SaveManager::currentData.finishTask = {7};
  start(1);
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Cancel_Tasks}), (Lines{"Finish_Tasks null", "Cancel_Tasks [7]"}));
  EXPECT_FALSE(SaveManager::currentData.IsTaskFinished(7));
  EXPECT_TRUE(GameDataManager::Instance()->tempTasks.empty());
  ASSERT_TRUE(runChains());
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time, 0.1, 0.01);

  trace.clear();
  start(2);
  // Both tasks count as finished straight after start, before this chain has been run to its end.
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(3));
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(4));
}

// para2 names the task that must be finished before item 2001 is removed. Unlike the condition
// row, an unmet task only skips the removal and the toast row still runs.
TEST_F(Progress, DeleteItemNeedsItsTasksAndHandsOnEitherWay) {
  table("SI-Function", R"([{"index":1,"function":112,"para1":"2001","para2":"12","next":2},
                           {"index":2,"function":103,"para1":"1"}])");
  loadTables();
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.count(CustomType::Delete_Item), 0u);
  EXPECT_EQ(toasts.size(), 1u);

  SaveManager::currentData.finishTask = {12};
  trace.clear();
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.lines({CustomType::Delete_Item}), (Lines{"Delete_Item 2001"}));
}

// para2 of "1" asks to wait for the detail view and para3 of "2" adds the item silently. Row 1
// must run first, since it puts item 5 in the bag that row 3 then finds there.
TEST_F(Progress, GetItemWaitsForTheDetailViewOnlyWhenItOpened) {
  table("SI-Function", R"([{"index":1,"function":111,"para1":"5","para2":"1","para3":""},
                           {"index":2,"function":111,"para1":"6","para2":"1","para3":"2"},
                           {"index":3,"function":111,"para1":"5","para2":"1","para3":""},
                           {"index":4,"function":111,"para1":"8","para2":"0","para3":""}])");
  loadTables();
  SaveManager::currentData.chapterId = 1;  // nothing is merged into the bag: +5 stays pending
  AvgManager* a = avg();
  a->bCloseItemDetail = true;  // a view closed earlier must not end the wait

  start(1);
  EXPECT_EQ(openings, (Lines{"ItemDetail 5"}));
  // Starting the row clears the old flag; otherwise the wait would end at once.
  EXPECT_FALSE(a->bCloseItemDetail);
  runFor(2);
  EXPECT_EQ(trace.count(CustomType::Finish_Func), 0u);
  a->bCloseItemDetail = true;  // the player closes the view
  ASSERT_TRUE(runChains(1, 1));

  // Silent, right after a fresh start of the story: no view opens, so no wait for one.
  struct Case {
    int row;
    const char* why;
  };
  for (Case c : {Case{2, "silent"}, Case{3, "already in the bag"}, Case{4, "no wait asked"}}) {
    // No closed view is on record, so a row that did wait would hang here; ending after 0.1 s
    // shows that it did not.
    a->bCloseItemDetail = false;
    trace.clear();
    openings.clear();
    const double t0 = now();
    start(c.row);
    ASSERT_TRUE(runChains(1, 1)) << c.why;
    EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t0, 0.1, 0.01) << c.why;
    EXPECT_TRUE(idle());
  }
  // The list is emptied in each pass and so holds the last case only: row 4 opens the view but
  // does not wait for it.
  EXPECT_EQ(openings, (Lines{"ItemDetail 8"}));
}

// Items 7 and 8 share one path, so the first row shows the cup and the second hides the same
// object. It ends inactive, and the two rows take 0.1 s each.
TEST_F(Progress, SceneItemsAreShownAndHiddenThroughTheBus) {
  table("SI-Function", R"([{"index":1,"function":121,"para1":"7","next":2},{"index":2,"function":122,"para1":"8"}])");
  table("SceneItem", R"([{"index":7,"scene":301,"path":"Cup"},{"index":8,"scene":301,"path":"Cup"}])");
  table("Scene", R"([{"index":301,"path":"Room","type":0,"parent":0}])");
  loadTables();
  engine::GameObject* cup = addRootPanel(301)->createChild("Cup");
  cup->setActive(false);
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.lines({CustomType::Active_Scene_Item, CustomType::InActive_Scene_Item}),
            (Lines{"Active_Scene_Item 7", "InActive_Scene_Item 8"}));
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time, 0.2, 0.01);
  EXPECT_FALSE(cup->activeSelf());
}

}  // namespace
