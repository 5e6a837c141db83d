// A scene's show function (run and returned forms) and its music: which "Sc-Interact" rows pass,
// what is handed on, the configuration errors logged, and when a finished task switches music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "story/AvgManager.h"
#include "story/scenes/GameScene.h"
#include "story/scenes/NearScene.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// Opens scene 301 with the show rows and music rows a test supplies. Functions 50, 60 and 70 are
// short waits without output of their own, so tests tell them apart by the returned id, the
// pending slot or Finish_Func.
class ShowFunctions : public test::StoryTestEnv {
 protected:
  // Without scAudio no music row exists and each scene falls back to the "audio" of its own
  // "Scene" row.
  void open(const std::string& scInteract, const std::string& scAudio = "[]") {
    table("Scene", R"([{"index":301,"path":"Hall","type":0,"parent":0,"audio":"bgm_hall"},
                       {"index":302,"path":"Yard","type":0,"parent":0,"audio":"bgm_yard"},
                       {"index":30101,"path":"Desk","type":1,"parent":301,"audio":"bgm_desk"}])");
    table("Sc-Interact", scInteract);
    table("Sc-Audio", scAudio);
    table("SI-Function", R"([{"index":50,"function":107,"para1":"0.2"},{"index":60,"function":107,"para1":"0.2"},
                             {"index":70,"function":107,"para1":"0.2"}])");
    loadTables();
    TaskManager::Instance();
    SaveManager::currentData.chapterId = 2;
    hall = addRootPanel<GameScene>(301)->getComponent<GameScene>();
    // Init alone starts no music, so the first Play_BgmSound in the trace comes from the show
    // function or a finished task.
    hall->Init(301);
  }
  GameScene* hall = nullptr;
  test::EventTrace trace;
};

// Both rows pass, and each output is settled separately. The function comes from row 2. The task
// list stays at row 1's [4], because "0" is skipped with a warning, while the empty prompt cell of
// row 2 replaces row 1's [8] with no list.
TEST_F(ShowFunctions, TheReturnedFormGivesTheLastPassingRowAndEachListsLastSource) {
  open(R"([
    {"index":1,"scene":301,"needTaskT":"0","needTaskF":"","function":50,"finishTask":"4","finishPrompt":"8"},
    {"index":2,"scene":301,"needTaskT":"0","needTaskF":"","function":60,"finishTask":"0","finishPrompt":""}])");
  engine::LogCapture log;
  // Starting at -1, which no row contains, shows that the method really wrote the result.
  int f = -1;
  IntList tasks, tips;
  hall->DoSceneShowFunction(f, tasks, tips);
  EXPECT_EQ(f, 60);
  EXPECT_EQ(tasks, (IntList{{4}})) << "a \"0\" cell keeps the earlier row's list";
  EXPECT_EQ(tips, std::nullopt) << "an empty cell gives no list";
  EXPECT_TRUE(log.contains("Sc-Interact表finishTask配置错误：2", engine::LogLevel::Warning));
  EXPECT_FALSE(log.contains("Sc-Interact表finishTask配置错误：2", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("触发场景id：301的show事件", engine::LogLevel::Error));
  EXPECT_EQ(trace.lines({CustomType::Play_BgmSound}), (Lines{"Play_BgmSound \"bgm_hall\""}));
  EXPECT_EQ(AvgManager::Instance()->nextFunction.functionID, 0) << "nothing is run";
  EXPECT_FALSE(AvgManager::Instance()->bInteracting);
}

// Here each passing row is executed in turn instead of being reduced to one result. Function 50
// starts at once and 60 waits in the pending slot with its own lists, so the "0" cell of row 2
// does not inherit [4]. The same cell is logged as an error here, but as a warning in the returned
// form.
TEST_F(ShowFunctions, TheRunFormHandsEveryPassingRowOn) {
  open(R"([
    {"index":1,"scene":301,"needTaskT":"0","needTaskF":"","function":50,"finishTask":"4","finishPrompt":""},
    {"index":2,"scene":301,"needTaskT":"0","needTaskF":"","function":60,"finishTask":"0","finishPrompt":""}])");
  engine::LogCapture log;
  hall->DoSceneOpenInteraction();
  EXPECT_TRUE(AvgManager::Instance()->bInteracting) << "50 started at once";
  EXPECT_EQ(AvgManager::Instance()->nextFunction.functionID, 60);
  EXPECT_EQ(AvgManager::Instance()->nextFunction.tasksID, (IntList{{0}})) << "the \"0\" cell is handed as the list [0]";
  EXPECT_TRUE(log.contains("Sc-Interact表finishTask配置错误：2", engine::LogLevel::Error));
  // Covers both 0.2 second waits, the second of which starts only after the first ends. The list
  // [0] raises no Finish_Tasks of its own.
  runFor(1.0);
  EXPECT_EQ(trace.lines({CustomType::Finish_Func, CustomType::Finish_Tasks}),
            (Lines{"Finish_Tasks [4]", "Finish_Func 50", "Finish_Func 60"}));
}

// Each case calls the returned form on freshly loaded rows.
TEST_F(ShowFunctions, RowsPassByBothTaskConditions) {
  // Row 1 passes until task 9 is done, row 2 once 7 and 8 are; the last passing row gives the
  // function. The last row of the table passes always: a catch-all with function 70, or a row
  // without a function (logged), which leaves the conditions to decide alone.
  const std::string conditioned = R"([
    {"index":1,"scene":301,"needTaskT":"0","needTaskF":"9","function":50},
    {"index":2,"scene":301,"needTaskT":"7,8","needTaskF":"","function":60},)";
  const std::string catchAll = R"({"index":3,"scene":301,"needTaskT":"","needTaskF":"","function":70}])";
  const std::string noFunction = R"({"index":5,"scene":301,"needTaskT":"0","needTaskF":"","function":0}])";
  struct Case {
    bool withCatchAll;
    std::vector<int> done;
    int expected;
  };
  // Without the catch-all, row 5 passes too, but its function 0 does not overwrite an earlier
  // result: with nothing done row 1 still gives 50. With only 9 done neither conditioned row
  // passes and the result is 0, not the -1 passed in.
  const Case cases[] = {
      {true, {}, 70},         {true, {9}, 70},        {true, {7, 8, 9}, 70},
      {false, {}, 50},        {false, {7}, 50},  // 2 needs 8 as well
      {false, {9}, 0},        // 1 skipped by its false task, 2 not passed
      {false, {7, 8}, 60},    {false, {7, 8, 9}, 60},
  };
  open(conditioned + catchAll);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.done) + (c.withCatchAll ? " with the catch-all" : ""));
    table("Sc-Interact", conditioned + (c.withCatchAll ? catchAll : noFunction));
    // The hall is not initialised again: the show function picks up the reloaded rows on its next
    // call.
    loadTables();
    // Progress outlives a loop pass, so all three tasks are reset before the ones of this case are
    // finished.
    for (int t : {7, 8, 9}) SaveManager::currentData.CancelTask(t);
    for (int t : c.done) SaveManager::currentData.FinishTask(t);
    // A new capture for each case keeps an error logged for row 5 from counting in the next one.
    engine::LogCapture log;
    int f = -1;
    IntList tasks, tips;
    hall->DoSceneShowFunction(f, tasks, tips);
    EXPECT_EQ(f, c.expected);
    EXPECT_EQ(log.contains("Sc-Interact表function配置错误：5", engine::LogLevel::Error), !c.withCatchAll);
  }
}

// Both scenes are open when the event is raised, and each compares the id with its own. Addressed
// as 302, the yard plays its music but has no show row, so nothing starts; the hall, whose row
// always passes, stays silent until 301 is sent.
TEST_F(ShowFunctions, OnlyTheAddressedSceneRunsItsShowFunction) {
  open(R"([{"index":1,"scene":301,"needTaskT":"0","needTaskF":"","function":50}])");
  auto* yard = addRootPanel<GameScene>(302)->getComponent<GameScene>();
  yard->Init(302);
  EventCenter::Emit(CustomType::Scene_Show_Function, 302);
  EXPECT_FALSE(AvgManager::Instance()->bInteracting);
  EXPECT_EQ(trace.lines({CustomType::Play_BgmSound}), (Lines{"Play_BgmSound \"bgm_yard\""}));
  EventCenter::Emit(CustomType::Scene_Show_Function, 301);
  EXPECT_TRUE(AvgManager::Instance()->bInteracting);
}

// With nothing done row 2 applies, since "0" asks for no task and 6 is open. Finishing 6 rules row
// 2 out while row 3 still needs 7, so the hall's own music is left. With 5, 6 and 7 done rows 1
// and 3 both apply and the earlier one wins.
TEST_F(ShowFunctions, TheFirstApplyingMusicRowWinsOverTheScenesOwn) {
  open("[]", R"([
    {"index":1,"scene":301,"taskTrue":"5","taskFalse":"","audio":"bgm_tense"},
    {"index":2,"scene":301,"taskTrue":"0","taskFalse":"6","audio":"bgm_calm"},
    {"index":3,"scene":301,"taskTrue":"6,7","taskFalse":"","audio":"bgm_end"}])");
  struct Case {
    std::vector<int> done;
    std::string music;
  };
  const Case cases[] = {
      {{}, "bgm_calm"}, {{5}, "bgm_tense"}, {{6}, "bgm_hall"}, {{6, 7}, "bgm_end"}, {{5, 6, 7}, "bgm_tense"}};
  for (const Case& c : cases) {
    for (int t : {5, 6, 7}) SaveManager::currentData.CancelTask(t);
    for (int t : c.done) SaveManager::currentData.FinishTask(t);
    EXPECT_EQ(hall->FindMusic2Play(), c.music);
  }
  // The ids come from both task columns, each once although 6 stands in two rows, and the "0" of
  // row 2 is left out. These are the tasks whose finish can change the music.
  EXPECT_EQ(hall->musicTasksId, (std::vector<int>{5, 6, 7}));
}

// The desk is a near scene whose parent is 301, so it counts as in front together with the hall.
// With 302 current, neither reacts to task 5, although both have a row for it.
TEST_F(ShowFunctions, AFinishedMusicTaskSwitchesOnlyTheSceneInFront) {
  open("[]", R"([{"index":1,"scene":301,"taskTrue":"5","taskFalse":"","audio":"bgm_tense"},
                {"index":2,"scene":30101,"taskTrue":"5","taskFalse":"","audio":"bgm_desk_tense"}])");
  auto* desk = addChildPanel<NearScene>(30101)->getComponent<NearScene>();
  desk->Init(30101);
  AvgManager* avg = AvgManager::Instance();

  avg->currentSceneId = 302;
  EventCenter::Emit(CustomType::Finish_Task, 5);
  EXPECT_TRUE(trace.lines({CustomType::Play_BgmSound}).empty());

  avg->currentSceneId = 301;
  // One matching id in the list is enough: 4 means nothing to the music, 5 does, and each scene
  // answers once.
  EventCenter::Emit(CustomType::Finish_Tasks, IntList{{4, 5}});
  EXPECT_EQ(trace.lines({CustomType::Play_BgmSound}),
            (Lines{"Play_BgmSound \"bgm_tense\"", "Play_BgmSound \"bgm_desk_tense\""}))
      << "the main scene and its near scene";
  trace.clear();
  EventCenter::Emit(CustomType::Finish_Task, 4);
  EXPECT_TRUE(trace.lines({CustomType::Play_BgmSound}).empty()) << "a task the music does not depend on";
}

}  // namespace
