// The saved game's queries and updates: pending progress counts as done, bag changes replay in
// order, the hint economy and the advert cool-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataManager.h"
#include "core/GameDataXml.h"
#include "tests/core/SaveTestEnv.h"

namespace {

using test::BusRecorder;

// Starts every test from a new game in the shared SaveManager::currentData and records the watched
// events as text lines. Changes to tasks, hints and items first wait in the GameDataManager's temp
// lists, and a Save_Data event moves them into the save.
class GameDataRules : public test::SaveTestEnv {
 protected:
  GameDataRules() {
    SaveManager::currentData = GameData(true);
    SaveManager::currentData.chapterId = 2;  // saves are made outside chapter 1
    bus.watchInt(CustomType::RefreshItemUI_Get);
    bus.watchInt(CustomType::RefreshItemUI_Delete);
    bus.watchInt(CustomType::Item_Detail);
    bus.watchNone(CustomType::Refresh_Paper_Count);
    bus.watchBoolBool(CustomType::Save_Data);
  }
  GameData& save() { return SaveManager::currentData; }
  GameDataManager& manager() { return *GameDataManager::Instance(); }
  // The first flag asks for a save with tasks, which is what merges the pending lists. With false
  // the pending scene stays pending, as the scene test below shows.
  void merge() { EventCenter::Emit(CustomType::Save_Data, true, false); }

  BusRecorder bus;
};

TEST_F(GameDataRules, NewGameHasTheStartingValuesAndClearsPendingProgress) {
  // Planted so that the constructor below has something to clear: GameData(true) changes the
  // manager's shared lists as well as its own fields.
  manager().tempTasks = {1};
  manager().tempPrompts = {2};
  manager().tempItems = {3, -4};
  GameData fresh(true);
  EXPECT_EQ(fresh.chapterId, 1);
  EXPECT_EQ(fresh.sceneId, 0);
  EXPECT_EQ(fresh.freeTimes, 0);
  EXPECT_EQ(fresh.freeTimesCD, 180);
  EXPECT_EQ(fresh.season, 4);
  EXPECT_EQ(fresh.seaons_list, (std::vector<int>{4}));
  EXPECT_EQ(fresh.drum, DRUM_NUM::THRICE);
  EXPECT_EQ(fresh.baGuaGameType, BaGuaType::gameOne);
  EXPECT_EQ(fresh.puzzleGameType, PuzzleGameType::gmaeOne);
  EXPECT_EQ(fresh.BaGuaGameTwoId, -1);
  EXPECT_FALSE(fresh.endingAnimation.has_value());
  EXPECT_EQ(fresh.reserveList1.size(), 30u);
  EXPECT_EQ(fresh.reserveList2.size(), 30u);
  EXPECT_TRUE(fresh.reserveList1[0].IsEmpty());
  EXPECT_TRUE(manager().tempTasks.empty());
  EXPECT_TRUE(manager().tempPrompts.empty());
  EXPECT_TRUE(manager().tempItems.empty());

  // A copy keeps the pending lists (only the new-game constructor clears them).
  manager().tempTasks = {9};
  // A copy must not go through the new-game constructor, or copying a save would lose progress
  // that has not been stored yet.
  GameData copy = GameData::DeepCopy(fresh);
  EXPECT_EQ(copy, fresh);
  EXPECT_EQ(manager().tempTasks, (std::vector<int>{9}));
}

TEST_F(GameDataRules, PendingTaskCountsAsFinishedAndIsMergedOnce) {
  save().FinishTask(7);
  // The repeat adds no second entry to the pending list.
  save().FinishTask(7);
  EXPECT_EQ(manager().tempTasks, (std::vector<int>{7}));
  EXPECT_TRUE(save().IsTaskFinished(7));
  // The query above already said yes, so it looks at the pending list as well as the saved one.
  EXPECT_TRUE(save().finishTask.empty());
  merge();
  EXPECT_EQ(save().finishTask, (std::vector<int>{7}));
  EXPECT_TRUE(manager().tempTasks.empty());
  // Finishing a task that is already saved must not leave a duplicate after the next merge.
  save().FinishTask(7);
  merge();
  EXPECT_EQ(save().finishTask, (std::vector<int>{7}));
}

TEST_F(GameDataRules, TaskListQueriesOnEmptyAndMissingLists) {
  save().finishTask = {1};
  save().FinishTask(2);  // pending
  // Expected answers for a list of ids: any is for IsTasksFinished, all is for IsTasksAllFinished.
  struct Case {
    IntList list;
    bool any;
    bool all;
  };
  // Task 1 is saved, 2 is pending and 3 is neither. A missing or empty list gives false for any
  // but true for all, so a condition without ids counts as met under the second query. For {1, 3}
  // one id is enough for any, but 3 makes all fail.
  const std::vector<Case> cases = {
      {std::nullopt, false, true}, {std::vector<int>{}, false, true}, {std::vector<int>{1}, true, true},
      {std::vector<int>{2}, true, true}, {std::vector<int>{1, 2}, true, true}, {std::vector<int>{1, 3}, true, false},
      {std::vector<int>{3}, false, false},
  };
  for (const Case& c : cases) {
    const std::string label = c.list ? std::to_string(c.list->size()) + " ids" : "no list";
    EXPECT_EQ(save().IsTasksFinished(c.list), c.any) << label;
    EXPECT_EQ(save().IsTasksAllFinished(c.list), c.all) << label;
  }
  save().FinishTips(5);
  EXPECT_TRUE(save().IsTipsFinish(5));
  EXPECT_TRUE(save().IsTipsAllFinished(std::nullopt));
  EXPECT_FALSE(save().IsTipsAllFinished(std::vector<int>{5, 6}));
}

TEST_F(GameDataRules, CancelTaskRemovesPendingAndSavedAndLogsEach) {
  save().finishTask = {4, 8};
  // Task 8 is now in both lists, so the cancel below has two entries to remove.
  save().FinishTask(8);
  engine::LogCapture log;
  save().CancelTask(8);
  EXPECT_FALSE(save().IsTaskFinished(8));
  EXPECT_EQ(save().finishTask, (std::vector<int>{4}));
  EXPECT_TRUE(manager().tempTasks.empty());
  int lines = 0;
  // Adds one for each line that matches in both text and level. Two are expected, one per list
  // that held the task.
  for (const auto& line : log.lines()) lines += line.text == "取消任务:8" && line.level == engine::LogLevel::Error;
  EXPECT_EQ(lines, 2);
  log.clear();
  // With nothing left to remove, a further cancel logs nothing.
  save().CancelTask(8);
  EXPECT_FALSE(log.contains("取消任务:8"));
}

TEST_F(GameDataRules, GetDeleteGetBeforeASaveLeavesTheItemInTheBag) {
  save().GetItem(5, false);
  // The gain of 5 is still pending, so the delete takes it back out instead of adding -5. That is
  // why the list ends as {5}, although all three calls told the UI.
  save().DeleteItem(5);
  save().GetItem(5, false);
  EXPECT_EQ(manager().tempItems, (std::vector<int>{5}));
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"RefreshItemUI_Get 5", "RefreshItemUI_Delete 5", "RefreshItemUI_Get 5"}));
  merge();
  EXPECT_EQ(save().bagList, (std::vector<int>{5}));
}

TEST_F(GameDataRules, DeleteAndGetOfASavedItemReplaysInOrder) {
  save().bagList = {5};
  save().DeleteItem(5);
  save().GetItem(5, false);
  // A negative id stands for a removal. Item 5 is in the saved bag, so its removal has to be
  // recorded, and the later gain goes behind it.
  EXPECT_EQ(manager().tempItems, (std::vector<int>{-5, 5}));
  // Replays the entries from front to back: -5 takes the saved item out, then 5 puts it back.
  // Called directly, it leaves tempItems as it was, and the next step builds on that.
  save().BagListAddRange(manager().tempItems);
  EXPECT_EQ(save().bagList, (std::vector<int>{5}));

  save().bagList = {5};
  save().DeleteItem(5);  // a gain is pending: it is dropped
  EXPECT_EQ(manager().tempItems, (std::vector<int>{-5}));
  EXPECT_EQ(bus.lines(),
            (std::vector<std::string>{"RefreshItemUI_Delete 5", "RefreshItemUI_Get 5", "RefreshItemUI_Delete 5"}));
  merge();
  EXPECT_TRUE(save().bagList.empty());
}

TEST_F(GameDataRules, RepeatedBagRequestsChangeNothing) {
  save().GetItem(5, true);
  bus.clear();
  save().GetItem(5, true);
  // The variant without detail checks for a pending gain too, so the two calls cannot add the same
  // item twice.
  save().GetItemNoDetail(5, true);
  EXPECT_TRUE(bus.lines().empty());
  // Item 6 was never in the bag, yet its removal is recorded as -6. Only the repeat is ignored.
  save().DeleteItem(6);
  bus.clear();
  save().DeleteItem(6);
  EXPECT_TRUE(bus.lines().empty());
  EXPECT_EQ(manager().tempItems, (std::vector<int>{5, -6}));
}

TEST_F(GameDataRules, AnnouncedItemOpensTheDetailAndOnlyGetItemSendsAnalytics) {
  std::vector<std::string> sent;
  // Both hooks write to the same list, so the test also checks the order of the two kinds of
  // event.
  LayerHooks::uploadMarkEvent = [&](OshSDKEventID id, const std::string& label) { sent.push_back(OshSDKEventName(id) + " " + label); };
  LayerHooks::uploadEventWithDict = [&](OshSDKEventID id, const LayerHooks::EventData& data) {
    std::string line = OshSDKEventName(id);
    for (const auto& [k, v] : data) line += " " + k + "=" + v;
    sent.push_back(line);
  };
  LayerHooks::currentSceneId = [] { return 301; };

  save().GetItem(5, true);  // login type None: no analytics
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"Item_Detail 5", "RefreshItemUI_Get 5"}));

  manager().loginType = LoginType::OshSDK;
  // Deleting the selected item must clear the selection, which is checked as 0 below.
  manager().selectItemId = 6;
  bus.clear();
  save().GetItem(6, false);
  // Passing true here still opens no detail, and this call sends no analytics, so item 7 appears
  // only in the bus lines.
  save().GetItemNoDetail(7, true);
  save().DeleteItem(6);
  EXPECT_EQ(sent, (std::vector<std::string>{"ndo_pickupitem 6", "ndo_useitem itemid=6 sceneid=301"}));
  EXPECT_EQ(manager().selectItemId, 0);
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"RefreshItemUI_Get 6", "RefreshItemUI_Get 7", "RefreshItemUI_Delete 6"}));
}

// Four calls give two saves, because a repeat finds the hint already unlocked. Hints and item
// hints are looked up separately: 3 is unlocked as a hint but not as an item hint.
TEST_F(GameDataRules, UnlockingAHintSavesOnlyTheFirstTime) {
  save().UnlockTips(3);
  save().UnlockTips(3);
  save().UnlockItemTips(5007);
  save().UnlockItemTips(5007);
  EXPECT_TRUE(save().IsTipsUnlock(3));
  EXPECT_TRUE(save().IsItemTipsUnlock(5007));
  EXPECT_FALSE(save().IsItemTipsUnlock(3));
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"Save_Data false,false", "Save_Data false,false"}));
}

TEST_F(GameDataRules, FreeUnlocksAreCappedAndSpentOnlyWithAdverts) {
  save().freeTimes = 3;
  // The count stops at 3, but the refresh and the save are still sent when nothing was added.
  save().AddFreeTime(1);
  EXPECT_EQ(save().freeTimes, 3);
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"Refresh_Paper_Count", "Save_Data false,false"}));

  bus.clear();
  manager().adType = AdType::CD;
  EXPECT_TRUE(save().ReduceFreeTime(1));
  manager().adType = AdType::None;
  // Outside AdType::AD unlocking costs nothing, so even 5 out of 3 succeeds and no event is sent.
  EXPECT_TRUE(save().ReduceFreeTime(5));
  EXPECT_EQ(save().freeTimes, 3);
  EXPECT_TRUE(bus.lines().empty());

  manager().adType = AdType::AD;
  EXPECT_TRUE(save().ReduceFreeTime(2));
  EXPECT_EQ(save().freeTimes, 1);
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"Refresh_Paper_Count", "Save_Data false,false"}));
  bus.clear();
  save().freeTimes = 0;
  // With nothing left the call refuses, leaves the count at 0 and sends neither event.
  EXPECT_FALSE(save().ReduceFreeTime(1));
  EXPECT_EQ(save().freeTimes, 0);
  EXPECT_TRUE(bus.lines().empty());
}

TEST_F(GameDataRules, SceneIdAndChapterStartAnimation) {
  save().sceneId = 460;
  // GetSceneId reports scene 460 as 405, while 461 below comes back unchanged. The stored field is
  // not rewritten.
  EXPECT_EQ(save().GetSceneId(), 405);
  save().SetSceneId(461);
  EXPECT_EQ(save().GetSceneId(), 461);
  // A scene moved to is pending: it counts at once, is stored by the next save with tasks, and a
  // chapter's first scene stored directly replaces it.
  save().LoadScene(460);
  EXPECT_EQ(save().GetSceneId(), 405);
  EXPECT_EQ(save().sceneId, 461);
  save().SetSceneId(462);
  // Had the pending 460 survived the direct store, this would still give 405.
  EXPECT_EQ(save().GetSceneId(), 462);
  save().LoadScene(463);
  EventCenter::Emit(CustomType::Save_Data, false, false);
  EXPECT_EQ(save().sceneId, 462) << "a save without tasks keeps it pending";
  EventCenter::Emit(CustomType::Save_Data, true, false);
  EXPECT_EQ(save().sceneId, 463);
  // Back to 0, the value that means no scene is pending.
  EXPECT_EQ(GameDataManager::Instance()->tempSceneId, 0);
  EXPECT_FALSE(save().ChapterStartAnimationPlayed(2));
  save().PlayChapterStartAnimation(2);
  EXPECT_TRUE(save().ChapterStartAnimationPlayed(2));
}

TEST_F(GameDataRules, AdvertCoolDownCountsFromTheLastWatch) {
  // A new game has no last watch: the fixed first date is stored and nothing is to wait.
  EXPECT_EQ(save().GetADLastWatch(), 0);
  ASSERT_EQ(save().reserveList1[0].kind, ReserveValue::Kind::DateTime);
  EXPECT_EQ(save().reserveList1[0].dateTime.ToString(), "2023-09-26T00:00:00");
  EXPECT_EQ(save().GetADLastWatch(), 0);

  save().SetADLastWatch();
  EXPECT_EQ(bus.lines().back(), "Save_Data false,false");
  clock.advance(30'000);
  struct Case {
    int configured;
    int expected;
  };
  // After 30 s, a configured value of zero or less falls back to 120, giving 120 - 30 = 90. A
  // setting of 300 leaves 270, and 20 has already run out, so the result stops at 0 instead of
  // going to -10.
  for (const Case c : {Case{0, 90}, Case{-5, 90}, Case{300, 270}, Case{20, 0}}) {
    manager()._ADCoolTime = c.configured;
    EXPECT_EQ(save().GetADLastWatch(), c.expected) << c.configured;
  }
  // Part seconds are cut off: 30.9 s since the watch still counts as 30.
  clock.advance(900);
  manager()._ADCoolTime = 0;
  EXPECT_EQ(save().GetADLastWatch(), 90);

  // A time written without a zone is the local clock's: 10:00:00 local is now minus 30.9 s.
  save().reserveList1[0] = ReserveValue::Of(*SaveDateTime::Parse("2024-05-01T09:59:50"));
  // The clock stands at 10:00:30.9 local, so 40.9 s have passed, cut to 40, and 80 remain.
  EXPECT_EQ(save().GetADLastWatch(), 120 - 40);
  // A time in another zone is compared as the same instant: 02:59:50+01:00 is 01:59:50Z.
  save().reserveList1[0] = ReserveValue::Of(*SaveDateTime::Parse("2024-05-01T02:59:50+01:00"));
  // The same 80 as above, because 09:59:50 local and 01:59:50Z are one instant: the test's local
  // clock is eight hours ahead of UTC.
  EXPECT_EQ(save().GetADLastWatch(), 120 - 40);
}

TEST_F(GameDataRules, ReserveListsAreCompletedWhenTheFirstIsEmpty) {
  GameData read;
  read.reserveList2.resize(30);
  read.InitReserveList();
  EXPECT_EQ(read.reserveList1.size(), 30u);
  // The first list being empty is what triggers the filling, and 30 entries are then added to both
  // lists whatever the second one holds, hence 30 + 30 = 60.
  EXPECT_EQ(read.reserveList2.size(), 60u);
  read.InitReserveList();  // both hold entries now
  EXPECT_EQ(read.reserveList1.size(), 30u);
}

}  // namespace
