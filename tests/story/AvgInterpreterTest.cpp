// The story interpreter: one chain at a time with a single pending slot, the chain-end rules and the
// save decision, chains that end inside their first step, failures that still end the chain, tap
// routing to dialogue lines and the scene stack listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ContentError.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/ui/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "core/LayerHooks.h"
#include "story/AvgManager.h"
#include "story/StoryComponents.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/NearScene.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"
#include "ui/UIManager.h"

namespace {

using Lines = std::vector<std::string>;

// Runs story chains and scene events against the real AvgManager, using small JSON tables as
// content and simulated frames as the clock. The chain tests fill the tables, call loadTables,
// start a chain by row id, step time until Finish_Func shows up in the trace, then compare the
// order of the traced events with the manager's own fields. Tables must be set before loadTables,
// and events left over from setup are dropped with trace.clear before the step under test.
// SaveDecision and ChainFailures run one test body over lists of content rows, while SceneStack
// adds five scene panels and drives the manager through bus events instead of chains.
class Interpreter : public test::StoryTestEnv {
 protected:
  // Instance creates the manager on first use, so a test that needs it to be absent has to ask
  // Existing instead.
  AvgManager* avg() { return AvgManager::Instance(); }
  // A tasks value of nullopt means no list was handed in, which the end rules treat differently
  // from the list [0]; the save cases below cover both.
  void start(int id, IntList tasks = std::nullopt, IntList prompts = std::nullopt) {
    avg()->ExcuteFunction(id, std::move(tasks), std::move(prompts));
  }
  // Both halves are needed: the handle tells whether a chain is still running and the flag whether
  // the manager counts itself as busy. The pending slot is not looked at, so a request waiting
  // there does not make this false.
  bool idle() { return !avg()->current.running() && !avg()->bInteracting; }
  test::EventTrace trace;
};

TEST_F(Interpreter, ANewerRequestReplacesTheOlderOneInThePendingSlot) {
  // 1000 waits half a second and so keeps the interpreter busy while the two other requests come
  // in. 2000 and 3000 have identical content, so only their ids and lists tell which of them ran.
  table("SI-Function", R"([
    {"index":1000,"function":107,"para1":"0.5","next":0},
    {"index":2000,"function":103,"para1":"1"},
    {"index":3000,"function":103,"para1":"1"}])");
  table("language", R"([{"index":1,"cn":"甲","en":"A"}])");
  loadTables();
  addStoryViews();
  TaskManager::Instance();
  SaveManager::currentData.chapterId = 2;

  start(1000);
  runFor(0.1);
  // 1000 is still in its wait here, so this request and its task list [7] go into the slot.
  start(2000, std::vector<int>{7});
  runFor(0.1);
  start(3000, std::vector<int>{8}, std::vector<int>{9});
  // The slot holds one request and the newest wins as a whole: 3000 replaces the id and the lists
  // of 2000.
  EXPECT_EQ(avg()->nextFunction.functionID, 3000);

  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Finish_Func) == 2; }, 3));
  const auto ends = {CustomType::Save_Data, CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Finish_Func};
  // The two ends differ by rule: 1000 contains a wait and has no lists, so it saves and finishes
  // nothing, while 3000 just shows a toast, so it finishes its lists without a save. Neither 2000
  // nor its task 7 leaves any trace.
  EXPECT_EQ(trace.lines(ends), (Lines{"Save_Data true false", "Finish_Func 1000", "Finish_Tasks [8]", "Finish_Tips [9]",
                                      "Finish_Func 3000"}));
  // The requests made during the wait neither restart it nor cut it short: it still ends 0.5
  // seconds after the start.
  EXPECT_NEAR(trace.first(CustomType::Finish_Func)->time, 0.5, 0.01);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "甲");
  // The pending chain starts on a later frame than the one the first chain ended in.
  EXPECT_GT(toasts[0].time, trace.first(CustomType::Finish_Func)->time + 0.05);
  EXPECT_NEAR(trace.first(CustomType::Finish_Tasks)->time, toasts[0].time + 0.1, 0.01);
  // Task 8 came with the request that ran; 7 would appear here if the replaced request had left
  // its list behind.
  EXPECT_EQ(GameDataManager::Instance()->tempTasks, (std::vector<int>{8}));
  EXPECT_TRUE(idle());

  trace.clear();
  // Id 0 stands for no chain. The call is dropped together with its task list, and since 0 is also
  // what an empty slot holds, nothing is left waiting.
  start(0, std::vector<int>{5});
  runFor(0.3);
  EXPECT_TRUE(trace.lines(ends).empty());
  EXPECT_EQ(avg()->nextFunction.functionID, 0);
}

TEST_F(Interpreter, ARequestMadeDuringThePendingChainsFirstStepIsKept) {
  // 500 is started from the slot; its first command finishes task 3 at once, and a listener of
  // that asks for 600 inside the same step. Taking 500 out of the slot before starting it keeps 600.
  table("SI-Function", R"([
    {"index":400,"function":107,"para1":"0.2"},
    {"index":500,"function":105,"para1":"3","para2":""},
    {"index":600,"function":106}])");
  loadTables();
  EventCenter::AddEventListener(CustomType::Finish_Tasks,
                                EventCenter::Action<IntList>(ListenerOwner(), OperationKey::named("ask"),
                                                             [](const IntList& ids) {
                                                               // The list is optional, so it is tested before it is
                                                               // read. Matching on 3 ties the new request to the
                                                               // row of 500.
                                                               if (ids && ids->front() == 3)
                                                                 AvgManager::Instance()->ExcuteFunction(600, std::nullopt,
                                                                                                        std::nullopt);
                                                             }));
  start(400);
  start(500);
  // Clearing the slot after starting 500 would wipe out 600, and the third Finish_Func would then
  // not come before the three second limit.
  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Finish_Func) == 3; }, 3));
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 400", "Finish_Func 500", "Finish_Func 600"}));
}

// One row of the save test. The name holds spaces and punctuation, which a gtest name may not, so
// it is printed with a failed check while the test itself is called Case0, Case1 and so on.
struct SaveCase {
  const char* name;
  const char* functions;
  // Id of the chain's first row, and also the id that Finish_Func must report, whichever row the
  // chain stopped at.
  int first;
  IntList tasks;
  Lines expected;  // Save_Data and Finish_Tasks lines, in order
};

class SaveDecision : public Interpreter, public ::testing::WithParamInterface<SaveCase> {};

// The save is decided from the rows linked by next, even those that the run does not get to. A
// case therefore states what the chain contains, and the expected lines may differ from what its
// executed commands alone would suggest.
TEST_P(SaveDecision, FollowsThePathNotWhatRan) {
  const SaveCase& c = GetParam();
  table("SI-Function", c.functions);
  table("Scene", R"([{"index":301,"path":"Room","type":0,"parent":0}])");
  table("chapter", R"([{"index":2,"ending":"CE2"}])");
  loadTables();
  addStoryViews();
  // Gives scene 301 an open panel with a child, so there is something to record when a save takes
  // the scenes along.
  addRootPanel(301)->createChild("Lamp");
  SaveManager::currentData.chapterId = 2;
  engine::LogCapture log;

  start(c.first, c.tasks);
  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Finish_Func) == 1; }, 5));
  EXPECT_EQ(trace.lines({CustomType::Save_Data, CustomType::Finish_Tasks}), c.expected) << c.name;
  EXPECT_EQ(trace.last(CustomType::Finish_Func)->args, std::to_string(c.first));
  EXPECT_TRUE(idle());
  EXPECT_FALSE(log.contains("面板模板不存在")) << "the chapter-end panel must not be opened";
}

// In the first case row 1 already ends the chain, yet the wait in row 3 still causes a save. In
// the third, row 2 ends it before the chapter end in row 3, whose mere presence suppresses the
// save. The no-save row cancels the one its wait would cause. With [0] no Finish_Tasks is sent but
// the scenes are saved; with [4] Finish_Tasks comes before Save_Data, so the save is requested
// after the tasks are finished. The second flag of Save_Data tells whether scenes are included.
INSTANTIATE_TEST_SUITE_P(
    Paths, SaveDecision,
    ::testing::Values(
        SaveCase{"a return with nothing open ends the chain, the Delay after it still counts",
                 R"([{"index":1,"function":106,"next":2},{"index":2,"function":142,"para4":"0","next":3},
                     {"index":3,"function":107,"para1":"0"}])",
                 1, std::nullopt, {"Save_Data true false"}},
        SaveCase{"toast and sound only", R"([{"index":1,"function":103,"para1":"1","next":2},{"index":2,"function":106}])",
                 1, std::nullopt, {}},
        SaveCase{"a chapter end on the path, never reached",
                 R"([{"index":1,"function":107,"para1":"0","next":2},{"index":2,"function":123,"para1":"99","next":3},
                     {"index":3,"function":109}])",
                 1, std::nullopt, {}},
        SaveCase{"no-save row", R"([{"index":1,"function":110,"next":2},{"index":2,"function":107,"para1":"0"}])", 1,
                 std::nullopt, {}},
        SaveCase{"task list [0]: no finish, scenes saved", R"([{"index":1,"function":107,"para1":"0"}])", 1,
                 std::vector<int>{0}, {"Save_Data true true"}},
        SaveCase{"tasks handed in", R"([{"index":1,"function":107,"para1":"0"}])", 1, std::vector<int>{4},
                 {"Finish_Tasks [4]", "Save_Data true true"}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return "Case" + std::to_string(info.index); });

// Both rows animate scene 301, so this also covers duplicates: the scene must be recorded once,
// not once per row.
TEST_F(Interpreter, AnimationRowsSnapshotTheirSceneWithTheSave) {
  table("SI-Function", R"([
    {"index":1,"function":101,"para1":"Open","para2":"301","para3":"","next":2},
    {"index":2,"function":101,"para1":"Open","para2":"301","para3":""}])");
  table("Scene", R"([{"index":301,"path":"Room","type":0,"parent":0}])");
  loadTables();
  addRootPanel(301)->createChild("Lamp");
  start(1);
  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Finish_Func) == 1; }, 5));
  EXPECT_EQ(trace.lines({CustomType::Save_Data}), (Lines{"Save_Data true true"}));
  // Two rows name 301 and one entry results. scenePanels has to keep the same length, one snapshot
  // for one id.
  EXPECT_EQ(SaveManager::currentData.scendIDs, (std::vector<int>{301}));
  ASSERT_EQ(SaveManager::currentData.scenePanels.size(), 1u);
  EXPECT_FALSE(SaveManager::currentData.scenePanels[0].empty());
}

// Here the chain is over before ExcuteFunction returns, so no frame runs between start and the
// checks. A handle or flag written after the chain's first step would leave the manager looking
// busy for good, and later chains would just queue up.
TEST_F(Interpreter, AChainThatEndsInsideItsFirstStepLeavesTheInterpreterIdle) {
  table("SI-Function", R"([
    {"index":4800,"function":148,"next":1000},
    {"index":4900,"function":123,"para1":"5","next":1000},
    {"index":1000,"function":107,"para1":"0.5"}])");
  loadTables();
  for (int first : {4800, 4900}) {
    trace.clear();
    start(first);
    EXPECT_FALSE(avg()->bInteracting) << first;
    EXPECT_FALSE(avg()->current.running()) << first;
    // Both first rows name 1000 as next, but the chain stops at the first row, so a single end is
    // reported, under the id it was started with.
    EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func " + std::to_string(first)}));

    // Resetting the kind makes the next check meaningful: Delay can then come only from the first
    // command of the new chain, run inside start.
    avg()->fType = FunctionType::None;
    start(1000);
    // Started at once: its first command already ran.
    EXPECT_EQ(avg()->fType, FunctionType::Delay) << first;
    EXPECT_FALSE(avg()->bFunctionOver);
    EXPECT_TRUE(avg()->current.running());
    EXPECT_EQ(avg()->nextFunction.functionID, 0);
    // The wait must be over before the loop goes round, otherwise the second id would land in the
    // slot instead of starting.
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2));
    EXPECT_EQ(trace.last(CustomType::Finish_Func)->args, "1000");
  }
}

// A wait of 0 seconds still gives up the current frame, so start returns with the chain open and
// one tick ends it. Code that starts such a chain can count on its end not arriving inside the
// call.
TEST_F(Interpreter, AZeroSecondWaitStillEndsOnALaterFrame) {
  table("SI-Function", R"([{"index":1,"function":107,"para1":"0"}])");
  loadTables();
  start(1);
  EXPECT_TRUE(avg()->bInteracting);
  EXPECT_EQ(trace.count(CustomType::Finish_Func), 0u);
  tick();
  EXPECT_EQ(trace.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1"}));
  EXPECT_TRUE(idle());
}

TEST_F(Interpreter, TheStoryStartUpCreatesTheInterpreterAndItsHooks) {
  loadTables();
  // Existing reports the manager without creating it; calling avg() up to this point would defeat
  // the test.
  ASSERT_EQ(AvgManager::Existing(), nullptr);
  // The hook is shared by the whole process, so one left by an earlier test could satisfy the
  // check after start-up.
  LayerHooks::currentSceneId = nullptr;
  StartStoryServices();
  ASSERT_NE(AvgManager::Existing(), nullptr);
  ASSERT_TRUE(LayerHooks::currentSceneId);
  // Changing the id after start-up shows that the hook reads the manager's current value on every
  // call rather than a copy taken when it was installed.
  AvgManager::Existing()->currentSceneId = 305;
  EXPECT_EQ(LayerHooks::currentSceneId(), 305);
}

TEST_F(Interpreter, AListenerOfTheEndStartsTheNextChainAtOnce) {
  // Finish_Func of a chain that ended inside ExcuteFunction starts another chain from its listener:
  // the outer call must not clobber the new chain's handle.
  table("SI-Function", R"([{"index":1,"function":148},{"index":2,"function":107,"para1":"0.3"}])");
  loadTables();
  bool chained = false;
  EventCenter::AddEventListener(CustomType::Finish_Func,
                                EventCenter::Action<int>(ListenerOwner(), OperationKey::named("then"), [&](int id) {
                                  // Reacts to the first end of chain 1 alone; without the flag,
                                  // each later run of chain 1 would ask for chain 2 again.
                                  if (id == 1 && !chained) {
                                    chained = true;
                                    AvgManager::Instance()->ExcuteFunction(2, std::nullopt, std::nullopt);
                                  }
                                }));
  start(1);
  EXPECT_TRUE(chained);
  // Row 1 ends inside start, its Finish_Func reaches the listener, and chain 2 starts its 0.3
  // second wait while the outer call is still on the stack. That outer call then returns and must
  // leave chain 2's handle and busy flag alone.
  EXPECT_TRUE(avg()->current.running());
  EXPECT_TRUE(avg()->bInteracting);
  start(1);  // busy: goes to the slot
  EXPECT_EQ(avg()->nextFunction.functionID, 1);
}

// One broken piece of content, with the row the error has to name. The chain starts at row 1 in
// every case, while the row at fault may lie further along.
struct FailureCase {
  const char* name;
  const char* functions;
  int failingRow;  // 0: no error line expected
  const char* detail = "";  // more the error line must say
};

class ChainFailures : public Interpreter, public ::testing::WithParamInterface<FailureCase> {};

// A content error must cost no more than the rest of its chain. Task 6 is still finished, the end
// is announced once under the starting id, and the manager is free again; otherwise one bad row
// would block the story from then on.
TEST_P(ChainFailures, LogTheRowAndStillRunTheEndRules) {
  const FailureCase& c = GetParam();
  table("SI-Function", c.functions);
  table("Scene", R"([{"index":201,"path":"Hall","type":0,"parent":0}])");
  loadTables();
  addRootPanel(201);
  SaveManager::currentData.chapterId = 2;
  engine::LogCapture log;

  start(1, std::vector<int>{6});
  ASSERT_TRUE(runUntil([&] { return trace.count(CustomType::Finish_Func) > 0; }, 5)) << c.name;
  // Half a second more gives a second Finish_Func time to show up, should the failure and the
  // normal end both report.
  runFor(0.5);
  EXPECT_EQ(trace.count(CustomType::Finish_Func), 1u) << c.name;
  EXPECT_EQ(trace.last(CustomType::Finish_Func)->args, "1") << c.name;
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks}), (Lines{"Finish_Tasks [6]"})) << c.name;
  EXPECT_TRUE(idle()) << c.name;
  EXPECT_TRUE(avg()->bFunctionOver) << c.name;
  if (c.failingRow != 0) {
    // The id in the log is that of the row at fault, not of the chain: with next set to 9999, the
    // text must contain 方法id9999.
    EXPECT_TRUE(log.contains("方法id" + std::to_string(c.failingRow), engine::LogLevel::Error)) << c.name;
    EXPECT_TRUE(log.contains(c.detail, engine::LogLevel::Error)) << c.name;
  }
  // No input mask a cut-off command raised stays up.
  for (CustomType mask : {CustomType::ShowAnimationMask, CustomType::ShowFadeMask}) {
    // last gives null when the mask was not touched in this case, and then there is nothing to
    // check.
    if (const test::TracedEvent* last = trace.last(mask)) {
      EXPECT_EQ(last->args, "false") << c.name;
    }
  }

  // The interpreter takes the next chain at once.
  trace.clear();
  start(1);
  // Either outcome proves the request was not queued: a chain that breaks in its first step has
  // already ended again, one that breaks later is still in its wait.
  EXPECT_TRUE(trace.count(CustomType::Finish_Func) > 0 || avg()->current.running()) << c.name;
}

// A link to an absent row is reported under the id that was looked for: 9999, 777, or 1 for the
// empty table. The cycle 1, 2, 1 is reported at row 1, the row that comes round again. Unreadable
// cells and the unknown kind are reported at the row that holds them.
INSTANTIATE_TEST_SUITE_P(
    Content, ChainFailures,
    ::testing::Values(
        FailureCase{"missing next row", R"([{"index":1,"function":107,"para1":"0.1","next":9999}])", 9999},
        FailureCase{"a cycle", R"([{"index":1,"function":107,"para1":"0.1","next":2},{"index":2,"function":106,"next":1}])",
                    1},
        FailureCase{"empty delay cell of a scene change",
                    R"([{"index":1,"function":107,"para1":"0","next":2},
                        {"index":2,"function":131,"para1":"201","para2":"0","para3":"","para4":""}])",
                    2},
        FailureCase{"animation scene that is not a number", R"([{"index":1,"function":101,"para1":"Open","para2":"x"}])",
                    1},
        FailureCase{"delay cell of the first row", R"([{"index":1,"function":107,"para1":"soon"}])", 1},
        FailureCase{"a continuation of a ShowInnerAD that is missing",
                    R"([{"index":1,"function":149,"para1":"9001","para2":"777"}])", 777},
        FailureCase{"the first row is missing", R"([])", 1},
        FailureCase{"a row of a kind without a command",
                    R"([{"index":1,"function":107,"para1":"0.1","next":2},{"index":2,"function":999}])", 2,
                    "方法链中断,方法id2: 未知的方法类型999"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(Interpreter, AFailureAfterAMaskWentUpLowersItAgain) {
  // The mask's own listener fails while the Move command raises it: the command never gets to
  // lower it, so the end of the failed chain does.
  table("SI-Function", R"([{"index":1,"function":134,"para1":"1,1","para2":"0.5","para3":""}])");
  loadTables();
  EventCenter::AddEventListener(CustomType::ShowFadeMask,
                                EventCenter::Action<bool>(ListenerOwner(), OperationKey::named("mask"), [](bool show) {
                                  // Throws on raising only. Lowering goes through the same
                                  // listener, so it must succeed for the clean-up to be seen.
                                  if (show) throw ContentError("mask object missing");
                                }));
  engine::LogCapture log;
  start(1);
  // No frame has run: the exception is caught inside ExcuteFunction, which ends the chain and
  // returns normally to its caller.
  EXPECT_TRUE(idle());
  EXPECT_TRUE(avg()->bFunctionOver);
  // The mask is lowered before the end is announced, so a chain started from a Finish_Func
  // listener does not begin under the old mask.
  EXPECT_EQ(trace.lines({CustomType::ShowFadeMask, CustomType::Finish_Func}),
            (Lines{"ShowFadeMask true", "ShowFadeMask false", "Finish_Func 1"}));
  EXPECT_TRUE(log.contains("方法id1: mask object missing", engine::LogLevel::Error));
}

// The fields are set by hand, so no chain or dialogue view is needed: the kind selects the skip
// event and bFunctionOver tells whether the line is fully shown.
TEST_F(Interpreter, TapsCompleteADialogueLineFirstThenDismissIt) {
  loadTables();
  struct Kind {
    FunctionType type;
    CustomType skip;
  };
  for (Kind k : {Kind{FunctionType::Dialogue, CustomType::Skip_Avg_Dialogue},
                 Kind{FunctionType::GorogoaDialogue, CustomType::Skip_Avg_GorogoaDialogue}}) {
    trace.clear();
    avg()->fType = k.type;
    avg()->bSkipDialogue = false;
    avg()->bFunctionOver = false;
    tap();
    tick();
    EXPECT_EQ(trace.count(k.skip), 1u);
    // A tap on an unfinished line asks the view to complete it and must not dismiss it as well, or
    // the player would miss the text.
    EXPECT_FALSE(avg()->bSkipDialogue);

    avg()->bFunctionOver = true;
    tap();
    tick();
    // The count stays at 1 from the first tap: a finished line is dismissed through the flag,
    // without another skip event.
    EXPECT_EQ(trace.count(k.skip), 1u);
    EXPECT_TRUE(avg()->bSkipDialogue);
  }
  // Any other kind: a tap changes nothing.
  trace.clear();
  // bFunctionOver is still true from the loop, so the kind alone keeps this tap from setting the
  // flag.
  avg()->fType = FunctionType::Delay;
  avg()->bSkipDialogue = false;
  tap();
  tick();
  EXPECT_FALSE(avg()->bSkipDialogue);
  EXPECT_EQ(trace.count(CustomType::Skip_Avg_Dialogue), 0u);
}

// A street with two near scenes (type 1) and two puzzles (type 2) on top of it. The manager's
// nearScene list is the stack, with the front scene last, and near scenes and puzzles share it.
class SceneStack : public Interpreter {
 protected:
  void SetUp() override {
    table("Scene", R"([
      {"index":101,"path":"Street","type":0,"parent":0},
      {"index":102,"path":"Desk","type":1,"parent":101},
      {"index":103,"path":"Lock","type":2,"parent":101},
      {"index":104,"path":"Box","type":2,"parent":101},
      {"index":105,"path":"Shelf","type":1,"parent":101}])");
    table("MiniGame", R"([{"index":103},{"index":104}])");
    loadTables();
    street = addRootPanel(101);
    desk = addChildPanel<NearScene>(102);
    lock = addChildPanel<MiniGameBase>(103);
    box = addChildPanel<MiniGameBase>(104);
    shelf = addChildPanel<NearScene>(105);
    // Scene 101 is what shows again once the stack is empty. Calling avg() here also creates the
    // manager, so it is already listening when the tests emit their events.
    avg()->currentSceneId = 101;
  }
  // Near scenes are hidden through their alpha and not by being deactivated, so activeSelf would
  // not tell. Without a group a panel counts as fully visible.
  static float alphaOf(engine::GameObject* panel) {
    auto* group = panel->getComponent<engine::CanvasGroup>();
    return group ? group->alpha : 1;
  }
  static int orderOf(engine::GameObject* panel) {
    auto* group = panel->getComponent<engine::SortingGroup>();
    return group ? group->sortingOrder : 0;
  }
  engine::GameObject *street = nullptr, *desk = nullptr, *lock = nullptr, *box = nullptr, *shelf = nullptr;
};

TEST_F(SceneStack, ANearSceneLoadOfAPuzzleClosesEverythingOpenFirst) {
  EventCenter::Emit(CustomType::Active_Near_Scene, 102);
  EventCenter::Emit(CustomType::Enter_MiniGame, 104);
  ASSERT_EQ(avg()->nearScene, (std::vector<int>{102, 104}));
  trace.clear();

  EventCenter::Emit(CustomType::Change_NearScene, 103);
  // The open puzzle is left before the new one is entered. In the reverse order the exit would
  // clear the state of the puzzle just opened.
  EXPECT_EQ(trace.lines({CustomType::Exit_MiniGame, CustomType::Enter_MiniGame, CustomType::ShowCloseBtn}),
            (Lines{"Exit_MiniGame", "Enter_MiniGame 103", "ShowCloseBtn"}));
  // The two kinds close differently: the near scene turns transparent and is sorted far back, the
  // puzzle panel is deactivated.
  EXPECT_FLOAT_EQ(alphaOf(desk), 0);
  EXPECT_EQ(orderOf(desk), -50);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_TRUE(lock->activeSelf());
  EXPECT_EQ(avg()->nearScene, (std::vector<int>{103}));
  EXPECT_EQ(avg()->currentMiniGameId, 103);
  EXPECT_EQ(avg()->miniGameScript.get(), lock->getComponent<MiniGameBase>());
}

TEST_F(SceneStack, ReturningWithNothingOpenDoesNothing) {
  EventCenter::Emit(CustomType::InActive_Near_Scene);
  // The trace is read without a filter, so any further event sent in response would fail the test.
  EXPECT_EQ(trace.lines(), (Lines{"InActive_Near_Scene"}));
}

TEST_F(SceneStack, ReturningClosesTheFrontSceneAndShowsTheOneBehind) {
  EventCenter::Emit(CustomType::Active_Near_Scene, 102);
  EventCenter::Emit(CustomType::Active_Near_Scene, 105);
  trace.clear();
  EventCenter::Emit(CustomType::InActive_Near_Scene);
  EXPECT_EQ(avg()->nearScene, (std::vector<int>{102}));
  EXPECT_FLOAT_EQ(alphaOf(shelf), 0);
  EXPECT_FLOAT_EQ(alphaOf(desk), 1);
  // Leaving a near scene announces the one behind it. Exit_MiniGame is in the filter to show that
  // it is kept for puzzles.
  EXPECT_EQ(trace.lines({CustomType::Scene_Show_Function, CustomType::Exit_MiniGame}), (Lines{"Scene_Show_Function 102"}));
  EventCenter::Emit(CustomType::InActive_Near_Scene);
  // The second return empties the stack, so the id announced is that of the main scene.
  EXPECT_EQ(trace.last(CustomType::Scene_Show_Function)->args, "101");
}

TEST_F(SceneStack, APuzzleWhosePanelIsGoneIsStillLeftProperly) {
  EventCenter::Emit(CustomType::Enter_MiniGame, 104);
  avg()->inMiniGame = true;
  box->destroy();
  // The destroyed panel is gone after this frame, which the next line confirms before the real
  // test begins.
  tick();
  ASSERT_EQ(UIManager::GetScenePanel(104), nullptr);
  trace.clear();

  EventCenter::Emit(CustomType::InActive_Near_Scene);
  EXPECT_TRUE(avg()->nearScene.empty());
  // The puzzle's state has to be cleared from its id on the stack alone, as there is no panel left
  // to ask. Otherwise the manager would stay in a puzzle that can no longer be closed.
  EXPECT_EQ(avg()->currentMiniGameId, 0);
  EXPECT_FALSE(avg()->inMiniGame);
  EXPECT_FALSE(avg()->miniGameScript);
  EXPECT_EQ(trace.lines({CustomType::Exit_MiniGame, CustomType::Scene_Show_Function}),
            (Lines{"Exit_MiniGame", "Scene_Show_Function 101"}));
}

TEST_F(SceneStack, ChangingTheMainSceneSkipsStackedPanelsThatAreGone) {
  // Loads the scene table anew with a second main scene, 201, as the target of the change.
  table("Scene", R"([
      {"index":101,"path":"Street","type":0,"parent":0},
      {"index":102,"path":"Desk","type":1,"parent":101},
      {"index":104,"path":"Box","type":2,"parent":101},
      {"index":201,"path":"Hall","type":0,"parent":0}])");
  loadTables();
  engine::GameObject* hall = addRootPanel(201);
  // Starts switched off, so that finding it active later proves the scene change did it.
  hall->setActive(false);
  EventCenter::Emit(CustomType::Active_Near_Scene, 102);
  EventCenter::Emit(CustomType::Enter_MiniGame, 104);
  box->destroy();
  tick();
  trace.clear();

  EventCenter::Emit(CustomType::Change_Scene, 201);
  EXPECT_TRUE(avg()->nearScene.empty());
  EXPECT_EQ(avg()->currentSceneId, 201);
  EXPECT_EQ(avg()->currentMiniGameId, 0);
  EXPECT_FALSE(street->activeSelf());
  EXPECT_TRUE(hall->activeSelf());
  EXPECT_FLOAT_EQ(alphaOf(desk), 0);
  // Unlike a return, a scene change sends no Exit_MiniGame for a stacked puzzle whose panel is
  // gone, though its id is still reset to 0.
  EXPECT_EQ(trace.count(CustomType::Exit_MiniGame), 0u);
}

TEST_F(SceneStack, ItemsAreShownWithTheirPictureAndButtonAndHidden) {
  // Paths start below the scene's panel: item 7 is the Knob inside Door, while item 8 leads to no
  // object.
  table("SceneItem", R"([{"index":7,"scene":101,"path":"Door/Knob"},{"index":8,"scene":101,"path":"Nowhere"}])");
  loadTables();
  engine::GameObject* knob = street->createChild("Door")->createChild("Knob");
  knob->setActive(false);
  auto* image = knob->addComponent<engine::Image>();
  image->sprite = std::make_shared<engine::Sprite>("knob", nullptr);
  // Object, picture and button all start switched off, so each of the three checks below depends
  // on the show event.
  image->color = {1, 1, 1, 0};
  auto* button = knob->addComponent<engine::Button>();
  button->interactable = false;

  EventCenter::Emit(CustomType::Active_Scene_Item, 7);
  EXPECT_TRUE(knob->activeSelf());
  EXPECT_FLOAT_EQ(image->color.a, 1);
  EXPECT_TRUE(button->interactable);
  EventCenter::Emit(CustomType::InActive_Scene_Item, 7);
  EXPECT_FALSE(knob->activeSelf());
  EventCenter::Emit(CustomType::Active_Scene_Item, 8);  // no such object: nothing

  // The placeholder sprite keeps the picture's alpha.
  image->sprite = std::make_shared<engine::Sprite>("UISprite", nullptr);
  // Item 7 was hidden above, so the next event really shows it again, this time with a sprite name
  // for which alpha is not raised to 1.
  image->color.a = 0.25f;
  EventCenter::Emit(CustomType::Active_Scene_Item, 7);
  EXPECT_FLOAT_EQ(image->color.a, 0.25f);
}

}  // namespace
