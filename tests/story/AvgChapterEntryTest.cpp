// Entering the saved chapter: the chapter-start panel once per chapter (never for chapter 1), the
// chapter-end panel for a finished chapter, the first scene and its show function, and what a new
// session does with the state of the old one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "story/AvgManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"
#include "ui/UIManager.h"

namespace {

using Lines = std::vector<std::string>;

// Enters the saved chapter through AvgManager and follows the result in the save data, the event
// trace and the list of opened views. SetUp builds small tables and panel templates in which
// chapter 2 has a start panel and chapter 3 an end panel, while 1 and 4 have neither. Tests fill
// in the save data first, because OnResLoaded decides from it which panel or scene comes up. What
// happens during that call is checked straight away; what depends on clip lengths or waits is
// checked after running game time.
class ChapterEntry : public test::StoryTestEnv {
 protected:
  void SetUp() override {
    table("chapter", R"([
      {"index":1,"firstScene":101},
      {"index":2,"beginning":"CS2","firstScene":201},
      {"index":3,"ending":"CE3","firstScene":301},
      {"index":4,"firstScene":401}])");
    table("Scene", R"([
      {"index":101,"path":"Yard","type":0,"parent":0},
      {"index":201,"path":"Hall","type":0,"parent":0},
      {"index":301,"path":"Attic","type":0,"parent":0},
      {"index":401,"path":"Gate","type":0,"parent":0},
      {"index":405,"path":"Well","type":0,"parent":0}])");
    // Ties function 700 to scene 201 with no task conditions, which makes it the function that
    // runs when that scene is shown.
    table("Sc-Interact", R"([
      {"index":1,"scene":201,"needTaskT":"","needTaskF":"","function":700,"finishTask":"","finishPrompt":""}])");
    // Both rows are the same function with a different para1: 0.1 lets 700 end soon, 5 keeps 800
    // running long enough to be interrupted.
    table("SI-Function", R"([{"index":700,"function":107,"para1":"0.1"},{"index":800,"function":107,"para1":"5"}])");
    loadTables();
    // The lengths set the times the tests expect: "in" lasts 2 s. "out" is given 9 s, far longer
    // than the second that really passes before the scene opens, so waiting for it would be
    // noticed.
    shelf.add("CS2", R"({"name":"CS2","components":[{"type":"Animator","fields":{"clips":[{"name":"in","length":2},{"name":"out","length":9}]}}]})");
    shelf.add("CE3", R"({"name":"CE3","components":[{"type":"Animator","fields":{"clips":[{"name":"end","length":1.5}]}}]})");
    shelf.install();
    addStoryViews();
    installCovers();
    // The scene panels start hidden, so one that is active later was shown by the entry itself.
    for (int id : {101, 201, 301, 401, 405}) addRootPanel(id)->setActive(false);
  }
  AvgManager* avg() { return AvgManager::Instance(); }
  bool shown(int sceneId) { return UIManager::GetScenePanel(sceneId)->activeSelf(); }
  engine::GameObject* findPanel(const char* name) { return world().findByName(name, true); }

  test::TemplateShelf shelf;
  test::EventTrace trace;
};

TEST_F(ChapterEntry, AFirstVisitShowsTheStartPanelThenTheFirstScene) {
  GameData& save = SaveManager::currentData;
  save.chapterId = 2;
  avg()->OnResLoaded();
  EXPECT_EQ(trace.events().front().line(), "ScreenFadeEffect [0,0,0,0] [0,0,0,0] 0.1");
  EXPECT_NE(findPanel("CS2"), nullptr);
  // The visit is recorded as soon as the panel appears, not when it ends, while no scene has been
  // entered yet.
  EXPECT_EQ(save.beginningAnimation, (std::vector<int>{2}));
  EXPECT_EQ(avg()->currentSceneId, 0);

  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Chapter_Effect) > 0; }, 5));
  // 2.0 s is the length of the "in" clip. The effect it starts runs for 1 s, which puts the save
  // below at 3.0 s.
  EXPECT_NEAR(trace.first(CustomType::Chapter_Effect)->time, 2.0, 0.01);
  EXPECT_EQ(trace.first(CustomType::Chapter_Effect)->args, "[0,0,0,1] 1 1");
  EXPECT_TRUE(openings.empty());

  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Save_Data) > 0; }, 5));
  EXPECT_NEAR(trace.first(CustomType::Save_Data)->time, 3.0, 0.01);
  EXPECT_EQ(trace.first(CustomType::Save_Data)->args, "false false");
  tick();  // the destroy takes effect at the end of the frame
  EXPECT_EQ(findPanel("CS2"), nullptr);
  EXPECT_EQ(save.sceneId, 201);
  EXPECT_EQ(avg()->currentSceneId, 201);
  // The order of opening is part of the check. DialogueView is opened first but left hidden, and
  // GameView stays visible.
  EXPECT_EQ(openings, (Lines{"DialogueView", "Gorogoa-texBox", "GameView"}));
  EXPECT_FALSE(UIManager::GetNormalPanel("DialogueView")->activeSelf());
  EXPECT_TRUE(UIManager::GetNormalPanel("GameView")->activeSelf());
  EXPECT_TRUE(shown(201));
  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Finish_Func) > 0; }, 2));
  EXPECT_EQ(trace.first(CustomType::Finish_Func)->args, "700");

  // A second entry of the same chapter skips the start panel and the save of its record.
  trace.clear();
  // Emptied so that the lists below hold the second entry alone; the save still has chapter 2 in
  // beginningAnimation.
  openings.clear();
  avg()->OnResLoaded();
  EXPECT_EQ(findPanel("CS2"), nullptr);
  EXPECT_EQ(trace.count(CustomType::Save_Data), 0u);
  EXPECT_EQ(avg()->currentSceneId, 201);
  EXPECT_EQ(openings, (Lines{"DialogueView", "Gorogoa-texBox", "GameView"}));
}

TEST_F(ChapterEntry, ChapterOneNeverShowsTheStartPanelAndOpensTheGuide) {
  SaveManager::currentData.chapterId = 1;
  avg()->OnResLoaded();
  EXPECT_EQ(world().findByName("CS2", true), nullptr);
  EXPECT_EQ(trace.count(CustomType::Chapter_Effect), 0u);
  // GuideView is what chapter 1 adds to the usual three views. No time has to pass, since no panel
  // comes before the scene.
  EXPECT_EQ(openings, (Lines{"DialogueView", "Gorogoa-texBox", "GameView", "GuideView"}));
  EXPECT_EQ(SaveManager::currentData.sceneId, 101);
  EXPECT_TRUE(shown(101));
}

TEST_F(ChapterEntry, AFinishedChapterShowsOnlyItsEndPanel) {
  GameData& save = SaveManager::currentData;
  save.chapterId = 3;
  save.beginningAnimation = {3};
  save.currentChapterFinish = 1;
  save.sceneId = 301;
  avg()->OnResLoaded();
  // Half a second is less than the 1.5 s clip of the end panel, so the panel must still be there.
  runFor(0.5);
  EXPECT_NE(findPanel("CE3"), nullptr);
  EXPECT_TRUE(openings.empty());
  EXPECT_FALSE(shown(301));
  EXPECT_EQ(avg()->currentSceneId, 0);
}

TEST_F(ChapterEntry, TheSavedSceneIsKeptWhenItBelongsToTheChapter) {
  struct Case {
    int saved;
    int sceneIdAfter;
    int current;
  };
  // For chapter 4 the saved 460 and 401 are kept, while 302 (a number of chapter 3) and 0 fall
  // back to the first scene, 401. 460 has no row of its own in the scene table: the save keeps it,
  // but the scene entered is 405.
  for (Case c : {Case{460, 460, 405}, Case{401, 401, 401}, Case{302, 401, 401}, Case{0, 401, 401}}) {
    GameData& save = SaveManager::currentData;
    save.chapterId = 4;
    save.beginningAnimation = {4};
    save.sceneId = c.saved;
    avg()->OnResLoaded();
    EXPECT_EQ(save.sceneId, c.sceneIdAfter) << c.saved;
    EXPECT_EQ(avg()->currentSceneId, c.current) << c.saved;
    EXPECT_TRUE(shown(c.current)) << c.saved;
    // Hidden again, or the panel of this case would still be active when the next one checks the
    // same scene.
    UIManager::GetScenePanel(c.current)->setActive(false);
  }
}

TEST_F(ChapterEntry, ANewSessionStopsTheOldChainKeepingOnlyItsGrantsAndDropsItsMasks) {
  GameData& save = SaveManager::currentData;
  save.chapterId = 2;
  save.beginningAnimation = {2};
  save.sceneId = 201;
  // Starts a chain that waits 5 s and has task 5 to grant at its end. The lines after it fill the
  // remaining session state with values a new session must not keep.
  avg()->ExcuteFunction(800, std::vector<int>{5}, std::nullopt);
  avg()->nearScene = {202};
  avg()->currentMiniGameId = 203;
  avg()->inMiniGame = true;
  avg()->bCloseItemDetail = true;
  avg()->nextFunction = FunctionStruct(900, std::nullopt, std::nullopt);
  // Well short of the 5 s, so the chain is still waiting when the new session begins.
  runFor(0.2);
  trace.clear();

  avg()->OnResLoaded();
  EXPECT_EQ(trace.lines({CustomType::ShowAnimationMask, CustomType::ShowFadeMask}),
            (Lines{"ShowAnimationMask false", "ShowFadeMask false"}));
  EXPECT_EQ(avg()->nearScene, (std::vector<int>{}));
  EXPECT_EQ(avg()->currentMiniGameId, 0);
  EXPECT_FALSE(avg()->inMiniGame);
  EXPECT_FALSE(avg()->bCloseItemDetail);
  // The stopped chain granted its task (and its save, with the scenes of a task list) before the
  // new session began, and never reports an end; the first scene's show function started at once.
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Save_Data, CustomType::ScreenFadeEffect}),
            (Lines{"ScreenFadeEffect [0,0,0,0] [0,0,0,0] 0.1", "Finish_Tasks [5]", "Save_Data true true"}));
  // The queued function 900 is dropped, not run: no event of it appears in the lines below.
  EXPECT_EQ(avg()->nextFunction.functionID, 0);
  EXPECT_TRUE(avg()->current.running());
  // 6 s is longer than the 5 s wait of function 800. Had the old chain survived, its Finish_Func
  // or a second Finish_Tasks would be in the trace by now.
  runFor(6);
  EXPECT_EQ(trace.lines({CustomType::Finish_Func, CustomType::Finish_Tasks}), (Lines{"Finish_Tasks [5]", "Finish_Func 700"}));
}

TEST_F(ChapterEntry, TheNextChapterStartsAtItsFirstScene) {
  GameData& save = SaveManager::currentData;
  save.chapterId = 3;
  save.currentChapterFinish = 1;
  // 305 belongs to the finished chapter. It has to give way to 401, the first scene of chapter 4,
  // and the finished flag must go back to 0, or the new chapter would open on its end.
  save.sceneId = 305;
  avg()->EnterNextChapter();
  EXPECT_EQ(save.chapterId, 4);
  EXPECT_EQ(save.currentChapterFinish, 0);
  EXPECT_EQ(save.sceneId, 401);
}

TEST_F(ChapterEntry, ChapterShowsAreReportedWithThePublisherLogin) {
  // The login type and the log capture come before the first avg() call, because the first-start
  // report is written while the manager is being created.
  GameDataManager::Instance()->loginType = LoginType::OshSDK;
  engine::LogCapture log;
  avg();  // created now: the first start is reported
  EXPECT_TRUE(log.contains("ndo_firststart & label: 0"));
  struct Case {
    int chapter;
    const char* label;
  };
  // The label counts from zero, so chapter 1 is reported as "chapter0" and chapter 4 as
  // "chapter3", while the EnterChapter line keeps the number from the save.
  for (Case c : {Case{1, "chapter0"}, Case{2, "chapter1"}, Case{4, "chapter3"}}) {
    SaveManager::currentData.chapterId = c.chapter;
    SaveManager::currentData.beginningAnimation = {2, 4};
    log.clear();
    avg()->OnResLoaded();
    EXPECT_TRUE(log.contains(std::string("ndo_chaptershow & label: ") + c.label)) << c.chapter;
    EXPECT_TRUE(log.contains("EnterChapter " + std::to_string(c.chapter))) << c.chapter;
  }
}

}  // namespace
