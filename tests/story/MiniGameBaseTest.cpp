// The puzzle base: start, reset and skip reach only the open puzzle, the clue gate reads the
// puzzle's own row, the finish grants in order, the analytics reports, and the resets of the
// enable step. An example puzzle plays the whole contract from a story chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "story/AvgManager.h"
#include "story/scenes/MiniGameBase.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"
#include "ui/UIManager.h"

namespace {

using Lines = std::vector<std::string>;

// A small dial lock written the way every puzzle is: it resets to 0, each turn is a counted
// action (the first one reports the start), the solution 3 passes the clue gate or shows the
// clue-missing toast and starts over, the skip shows the solution and finishes, and the finish
// reports, grants and leaves.
class ExampleLock : public MiniGameBase {
 public:
  static constexpr int kSolution = 3;
  int value = 0;
  bool solved = false;
  int resets = 0;
  int starts = 0;

  void Turn() {
    if (solved) return;
    value = (value + 1) % 10;
    ChackWin();
  }
  void SetToDefault() override {
    MiniGameBase::SetToDefault();
    value = 0;
    solved = false;
    ++resets;
  }
  void StartGame() override { ++starts; }
  void Skip() override {
    MiniGameBase::Skip();
    value = kSolution;
    solved = true;
    FinishGame();
  }
  void FinishGame() override {
    ReportGameFinish(MiniGameListName(MiniGameList::Game_Lock58));
    MiniGameBase::FinishGame();
    EventCenter::Emit(CustomType::InActive_Near_Scene);
    EventCenter::Emit(CustomType::Refresh_ReturnButton);
  }

 private:
  void ChackWin() {
    if (!gameIsPlaying) {
      gameIsPlaying = true;
      ReportGameStart(MiniGameListName(MiniGameList::Game_Lock58));
    }
    if (value != kSolution) return;
    if (HasFinishNeedTask()) {
      solved = true;
      FinishGame();
    } else {
      UIManager::ShowClueNotFoundTip();
      SetToDefault();
    }
  }
};

class Puzzles : public test::StoryTestEnv {
 protected:
  void setUpTables(const std::string& miniGame) {
    table("Scene", R"([{"index":301,"path":"Hall","type":0,"parent":0},
                       {"index":601,"path":"Lock","type":2,"parent":301},
                       {"index":602,"path":"Other","type":2,"parent":301}])");
    table("MiniGame", miniGame);
    table("SI-Function", R"([{"index":7000,"function":133,"para1":"601","para2":"0","para3":"","para4":"0.1"}])");
    table("language", R"([{"index":29949,"cn":"还缺少线索"}])");
    loadTables();
    addStoryViews();
    TaskManager::Instance();
    TipsManager::Instance();
    SaveManager::currentData.chapterId = 2;
    hall = addRootPanel<GameScene>(301);
    AvgManager::Instance()->currentSceneId = 301;
  }
  // The puzzle's panel under the hall, not yet shown (the registry wakes it on its first opening).
  template <class Puzzle = ExampleLock>
  Puzzle* placePuzzle(const std::string& path) {
    engine::GameObject* p = hall->createChild(path);
    p->setActive(false);
    return p->addComponent<Puzzle>();
  }
  // Opens it the way the story does (Enter_MiniGame) and lets the frame run.
  void enter(int id) {
    EventCenter::Emit(CustomType::Enter_MiniGame, id);
    tick();
  }
  Lines uploads() const {
    Lines out;
    for (const auto& line : log.lines())
      if (line.text.rfind("OshsdkUtil-UploadEvent: ", 0) == 0) out.push_back(line.text.substr(24));
    return out;
  }

  engine::GameObject* hall = nullptr;
  engine::LogCapture log;
  test::EventTrace trace;
};

const char* const kRows = R"([
  {"index":601,"autoReset":0,"needTask":"50","finishTask":"61,62","finishTip":"71","take":"1001","give":"1002"},
  {"index":602,"autoReset":1,"needTask":"","finishTask":"","finishTip":"","take":"","give":""}])";

TEST_F(Puzzles, RequestsReachOnlyTheOpenPuzzle) {
  setUpTables(kRows);
  ExampleLock* lock = placePuzzle("Lock");
  ExampleLock* other = placePuzzle("Other");
  enter(601);
  other->gameObject()->setActive(true);
  other->Init(602);
  const int lockResets = lock->resets;
  const int otherResets = other->resets;

  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Start_MiniGame);
  EXPECT_EQ(lock->resets, lockResets + 1);
  EXPECT_EQ(lock->starts, 1);
  EXPECT_EQ(other->resets, otherResets) << "another puzzle's reset is not for it";
  EXPECT_EQ(other->starts, 0);

  AvgManager::Instance()->currentMiniGameId = 0;  // no puzzle open
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(lock->resets, lockResets + 1);
  EXPECT_FALSE(lock->gameIsSkip);
}

TEST_F(Puzzles, FinishGrantsInOrderThenReportsTheFinishAndSaves) {
  setUpTables(kRows);
  ExampleLock* lock = placePuzzle("Lock");
  lock->gameObject()->setActive(true);
  lock->Init(601);
  lock->MiniGameBase::FinishGame();
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Delete_Items, CustomType::Get_Items,
                         CustomType::Finish_MiniGame, CustomType::Save_Data}),
            (Lines{"Finish_Tasks [61,62]", "Finish_Tips [71]", "Delete_Items [1001]", "Get_Items [1002]",
                   "Finish_MiniGame 601", "Save_Data true false"}));
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(61));

  ExampleLock* other = placePuzzle("Other");
  other->gameObject()->setActive(true);
  other->Init(602);
  trace.clear();
  other->MiniGameBase::FinishGame();
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Delete_Items, CustomType::Get_Items,
                         CustomType::Finish_MiniGame, CustomType::Save_Data}),
            (Lines{"Finish_MiniGame 602", "Save_Data true false"}));
}

TEST_F(Puzzles, TheClueGateReadsThePuzzlesOwnRow) {
  setUpTables(kRows);
  ExampleLock* lock = placePuzzle("Lock");
  ExampleLock* other = placePuzzle("Other");
  lock->gameObject()->setActive(true);
  lock->Init(601);
  other->gameObject()->setActive(true);
  other->Init(602);
  AvgManager* avg = AvgManager::Instance();

  // Opened as a near scene the interpreter never sets the open puzzle's id.
  avg->currentMiniGameId = 0;
  bool gate = true;
  EXPECT_NO_THROW(gate = lock->HasFinishNeedTask());
  EXPECT_FALSE(gate);
  SaveManager::currentData.FinishTask(50);
  EXPECT_TRUE(lock->HasFinishNeedTask());

  // A late callback of a puzzle left behind while another is open keeps its own row.
  avg->currentMiniGameId = 602;
  EXPECT_TRUE(lock->HasFinishNeedTask());
  EXPECT_EQ(lock->miniGameData->index, 601);
  trace.clear();
  lock->MiniGameBase::FinishGame();
  EXPECT_EQ(trace.lines({CustomType::Finish_MiniGame}), (Lines{"Finish_MiniGame 601"}));

  // An empty needTask passes, and the row is read again from the table.
  other->miniGameData->needTask = "99";
  EXPECT_TRUE(other->HasFinishNeedTask());
  EXPECT_EQ(other->miniGameData->needTask, "");

  ExampleLock* never = placePuzzle("Never");
  never->gameObject()->setActive(true);
  EXPECT_FALSE(never->HasFinishNeedTask()) << "no scene id: nothing is looked up";
}

TEST_F(Puzzles, AnalyticsGoOutOnlyWithThePublisherLogin) {
  setUpTables(kRows);
  ExampleLock* lock = placePuzzle("Lock");
  lock->gameObject()->setActive(true);
  lock->Init(601);
  GameDataManager::Instance()->loginType = LoginType::OshSDK;

  lock->ReportGameFinish("Game_Lock58");  // solved without a reported start
  EXPECT_EQ(uploads(), (Lines{"ndo_startminigame & label: Game_Lock58", "ndo_finishminigame & label: Game_Lock58"}));

  log.clear();
  lock->gameIsPlaying = true;
  lock->MiniGameBase::Skip();
  lock->ReportGameFinish("Game_Lock58");
  EXPECT_EQ(uploads(), (Lines{"ndo_finishminigame_skip & label: Game_Lock58"}));
  EXPECT_FALSE(lock->gameIsSkip);
  EXPECT_FALSE(lock->gameIsPlaying);

  log.clear();
  GameDataManager::Instance()->loginType = LoginType::None;
  lock->gameIsPlaying = true;
  lock->gameIsSkip = true;
  lock->ReportGameStart("Game_Lock58");
  lock->ReportGameFinish("Game_Lock58");
  EXPECT_TRUE(uploads().empty());
  EXPECT_FALSE(lock->gameIsSkip) << "the flags are cleared with every login type";
  EXPECT_FALSE(lock->gameIsPlaying);
}

TEST_F(Puzzles, TheEnableStepResetsOnTheFirstEntryAndThenByAutoReset) {
  setUpTables(kRows);
  ExampleLock* lock = placePuzzle("Lock");    // autoReset 0
  ExampleLock* other = placePuzzle("Other");  // autoReset 1
  struct Entry {
    ExampleLock* puzzle;
    int id;
  };
  std::vector<int> resets;
  for (Entry e : {Entry{lock, 601}, Entry{other, 602}}) {
    enter(e.id);
    resets.push_back(e.puzzle->resets);
    EXPECT_EQ(e.puzzle->miniGameData->index, e.id);
    EventCenter::Emit(CustomType::InActive_Near_Scene);
    tick();
    EXPECT_FALSE(e.puzzle->gameObject()->activeSelf());
    const int before = e.puzzle->resets;
    enter(e.id);
    resets.push_back(e.puzzle->resets - before);
    EventCenter::Emit(CustomType::InActive_Near_Scene);
    tick();
  }
  EXPECT_EQ(resets, (std::vector<int>{1, 0, 1, 1}));
}

// A puzzle that listens on the bus for itself needs no onDestroy of its own: the base removes
// every listener the component registered.
TEST_F(Puzzles, APuzzlesOwnListenersGoWithItsPanel) {
  struct Shooter : ExampleLock {
    int shots = 0;
    void awake() override {
      ExampleLock::awake();
      EventCenter::AddEventListener(CustomType::ShootBird, this, &Shooter::OnShot);
    }
    void OnShot(engine::GameObject*) { ++shots; }
  };
  setUpTables(kRows);
  auto* shooter = placePuzzle<Shooter>("Lock");
  shooter->gameObject()->setActive(true);
  EventCenter::Emit(CustomType::ShootBird, hall);
  EXPECT_EQ(shooter->shots, 1);
  const size_t resets = EventCenter::ListenerCount(CustomType::Reset_MiniGame);
  const size_t shows = EventCenter::ListenerCount(CustomType::Scene_Show_Function);

  shooter->gameObject()->destroy();
  tick();
  log.clear();
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::ShootBird), 0u);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Reset_MiniGame), resets - 1);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Scene_Show_Function), shows - 1);
  EventCenter::Emit(CustomType::ShootBird, hall);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_FALSE(log.contains("owner has been destroyed"));
}

TEST_F(Puzzles, AnExamplePuzzlePlaysTheWholeContractFromAStoryChain) {
  setUpTables(kRows);
  ExampleLock* lock = placePuzzle("Lock");
  GameDataManager::Instance()->loginType = LoginType::OshSDK;
  AvgManager* avg = AvgManager::Instance();

  // Enter: the mini-game command opens the panel; the first activation resets once, before Init.
  avg->ExcuteFunction(7000, std::nullopt, std::nullopt);
  runFor(0.3);
  ASSERT_EQ(avg->currentMiniGameId, 601);
  EXPECT_TRUE(lock->gameObject()->activeInHierarchy());
  EXPECT_EQ(lock->resets, 1);
  EXPECT_TRUE(lock->hasInit);
  EXPECT_EQ(avg->nearScene, (std::vector<int>{601}));

  // Start: the start button.
  EventCenter::Emit(CustomType::Start_MiniGame);
  EXPECT_EQ(lock->starts, 1);

  // Fail: solved while the clue is missing; the toast, and the lock starts over.
  for (int i = 0; i < ExampleLock::kSolution; ++i) lock->Turn();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "还缺少线索");
  EXPECT_EQ(lock->value, 0);
  EXPECT_FALSE(lock->solved);
  EXPECT_EQ(lock->resets, 2);
  EXPECT_EQ(uploads(), (Lines{"ndo_startminigame & label: Game_Lock58"}));

  // Reset: the reset button.
  lock->Turn();
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(lock->value, 0);
  EXPECT_EQ(lock->resets, 3);

  // Skip: the game view asks the gate first, then skips; the puzzle finishes and leaves.
  EXPECT_FALSE(lock->HasFinishNeedTask());
  SaveManager::currentData.FinishTask(50);
  ASSERT_TRUE(lock->HasFinishNeedTask());
  trace.clear();
  log.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);
  tick();
  EXPECT_EQ(uploads(), (Lines{"ndo_startminigame & label: Game_Lock58", "ndo_finishminigame_skip & label: Game_Lock58"}))
      << "a reset cleared the play, so the start is reported again before the finish";
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                         CustomType::Exit_MiniGame, CustomType::Scene_Show_Function}),
            (Lines{"Finish_Tasks [61,62]", "Finish_MiniGame 601", "Save_Data true false", "Exit_MiniGame",
                   "Scene_Show_Function 301"}));
  EXPECT_EQ(avg->currentMiniGameId, 0);
  EXPECT_TRUE(avg->nearScene.empty());
  EXPECT_FALSE(lock->gameObject()->activeSelf());
  EXPECT_TRUE(SaveManager::currentData.IsTipsFinish(71));

  // Finish: entered again (autoReset 0 keeps the solved layout), reset, then solved by hand.
  avg->ExcuteFunction(7000, std::nullopt, std::nullopt);
  runFor(0.3);
  ASSERT_EQ(avg->currentMiniGameId, 601);
  EXPECT_TRUE(lock->solved);
  EXPECT_EQ(lock->resets, 3);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  log.clear();
  trace.clear();
  for (int i = 0; i < ExampleLock::kSolution; ++i) lock->Turn();
  tick();
  EXPECT_TRUE(lock->solved);
  EXPECT_EQ(uploads(), (Lines{"ndo_startminigame & label: Game_Lock58", "ndo_finishminigame & label: Game_Lock58"}));
  EXPECT_EQ(trace.lines({CustomType::Finish_MiniGame, CustomType::Exit_MiniGame}),
            (Lines{"Finish_MiniGame 601", "Exit_MiniGame"}));
  EXPECT_EQ(avg->currentMiniGameId, 0);
}

}  // namespace
