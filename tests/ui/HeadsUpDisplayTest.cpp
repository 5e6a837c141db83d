// The heads-up display: the bag, item selection, puzzle buttons, skip and its advert, the rules
// button, return, and the download bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/ui/widgets.h"
#include "publisher/AnalyticsManager.h"
#include "publisher/FakeHostActivity.h"
#include "publisher/FirstIn.h"
#include "publisher/GameSetting.h"
#include "publisher/MiniConfig.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "publisher/OshSDKManager.h"
#include "publisher/WepControl.h"
#include "story/AvgManager.h"
#include "story/scenes/MiniGameBase.h"
#include "support/game/EventTrace.h"
#include "support/game/GameState.h"
#include "support/game/UiTestEnv.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"
#include "ui/views/GameRuleView.h"
#include "ui/views/GameView.h"
#include "ui/views/Tips.h"

namespace {

// Base for the tests of the display during play. It supplies tables, an interface root and an
// interpreter whose own reactions are switched off, so that the events which the tests raise
// change only the display. What happens is read from the buttons, the shared game data and the
// event trace.
class HeadsUpDisplay : public test::UiTestEnv {
 protected:
  HeadsUpDisplay() {
    // Builds one row for each id from 1001 to 1010, with a comma in front of every row but the
    // first. Item 1002 gets the name "物品1002" and icon 2.
    std::string items = "[";
    for (int id = 1001; id <= 1010; ++id)
      items += std::string(id > 1001 ? "," : "") + R"({"index":)" + std::to_string(id) + R"(,"name":"物品)" +
               std::to_string(id) + R"(","icon":)" + std::to_string(id - 1000) + "}";
    table("item", items + "]");
    table("language", R"([{"index":29949,"cn":"还缺少线索","en":""},{"index":29950,"cn":"把三个圆环转到同一位置","en":""},
                          {"index":29946,"cn":"暂无可播放的视频","en":""}])");
    // The two puzzles are opposites. Puzzle 501 has start, skip and rules, and waits for task 10.
    // Puzzle 502 has only reset, no start task and no rules, but needs task 30 before it may be
    // skipped.
    table("MiniGame", R"([
      {"index":501,"start":1,"reset":0,"skip":1,"detail":29950,"startTask":"10","finishTask":"20","needTask":""},
      {"index":502,"start":0,"reset":1,"skip":0,"detail":0,"startTask":"","finishTask":"21","needTask":"30"}])");
    loadTables();
    root = makeInterfaceRoot();
    // The interpreter exists (the display reads it) but does not act on the events these tests
    // raise: it would open scenes and views the fixture does not have.
    AvgManager::Instance();
    // This removes every listener of these events, so it has to happen before openHud. Listeners
    // which the display adds on opening come later and stay in place.
    for (CustomType id : {CustomType::Change_Scene, CustomType::Change_NearScene, CustomType::Item_Detail,
                          CustomType::Active_Near_Scene, CustomType::InActive_Near_Scene, CustomType::Enter_MiniGame})
      EventCenter::RemoveAllEventListeners(id);
  }
  ~HeadsUpDisplay() override { test::resetPublisherSdk(); }

  GameView* openHud() {
    engine::GameObject* view = UIManager::OpenNormalPanel("GameView", UILayer::UIView);
    // One frame runs after opening, so that the checks see the display after its first update.
    tick();
    return view->getComponent<GameView>();
  }
  engine::GameObject* content(GameView* hud) { return hud->bagItemList->content.get(); }
  // Reads only the button's own flag. A button under a hidden parent still counts as shown here,
  // which is why the start button's parent is checked separately where it matters.
  static bool shown(const engine::Handle<engine::Button>& b) { return b->gameObject()->activeSelf(); }
  static bool iconShown(engine::GameObject* slot) { return slot->findChild("icon")->activeSelf(); }
  // The puzzle open in the interpreter, with its scene id.
  MiniGameBase* openPuzzle(int id) {
    engine::GameObject* panel = world().createObject("puzzle");
    panel->setActive(false);
    auto* game = panel->addComponent<MiniGameBase>();
    game->sceneId = id;
    AvgManager* avg = AvgManager::Instance();
    // The interpreter holds the open puzzle in two places, the id and the handle to its component.
    // The display needs both; a test below clears only the handle.
    avg->currentMiniGameId = id;
    avg->miniGameScript = game->handleAs<MiniGameBase>();
    return game;
  }

  UIContent* root = nullptr;
};

TEST_F(HeadsUpDisplay, BagShowsAtLeastFiveSlotsInBagOrder) {
  struct Case {
    std::vector<int> bag;
    size_t slots;
  };
  // The number of slots is the larger of 5 and the number of items: 0 and 2 items give 5 slots, 7
  // items give 7. The filled slots come first.
  for (const Case& c : std::vector<Case>{{{}, 5}, {{1001, 1002}, 5}, {{1001, 1002, 1003, 1004, 1005, 1006, 1007}, 7}}) {
    SaveManager::currentData.bagList = c.bag;
    GameView* hud = openHud();
    ASSERT_EQ(content(hud)->childCount(), c.slots) << c.bag.size() << " items";
    for (size_t k = 0; k < c.slots; ++k) EXPECT_EQ(iconShown(content(hud)->child(k)), k < c.bag.size()) << k;
    EXPECT_EQ(hud->tempBagList, c.bag);
    // The display is destroyed and a frame is run, so that the next case builds its slots from its
    // own bag rather than reusing this one.
    UIManager::DestroyAllUI();
    tick();
  }
}

TEST_F(HeadsUpDisplay, SlotsLieSideBySide) {
  SaveManager::currentData.bagList = {1001, 1002, 1003};
  GameView* hud = openHud();
  std::vector<float> xs;
  for (size_t k = 0; k < content(hud)->childCount(); ++k) xs.push_back(content(hud)->child(k)->worldPosition().x);
  // Sorted order alone would accept slots lying on one another. Together with the search for equal
  // neighbours it means that x strictly increases.
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
  EXPECT_EQ(std::adjacent_find(xs.begin(), xs.end()), xs.end()) << "no two slots on the same place";
}

TEST_F(HeadsUpDisplay, AddingAndRemovingItemsKeepsSlotsInOrder) {
  SaveManager::currentData.bagList = {1001, 1002, 1003, 1004};
  GameView* hud = openHud();
  engine::GameObject* bag = content(hud);

  engine::LogCapture log;
  // Four items fill four of the five slots, so the new one goes into the empty slot instead of
  // adding a sixth.
  EventCenter::Emit(CustomType::RefreshItemUI_Get, 1005);
  EXPECT_TRUE(log.contains("temp baglist add 1005"));
  EXPECT_EQ(bag->childCount(), 5u) << "the empty fifth slot took it";
  EXPECT_TRUE(iconShown(bag->child(4)));

  // An item that is already in the bag is ignored: neither the list nor the number of slots
  // changes.
  EventCenter::Emit(CustomType::RefreshItemUI_Get, 1003);  // already there
  EXPECT_EQ(hud->tempBagList, (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
  EXPECT_EQ(bag->childCount(), 5u);

  EventCenter::Emit(CustomType::RefreshItemUI_Get, 1006);
  EventCenter::Emit(CustomType::RefreshItemUI_Get, 1007);
  EXPECT_EQ(bag->childCount(), 7u);
  // The slot is kept as a pointer before the removal. It leaves the list at once but is only
  // marked for destruction, so it can still be asked within this frame.
  engine::GameObject* third = bag->child(2);
  EventCenter::Emit(CustomType::RefreshItemUI_Delete, 1003);
  EXPECT_EQ(bag->childCount(), 6u) << "with more than five items the slot goes";
  EXPECT_TRUE(third->destroyRequested());

  // Six items are left here. Removing 1006 still takes its slot away and leaves 5; removing 1007
  // then meets exactly five items, so its slot is emptied and the count stays 5.
  EventCenter::Emit(CustomType::RefreshItemUI_Delete, 1006);
  EventCenter::Emit(CustomType::RefreshItemUI_Delete, 1007);
  EXPECT_EQ(hud->tempBagList, (std::vector<int>{1001, 1002, 1004, 1005}));
  EXPECT_EQ(bag->childCount(), 5u);
  engine::GameObject* second = bag->child(1);
  EventCenter::Emit(CustomType::RefreshItemUI_Delete, 1002);
  EXPECT_EQ(bag->childCount(), 5u) << "with five or fewer the slot is emptied";
  // The very same object has to be found at the end. Moving it there keeps the filled slots
  // together at the front, without a gap where 1002 was.
  EXPECT_EQ(bag->child(4), second) << "the emptied slot moved last";
  EXPECT_FALSE(iconShown(second));
  EXPECT_EQ(hud->tempBagList, (std::vector<int>{1001, 1004, 1005}));

  // Removing an item that is not in the bag must leave the list as it is.
  EventCenter::Emit(CustomType::RefreshItemUI_Delete, 1009);  // not there
  EXPECT_EQ(hud->tempBagList, (std::vector<int>{1001, 1004, 1005}));

  // The changes to the bag switch the list's elasticity off for a moment, and it returns to 0.1
  // shortly after. The wait of 0.15 s covers that delay.
  EXPECT_FLOAT_EQ(hud->bagItemList->elasticity, 0.f);
  runFor(0.15);
  EXPECT_FLOAT_EQ(hud->bagItemList->elasticity, 0.1f);
}

TEST_F(HeadsUpDisplay, SelectingASlotShowsTheItemAndDeselectingForgetsIt) {
  SaveManager::currentData.bagList = {1001, 1002};
  GameView* hud = openHud();
  test::EventTrace trace;
  engine::GameObject* slot = content(hud)->child(1);
  // The toggle is set directly. Its change handler does the rest: sound, marker, name, detail
  // button and the held item in the shared game data.
  slot->getComponent<engine::Toggle>()->setIsOn(true);
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound}), (std::vector<std::string>{"Play_EffectSound \"select_things\""}));
  EXPECT_TRUE(slot->findChild("activate")->activeSelf());
  EXPECT_EQ(hud->itemName->text, "物品1002");
  EXPECT_TRUE(shown(hud->btnItemInfo));
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 1002);

  // selecting the other slot switches this one off first
  content(hud)->child(0)->getComponent<engine::Toggle>()->setIsOn(true);
  EXPECT_FALSE(slot->findChild("activate")->activeSelf());
  // Switching the first slot off reports a deselection as well. It must come before the new
  // selection is stored, or the held item would end as 0 instead of 1001.
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 1001);

  content(hud)->child(0)->getComponent<engine::Toggle>()->setIsOn(false);
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 0);
  EXPECT_FALSE(shown(hud->btnItemInfo));
  EXPECT_EQ(hud->itemName->text, "物品1001") << "the name stays as it was";

  // the detail button reports the held item
  content(hud)->child(1)->getComponent<engine::Toggle>()->setIsOn(true);
  // Cleared so that the list below holds only what the tap on the detail button raises.
  trace.clear();
  tapOn(*hud->btnItemInfo->gameObject());
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound, CustomType::Item_Detail}),
            (std::vector<std::string>{"Play_EffectSound \"Setting_UI2\"", "Item_Detail 1002"}));
}

TEST_F(HeadsUpDisplay, SelectingAnItemThatIsNotInTheBagTouchesNoSlot) {
  SaveManager::currentData.bagList = {1001};
  GameView* hud = openHud();
  // An item is marked as held first. Otherwise the 0 expected below would be there from the start
  // and prove nothing.
  GameDataManager::Instance()->selectItemId = 1001;
  // The event asks for an item without a slot. The earlier selection is dropped, and no marker may
  // light up on another slot.
  EventCenter::Emit(CustomType::SelectItem, true, 1005);
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 0);
  EXPECT_EQ(hud->itemName->text, "");
  EXPECT_FALSE(shown(hud->btnItemInfo));
  for (size_t k = 0; k < content(hud)->childCount(); ++k)
    EXPECT_FALSE(content(hud)->child(k)->findChild("activate")->activeSelf());
  EventCenter::Emit(CustomType::SelectItem, false, 1005);
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 0);

  // the guide's selection of an item that is in the bag
  EventCenter::Emit(CustomType::SelectItem, true, 1001);
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 1001);
  EXPECT_TRUE(content(hud)->child(0)->findChild("activate")->activeSelf());
}

TEST_F(HeadsUpDisplay, RemovingTheHeldItemLeavesNothingHeld) {
  SaveManager::currentData.bagList = {1001, 1002};
  GameView* hud = openHud();
  content(hud)->child(0)->getComponent<engine::Toggle>()->setIsOn(true);
  ASSERT_EQ(GameDataManager::Instance()->selectItemId, 1001);
  // The held item leaves the bag while its slot is still selected. The held id has to go back to
  // 0, or later actions would use an item that the player no longer has.
  EventCenter::Emit(CustomType::RefreshItemUI_Delete, 1001);
  EXPECT_EQ(GameDataManager::Instance()->selectItemId, 0);
  EXPECT_EQ(hud->itemName->text, "");
}

TEST_F(HeadsUpDisplay, PuzzleButtonsFollowTheRowAndItsTasks) {
  GameView* hud = openHud();
  GameData& save = SaveManager::currentData;
  // Joins the names of the visible puzzle buttons in a fixed order, so that one comparison covers
  // the shown and the hidden ones. The start button counts only if its parent is active too.
  auto state = [&] {
    std::string s;
    s += shown(hud->btnStart) && hud->btnStart->gameObject()->parent()->activeSelf() ? "start " : "";
    s += shown(hud->btnReset) ? "reset " : "";
    s += shown(hud->btnSkip) ? "skip " : "";
    s += shown(hud->btnGameRule) ? "rule " : "";
    return s;
  };
  EXPECT_EQ(state(), "");

  EventCenter::Emit(CustomType::Enter_MiniGame, 501);
  EXPECT_EQ(state(), "") << "start task 10 is not done";
  // The check button is switched on here only to see that the refresh below leaves it alone. It is
  // not part of the state text.
  EventCenter::Emit(CustomType::Refresh_CheckButton, true);

  // The reference points into the live save, so the display sees the finished task at the next
  // refresh. With task 10 done, row 501 shows start, skip and rules.
  save.finishTask = {10};
  EventCenter::Emit(CustomType::Refresh_GameView, 501);
  EXPECT_EQ(state(), "start skip rule ");
  EXPECT_TRUE(shown(hud->btnCheck)) << "the check button is not touched by a refresh";

  // Task 20 is the finish task of row 501. Once it is done, all four buttons go away, including
  // those the row allows.
  save.finishTask = {10, 20};
  EventCenter::Emit(CustomType::Finish_MiniGame, 501);
  EXPECT_EQ(state(), "");

  EventCenter::Emit(CustomType::Enter_MiniGame, 502);  // empty start task list counts as done
  EXPECT_EQ(state(), "reset ");

  // Events can show a button against the table: row 502 has no skip, yet the button appears until
  // the next event hides it.
  EventCenter::Emit(CustomType::Active_Skip_True);
  EXPECT_EQ(state(), "reset skip ");
  EventCenter::Emit(CustomType::InactiveSkipCheckButton);
  EXPECT_EQ(state(), "reset ");
  EventCenter::Emit(CustomType::Active_Reset, false);
  // Starting in this way shows the start button together with its mask. Skipping the puzzle has to
  // remove the mask again.
  EventCenter::Emit(CustomType::Active_Start);
  EXPECT_TRUE(shown(hud->btnStart));
  EXPECT_TRUE(hud->btnStartMask->activeSelf());
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_FALSE(hud->btnStartMask->activeSelf());

  // Return is offered only while a near scene is open. With 5020 in the list, leaving the puzzle
  // brings the button back, and a scene change hides it. The list itself is unchanged, because the
  // interpreter does not listen here, so the refresh shows the button once more.
  AvgManager::Instance()->nearScene = {5020};
  EventCenter::Emit(CustomType::Exit_MiniGame);
  EXPECT_EQ(state(), "");
  EXPECT_TRUE(shown(hud->btnReturn));
  EventCenter::Emit(CustomType::Change_Scene, 301);
  EXPECT_FALSE(shown(hud->btnReturn));
  EventCenter::Emit(CustomType::Refresh_ReturnButton);
  EXPECT_TRUE(shown(hud->btnReturn));
}

TEST_F(HeadsUpDisplay, StartButtonHidesItselfAndStartsThePuzzle) {
  GameView* hud = openHud();
  SaveManager::currentData.finishTask = {10};
  EventCenter::Emit(CustomType::Enter_MiniGame, 501);
  test::EventTrace trace;
  // A real tap instead of a direct call, so the button has to be visible and reachable as well as
  // connected.
  tapOn(*hud->btnStart->gameObject());
  EXPECT_EQ(trace.count(CustomType::Start_MiniGame), 1u);
  EXPECT_FALSE(shown(hud->btnStart));
  // The parent has to be hidden too, since it is shown and hidden along with the button.
  EXPECT_FALSE(hud->btnStart->gameObject()->parent()->activeSelf());
}

TEST_F(HeadsUpDisplay, SkipWithoutTheCluesShowsTheClueToast) {
  GameView* hud = openHud();
  openPuzzle(502);  // needs task 30
  test::EventTrace trace;
  // No task is finished in this save, so the need of row 502 for task 30 is not met. The skip ends
  // in a toast with text 29949, and no skip event is raised.
  hud->OnBtnSkipClick();
  EXPECT_EQ(trace.count(CustomType::Skip_MiniGame), 0u);
  engine::GameObject* tips = UIManager::GetNormalPanel("Tips");
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->getComponent<Tips>()->txt_content->text, "还缺少线索");
}

TEST_F(HeadsUpDisplay, SkipWithNoPuzzleOpenDoesNothing) {
  GameView* hud = openHud();
  test::EventTrace trace;
  // The first call meets no puzzle at all. The second one meets an id whose component handle is
  // empty, as it would be after the puzzle was destroyed. Neither may skip or show the clue toast.
  hud->OnBtnSkipClick();
  openPuzzle(501);
  AvgManager::Instance()->miniGameScript.reset();
  hud->OnBtnSkipClick();
  EXPECT_EQ(trace.count(CustomType::Skip_MiniGame), 0u);
  EXPECT_EQ(UIManager::GetNormalPanel("Tips"), nullptr);
}

TEST_F(HeadsUpDisplay, SkipWithCooldownHintsSkipsAtOnce) {
  // Both kinds go straight to the skip event, because neither of them has a video to wait for. Row
  // 501 needs no clue, so nothing else can hold the skip back.
  for (AdType type : {AdType::CD, AdType::None}) {
    GameDataManager::Instance()->adType = type;
    GameView* hud = openHud();
    openPuzzle(501);
    test::EventTrace trace;
    hud->OnBtnSkipClick();
    EXPECT_EQ(trace.count(CustomType::Skip_MiniGame), 1u) << EnumName(type);
    UIManager::DestroyAllUI();
    tick();
  }
}

// Runs the display with adverts switched on against a fake host, which records the requests sent
// to it and answers them as configured. The tests read the order and content of those requests and
// then let time pass for the answer.
class HeadsUpAdvert : public HeadsUpDisplay {
 protected:
  // Members are constructed before this body runs, so the scoped host is in place before the fake
  // one is made current. The publisher layer is reset before the settings object is created, which
  // keeps state of earlier tests out.
  HeadsUpAdvert() : scopedHost_(nullptr) {
    test::resetPublisherSdk();
    world().createObject("GameSetting")->addComponent<GameSetting>()->appChannelType = GameSetting::ChannelType::Android;
    host = std::make_shared<FakeHostActivity>();
    HostActivity::SetCurrent(host);
    GameDataManager::Instance()->adType = AdType::AD;
    SaveManager::currentData.chapterId = 2;
  }
  std::shared_ptr<FakeHostActivity> host;

 private:
  ScopedHostActivity scopedHost_;
};

TEST_F(HeadsUpAdvert, SkipWithAdvertsUnderThePublisherLoginReportsThenAsksForTheVideo) {
  GameDataManager::Instance()->loginType = LoginType::OshSDK;
  GameView* hud = openHud();
  openPuzzle(501);
  test::EventTrace trace;
  // The skip button first reports the event and then asks for the video. The puzzle is skipped
  // only when the host's answer has arrived.
  hud->OnBtnSkipClick();
  std::vector<int> codes = host->requestCodes();
  auto at20 = std::find(codes.begin(), codes.end(), OshSDKInterfaceAndroid::kUmCustomEvent);
  auto at5 = std::find(codes.begin(), codes.end(), OshSDKInterfaceAndroid::kShowReward);
  ASSERT_NE(at20, codes.end());
  ASSERT_NE(at5, codes.end());
  // Both searches run over the same list of codes, so comparing the iterators compares the order
  // in which the requests were sent.
  EXPECT_LT(at20, at5);
  auto events = host->analyticsEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].eventId, "ndo_hint_ad");
  // The puzzle id is sent as text, not as a number, and the comparison of the whole dump also
  // fixes the order of the keys.
  EXPECT_EQ(events[0].data.dump(), R"({"act_type":"2","act_id":"501"})");
  EXPECT_EQ(trace.count(CustomType::Skip_MiniGame), 0u) << "not before the video was watched";
  // The fake host answers a little later, so time must pass before the skip event can be seen.
  runFor(0.2);
  EXPECT_EQ(trace.count(CustomType::Skip_MiniGame), 1u);
}

TEST_F(HeadsUpAdvert, ADeclinedVideoDoesNotSkip) {
  GameDataManager::Instance()->loginType = LoginType::OshSDK;
  // Set before the click, so that the answer to this very request is a refusal.
  host->config().reward = FakeHostConfig::Reward::Declined;
  GameView* hud = openHud();
  openPuzzle(501);
  test::EventTrace trace;
  hud->OnBtnSkipClick();
  EXPECT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
  // This is longer than the 0.2 s in which an accepted video leads to the skip, so a late skip
  // would be seen as well.
  runFor(0.5);
  EXPECT_EQ(trace.count(CustomType::Skip_MiniGame), 0u);
}

TEST_F(HeadsUpAdvert, WithoutThePublisherLoginNoEventIsSentButTheVideoIsAskedFor) {
  GameDataManager::Instance()->loginType = LoginType::None;
  GameView* hud = openHud();
  openPuzzle(501);
  hud->OnBtnSkipClick();
  // The login type decides only about the report. The video is still requested without it.
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kUmCustomEvent).empty());
  EXPECT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
}

TEST_F(HeadsUpDisplay, RulesButtonOpensTheRulesOfTheOpenPuzzle) {
  GameView* hud = openHud();
  // Three cases in turn: no puzzle, a puzzle whose detail is 0, and one with a text id. Only the
  // last may open the view, and it shows text 29950.
  hud->OnGameRuleClick();
  EXPECT_EQ(UIManager::GetNormalPanel("GameRuleView"), nullptr) << "no puzzle open";
  openPuzzle(502);
  hud->OnGameRuleClick();
  EXPECT_EQ(UIManager::GetNormalPanel("GameRuleView"), nullptr) << "a row without rules";
  openPuzzle(501);
  hud->OnGameRuleClick();
  engine::GameObject* rules = UIManager::GetNormalPanel("GameRuleView");
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->parent(), root->ui_tip.get());
  EXPECT_EQ(rules->getComponent<GameRuleView>()->rule->text, "把三个圆环转到同一位置");
}

TEST_F(HeadsUpDisplay, ReturnIsRefusedWhileAChainRunsOrWaits) {
  GameView* hud = openHud();
  AvgManager* avg = AvgManager::Instance();
  test::EventTrace trace;
  avg->bInteracting = true;
  // The button and the Return event are both tried while a chain runs, so the guard has to cover
  // either way in.
  hud->OnBtnReturnClick();
  EventCenter::Emit(CustomType::Return);
  avg->bInteracting = false;
  // No chain runs now, but a function with an id is waiting to be the next one. That alone must
  // also block the return, or the scene could close under the waiting step.
  avg->nextFunction = FunctionStruct(1000, std::nullopt, std::nullopt);
  hud->OnBtnReturnClick();
  EXPECT_EQ(trace.count(CustomType::InActive_Near_Scene), 0u);

  // An empty function means that nothing waits. The count of exactly 1 also shows that the refused
  // attempts were not stored and carried out later.
  avg->nextFunction = FunctionStruct();
  avg->nearScene = {};
  hud->OnBtnReturnClick();
  EXPECT_EQ(trace.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_FALSE(shown(hud->btnReturn));
}

TEST_F(HeadsUpDisplay, FinishingFunctions1113And1022HidesTheBag) {
  for (int id : {1113, 1022}) {
    GameView* hud = openHud();
    // 1114 is a neighbouring id that must have no effect, which shows that the bag does not react
    // to every finished function.
    EventCenter::Emit(CustomType::Finish_Func, 1114);
    EXPECT_TRUE(hud->bagItemList->gameObject()->activeSelf());
    EventCenter::Emit(CustomType::Finish_Func, id);
    EXPECT_FALSE(hud->bagItemList->gameObject()->activeSelf()) << id;
    // shown again with the view
    UIManager::HideNormalPanel("GameView");
    // Only the bag list was switched off, so opening the view again has to switch it back on. The
    // same view object is used, as it was hidden and not destroyed.
    UIManager::OpenNormalPanel("GameView", UILayer::UIView);
    EXPECT_TRUE(hud->bagItemList->gameObject()->activeSelf());
    UIManager::DestroyAllUI();
    tick();
  }
}

TEST_F(HeadsUpDisplay, DownloadBarShowsTheWholePercentForEveryProgress) {
  GameView* hud = openHud();
  engine::Slider* slider = hud->loadingSlider->getComponent<engine::Slider>();
  // Each whole percent is tried because a calculation with fractions can fall just below a whole
  // number and lose one when it is cut off. Progress 0 is shown as 3, and the slider has to agree
  // with the text.
  for (int p = 0; p <= 100; ++p) {
    EventCenter::Emit(CustomType::ShowLoadingSlider, p, 100);
    const int expected = p == 0 ? 3 : p;
    EXPECT_EQ(hud->loadinProgress->text, std::to_string(expected) + "%") << p;
    EXPECT_FLOAT_EQ(slider->value(), static_cast<float>(expected) / 100.f) << p;
  }
  EXPECT_EQ(hud->loadinDesc->text, "下载中");
  EXPECT_TRUE(hud->loadingSlider->activeSelf());

  // One of three is 33.3 percent and is cut to 33; the slider follows the whole number, not the
  // exact fraction.
  EventCenter::Emit(CustomType::ShowLoadingSlider, 1, 3);
  EXPECT_EQ(hud->loadinProgress->text, "33%");
  EXPECT_FLOAT_EQ(slider->value(), 0.33f);
  // A total of 0 must not lead to a division. The bar shows its starting value of 3 percent
  // instead.
  EventCenter::Emit(CustomType::ShowLoadingSlider, 5, 0);
  EXPECT_EQ(hud->loadinProgress->text, "3%");
  EXPECT_FLOAT_EQ(slider->value(), 0.03f);
  // Multiplying 2000000000 by 100 goes far beyond the 32-bit range, so the percentage needs a
  // wider type.
  EventCenter::Emit(CustomType::ShowLoadingSlider, 2000000000, 2000000000);
  EXPECT_EQ(hud->loadinProgress->text, "100%") << "no overflow for large sizes";

  // Hiding also sets text and slider back to 0, so the next download does not begin with the old
  // values.
  EventCenter::Emit(CustomType::HideLoadingSlider);
  EXPECT_FALSE(hud->loadingSlider->activeSelf());
  EXPECT_EQ(hud->loadinProgress->text, "0%");
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
}

TEST_F(HeadsUpDisplay, HintButtonOpensTheHintViewUnlessAChainRuns) {
  // The template is added and installed before the display opens, so that a missing view in the
  // first check below can only come from the running chain.
  addTemplate("TipsView", R"({"name":"TipsView"})");
  installTemplates();
  GameView* hud = openHud();
  AvgManager::Instance()->bInteracting = true;
  // The same tap is made twice and only the flag changes in between, so the flag alone decides
  // whether the view opens.
  tapOn(*hud->btnTips->gameObject());
  EXPECT_EQ(UIManager::GetNormalPanel("TipsView"), nullptr);
  AvgManager::Instance()->bInteracting = false;
  tapOn(*hud->btnTips->gameObject());
  ASSERT_NE(UIManager::GetNormalPanel("TipsView"), nullptr);
  EXPECT_EQ(UIManager::GetNormalPanel("TipsView")->parent(), root->ui_tip.get());
}

TEST_F(HeadsUpDisplay, PaperCountDownText) {
  // Minutes and seconds are each filled up to two digits: 65 s is 1 minute and 5 seconds, written
  // 01:05.
  EXPECT_EQ(GameView::FormatPaperTime(180), "03:00");
  EXPECT_EQ(GameView::FormatPaperTime(65), "01:05");
  EXPECT_EQ(GameView::FormatPaperTime(600), "10:00");
  EXPECT_EQ(GameView::FormatPaperTime(9), "00:09");
  GameView* hud = openHud();
  // A countdown at 0 is the moment when a free use falls due. The call shows 00:00, adds one to
  // the free uses and starts the next countdown at 180 s.
  SaveManager::currentData.freeTimesCD = 0;
  const int before = SaveManager::currentData.freeTimes;
  hud->ShowPaperTimeText();
  EXPECT_EQ(hud->paperTime->text, "00:00");
  EXPECT_EQ(SaveManager::currentData.freeTimesCD, 180);
  EXPECT_EQ(SaveManager::currentData.freeTimes, before + 1);
}

}  // namespace
