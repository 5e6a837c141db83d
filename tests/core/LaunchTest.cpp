// The launch driver: waiting for the base packs, tables, save, first view; its bus handlers, the
// pending progress across chapter 1, clear data and the small preference records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameDataManager.h"
#include "core/GameDataXml.h"
#include "core/tables/JsonManager.h"
#include "support/game/TableTexts.h"
#include "tests/core/SaveTestEnv.h"

namespace {

using test::BusRecorder;

// Gives each test the launch tables from the fixture folder and replaces the hooks through which
// the launch reaches the game above core. What the driver does then shows up in resourceStarts and
// opened instead of on a screen.
class Launch : public test::SaveTestEnv {
 protected:
  Launch() {
    texts.loadFolder(test::fixturePath("tables/launch"));
    LayerHooks::initResources = [this] { ++resourceStarts; };
    // The launch is held for as long as this answers false, which is its state at first. A test
    // lets the launch go on by setting baseReady, either before the manager exists or between two
    // runs of frames.
    LayerHooks::baseResourcesReady = [this] { return baseReady; };
    // Each opened panel is kept as its name and the number of its layer, so "PreLoginView@1" is
    // that view on the layer whose value is 1. Comparing the whole list checks name, layer, order
    // and count at once.
    LayerHooks::openNormalPanel = [this](const std::string& name, UILayer layer) {
      opened.push_back(name + "@" + std::to_string(static_cast<int>(layer)));
    };
  }

  test::TableTexts texts;
  bool baseReady = false;
  int resourceStarts = 0;
  std::vector<std::string> opened;
};

TEST_F(Launch, WaitsForTheBasePacksThenReadsTablesAndSaveAndOpensThePreLoginView) {
  // Chapter 3 differs from both the 0 of a save not read yet and the 1 of a new game, so finding
  // it later proves that the file itself was read.
  GameData saved(true);
  saved.chapterId = 3;
  ASSERT_TRUE(files.createDirectories("/data").ok());
  ASSERT_TRUE(files.writeAll("/data/save.xml", GameDataToXml(saved)).ok());

  GameDataManager::Instance();
  // Fifty frames without the packs: the resource start is asked for once rather than once a frame,
  // and neither a table text nor a view is requested ahead of the packs.
  world().runFrames(50);
  EXPECT_EQ(resourceStarts, 1);
  EXPECT_TRUE(texts.requests().empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(SaveManager::currentData.chapterId, 0);  // not read yet

  baseReady = true;
  world().runFrames(3);
  ASSERT_FALSE(texts.requests().empty());
  // Scene has to be the first table asked for. The notice cases further down break this table to
  // stop the launch at its first read.
  EXPECT_EQ(texts.requests().front(), "Scene");
  EXPECT_TRUE(JsonManager::Instance()->IsLoaded());
  EXPECT_EQ(SaveManager::currentData.chapterId, 3);
  EXPECT_EQ(opened, (std::vector<std::string>{"PreLoginView@1"}));
  // The launch runs once: ten more frames with the packs still ready must not open the view again
  // or start the resources a second time.
  world().runFrames(10);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(resourceStarts, 1);
}

// The expected chapter is 1, not 0: with no file the launch still has to put a new game in place
// of the unread save, and the first view opens as usual.
TEST_F(Launch, WithoutASaveFileANewGameStartsInChapterOne) {
  baseReady = true;
  GameDataManager::Instance();
  world().runFrames(2);
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Launch, ADamagedSaveDoesNotStopTheLaunch) {
  GameData saved(true);
  saved.chapterId = 5;
  ASSERT_TRUE(files.createDirectories("/data").ok());
  // Only the first 300 characters are written, so the document ends before its root closes and
  // cannot be parsed. The complete copy in save2.xml is what chapter 5 has to come from.
  ASSERT_TRUE(files.writeAll("/data/save.xml", GameDataToXml(saved).substr(0, 300)).ok());  // cut off
  ASSERT_TRUE(files.writeAll("/data/save2.xml", GameDataToXml(saved)).ok());
  // The settings come from the preferences, not from the save file, so the damage must not reach
  // them. The stored 0 is expected back as musicMute true, so the number cannot be taken as the
  // truth value of the field.
  prefs.setInt("musicVolume", 40);
  prefs.setInt("musicMute", 0);
  baseReady = true;
  GameDataManager::Instance();
  world().runFrames(2);
  EXPECT_EQ(SaveManager::currentData.chapterId, 5);
  EXPECT_EQ(SaveManager::settingData.musicVolume, 40);
  EXPECT_TRUE(SaveManager::settingData.musicMute);
  EXPECT_EQ(opened, (std::vector<std::string>{"PreLoginView@1"}));
}

// A table that does not read stops the launch at a notice naming the file, row and key, which
// stays (one notice, no view) until its retry reads the tables again; once they read, the launch
// goes on to the first view.
TEST_F(Launch, ATableThatCannotBeReadStopsTheLaunchAtANoticeUntilItsRetryReadsThem) {
  // Each case damages one table text and names the start of the message it must lead to. Rows are
  // counted from 1: the cell "1x" sits in the second object and is reported as row 2. A text that
  // is missing altogether has no row or key to name, so that message gives the table and the text
  // only.
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    const char* named;
  } cases[] = {
      {"a missing text", [&] { texts.remove("Scene"); }, "SceneTable: the table text \"Scene\" was not found"},
      {"a bad cell", [&] { texts.set("Scene", R"([{"index":201},{"index":202,"destory":"1x"}])"); },
       "SceneTable (Scene.json): row 2, key \"destory\": "},
      {"a bad cell of another table read at creation",
       [&] { texts.set("Sc-Interact", R"([{"index":1,"scene":"hall"}])"); }, "ScInteractionTable (Sc-Interact.json): row 1, key \"scene\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case needs a launch from the beginning, so the world is reset before Instance() is
    // called. Without this the view opened at the end of the case before would count against the
    // next one.
    resetWorld();
    opened.clear();
    texts.loadFolder(test::fixturePath("tables/launch"));
    // Must come after the folder is loaded, since loading would put the good text back over the
    // damaged one.
    c.breakIt();
    std::vector<std::string> notices;
    LayerHooks::showTableError = [&](const std::string& message) { notices.push_back(message); };
    baseReady = true;
    // The capture has to exist before the manager runs its first frames, as the error is logged
    // during them.
    engine::LogCapture log;
    GameDataManager* manager = GameDataManager::Instance();
    world().runFrames(3);
    EXPECT_TRUE(opened.empty());
    // A hard assertion, because the lines below read notices[0].
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(c.named), std::string::npos) << notices[0];
    EXPECT_TRUE(log.contains(std::string("游戏数据加载失败: ") + notices[0], engine::LogLevel::Error));

    world().runFrames(60);  // the notice stays; nothing is read again without the retry
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(manager->TableNoticeShown());

    // A retry that fails again shows a second notice instead of staying silent, so the player is
    // not left with a dead button. The frames after it give the launch time to reach the view,
    // which it must not do.
    manager->RetryTables();  // still broken: the notice comes again
    world().runFrames(2);
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_TRUE(opened.empty());

    texts.loadFolder(test::fixturePath("tables/launch"));  // mended
    manager->RetryTables();
    world().runFrames(2);
    // Only one view is expected although the tables were tried three times: the two failed tries
    // must not have left an opening behind that now runs as well.
    EXPECT_EQ(opened, (std::vector<std::string>{"PreLoginView@1"}));
    EXPECT_FALSE(manager->TableNoticeShown());
    // Still two, so the retry that succeeded showed no notice of its own.
    EXPECT_EQ(notices.size(), 2u);
  }
}

// A table read first mid-chapter (a damaged dialogue table) fails the same way: logged with the
// same message, the same notice, and its retry reads the tables again.
TEST_F(Launch, ATableReadOnFirstUseShowsTheSameNoticeAndItsRetryReadsAgain) {
  std::vector<std::string> notices;
  LayerHooks::showTableError = [&](const std::string& message) { notices.push_back(message); };
  baseReady = true;
  GameDataManager* manager = GameDataManager::Instance();
  world().runFrames(3);
  ASSERT_EQ(opened.size(), 1u);
  // Set after the launch is through, and still effective, because the dialogue table is read on
  // first use and not with the tables at creation. Its first row is good and only the second has a
  // bad index.
  texts.set("dialog", R"([{"index":1,"content":5},{"index":"二"}])");
  engine::LogCapture log;
  // Row 1 is asked for and is good, yet the call throws: one bad row fails the whole table. The
  // notice and the log line are already there when the exception arrives, with no frame run in
  // between.
  EXPECT_THROW(JsonManager::Instance()->dialogueTable()->GetData(1), TableReadError);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("DialogueTable (dialog.json): row 2, key \"index\": "), std::string::npos) << notices[0];
  EXPECT_TRUE(log.contains(std::string("游戏数据加载失败: ") + notices[0], engine::LogLevel::Error));

  texts.set("dialog", R"([{"index":1,"content":5}])");
  // Here the notice goes away within the call, without a frame. The next GetData(1) then works on
  // the mended text, which shows that the failed table was not kept.
  manager->RetryTables();
  EXPECT_FALSE(manager->TableNoticeShown());
  EXPECT_EQ(JsonManager::Instance()->dialogueTable()->GetData(1).content, 5);
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(Launch, WakeUpTakesTheBuildConfiguration) {
  GameConfig config;
  ASSERT_TRUE(config.Overlay(R"({"adType":"AD","loginType":"OshSDK","logType":"Error","_ADCoolTime":30,
                                 "_defaultABPackage":["init","cp0"],"_appDomain":"OshSDK"})",
                             "test")
                  .ok());
  // Must come before Instance(): the manager takes the configuration as it is created, and no
  // frame is run before the values are checked.
  GameConfig::SetCurrent(config);
  GameDataManager* m = GameDataManager::Instance();
  // The enumerations are configured by the names of their values, such as "AD" or "Error", and
  // have to arrive as the matching enumerators.
  EXPECT_EQ(m->adType, AdType::AD);
  EXPECT_EQ(m->loginType, LoginType::OshSDK);
  EXPECT_EQ(m->GetLogType(), LogType::Error);
  EXPECT_EQ(Utils::GetLogType(), LogType::Error);
  EXPECT_EQ(m->_ADCoolTime, 30);
  EXPECT_EQ(m->_defaultABPackage, (std::vector<std::string>{"init", "cp0"}));
  // The configured word is not the domain itself but selects which of the manager's domains is
  // returned.
  EXPECT_EQ(m->GetAppDomain(), m->oshSDKAppDomain);
  EXPECT_EQ(m->loadType, ResourcesLoadType::AB_Local);  // not configured: the default
}

// Starts from a new game in chapter 1 with a manager listening on the bus. The recorder watches
// just the events the manager sends in answer, so its lines show the reaction and not the event
// the test emitted.
class DataManagerEvents : public test::SaveTestEnv {
 protected:
  DataManagerEvents() {
    SaveManager::currentData = GameData(true);
    manager = GameDataManager::Instance();
    bus.watchText(CustomType::Play_EffectSound);
    bus.watchInt(CustomType::Item_Detail);
    bus.watchInt(CustomType::RefreshItemUI_Get);
    bus.watchInt(CustomType::RefreshItemUI_Delete);
  }
  size_t queued() {
    // The queue is shared with the saving side, so its size is read under the save lock, which is
    // held until the value has been taken.
    std::lock_guard lock(SaveManager::Lock());
    return manager->saveQueue.size();
  }
  GameDataManager* manager = nullptr;
  BusRecorder bus;
};

TEST_F(DataManagerEvents, ItemEventsPlayTheSoundOnlyWhenAnnounced) {
  // The list form plays its sound once for the whole list and even when the list is empty, while
  // nothing is recorded as gained.
  EventCenter::Emit(CustomType::Get_Items, std::vector<int>{});
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"Play_EffectSound Get_things"}));
  EXPECT_TRUE(manager->tempItems.empty());

  bus.clear();
  // The flag decides on the announcement: with false the item display is still refreshed, but
  // there is neither sound nor detail. With true both come first and the refresh last.
  EventCenter::Emit(CustomType::Get_Item, 5, false);
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"RefreshItemUI_Get 5"}));

  bus.clear();
  EventCenter::Emit(CustomType::Get_Item, 6, true);
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"Play_EffectSound Get_things", "Item_Detail 6", "RefreshItemUI_Get 6"}));

  bus.clear();
  // Two items give one sound, then detail and refresh for 7 before those for 8. Removals only
  // refresh.
  EventCenter::Emit(CustomType::Get_Items, std::vector<int>{7, 8});
  EventCenter::Emit(CustomType::Delete_Items, std::vector<int>{5, 7});
  EventCenter::Emit(CustomType::Delete_Item, 6);
  EXPECT_EQ(bus.lines(), (std::vector<std::string>{"Play_EffectSound Get_things", "Item_Detail 7", "RefreshItemUI_Get 7",
                                                   "Item_Detail 8", "RefreshItemUI_Get 8", "RefreshItemUI_Delete 5",
                                                   "RefreshItemUI_Delete 7", "RefreshItemUI_Delete 6"}));
  // In chapter 1 the changes to the bag wait as one signed list, a gain as the id and a removal as
  // its negative, in the order of the events. The quiet gain of 5 is in it too, so the flag has no
  // say in what is recorded.
  EXPECT_EQ(manager->tempItems, (std::vector<int>{5, 6, 7, 8, -5, -7, -6}));
  EventCenter::Emit(CustomType::Get_Items, IntList());  // no list: only the sound
}

TEST_F(DataManagerEvents, ChapterOneProgressWaitsForTheFirstSaveInChapterTwo) {
  // In chapter 1 a finished task goes to the pending list. IsTaskFinished has to look there as
  // well, or the game would treat task 7 as open until the merge.
  SaveManager::currentData.FinishTask(7);
  EventCenter::Emit(CustomType::Save_Data, true, false);
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(manager->tempTasks, (std::vector<int>{7}));
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(7));

  // Leaving chapter 1 alone moves nothing. The next Save_Data merges the pending task into
  // finishTask, empties the pending list and queues the first save.
  SaveManager::currentData.chapterId = 2;
  EventCenter::Emit(CustomType::Save_Data, true, false);
  EXPECT_EQ(SaveManager::currentData.finishTask, (std::vector<int>{7}));
  EXPECT_TRUE(manager->tempTasks.empty());
  EXPECT_EQ(queued(), 1u);
}

TEST_F(DataManagerEvents, MergeReplaysHintsAndBagInOrder) {
  SaveManager::currentData.chapterId = 2;
  SaveManager::currentData.finishTips = {1};
  SaveManager::currentData.FinishTips(1);
  SaveManager::currentData.FinishTips(2);
  // Replayed from an empty bag: 5 goes in, -5 takes it out, -6 finds nothing to remove, 6 goes in,
  // and 0 adds nothing, which leaves {6}. Adding up the entries by id would cancel 6 against -6
  // and lose the item, so the order has to be kept.
  manager->tempItems = {5, -5, -6, 6, 0};
  engine::LogCapture log;
  EventCenter::Emit(CustomType::Save_Data, true, true);
  // Hint 1 was finished before and is finished again, yet stands in the list once.
  EXPECT_EQ(SaveManager::currentData.finishTips, (std::vector<int>{1, 2}));
  EXPECT_EQ(SaveManager::currentData.bagList, (std::vector<int>{6}));
  EXPECT_TRUE(manager->tempPrompts.empty());
  EXPECT_TRUE(manager->tempItems.empty());
  // The two flags of the event appear in the log line as True and True.
  EXPECT_TRUE(log.contains("存档TrueTrue"));
  EXPECT_TRUE(log.contains("SaveData freetime 0"));
}

TEST_F(DataManagerEvents, ItemsLaidOutByAPuzzleStayInEverySavedBagUntilTheirEnd) {
  SaveManager::currentData.chapterId = 3;
  SaveManager::currentData.bagList = {5, 6, 7};
  // Reads the bag from the newest queued save, under the save lock. That snapshot may differ from
  // the bag in play, and the difference is what this test is about.
  auto savedBag = [this] {
    std::lock_guard lock(SaveManager::Lock());
    return manager->saveQueue.back().data->bagList;
  };
  // 6 and 7 laid out (they leave the bag as used items do), then a save from elsewhere
  EventCenter::Emit(CustomType::Delete_Item, 6);
  manager->LayItemOut(6);
  EventCenter::Emit(CustomType::Delete_Item, 7);
  manager->LayItemOut(7);
  // A repeated call must not enter 7 a second time, or a single EndItemLaidOut(7) would not be
  // enough to end it.
  manager->LayItemOut(7);
  EventCenter::Emit(CustomType::Save_Data, true, false);
  EXPECT_EQ(SaveManager::currentData.bagList, (std::vector<int>{5})) << "the bag in play has lost them";
  EXPECT_EQ(savedBag(), (std::vector<int>{5, 6, 7})) << "the saved bag keeps them";
  EXPECT_EQ(manager->itemsLaidOut, (std::vector<int>{6, 7})) << "kept across the merge, each once";
  // 6 given back, 7 used up: the next save has 6 by the pending gain, not 7
  SaveManager::currentData.GetItemNoDetail(6, false);
  manager->EndItemLaidOut(6);
  manager->EndItemLaidOut(7);
  EventCenter::Emit(CustomType::Save_Data, true, false);
  // 6 is back through its gain and no longer through the laid out list, and it appears once. 7 was
  // removed earlier and nothing holds it any more, so it is gone from the saved bag too.
  EXPECT_EQ(savedBag(), (std::vector<int>{5, 6}));
  EXPECT_TRUE(manager->itemsLaidOut.empty());
}

TEST_F(DataManagerEvents, ClearDataRemovesAdvertRecordsOfChaptersTwoToSixAndTheSave) {
  ASSERT_TRUE(files.createDirectories("/data").ok());
  ASSERT_TRUE(files.writeAll("/data/save.xml", "x").ok());
  ASSERT_TRUE(files.writeAll("/data/save2.xml", "y").ok());
  // Records are made for one chapter on either side of the range 2 to 6 as well, so a loop that
  // clears one too many or one too few is noticed.
  for (int c = 1; c <= 7; ++c) prefs.setInt("ShowADSuccess_" + std::to_string(c), 1);
  SaveManager::currentData.chapterId = 4;
  manager->tempTasks = {3};

  EventCenter::Emit(CustomType::Clear_Data);
  for (int c = 1; c <= 7; ++c) {
    const bool kept = c == 1 || c == 7;
    EXPECT_EQ(prefs.has("ShowADSuccess_" + std::to_string(c)), kept) << c;
    // The saved copy is checked apart from the live values: a removal that is not flushed would
    // bring the records back at the next start.
    EXPECT_EQ(prefs.saved().count("ShowADSuccess_" + std::to_string(c)) == 1, kept) << c;  // flushed
  }
  EXPECT_FALSE(hasFile("/data/save.xml"));
  EXPECT_FALSE(hasFile("/data/save2.xml"));
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);
  // The pending lists must go with the save. A task left here would be merged into the new game at
  // its first save in chapter 2.
  EXPECT_TRUE(manager->tempTasks.empty());
}

TEST_F(DataManagerEvents, RatingPromptPreferences) {
  // A missing record and a stored 0 both count as not opened; 1 counts as opened. The number
  // passed in is the end of the key, so each one has a record of its own.
  EXPECT_FALSE(manager->AppStoreFakeScoreOpened(3));
  prefs.setInt("OPEN_FAKE_APPSTORE_SCORE_3", 1);
  EXPECT_TRUE(manager->AppStoreFakeScoreOpened(3));
  prefs.setInt("OPEN_FAKE_APPSTORE_SCORE_3", 0);
  EXPECT_FALSE(manager->AppStoreFakeScoreOpened(3));

  manager->SetAppStoreFakeScore(5);
  EXPECT_EQ(prefs.getInt("FAKE_APPSTORE_SCORE"), 5);
  // The score is flushed by the setter itself, without a separate call.
  EXPECT_EQ(prefs.saved().count("FAKE_APPSTORE_SCORE"), 1u);
  EXPECT_EQ(manager->GetAppStoreFakeScore(), -1);
}

TEST_F(DataManagerEvents, PendingListsHoldEachIdOnceAndClearTogether) {
  manager->AddTempTask(4);
  manager->AddTempTask(4);
  manager->AddTempPrompt(9);
  manager->AddTempPrompt(9);
  // The item list is filled directly because it is a sequence of gains and removals and not a set,
  // so the rule of one entry per id does not apply to it.
  manager->tempItems = {1};
  EXPECT_EQ(manager->tempTasks, (std::vector<int>{4}));
  EXPECT_EQ(manager->tempPrompts, (std::vector<int>{9}));
  manager->ClearTempData();
  EXPECT_TRUE(manager->tempTasks.empty() && manager->tempPrompts.empty() && manager->tempItems.empty());
}

TEST_F(DataManagerEvents, DestroyedManagerNoLongerAnswersTheBus) {
  // Shows that the manager was listening to begin with; without this the zeros below could be true
  // of a manager that never subscribed.
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Save_Data), 1u);
  // The object goes away during the next tick, so the counts are read only after one.
  manager->gameObject()->destroy();
  world().tick();
  for (CustomType id : {CustomType::Get_Item, CustomType::Get_Items, CustomType::Delete_Item, CustomType::Delete_Items,
                        CustomType::Save_Data, CustomType::Clear_Data}) {
    EXPECT_EQ(EventCenter::ListenerCount(id), 0u) << CustomTypeName(id);
  }
}

TEST_F(DataManagerEvents, FlushWritesEveryQueuedSaveBeforeQuitting) {
  // Chapter 2 is needed here, since a save in chapter 1 queues nothing.
  SaveManager::currentData.chapterId = 2;
  SaveManager::currentData.freeTimes = 1;
  EventCenter::Emit(CustomType::Save_Data, true, false);
  SaveManager::currentData.freeTimes = 2;
  EventCenter::Emit(CustomType::Save_Data, true, false);
  // Both snapshots are written before the call returns, the older one first, so the file ends with
  // freeTimes 2. Writing them in the other order, or only the first, would leave 1.
  manager->FlushPendingSaves();
  EXPECT_EQ(queued(), 0u);
  auto written = GameDataFromXml(fileText("/data/save.xml"));
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written->freeTimes, 2);
}

}  // namespace
