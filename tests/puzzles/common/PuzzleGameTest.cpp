// What every puzzle shares: the start report once per attempt, the clue gate, the finishing latch
// (one ending, one finish and one leave per attempt, whatever arrives twice), leaving only while the
// puzzle is still shown, the input mask, the template check that leaves a broken puzzle inert, and
// the analytics in order among the bus events. A small dial puzzle with an ending of its own (masked
// for 1 s, finishing at 0.5 s, leaving at 1 s) plays them through the real bus and game view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "ui/UIContent.h"
#include "puzzles/common/PuzzleGame.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// A turn goes from Turn to ChackWin and, once solved, to PlayEnding; Skip joins at PlayEnding
// without a win check. The ending then calls FinishGame and Leave by timer. The counters let a
// test tell one ending or reset from two.
class EndingDial : public PuzzleGame {
 public:
  static constexpr int kSolution = 2;
  int value = 0;
  bool isWin = false;
  int endings = 0;
  int resets = 0;
  LeaveEvents leaveEvents = LeaveEvents::WithReturnButton;

  EndingDial() : PuzzleGame(MiniGameList::Game_Lock) {}

  void Turn() {
    // Both tests come before the value changes, so an inert or won dial keeps its number.
    if (inert() || isWin) return;
    value = (value + 1) % 10;
    ChackWin();
  }
  void ChackWin() {
    // Reported before the value is compared, so a first turn that does not solve the dial still
    // counts as a start.
    ReportStartOnce();
    if (value != kSolution) return;
    // With a clue missing the value stays at 2 and isWin stays false, so the player can turn on
    // and come round to the solution again after ten turns.
    if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;
    isWin = true;
    PlayEnding();
  }
  void SetToDefault() override {
    // A refused reset must return before any field changes; otherwise the dial would show 0 while
    // its ending still runs.
    if (!BeginReset()) return;
    value = 0;
    isWin = false;
    ++resets;
  }
  void Skip() override {
    // BeginSkip decides whether a skip may go ahead. Past it, the fields are set as a win would
    // leave them, so Turn refuses input during the ending.
    if (!BeginSkip()) return;
    value = kSolution;
    isWin = true;
    PlayEnding();
  }
  void FinishGame() override {
    // The finish analytics must come before the grant: the expected lists have ndo_finishminigame
    // ahead of Finish_Tasks, Finish_MiniGame and Save_Data.
    ReportFinish();
    GrantFinish();
  }

 private:
  // Counts the ending first, so a second call shows up in endings even if the finish latch
  // swallows its events.
  void PlayEnding() {
    ++endings;
    SetMaskTrue(1.0f);
    // Both times count from the start of the sequence, so the finish comes at 0.5 s and the leave
    // at 1 s, not 1.5 s. leaveEvents is read when the callback runs, so a test may set it after
    // the dial is made.
    engine::tween::sequence(this).insertCallback(0.5f, [this] { FinishGame(); }).insertCallback(1.0f, [this] { Leave(leaveEvents); });
  }
};

// Moves on to a stage of its own row on demand.
class StagedDial : public EndingDial {
 public:
  // Switches to the stage's row and then clears the latch, so that a stage following a finished
  // one can finish too. The dial's own value and isWin are left as they are.
  void NextStage(int row) {
    UseStageRow(row);
    ClearFinishLatch();
  }
};

// Overrides awake and forgets the base's.
class ForgetfulDial : public PuzzleGame {
 public:
  ForgetfulDial() : PuzzleGame(MiniGameList::Game_Lock) {}

 protected:
  // Replaces the base's version without calling it, so none of the base's setup runs; Init is what
  // reports this.
  void awake() override {}
};

// Needs a child "pointer" with an Image.
class PickyDial : public EndingDial {
 protected:
  void awake() override {
    // The base's awake runs first here as well; without it this dial would be reported like
    // ForgetfulDial.
    EndingDial::awake();
    // RequireChild's result goes straight into RequireComponent, so a missing child must be
    // tolerated there: the test expects the fault "no such object" for it.
    RequireComponent<engine::Image>(RequireChild("pointer"), "pointer");
  }
};

// Needs a child "wheels" with two picture buttons.
class WheelRowDial : public EndingDial {
 public:
  PictureButtons wheels;

 protected:
  void awake() override {
    EndingDial::awake();
    // The label carries its own quotes because it is copied as it stands into the fault text. The
    // count is exact: one child or three are both faults.
    wheels = RequirePictureButtons(RequireChild("wheels"), "\"wheels\"", 2);
  }
};

constexpr int kDial = 30101;
constexpr int kOther = 30102;
// The two rows differ in what the tests need: 30101 wants clue 3611 and keeps its state at
// opening, while 30102 wants no clue and resets each time it is opened.
const char* const kRows = R"([
  {"index":30101,"skip":1,"reset":1,"autoReset":0,"needTask":"3611","finishTask":"3612","finishTip":"","take":"","give":""},
  {"index":30102,"skip":1,"reset":1,"autoReset":1,"needTask":"","finishTask":"3613","finishTip":"","take":"","give":""}])";

class CommonPuzzle : public test::PuzzleTestEnv {
 protected:
  template <class Dial = EndingDial>
  Dial* placeDial(const std::string& name) {
    engine::GameObject* panel = room->createChild(name);
    // Switched off before the component is added, so awake waits until the panel is opened and the
    // test can still add children.
    panel->setActive(false);
    return panel->addComponent<Dial>();
  }
  // Leaves the dial open with clue 3611 still missing; a test that wants to win must finish that
  // task first.
  EndingDial* openDial(const char* rows = kRows) {
    openRoom({{kDial, "Dial"}, {kOther, "Other"}}, rows);
    EndingDial* dial = placeDial("Dial");
    enter<EndingDial>(kDial);
    return dial;
  }
  // Gathers the events of finishing and leaving in the order they arrived. The analytics lines
  // come along although they are not in the list of types.
  Lines finishLines() {
    Lines out;
    for (const std::string& line : recorder.lines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                                                   CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}))
      if (line != "Save_Data false false") out.push_back(line);  // the hint view's free-time timer, on its own clock
    return out;
  }
};

// The turns give 1, 2 and 3. The first reports the start, the second stops at the clue gate, and
// the third reports again because the gate cleared the flag.
TEST_F(CommonPuzzle, TheStartIsReportedOncePerAttemptAndAgainAfterTheClueGateClearsIt) {
  EndingDial* dial = openDial();
  dial->Turn();
  dial->Turn();  // the solution, with the clue missing: toast, both flags cleared
  EXPECT_FALSE(dial->gameIsPlaying);
  dial->Turn();
  EXPECT_EQ(recorder.lines({}), (Lines{"analytics ndo_startminigame Game_Lock", "toast 还缺少线索",
                                       "analytics ndo_startminigame Game_Lock"}));
  EXPECT_EQ(dial->endings, 0);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "nothing is granted without the clue";
}

// Every listed task must be finished. An empty cell is open, but an empty piece between commas
// makes the cell malformed, and it stays shut even with 3611 and 3614 both finished.
TEST_F(CommonPuzzle, TheClueGateReadsTheLoadedRowAndKeepsAMalformedCellShut) {
  struct Case {
    const char* needTask;
    std::vector<int> finished;
    bool open;
    bool malformed;
  };
  const Case cases[] = {
      {"", {}, true, false},                 // no clue needed
      {"3611", {}, false, false},            // missing
      {"3611", {3611}, true, false},         // finished (pending until the next save counts)
      {"3611,3614", {3611}, false, false},   // one of two
      {"3611,x", {3611}, false, true},       // does not parse
      {"3611,,3614", {3611, 3614}, false, true},
  };
  EndingDial* dial = openDial();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needTask);
    // Fresh save data for each case, or task 3611 finished in one row would open the gate in the
    // next.
    SaveManager::currentData = GameData();
    for (int task : c.finished) SaveManager::currentData.FinishTask(task);
    // Written into the row already loaded, which shows that the gate reads the cell at each call
    // and not once at opening.
    dial->miniGameData->needTask = c.needTask;
    recorder.clear();
    EXPECT_EQ(dial->ClueGateOpen(), c.open);
    // Checked both ways: a malformed cell must log, and a clue that is merely missing must not.
    EXPECT_EQ(recorder.logged("MiniGame 30101 needTask \"" + std::string(c.needTask) + "\" does not parse"), c.malformed);
  }
}

TEST_F(CommonPuzzle, TheBaseGateOfTheSkipButtonAnswersFalseForAMalformedCell) {
  openRoom({{kDial, "Dial"}}, R"([{"index":30101,"skip":1,"needTask":"36x1","finishTask":"3612"}])");
  EndingDial* dial = placeDial("Dial");
  enter<EndingDial>(kDial);
  // Starts as true, so the false below can only come from the call.
  bool open = true;
  EXPECT_NO_THROW(open = dial->HasFinishNeedTask());
  EXPECT_FALSE(open);
  EXPECT_TRUE(recorder.logged("MiniGame 30101 needTask \"36x1\" does not parse"));
  tapGameButton("btnSkip");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"})) << "the skip button shows the clue toast";
  EXPECT_EQ(recorder.count(CustomType::Skip_MiniGame), 0u);
}

TEST_F(CommonPuzzle, ASecondSkipWithinThePendingEndingFinishesAndLeavesOnce) {
  EndingDial* dial = openDial();
  // With the clue in hand the gate is open, so whatever stops the second ending below is the latch
  // and not a missing clue.
  SaveManager::currentData.FinishTask(3611);
  const int resets = dial->resets;
  tapGameButton("btnSkip");
  // Still before the finish at 0.5 s, so the next three calls fall inside the pending ending.
  runFor(0.2);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the button is hidden by now; raised directly
  dial->ChackWin();                              // a check while the ending is pending
  EventCenter::Emit(CustomType::Reset_MiniGame);  // refused: the ending is pending
  EXPECT_EQ(dial->resets, resets);
  EXPECT_EQ(dial->value, EndingDial::kSolution);
  // Reaches 1.7 s after the skip, well past the leave at 1 s and past any second ending started at
  // 0.2 s.
  runFor(1.5);
  EXPECT_EQ(dial->endings, 1);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Lock", "analytics ndo_finishminigame_skip Game_Lock",
                                  "Finish_Tasks [3612]", "Finish_MiniGame 30101", "Save_Data true false",
                                  "InActive_Near_Scene", "Refresh_ReturnButton"}))
      << "a skip before any action reports the start first";
  // A stale callback reaching the finish steps does nothing.
  recorder.clear();
  dial->FinishGame();
  EXPECT_TRUE(recorder.lines().empty());
}

TEST_F(CommonPuzzle, APuzzleWhoseRulesSendTheNearSceneEventAloneLeavesWithoutTheReturnButtonRefresh) {
  EndingDial* dial = openDial();
  // Set before the winning turn; the ending reads it at 1 s.
  dial->leaveEvents = LeaveEvents::NearSceneOnly;
  SaveManager::currentData.FinishTask(3611);
  dial->Turn();
  dial->Turn();
  runFor(1.5);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_EQ(recorder.count(CustomType::Refresh_ReturnButton), 0u);
  EXPECT_FALSE(dial->gameObject()->activeInHierarchy());
}

TEST_F(CommonPuzzle, AnEndingThatRunsAfterThePlayerLeftGrantsButClosesNothing) {
  EndingDial* dial = openDial();
  SaveManager::currentData.FinishTask(3611);
  dial->Turn();
  dial->Turn();
  ASSERT_TRUE(dial->finishLatched());
  // The player leaves at 0.1 s, before the finish at 0.5 s, so both timed steps run with the panel
  // already closed.
  runFor(0.1);
  leave();  // the return button, mid-ending
  ASSERT_FALSE(dial->gameObject()->activeInHierarchy());
  recorder.clear();
  runFor(1.5);
  // The grant is complete, but the near-scene and return-button events are missing: Leave sends
  // neither once the panel is hidden.
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_finishminigame Game_Lock", "Finish_Tasks [3612]",
                                  "Finish_MiniGame 30101", "Save_Data true false"}));
  EXPECT_TRUE(AvgManager::Instance()->nearScene.empty());
  EXPECT_TRUE(recorder.logged("the puzzle was left before its ending"));
}

TEST_F(CommonPuzzle, TheMaskCoversTheEndingAndLiftsByName) {
  EndingDial* dial = openDial();
  SaveManager::currentData.FinishTask(3611);
  dial->Turn();
  // Taken before the winning turn, since that turn puts up the mask and starts its 1 s.
  const double start = now();
  dial->Turn();
  EXPECT_TRUE(dial->isInvoking("MaskFalse"));
  EXPECT_TRUE(root->animationMask.get()->activeSelf());
  ASSERT_TRUE(runUntil([&] { return !root->animationMask.get()->activeSelf(); }, 3));
  // The tolerance is one and a half frames at 60 per second, as the mask can only lift on a frame.
  EXPECT_NEAR(now() - start, 1.0, 1.5 / 60);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}),
            (Lines{"analytics ndo_startminigame Game_Lock", "ShowAnimationMask true", "analytics ndo_finishminigame Game_Lock",
                   "ShowAnimationMask false"}));
}

TEST_F(CommonPuzzle, AResetBeforeTheWinStartsANewAttemptAndAnOpeningThatResetsEndsAWonOne) {
  EndingDial* dial = openDial();
  dial->Turn();
  tapGameButton("btnReset");
  EXPECT_EQ(dial->value, 0);
  EXPECT_FALSE(dial->gameIsPlaying);
  dial->Turn();
  // Two starts for two attempts: the reset cleared the flag, so the next turn reports again.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock", "ndo_startminigame Game_Lock"}));

  // The other dial resets at every opening (autoReset 1): a won attempt ends there.
  EndingDial* other = placeDial("Other");
  leave();
  enter<EndingDial>(kOther);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1.5);
  ASSERT_TRUE(other->isWin);
  // The same scene is entered again after its ending has closed it. Row 30102 has autoReset 1, so
  // this opening runs the reset, which drops the latch and the win.
  EventCenter::Emit(CustomType::Enter_MiniGame, kOther);
  tick();
  EXPECT_FALSE(other->finishLatched());
  EXPECT_EQ(other->value, 0);
  // From 0, two turns reach the solution, and row 30102 needs no clue, so this wins without
  // finishing a task.
  other->Turn();
  other->Turn();
  runFor(1.5);
  EXPECT_EQ(other->endings, 2) << "the new attempt plays its own ending";
}

TEST_F(CommonPuzzle, AStageRunUnderItsOwnRowGrantsThatRowUntilTheNextOpening) {
  openRoom({{kDial, "Dial"}}, R"([
    {"index":30101,"skip":1,"reset":1,"needTask":"3611","finishTask":"3612"},
    {"index":244,"skip":1,"reset":1,"needTask":"","finishTask":"3614"}])");
  StagedDial* dial = placeDial<StagedDial>("Dial");
  enter<StagedDial>(kDial);
  // Clue 3611 is never finished in this test, so the skip below can only pass by reading row 244.
  dial->NextStage(244);
  ASSERT_TRUE(dial->miniGameData);
  EXPECT_EQ(dial->miniGameData->index, 244);
  EXPECT_EQ(dial->sceneId, kDial) << "the panel stays the scene it was opened as";
  EXPECT_EQ(AvgManager::Instance()->currentMiniGameId, kDial);
  tapGameButton("btnSkip");  // the skip button reads row 244's clue cells (none), not 30101's (3611)
  EXPECT_TRUE(recorder.notes("toast").empty());
  runFor(1.5);
  EXPECT_EQ(finishLines(), (Lines{"analytics ndo_startminigame Game_Lock", "analytics ndo_finishminigame_skip Game_Lock",
                                  "Finish_Tasks [3614]", "Finish_MiniGame 244", "Save_Data true false",
                                  "InActive_Near_Scene", "Refresh_ReturnButton"}));
  // the next opening reads the scene's own row until the puzzle applies its stage again
  enter<StagedDial>(kDial);
  EXPECT_EQ(dial->miniGameData->index, kDial);
  EXPECT_FALSE(dial->HasFinishNeedTask()) << "row 30101 needs 3611";
}

TEST_F(CommonPuzzle, AStageWithoutItsRowIsLoggedAndCannotFinish) {
  openRoom({{kDial, "Dial"}}, kRows);
  StagedDial* dial = placeDial<StagedDial>("Dial");
  enter<StagedDial>(kDial);
  dial->NextStage(999);
  EXPECT_TRUE(recorder.logged("MiniGameTable未正确配置index999: this stage cannot finish"));
  EXPECT_TRUE(dial->StageRowMissing());
  EXPECT_FALSE(dial->miniGameData);
  EXPECT_FALSE(dial->HasFinishNeedTask());
  // Raised directly because the button would stop at the false clue check; the event shows that
  // the skip itself also refuses a stage without a row.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1.5);
  EXPECT_TRUE(recorder.logged("MiniGame 999 is missing; this stage cannot finish"));
  EXPECT_EQ(dial->endings, 0);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(CommonPuzzle, APuzzleThatLeavesTheBaseAwakeOutIsNamedAtInit) {
  openRoom({{kDial, "Dial"}}, kRows);
  placeDial<ForgetfulDial>("Dial");
  enter<ForgetfulDial>(kDial);
  EXPECT_TRUE(recorder.logged("overrides awake without calling MiniGameBase::awake"));
  recorder.clear();
  EndingDial* good = placeDial("Good");
  // Activated before Init, so that awake has already run when Init looks for it.
  good->gameObject()->setActive(true);
  good->Init(kDial);
  EXPECT_FALSE(recorder.logged("overrides awake"));
}

TEST_F(CommonPuzzle, ATemplateWithoutAPartNamesItAndThePuzzleStaysInert) {
  openRoom({{kDial, "Dial"}}, kRows);
  // The clue is finished, so the open gate cannot be what keeps the dial still; only the template
  // fault can.
  SaveManager::currentData.FinishTask(3611);
  PickyDial* dial = placeDial<PickyDial>("Dial");
  enter<PickyDial>(kDial);
  EXPECT_TRUE(recorder.logged("Dial template, \"pointer\": no such object; the puzzle ignores input"));
  ASSERT_TRUE(dial->inert());
  dial->Turn();
  dial->Turn();
  tapGameButton("btnSkip");
  runFor(1.5);
  // Two turns would have made it 2; Turn returned before touching the value.
  EXPECT_EQ(dial->value, 0);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());

  // With the part there but not its component, the fault names the object's path.
  engine::GameObject* panel = room->createChild("Second");
  panel->setActive(false);
  panel->createChild("pointer");
  panel->addComponent<PickyDial>();
  panel->setActive(true);
  EXPECT_TRUE(recorder.logged("Second template, pointer (Second/pointer): no Image component"));
}

TEST_F(CommonPuzzle, ARowOfPictureButtonsNeedsItsCountOfChildrenEachWithAButtonAndAnImage) {
  openRoom({{kDial, "Dial"}}, kRows);
  struct Case {
    const char* what;
    std::vector<std::vector<const char*>> children;  // the components of each child of "wheels"
    const char* fault;                               // null: none
  };
  const Case cases[] = {
      {"two wheels", {{"Image", "Button"}, {"Image", "Button"}}, nullptr},
      {"one wheel", {{"Image", "Button"}}, "\"wheels\": 2 children are needed, 1 found"},
      {"three wheels", {{"Image", "Button"}, {"Image", "Button"}, {"Image", "Button"}},
       "\"wheels\": 2 children are needed, 3 found"},
      {"a wheel without its image", {{"Image", "Button"}, {"Button"}}, "\"wheels\"[1] (Panel/wheels/w1): no Image component"},
      {"a wheel without its button", {{"Image"}, {"Image", "Button"}}, "\"wheels\"[0] (Panel/wheels/w0): no Button component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.clear();
    engine::GameObject* panel = room->createChild("Panel");
    panel->setActive(false);
    engine::GameObject* wheels = panel->createChild("wheels");
    for (size_t i = 0; i < c.children.size(); ++i) {
      engine::GameObject* wheel = wheels->createChild("w" + std::to_string(i));
      // Each name is copied into a std::string, so == compares the text and not two pointers.
      for (const std::string type : c.children[i]) type == "Image" ? (void)wheel->addComponent<engine::Image>()
                                                                   : (void)wheel->addComponent<engine::Button>();
    }
    // Added after the children and activated last, since awake counts and checks them at that
    // moment.
    WheelRowDial* dial = panel->addComponent<WheelRowDial>();
    panel->setActive(true);
    EXPECT_EQ(dial->inert(), c.fault != nullptr);
    if (c.fault) {
      EXPECT_TRUE(recorder.logged(std::string("Panel template, ") + c.fault + "; the puzzle ignores input"));
    } else {
      ASSERT_EQ(dial->wheels.buttons.size(), 2u);
      // Compared by address: the lists must follow the order of the children, so index 1 is the
      // second wheel.
      EXPECT_EQ(dial->wheels.images[1].get(), wheels->child(1)->getComponent<engine::Image>());
      EXPECT_EQ(dial->wheels.buttons[0].get(), wheels->child(0)->getComponent<engine::Button>());
    }
    // Removed before the next case builds another panel of the same name.
    panel->destroy();
    tick();
  }
}

}  // namespace
