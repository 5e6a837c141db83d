// Text and guide commands: dialogue lines dismissed by taps with the box kept open between lines,
// captions, toasts, monologue timing, and the guide steps' waits.
#include <gtest/gtest.h>

#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "engine/platform/log.h"
#include "story/guides/GuideManager.h"
#include "tests/story/ChainFixture.h"
#include "ui/UIManager.h"

namespace {

using storytest::Lines;

// A text command hands its line to a view through an event and then waits for the view to set
// bFunctionOver and for the player to tap. The tests play both parts: small listeners or bare
// guide components stand for the views, and tap or a clickGuide flag stands for the player.
// Listeners must be added before start, because the line is sent in the first step. Timing is
// checked by letting the clock run without a tap and looking for a missing Finish_Func.
class TextCommands : public storytest::ChainFixture {
 protected:
  void SetUp() override { addStoryViews(); }
  // A dialogue view stand-in: the line shows at once, as if typed instantly.
  void linesShowAtOnce(CustomType id) {
    if (id == CustomType::Avg_Dialogue) {
      EventCenter::AddEventListener(id, EventCenter::Action<int>(ListenerOwner(), OperationKey::named("view"),
                                                                 [](int) { AvgManager::Instance()->bFunctionOver = true; }));
    } else {
      EventCenter::AddEventListener(
          id, EventCenter::Action<int, std::string>(ListenerOwner(), OperationKey::named("view"), [](int, const std::string&) {
            AvgManager::Instance()->bFunctionOver = true;
          }));
    }
  }
};

// When the next row is a dialogue too, the box stays open and the voice is not stopped. Both
// happen once, after the last line, and the toast follows them.
TEST_F(TextCommands, ConsecutiveDialogueRowsKeepTheBoxOpenAndStopTheVoiceOnce) {
  table("SI-Function", R"([
    {"index":1,"function":102,"para1":"11","next":2},
    {"index":2,"function":102,"para1":"12","next":3},
    {"index":3,"function":103,"para1":"1"}])");
  table("language", R"([{"index":1,"cn":"甲"}])");
  loadTables();
  linesShowAtOnce(CustomType::Avg_Dialogue);
  start(1);
  // The first line is already complete, so half a second without a tap shows that it waits to be
  // dismissed.
  runFor(0.5);
  EXPECT_EQ(trace.lines({CustomType::Avg_Dialogue, CustomType::Stop_DubSound}), (Lines{"Avg_Dialogue 11"}));
  EXPECT_TRUE(UIManager::GetNormalPanel("DialogueView")->activeSelf());
  EXPECT_EQ(avg()->fType, FunctionType::Dialogue);

  tap();
  runFor(0.2);
  EXPECT_EQ(trace.lines({CustomType::Avg_Dialogue, CustomType::Stop_DubSound}), (Lines{"Avg_Dialogue 11", "Avg_Dialogue 12"}));
  EXPECT_TRUE(UIManager::GetNormalPanel("DialogueView")->activeSelf());
  EXPECT_FALSE(avg()->bSkipDialogue) << "cleared when the second line started";

  tap();
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.lines({CustomType::Avg_Dialogue, CustomType::Stop_DubSound}),
            (Lines{"Avg_Dialogue 11", "Avg_Dialogue 12", "Stop_DubSound"}));
  EXPECT_FALSE(UIManager::GetNormalPanel("DialogueView")->activeSelf());
  ASSERT_EQ(toasts.size(), 1u);
  // The toast may come in the same frame as the end of the voice, but not before it.
  EXPECT_GE(toasts[0].time, trace.first(CustomType::Stop_DubSound)->time);
}

// The first tap only asks the view to complete the line. The listener then marks it as over, and
// the second tap closes it and ends the chain.
TEST_F(TextCommands, ALineStillTypingIsCompletedByTheFirstTapAndDismissedByTheSecond) {
  table("SI-Function", R"([{"index":1,"function":102,"para1":"11"}])");
  loadTables();
  // The view completes the line only when told to skip.
  EventCenter::AddEventListener(CustomType::Skip_Avg_Dialogue,
                                EventCenter::Action<>(ListenerOwner(), OperationKey::named("view"),
                                                      [] { AvgManager::Instance()->bFunctionOver = true; }));
  start(1);
  runFor(0.3);
  tap();
  runFor(0.3);
  EXPECT_EQ(trace.count(CustomType::Skip_Avg_Dialogue), 1u);
  // After one tap the line is complete but still on the screen, so the chain must not have
  // finished.
  EXPECT_EQ(trace.count(CustomType::Finish_Func), 0u);
  tap();
  ASSERT_TRUE(runChains(1, 1));
  EXPECT_EQ(trace.count(CustomType::Stop_DubSound), 1u);
}

// Row 2 is another caption and keeps the box; row 3 is a delay and closes it. para2 reaches the
// view as plain text, "10,20", and no caption stops the voice, which is why Stop_DubSound is in
// the filter.
TEST_F(TextCommands, CaptionsKeepTheirBoxForAnotherCaptionOnly) {
  table("SI-Function", R"([
    {"index":1,"function":144,"para1":"21","para2":"0","next":2},
    {"index":2,"function":144,"para1":"22","para2":"10,20","next":3},
    {"index":3,"function":107,"para1":"0.1"}])");
  loadTables();
  linesShowAtOnce(CustomType::Avg_GorogoaDialogue);
  start(1);
  runFor(0.2);
  tap();
  runFor(0.2);
  EXPECT_TRUE(UIManager::GetNormalPanel("Gorogoa-texBox")->activeSelf());
  tap();
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.lines({CustomType::Avg_GorogoaDialogue, CustomType::Stop_DubSound}),
            (Lines{"Avg_GorogoaDialogue 21 \"0\"", "Avg_GorogoaDialogue 22 \"10,20\""}));
  EXPECT_FALSE(UIManager::GetNormalPanel("Gorogoa-texBox")->activeSelf());
}

// A toast uses the cn column even when the game runs in English. The unknown row 404 logs an error
// and gives an empty toast, and the chain still ends normally. Toasts alone do not ask for a save.
TEST_F(TextCommands, TipShowsTheChineseTextAndAMissingRowShowsNothing) {
  table("SI-Function", R"([{"index":1,"function":103,"para1":"1","next":2},{"index":2,"function":103,"para1":"404"}])");
  table("language", R"([{"index":1,"cn":"甲","en":"A"}])");
  loadTables();
  GameDataManager::Instance()->language_Type = Language_Type::English;
  engine::LogCapture log;
  start(1);
  ASSERT_TRUE(runChains());
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].text, "甲");
  EXPECT_EQ(toasts[1].text, "");
  EXPECT_TRUE(log.contains("404", engine::LogLevel::Error));
  EXPECT_EQ(trace.count(CustomType::Save_Data), 0u);
}

// A table met first by a chain that does not read (a damaged language table): the chain ends, and
// the player sees the notice with the file, row and key instead of nothing.
TEST_F(TextCommands, ATableThatFailsOnFirstUseInAChainShowsTheTableNotice) {
  // The toast asks for language row 1, which is fine; the object in place of a text in row 2 makes
  // the whole table fail when it is first read. loadTables does not touch it, so the failure falls
  // inside the chain.
  table("SI-Function", R"([{"index":1,"function":103,"para1":"1"}])");
  table("language", R"([{"index":1,"cn":"甲"},{"index":2,"cn":{}}])");
  loadTables();
  GameDataManager* manager = GameDataManager::Instance();
  std::vector<std::string> notices;
  // Catches the notice in place of the real window; one entry means that the player is told once.
  LayerHooks::showTableError = [&](const std::string& message) { notices.push_back(message); };
  engine::LogCapture log;
  start(1);
  ASSERT_TRUE(runChains());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("LanguageTable (language.json): row 2, key \"cn\": "), std::string::npos) << notices[0];
  EXPECT_TRUE(log.contains(std::string("游戏数据加载失败: ") + notices[0], engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("方法链中断", engine::LogLevel::Error));
  // The chain breaks off at the failed read, before the toast could be sent.
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(manager->TableNoticeShown());
}

// The view stays for 5 seconds plus 0.15 for each UTF-16 unit: 20 characters give 5 + 3 = 8.0, an
// empty text gives 5.0, and the emoji counts as two units and gives 5.3. A missing row waits the
// base time without opening the view.
TEST_F(TextCommands, MonologueTimeGrowsWithTheTextLength) {
  table("SI-Function", R"([{"index":1,"function":113,"para1":"1"},{"index":2,"function":113,"para1":"2"},
                           {"index":3,"function":113,"para1":"3"},{"index":4,"function":113,"para1":"404"}])");
  table("language", R"([{"index":1,"cn":"一二三四五六七八九十一二三四五六七八九十"},{"index":2,"cn":""},
                        {"index":3,"cn":"😀"}])");
  loadTables();
  struct Case {
    int row;
    double seconds;
    const char* opening;  // nullptr: the view is not opened
  };
  for (Case c : {Case{1, 8.0, "OSView 1"}, Case{2, 5.0, "OSView 2"}, Case{3, 5.3, "OSView 3"}, Case{4, 5.0, nullptr}}) {
    trace.clear();
    openings.clear();
    const double t0 = now();
    start(c.row);
    ASSERT_TRUE(runChains());
    EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t0, c.seconds, 0.01) << c.row;
    EXPECT_EQ(openings, c.opening ? Lines{c.opening} : Lines{}) << c.row;
  }
}

// para3 of "1" marks a step that is passed over in Simplified: no guide event, no sound and no
// wait, so the toast comes at time 0.
TEST_F(TextCommands, AGuideStepThatIsNotMainDoesNothingInSimplified) {
  table("SI-Function", R"([{"index":1,"function":108,"para1":"4","para2":"0","para3":"1","audio1":"g","next":2},
                           {"index":2,"function":103,"para1":"1"}])");
  table("language", R"([{"index":1,"cn":"甲"}])");
  loadTables();
  // A value left by some other command, so that Tip at the end is known to come from this chain.
  avg()->fType = FunctionType::Delay;
  start(1);
  EXPECT_EQ(trace.count(CustomType::Guide), 0u);
  EXPECT_EQ(trace.count(CustomType::Play_EffectSound), 0u);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].time, 0);
  EXPECT_EQ(avg()->fType, FunctionType::Tip);
}

// With para2 "0" the step has no function and waits for the tap on the hand; with 501 it goes on
// after 0.1 s.
TEST_F(TextCommands, AGuideStepWaitsForTheHandOnlyWithoutAFunction) {
  table("SI-Function", R"([{"index":1,"function":108,"para1":"4","para2":"0","para3":"0"},
                           {"index":2,"function":108,"para1":"5","para2":"501","para3":"1"}])");
  loadTables();
  // Row 2 has para3 "1" and would be passed over in Simplified, so another language is chosen.
  GameDataManager::Instance()->language_Type = Language_Type::Traditional;
  GuideManager* guide = world().createObject("GuideView")->addComponent<GuideManager>();

  start(1);
  EXPECT_EQ(trace.lines({CustomType::Guide}), (Lines{"Guide 4 0"}));
  EXPECT_EQ(avg()->fType, FunctionType::Guide);
  // Two seconds without a tap, far longer than either row takes once it is free to go on.
  runFor(2);
  EXPECT_EQ(trace.count(CustomType::Finish_Func), 0u);
  guide->clickGuide = true;
  const double tapped = now();
  ASSERT_TRUE(runChains());
  // The step uses up the tap, so the same tap cannot also release a later step.
  EXPECT_FALSE(guide->clickGuide);
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - tapped, 0.2, 0.01);

  trace.clear();
  // A tap left from before is cleared when the row starts, even though this row does not wait for
  // one.
  guide->clickGuide = true;
  const double t0 = now();
  start(2);
  EXPECT_FALSE(guide->clickGuide);
  ASSERT_TRUE(runChains());
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t0, 0.1, 0.01);
}

// Neither guide component exists in this test, so nobody could ever set clickGuide. Both kinds of
// guide row have to notice that and go on without waiting.
TEST_F(TextCommands, AGuideStepWithoutItsOverlayDoesNotHoldTheStory) {
  table("SI-Function", R"([{"index":1,"function":108,"para1":"4","para2":"0","para3":"0"},
                           {"index":2,"function":146,"para1":"1","para2":"0"}])");
  loadTables();
  for (int row : {1, 2}) {
    trace.clear();
    start(row);
    ASSERT_TRUE(runChains(1, 1)) << row;
  }
}

// The last step closes the overlay; a guide row after it has no hand anyone could tap.
TEST_F(TextCommands, AGuideStepAfterTheOverlayClosedDoesNotHoldTheStory) {
  table("SI-Function", R"([{"index":1,"function":108,"para1":"15","para2":"0","para3":"0","next":2},
                           {"index":2,"function":108,"para1":"16","para2":"0","para3":"0","next":3},
                           {"index":3,"function":103,"para1":"1"}])");
  table("language", R"([{"index":1,"cn":"甲"},{"index":29914,"cn":"最后一步"}])");
  loadTables();
  engine::GameObject* view = UIManager::GetNormalPanel("GuideView");
  GuideManager* guide = view->addComponent<GuideManager>();
  // Row 1 waits only while the overlay is open, so it has to be active before the chain starts.
  view->setActive(true);

  start(1);
  runFor(1);
  EXPECT_EQ(trace.lines({CustomType::Guide}), (Lines{"Guide 15 0"}));
  guide->ExcuteGuideStep();  // the player taps the hand of the last step
  EXPECT_FALSE(view->activeSelf());
  ASSERT_TRUE(runChains(1, 2));
  // Step 16 is still announced, but with the overlay closed it does not wait, and the chain
  // reaches the toast.
  EXPECT_EQ(trace.lines({CustomType::Guide}), (Lines{"Guide 15 0", "Guide 16 0"}));
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "甲");
}

// The language decides nothing here: row 1 opens the view and waits for its tap in Simplified and
// in English alike. Clearing the trace in each pass keeps the missing Finish_Func a check of that
// pass alone.
TEST_F(TextCommands, ThePictureFrameGuideOpensItsViewInEveryLanguage) {
  table("SI-Function", R"([{"index":1,"function":146,"para1":"2","para2":"0"},{"index":2,"function":146,"para1":"3","para2":"77"}])");
  loadTables();
  GorogoaGuideManager* guide = world().createObject("GorogoaGuideView")->addComponent<GorogoaGuideManager>();
  for (Language_Type language : {Language_Type::Simplified, Language_Type::English}) {
    GameDataManager::Instance()->language_Type = language;
    trace.clear();
    openings.clear();
    start(1);
    EXPECT_EQ(openings, (Lines{"GorogoaGuideView"}));
    EXPECT_EQ(trace.lines({CustomType::GorogoaGuide}), (Lines{"GorogoaGuide 2 0"}));
    runFor(1);
    EXPECT_EQ(trace.count(CustomType::Finish_Func), 0u);
    guide->clickGuide = true;
    ASSERT_TRUE(runChains(1, 1));
    // The tap is used up here too, so the second language begins with no tap waiting.
    EXPECT_FALSE(guide->clickGuide);
  }
  // With a function the step goes on after one frame.
  trace.clear();
  const double t0 = now();
  start(2);
  ASSERT_TRUE(runChains(1, 1));
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t0, 0.1, 0.01);
}

}  // namespace
