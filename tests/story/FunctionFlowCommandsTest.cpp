// Flow and service commands: the chapter end, the no-save row, the interstitial entry with its own
// continuation, and the rows that end a chain whatever their `next` says.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "story/scenes/GameScene.h"
#include "tests/story/ChainFixture.h"

namespace {

using storytest::Lines;

// Puts the save in chapter 2, whose row names the ending panel CE2 and the first scene 201, so
// tests here need to supply just the command rows and any panels they use.
class Flow : public storytest::ChainFixture {
 protected:
  void SetUp() override {
    addStoryViews();
    table("language", R"([{"index":1,"cn":"甲"}])");
    table("chapter", R"([{"index":2,"ending":"CE2","firstScene":201}])");
    table("Scene", R"([{"index":201,"path":"Hall","type":0,"parent":0}])");
    SaveManager::currentData.chapterId = 2;
  }
};

// Row 1 waits 0.1 s and the panel's clip lasts 1.5 s, which gives the finish at 1.6 s. Row 3 would
// raise a toast, so an empty toast list shows that the chapter end does not follow its own next.
TEST_F(Flow, ChapterEndShowsThePanelForItsClipAndEndsTheChainWithoutASave) {
  table("SI-Function", R"([{"index":1,"function":107,"para1":"0.1","next":2},
                           {"index":2,"function":109,"next":3},{"index":3,"function":103,"para1":"1"}])");
  loadTables();
  // The panel is created from a template found by the chapter row's ending name, so the shelf has
  // to be installed before the chain starts.
  test::TemplateShelf shelf;
  shelf.add("CE2", R"({"name":"CE2","components":[{"type":"Animator","fields":{"clips":[{"name":"end","length":1.5}]}}]})");
  shelf.install();
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_NE(world().findByName("CE2", true), nullptr);
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time, 1.6, 0.01);
  EXPECT_EQ(trace.count(CustomType::Save_Data), 0u);
  EXPECT_TRUE(toasts.empty());
  runFor(0.5);
  EXPECT_NE(world().findByName("CE2", true), nullptr) << "the panel outlives the chain";
}

// The scene change itself still goes through; what is missing is the save at the end of the chain.
TEST_F(Flow, NoSaveCancelsTheSaveOfWhatRanAfterIt) {
  table("SI-Function", R"([{"index":1,"function":110,"next":2},
                           {"index":2,"function":131,"para1":"201","para2":"0","para3":"","para4":"0"}])");
  loadTables();
  addRootPanel(201)->setActive(false);
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.lines({CustomType::Change_Scene}), (Lines{"Change_Scene 201"}));
  EXPECT_EQ(trace.count(CustomType::Save_Data), 0u);
  // The next chain saves again.
  table("SI-Function", R"([{"index":3,"function":107,"para1":"0"}])");
  // The table has been replaced, so it must be loaded again before row 3 can be started. Its save
  // shows that the no-save mark does not carry over into a later chain.
  loadTables();
  start(3);
  ASSERT_TRUE(runChains(2));
  EXPECT_EQ(trace.lines({CustomType::Save_Data}), (Lines{"Save_Data true false"}));
}

// For kind 149, para1 is the task that records the showing and para2 the row to continue with. Row
// 2 would raise a toast if next were followed, while row 600 is a 0.2 s delay whose effect can be
// seen in the finish time.
TEST_F(Flow, TheInterstitialShowsOncePerTaskAndContinuesWithItsOwnRow) {
  table("SI-Function", R"([{"index":1,"function":149,"para1":"9001","para2":"600","next":2},
                           {"index":2,"function":103,"para1":"1"},
                           {"index":600,"function":107,"para1":"0.2"},
                           {"index":3,"function":149,"para1":"0","para2":"600"}])");
  loadTables();
  engine::LogCapture log;
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_TRUE(log.contains("播放插屏广告,任务:9001 && 下一个Func:600 "));
  EXPECT_TRUE(log.contains("ShowInnderAD finished start:"));
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(9001));
  EXPECT_TRUE(toasts.empty()) << "the row's own next never runs";
  // The continuation runs inside the chain: one finish is reported, carrying the starting row, and
  // none for row 600.
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1"}));
  EXPECT_GT(trace.last(CustomType::Finish_Func)->time, 0.2);

  log.clear();
  trace.clear();
  // Clearing the trace does not turn back the clock, so the second run is timed from its own
  // start. With the task already finished it skips the showing and takes just the 0.2 s of row
  // 600.
  const double t0 = now();
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_TRUE(log.contains("播放插屏广告已播放过,任务:9001 && 下一个Func:600 "));
  EXPECT_FALSE(log.contains("ShowInnderAD finished start:"));
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time - t0, 0.2, 0.01);

  trace.clear();
  log.clear();
  // Task 0 ends the chain inside start: it is idle at once, so the 0.2 s of row 600 cannot have
  // run, and the command type set here is left alone.
  avg()->fType = FunctionType::Audio;
  start(3);
  EXPECT_TRUE(idle());
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 3"}));
  EXPECT_EQ(avg()->fType, FunctionType::Audio);
  EXPECT_TRUE(log.contains("播放插屏广告,任务:0 && 下一个Func:600 "));
  EXPECT_FALSE(log.contains("ShowInnderAD finished start:"));
}

// Both rows point at a toast row, and the chain is already idle when start returns, without the
// default wait. The toast list is checked after both runs, so it covers either row.
TEST_F(Flow, RatingAndAdvertTipEndTheChainWhateverTheirNext) {
  table("SI-Function", R"([{"index":1,"function":147,"next":3},{"index":2,"function":148,"next":3},
                           {"index":3,"function":103,"para1":"1"}])");
  loadTables();
  engine::LogCapture log;
  for (int row : {1, 2}) {
    trace.clear();
    start(row);
    EXPECT_TRUE(idle()) << row;
    EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func " + std::to_string(row)}));
  }
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(log.contains("ShowInnerADTip"));
}

// With no listener registered for the story event, the missing listener is logged and the chain
// carries on. The toast comes at time 0, so this command adds no default wait before its next row,
// and the type is already that of the tip.
TEST_F(Flow, StoryAwaitsItsBusRoutineThenHandsOn) {
  table("SI-Function", R"([{"index":1,"function":104,"next":2},{"index":2,"function":103,"para1":"1"}])");
  loadTables();
  engine::LogCapture log;
  start(1);
  EXPECT_TRUE(log.contains("JumpTo_Story_Index未注册监听时间"));
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].time, 0);
  EXPECT_EQ(avg()->fType, FunctionType::Tip);
  ASSERT_TRUE(runChains());
}

// Each row puts its para1 on the bus and takes the default 0.1 s, so the finish comes at 0.2 s.
// The Delay type set beforehand survives, which shows that neither command records a type of its
// own.
TEST_F(Flow, HeadsUpAndPictureFrameRequestsGoToTheBus) {
  table("SI-Function", R"([{"index":1,"function":143,"para1":"401","next":2},{"index":2,"function":145,"para1":"3"}])");
  loadTables();
  avg()->fType = FunctionType::Delay;
  start(1);
  ASSERT_TRUE(runChains());
  EXPECT_EQ(trace.lines({CustomType::Refresh_GameView, CustomType::GorogoaActive}),
            (Lines{"Refresh_GameView 401", "GorogoaActive 3"}));
  EXPECT_EQ(avg()->fType, FunctionType::Delay);
  EXPECT_TRUE(avg()->bFunctionOver);
  EXPECT_NEAR(trace.last(CustomType::Finish_Func)->time, 0.2, 0.01);
}

}  // namespace
