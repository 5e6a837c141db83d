// The quarter-piece lock: its deal as a table of scripted draws, then the lock from its sample
// template, opened as the story opens it and played through the pointer: selection and exchange, the
// quarters' outlines deciding which one a tap reaches, the ending's times and order, the clue gate,
// the reset's new deal and both flags, the skip's solved lock and skip report, the latch, and what a
// broken template or a missing picture does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/random.h"
#include "engine/ui/rect.h"
#include "puzzles/arrangement/GameLock.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Orders = std::array<int, GameLockRules::kSlots>;

// A draw is an index into the values not yet dealt, not a value: 1 0 1 0 takes 1 from 0 1 2 3,
// then 0 from 0 2 3, then 3 from 2 3, and 2 is left. A solved deal is thrown away whole, so the
// last row uses twelve draws for three deals.
TEST(GameLockRules, EachQuarterDrawsFromWhatIsLeftAndASolvedDealIsDealtAgain) {
  struct Case {
    std::vector<int> draws;
    Orders orders;
  };
  const Case cases[] = {
      {{1, 0, 0, 0}, {1, 0, 2, 3}},
      {{1, 0, 1, 0}, {1, 0, 3, 2}},
      {{3, 2, 1, 0}, {3, 2, 1, 0}},
      {{0, 0, 0, 0, 3, 0, 0, 0}, {3, 0, 1, 2}},  // 0 1 2 3 is dealt again
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.draws));
    // A new script for each case, so the requests counted below begin with that case's first draw.
    test::ScriptedRandom dice;
    for (int d : c.draws) dice.queueInt(d);
    GameLockRules rules;
    rules.RandomOrder(dice);
    EXPECT_EQ(rules.currentOrders, c.orders);
    EXPECT_FALSE(rules.Solved());
    EXPECT_EQ(dice.remaining(), 0u);
    // The upper bound is the number of values left: 4, 3, 2, 1. The modulo starts it at 4 again
    // for a repeated deal, and the fourth draw is made even though one value remains.
    for (size_t i = 0; i < dice.requests().size(); ++i)
      EXPECT_EQ(dice.requests()[i], test::intRange(0, 4 - static_cast<int>(i % 4))) << "draw " << i;
  }
}

constexpr int kLock = 30901;
// The needTask of kRow. Until this task is finished a solved lock only toasts, so a test that
// wants the ending finishes it first.
constexpr int kClue = 3691;
const char* const kRow =
    R"([{"index":30901,"skip":1,"reset":1,"autoReset":0,"needTask":"3691","finishTask":"3692","finishTip":"","take":"","give":""}])";
// Named after the values it deals from quarter 0 on, not after its draws. One exchange, of
// quarters 0 and 1, solves it.
const std::initializer_list<int> kDeal1023 = {1, 0, 0, 0};
// Two exchanges from solved, so the first of them leaves a near miss, 0132.
const std::initializer_list<int> kDeal1032 = {1, 0, 1, 0};

class GameLockPuzzle : public test::PuzzleTestEnv {
 protected:
  // dice is declared before useDice_, so it is already built when it is passed on here, and it is
  // destroyed after it.
  GameLockPuzzle() : useDice_(dice) {}
  // The draws and the pictures have to be in place before the lock is entered: the deal is made
  // then, and a picture that cannot be found is logged and leaves its quarter blank.
  GameLock* open(std::initializer_list<int> deal = kDeal1023, const std::string& templateName = "GameLock") {
    dice.queueInts(deal);
    openRoom({{kLock, templateName}}, kRow);
    loadSamplePictures(GameLock::spriteDir);
    return enter<GameLock>(kLock);
  }
  void tapQuarter(GameLock* lock, int slot) {
    tapOn(*lock->buttons.at(static_cast<size_t>(slot))->gameObject());
    tick();
  }
  // The picture value each quarter shows, from its picture's number ("-" for none shown).
  static std::string shown(GameLock* lock) {
    // One character per quarter from quarter 0 on, so a solved lock reads "0123". The value is the
    // picture's number less kFirstPicture: picture 50255 counts as 1. A picture at zero alpha
    // counts as not shown.
    std::string out;
    for (const auto& quarter : lock->KWImages) {
      const KWImage* image = quarter.get();
      out += image->sprite && image->color.a > 0 ? std::to_string(std::stoi(image->sprite->name()) - GameLock::kFirstPicture) : "-";
    }
    return out;
  }
  // The angle may be read as 0 to 360, where a hair below 0 becomes 359.99 and would fail a
  // comparison with 0. Values above 180 are folded down, so 270 reads as -90.
  static float markAngle(GameLock* lock) {
    const float z = lock->selectedImg->gameObject()->transform().localRotation.euler().z;
    return z > 180 ? z - 360 : z;
  }
  // Saves made by a timer are dropped because they are not part of the ending.
  // Refresh_ReturnButton is asked for although no expected list holds it, so that its absence is
  // tested.
  Lines ending() {
    return test::withoutTimerSaves(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask,
                                                   CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                                                   CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}));
  }
  // A screen point at (x, y) canvas units from the lock's centre.
  engine::Vec2 fromCentre(GameLock* lock, float x, float y) {
    const engine::GameObject* face = lock->gameObject()->find("lock");
    const auto rect = engine::screenRectOf(*face);
    // Screen units per canvas unit, taken from the face's width and used for both axes. If a face
    // 600 units wide covered 300 on the screen, 120 units would become 60.
    const float perUnit = rect->w / face->transform().sizeDelta.x;
    return {rect->x + rect->w / 2 + x * perUnit, rect->y + rect->h / 2 + y * perUnit};
  }

  test::ScriptedRandom dice;

 private:
  engine::ScopedLogicRandom useDice_;
};

TEST_F(GameLockPuzzle, TwoTapsExchangeTheQuartersAndTheSolvedLockUnlocksFinishesAndCloses) {
  SaveManager::currentData.FinishTask(kClue);
  GameLock* lock = open();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(shown(lock), "1023");
  EXPECT_FALSE(lock->selectedImg->gameObject()->activeSelf());
  tapQuarter(lock, 0);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock"})) << "the first tap, even one that only selects";
  EXPECT_TRUE(lock->selectedImg->gameObject()->activeSelf());
  EXPECT_NEAR(markAngle(lock), 0, 0.01);
  // The start report has been checked, so it is cleared and ending() holds only what the second
  // tap sets off.
  recorder.clear();
  tapQuarter(lock, 1);
  EXPECT_EQ(shown(lock), "0123");
  EXPECT_FALSE(lock->selectedImg->gameObject()->activeSelf());
  EXPECT_EQ(ending(), (Lines{"Play_EffectSound \"Minigame-Change_season\"", "ShowAnimationMask true"}));
  // Times count from the second tap: the waits reach 0.15 and 0.25 s around the trigger at 0.2 s,
  // then 3.35 and 3.55 s around the finish at 3.5 s.
  runFor(0.15);
  // A trigger may be set and not yet taken up by the animator, so the flag and the state are both
  // checked to catch one that comes early.
  EXPECT_FALSE(lock->ani->isTriggerSet(GameLock::kUnlockTrigger));
  EXPECT_NE(lock->ani->currentState(), GameLock::kUnlockTrigger);
  runFor(0.1);
  EXPECT_EQ(lock->ani->currentState(), GameLock::kUnlockTrigger) << "the trigger at 0.2 s";
  EXPECT_TRUE(recorder.logged("游戏完成"));
  runFor(3.1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "not before 3.5 s";
  runFor(0.2);
  EXPECT_EQ(ending(), (Lines{"Play_EffectSound \"Minigame-Change_season\"", "ShowAnimationMask true",
                             "analytics ndo_finishminigame Game_Lock", "Finish_Tasks [3692]", "Finish_MiniGame 30901",
                             "Save_Data true false", "InActive_Near_Scene", "ShowAnimationMask false"}))
      << "the report, the grants, the leave without the return button's refresh, the mask off";
  EXPECT_FALSE(lock->gameObject()->activeInHierarchy());
}

TEST_F(GameLockPuzzle, ANearMissStaysOpenAndOnlyAnotherQuarterExchanges) {
  SaveManager::currentData.FinishTask(kClue);
  GameLock* lock = open(kDeal1032);
  EXPECT_EQ(shown(lock), "1032");
  tapQuarter(lock, 2);
  // Two quarters turn the mark by -180 degrees, which may be read as 180 as well, hence the
  // absolute value.
  EXPECT_NEAR(std::abs(markAngle(lock)), 180, 0.01) << "the mark turns -90 degrees per quarter";
  tapQuarter(lock, 2);
  EXPECT_EQ(lock->currentSelectIndex, -1) << "the selected quarter again only deselects it";
  EXPECT_FALSE(lock->selectedImg->gameObject()->activeSelf());
  // This turns 1032 into 0132: two quarters come right and the other two stay exchanged.
  tapQuarter(lock, 0);
  tapQuarter(lock, 1);
  // Longer than the 3.5 s ending, so one started by mistake would have shown its mask by now.
  runFor(4);
  EXPECT_EQ(shown(lock), "0132");
  EXPECT_FALSE(lock->gameFinished);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock"}));
}

TEST_F(GameLockPuzzle, ATapReachesTheQuarterWhoseOutlineHoldsItNotTheTopmostRect) {
  GameLock* lock = open();
  struct Case {
    float x, y;  // canvas units from the lock's centre
    int quarter;  // -1: none
  };
  // Quarter 0 (top right) is drawn on top, and every quarter's rect reaches 60 units past the centre
  // lines into its neighbours.
  const Case cases[] = {
      {120, 120, 0},   {100, -30, 1},  // in quarter 0's rect, not its outline
      {-40, -40, 2},   // in the rects of quarters 0 and 1
      {-30, 100, 3},   {-150, -150, 2}, {150, -150, 1},
      {250, 250, -1},  // in quarter 0's rect, outside the round face
  };
  // The quarters run clockwise from the top right, 0 to 3. The point (100, -30) is less than 60
  // units below the centre line, so it lies in quarter 0's rect, yet the outline there is quarter
  // 1's, and quarter 1 must get the tap.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    tapAt(fromCentre(lock, c.x, c.y));
    EXPECT_EQ(lock->currentSelectIndex, c.quarter);
    // Without this second tap the selection would stay, and the next case's tap would exchange two
    // quarters instead of selecting one.
    if (c.quarter >= 0) tapAt(fromCentre(lock, c.x, c.y));  // deselect
    EXPECT_EQ(lock->currentSelectIndex, -1);
  }
}

TEST_F(GameLockPuzzle, WithTheClueMissingItToastsClearsBothFlagsAndChecksAgainAfterAnExchangeAwayAndBack) {
  GameLock* lock = open();
  tapQuarter(lock, 0);
  tapQuarter(lock, 1);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(shown(lock), "0123") << "the pictures stay";
  // The attempt counts as over although the lock looks solved, so the next tap reports a new
  // start. gameFinished stays false, or the quarters would no longer answer.
  EXPECT_FALSE(lock->gameIsPlaying);
  EXPECT_FALSE(lock->gameIsSkip);
  EXPECT_FALSE(lock->gameFinished);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  SaveManager::currentData.FinishTask(kClue);
  // The check comes with an exchange, so finding the clue does not open the lock by itself. The
  // four quarters differ, so the order has to be spoiled to 0132 and then restored.
  tapQuarter(lock, 3);
  tapQuarter(lock, 2);
  EXPECT_EQ(shown(lock), "0132");
  tapQuarter(lock, 2);
  tapQuarter(lock, 3);
  runFor(3.6);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock", "ndo_startminigame Game_Lock",
                                         "ndo_finishminigame Game_Lock"}))
      << "the start again after the cleared flags, then the finish";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(GameLockPuzzle, AfterTheWinATapOnlyClearsTheSelectionAndAResetOrSkipStartsNothing) {
  SaveManager::currentData.FinishTask(kClue);
  GameLock* lock = open();
  tapQuarter(lock, 0);
  lock->OnCircleClick(1);
  ASSERT_TRUE(lock->gameFinished);
  // under the mask, as stale taps would come
  lock->OnCircleClick(2);
  // Had these two calls acted, they would have exchanged quarters 2 and 3 and shown 0132. Calling
  // the handler gets past the mask that would hold back a pointer tap.
  lock->OnCircleClick(3);
  EXPECT_EQ(lock->currentSelectIndex, -1);
  EXPECT_FALSE(lock->selectedImg->gameObject()->activeSelf());
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(3.6);
  EXPECT_EQ(shown(lock), "0123");
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u) << "the one exchange";
  // By now the ending has closed the lock. An exchange here would show 1023.
  lock->OnCircleClick(1);
  lock->OnCircleClick(0);
  EXPECT_EQ(lock->currentSelectIndex, -1);
  EXPECT_EQ(shown(lock), "0123");
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock", "ndo_finishminigame Game_Lock"}))
      << "one start, one finish: no start for the taps after the win";
}

TEST_F(GameLockPuzzle, AResetDealsAgainNeverSolvedAndClearsBothFlags) {
  GameLock* lock = open();
  tapQuarter(lock, 0);
  lock->gameIsSkip = true;  // a skip the game view began before the reset
  // The second deal takes index 2 of 0 1 2 3, index 2 of 0 1 3, index 1 of 0 1, and then the 0
  // that is left. The reset deals at once, so the draws are queued before the button is tapped.
  dice.queueInts({0, 0, 0, 0, 2, 2, 1, 0});  // 0 1 2 3, dealt again: 2 3 1 0
  tapGameButton("btnReset");
  EXPECT_EQ(shown(lock), "2310");
  EXPECT_EQ(lock->currentSelectIndex, -1);
  EXPECT_FALSE(lock->gameIsPlaying);
  EXPECT_FALSE(lock->gameIsSkip) << "a later solve is reported as a solve";
  EXPECT_EQ(dice.remaining(), 0u);
  SaveManager::currentData.FinishTask(kClue);
  // The three exchanges take 2310 to 0312, then to 0132, then to the solved order.
  tapQuarter(lock, 0);
  tapQuarter(lock, 3);
  tapQuarter(lock, 1);
  tapQuarter(lock, 2);
  EXPECT_EQ(shown(lock), "0132");
  tapQuarter(lock, 3);
  tapQuarter(lock, 2);
  EXPECT_EQ(shown(lock), "0123");
  runFor(3.6);
  // The first start belongs to the tap before the reset, the second to the first tap after it. The
  // plain finish report shows that the skip flag set by hand did not survive.
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Lock", "ndo_startminigame Game_Lock",
                                         "ndo_finishminigame Game_Lock"}));
}

TEST_F(GameLockPuzzle, TheSkipShowsTheSolvedLockAndPlaysTheSameEndingReportedOnceAsSkipped) {
  GameLock* lock = open(kDeal1032);
  // Leaves a selection for the skip to clear. This tap also reports a start, which the recorder's
  // clear below removes.
  tapQuarter(lock, 1);
  SaveManager::currentData.FinishTask(kClue);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(lock), "0123");
  EXPECT_EQ(lock->currentSelectIndex, -1);
  EXPECT_TRUE(lock->gameFinished);
  // One second is past the trigger at 0.2 s and well before the finish at 3.5 s, so the second
  // skip and the reset below fall inside the ending.
  runFor(1);
  EXPECT_EQ(lock->ani->currentState(), GameLock::kUnlockTrigger);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // a second skip during the ending
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(shown(lock), "0123");
  runFor(2.6);
  // There is no sound line because the skip puts the quarters in order without an exchange. The
  // rest matches the ending of a solve, apart from the report's name.
  EXPECT_EQ(ending(), (Lines{"ShowAnimationMask true", "analytics ndo_finishminigame_skip Game_Lock", "Finish_Tasks [3692]",
                             "Finish_MiniGame 30901", "Save_Data true false", "InActive_Near_Scene",
                             "ShowAnimationMask false"}));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame_skip Game_Lock"}));
}

TEST_F(GameLockPuzzle, AQuarterWithoutItsOutlineIsNamedAndTheLockIgnoresInput) {
  nlohmann::json doc = sampleTemplate("GameLock", "BrokenGameLock");
  // These indexes follow the sample's own layout down to lock/quarters, the path named in the
  // expected message, and have to be changed with it.
  for (nlohmann::json& quarter : doc["children"][1]["children"][2]["children"]) {
    if (quarter["name"] != "quarter2") continue;
    // The components to keep go into a new array, since erasing from the array while looping over
    // it would break the loop.
    nlohmann::json kept = nlohmann::json::array();
    for (const nlohmann::json& c : quarter["components"])
      if (c["type"] != "PolygonCollider2D") kept.push_back(c);
    quarter["components"] = kept;
  }
  addTemplate("BrokenGameLock", doc.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(kClue);
  GameLock* lock = open({}, "BrokenGameLock");
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(recorder.logged(
      "BrokenGameLock template, KWImages[2] (BrokenGameLock/lock/quarters/quarter2): no PolygonCollider2D component; the "
      "puzzle ignores input"));
  // The tapped quarter still has its outline: one incomplete quarter stops the whole lock. Four
  // seconds would be enough for an ending to show.
  expectIgnoresInput(*lock->buttons[0]->gameObject(), 4);
}

TEST_F(GameLockPuzzle, AMissingPictureShowsNothingButItsQuarterStillExchanges) {
  std::vector<std::pair<std::string, std::string>> some;
  for (const auto& [name, bytes] : test::sampleFiles("sprites/chapter1/screens/502", ".png"))
    if (name != "50255") some.emplace_back("sprites/chapter1/screens/502/" + name + ".png", bytes);
  // The steps of open() are repeated by hand because open() loads the full set of pictures, and
  // this archive has to lack 50255.
  dice.queueInts(kDeal1023);
  openRoom({{kLock, "GameLock"}}, kRow);
  test::addArchive("sprites/chapter1/screens/502", some);
  GameLock* lock = enter<GameLock>(kLock);
  EXPECT_TRUE(recorder.logged("picture 50255 is missing from Chapter1/screens/502"));
  // The deal puts value 1, the one without a picture, in quarter 0. The exchange moves the blank
  // to quarter 1: the values change places whether or not they can be shown.
  EXPECT_EQ(shown(lock), "-023");
  tapQuarter(lock, 0);
  tapQuarter(lock, 1);
  EXPECT_EQ(shown(lock), "0-23");
}

}  // namespace
