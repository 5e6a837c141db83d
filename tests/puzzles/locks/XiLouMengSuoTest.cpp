// The swappable number lock: its rules as a table (steps, wraps, swaps, the code), then the lock from
// its sample template, opened as the story opens it and played through the pointer: the glow, the
// finish at 0.5 s with one start report, the leave at 1 s, the clue gate, the skip, the reset, what
// stays after the win and what a broken template or a missing picture does.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/SaveManager.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/XiLouMengSuo.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Digits = std::array<int, 4>;

// A move on the lock: a wheel tap or a swap.
struct Move {
  // Any other value would be taken for a swap: both the rules test and play() compare with 'w'
  // alone and treat the rest as swaps.
  char kind;  // 'w' wheel, 's' swap
  // For a tap this is the wheel's index, 0 to 3. For a swap it is the left wheel of the pair, 0 to
  // 2: swap 0 turns 5221 into 2521.
  size_t at;
};
// Swaps of neighbours, traced with the lists named a to d: abcd, bacd, bcad, bcda, cbda, cdba,
// dcba. The starting digits 5221 then read 1225. The code can be reached only from this order in
// these tests, so most of them start with this sequence.
const std::vector<Move> kReverseLists = {{'s', 0}, {'s', 1}, {'s', 2}, {'s', 0}, {'s', 1}, {'s', 0}};

// Takes the first list by value, so the insertion extends a copy and the shared kReverseLists
// stays as it is for the next test.
std::vector<Move> operator+(std::vector<Move> a, const std::vector<Move>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each case starts from fresh rules, applies its moves and compares both the digits and the
// verdict. Taps act on whatever list the wheel holds at that moment. That is why {'w', 0}, {'w',
// 2} before the reversal gives the same 1326 as {'w', 1}, {'w', 3} after it: the list first on
// wheel 0 ends on wheel 3 and the one on wheel 2 ends on wheel 1, with their steps kept.
TEST(XiLouMengSuoRules, TapsStepThroughEachListSwapsCarryListAndDigitAndOnlyTheCodeMatches) {
  struct Case {
    const char* what;
    std::vector<Move> moves;
    Digits digits;
    bool matches;
  };
  const Case cases[] = {
      {"the start", {}, {5, 2, 2, 1}, false},
      {"a tap steps one wheel", {{'w', 2}}, {5, 2, 3, 1}, false},
      {"four taps reach the last entry", {{'w', 0}, {'w', 0}, {'w', 0}, {'w', 0}}, {9, 2, 2, 1}, false},
      {"the last entry steps to the first", {{'w', 0}, {'w', 0}, {'w', 0}, {'w', 0}, {'w', 0}}, {5, 2, 2, 1}, false},
      {"a swap exchanges the digits shown", {{'s', 0}}, {2, 5, 2, 1}, false},
      {"the swapped list goes with its wheel", {{'s', 0}, {'w', 0}}, {4, 5, 2, 1}, false},
      {"a stepped wheel keeps its position when swapped", {{'w', 3}, {'w', 3}, {'s', 2}}, {5, 2, 5, 2}, false},
      {"six swaps reverse the lists", kReverseLists, {1, 2, 2, 5}, false},
      {"the code", kReverseLists + std::vector<Move>{{'w', 1}, {'w', 3}}, {1, 3, 2, 6}, true},
      {"the code, the taps before the swaps", std::vector<Move>{{'w', 0}, {'w', 2}} + kReverseLists, {1, 3, 2, 6}, true},
      {"a near miss", kReverseLists + std::vector<Move>{{'w', 1}, {'w', 1}, {'w', 3}}, {1, 4, 2, 6}, false},
      {"the code's digits on unreversed lists", {{'w', 3}, {'w', 3}}, {5, 2, 2, 5}, false},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure, which the loop would otherwise report without saying
    // which row it came from.
    SCOPED_TRACE(c.what);
    XiLouMengSuoRules rules;
    for (const Move& m : c.moves) m.kind == 'w' ? rules.Step(m.at) : rules.Swap(m.at);
    EXPECT_EQ(rules.Digits(), c.digits);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
  // Compares the whole wheels, not the digits: wheels 1 and 2 both start on 2, so a reset that
  // left their two lists exchanged would still show 5221.
  XiLouMengSuoRules rules;
  for (const Move& m : kReverseLists) rules.Swap(m.at);
  rules.Step(1);
  rules.Reset();
  EXPECT_EQ(rules.wheels, XiLouMengSuoRules::Start()) << "every wheel gets its own list back at its first digit";
}

constexpr int kLock = 30501;
constexpr int kClue = 3651;
// needTask is the clue that the finish asks for, and finishTask is what the ending grants. The
// expected "Finish_Tasks [3653]" and "Finish_MiniGame 30501" lines come from these cells.
const char* const kRow =
    R"([{"index":30501,"skip":1,"reset":1,"autoReset":0,"needTask":"3651","finishTask":"3653","finishTip":"","take":"","give":""}])";

class SwapLock : public test::PuzzleTestEnv {
 protected:
  // Adds the room and the pictures before entering, so that the lock finds its pictures when it
  // opens. The missing picture test repeats these steps by hand because it needs a smaller set.
  // The template name can be replaced to open a damaged copy under the same row.
  XiLouMengSuo* open(const std::string& templateName = "XiLouMengSuo") {
    openRoom({{kLock, templateName}}, kRow);
    loadSamplePictures(XiLouMengSuo::spriteDir);
    return enter<XiLouMengSuo>(kLock);
  }
  // Plays through real taps: a Move's index is the child index under gameContent for a wheel and
  // under changeContent for a swap button. The tick after each tap lets a frame pass before the
  // next one.
  void play(XiLouMengSuo* lock, const std::vector<Move>& moves) {
    for (const Move& m : moves) {
      engine::GameObject* parent = (m.kind == 'w' ? lock->gameContent : lock->changeContent).get();
      tapOn(*parent->child(m.at));
      tick();
    }
  }
  // Reverses the lists to 1225, then steps wheel 1 from 2 to 3 and wheel 3 from 5 to 6, giving
  // 1326. These are eight moves, a number the sound count below relies on.
  void solve(XiLouMengSuo* lock) { play(lock, kReverseLists + std::vector<Move>{{'w', 1}, {'w', 3}}); }
  // The digits the wheels show, by their pictures' numbers ("-" for a wheel that draws nothing).
  static std::string shown(XiLouMengSuo* lock) {
    std::string digits;
    for (size_t i = 0; i < 4; ++i) {
      const engine::Image* image = lock->gameContent->child(i)->getComponent<engine::Image>();
      // A picture's name is 41310 plus its digit, so 41316 reads as 6. Both conditions are needed:
      // the sprite check keeps a null from being read, and the alpha check treats a picture that
      // is set but not drawn as an empty wheel. A name that is not a number would make std::stoi
      // throw.
      digits += image->renderAlpha > 0 && image->sprite ? std::to_string(std::stoi(image->sprite->name()) - 41310) : "-";
    }
    return digits;
  }
  // The result also carries the analytics lines, in the order they were sent among the chosen
  // events, so one comparison checks both the reports and their place in the ending.
  Lines endingLines() {
    return puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_Tasks, CustomType::Finish_MiniGame,
                        CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
  bool glowing(XiLouMengSuo* lock) { return lock->light_zi->activeSelf(); }
};

TEST_F(SwapLock, TheCodeWithTheClueGlowsThenFinishesWithOneStartReportThenLeaves) {
  XiLouMengSuo* lock = open();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(shown(lock), "5221");
  EXPECT_FALSE(glowing(lock));
  // The clue has to be there before the last move, because the code is judged within that tap.
  SaveManager::currentData.FinishTask(kClue);
  play(lock, kReverseLists);
  EXPECT_EQ(shown(lock), "1225");
  play(lock, {{'w', 1}});
  // Drops the start report and the sounds of the first seven moves, so the lists below begin with
  // the winning tap.
  recorder.clear();
  play(lock, {{'w', 3}});
  EXPECT_EQ(shown(lock), "1326");
  EXPECT_TRUE(lock->isWin);
  EXPECT_TRUE(glowing(lock));
  // The last tap gives two sounds, the wheel's own and then the glow's: the win is taken in the
  // same tap, with no wait.
  EXPECT_EQ(endingLines(), (Lines{"Play_EffectSound \"Metal_lock\"", "Play_EffectSound \"Minigame-Bead_light\""}));
  runFor(0.4);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "the finish waits for the glow";
  // Now 0.55 s after the win, just past the finish at 0.5 s. The recorder was not cleared, so the
  // two sounds stand at the head of the next list again.
  runFor(0.15);
  EXPECT_FALSE(glowing(lock));
  EXPECT_EQ(endingLines(), (Lines{"Play_EffectSound \"Metal_lock\"", "Play_EffectSound \"Minigame-Bead_light\"",
                                  "analytics ndo_finishminigame Game_XiLouMengSuo", "Finish_Tasks [3653]",
                                  "Finish_MiniGame 30501", "Save_Data true false"}));
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u);
  // Brings the time to 1.05 s, just past the leave at 1 s.
  runFor(0.5);
  EXPECT_EQ(recorder.lines({CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton}),
            (Lines{"analytics ndo_finishminigame Game_XiLouMengSuo", "InActive_Near_Scene", "Refresh_ReturnButton"}));
  EXPECT_FALSE(lock->gameObject()->activeInHierarchy());
}

TEST_F(SwapLock, EveryTapAndSwapSoundsAndOnlyTheFirstReportsTheStart) {
  XiLouMengSuo* lock = open();
  SaveManager::currentData.FinishTask(kClue);
  solve(lock);
  runFor(1.1);
  // Six swaps, two taps and one sound for the glow make nine.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 9u) << "eight moves and the glow";
  const Lines steps = recorder.lines({CustomType::Play_EffectSound});
  // Stops the test here if there are too few lines, since the next check reads the first two by
  // index.
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ((Lines{steps[0], steps[1]}), (Lines{"Play_EffectSound \"Metal_lock\"", "analytics ndo_startminigame Game_XiLouMengSuo"}));
  EXPECT_EQ(recorder.analytics(),
            (Lines{"ndo_startminigame Game_XiLouMengSuo", "ndo_finishminigame Game_XiLouMengSuo"}))
      << "the finish sends no second start";
}

// The first half undoes its own moves: 5221, swap to 2521, tap to 4521, four more taps round the
// five entries to 2521, swap back to 5221. From there the near miss goes by 1225, 1325 and 1425 to
// 1426. Wheel 3 moves last, so the code itself is not met on the way.
TEST_F(SwapLock, ANearMissDoesNothingAndAfterTheWinTapsSwapsAndResetsChangeNothing) {
  XiLouMengSuo* lock = open();
  SaveManager::currentData.FinishTask(kClue);
  play(lock, {{'s', 0}});
  EXPECT_EQ(shown(lock), "2521");
  play(lock, {{'w', 0}});
  EXPECT_EQ(shown(lock), "4521");
  play(lock, {{'w', 0}, {'w', 0}, {'w', 0}, {'w', 0}});  // back round to 2, then the swap undone
  play(lock, {{'s', 0}});
  play(lock, kReverseLists + std::vector<Move>{{'w', 1}, {'w', 1}, {'w', 3}});
  EXPECT_EQ(shown(lock), "1426");
  // Longer than the whole ending, so a finish started by mistake would have shown up by now.
  runFor(1.1);
  EXPECT_FALSE(lock->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());

  // Wheel 1 holds a list of five, so four taps forward equal one step back. The code appears with
  // the fourth tap and the win follows from a wheel that had already gone past it.
  play(lock, {{'w', 1}, {'w', 1}, {'w', 1}, {'w', 1}});  // 4 -> 3
  runFor(1.1);
  ASSERT_TRUE(lock->isWin);
  // the game view hides its buttons once the row's finishTask is done: the events come by the bus
  recorder.clear();
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_EQ(shown(lock), "1326");
  EXPECT_TRUE(lock->isWin) << "a won lock stays won";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

// The right digits alone do not win. The lock takes the clue toast path, keeps the wheels and
// drops gameIsPlaying, which is the flag that lets the next move send a start report again.
TEST_F(SwapLock, WithTheClueMissingTheCodeToastsKeepsTheDigitsAndTheNextMoveReportsTheStartAgain) {
  XiLouMengSuo* lock = open();
  solve(lock);
  runFor(1.1);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(shown(lock), "1326");
  EXPECT_FALSE(lock->isWin);
  EXPECT_FALSE(lock->gameIsPlaying);
  EXPECT_FALSE(glowing(lock));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  recorder.clear();
  play(lock, {{'w', 0}});
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_XiLouMengSuo"}));
  // with the clue found, round to the code again
  SaveManager::currentData.FinishTask(kClue);
  // Together with the tap before the clue was granted, these make five on wheel 0, a full round of
  // its list back to 1. The code has to be reached again by a move: finding the clue does not by
  // itself open a lock that shows it.
  play(lock, {{'w', 0}, {'w', 0}, {'w', 0}, {'w', 0}});
  runFor(1.1);
  EXPECT_TRUE(lock->isWin);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// The skip paints the code's pictures without touching the rules, so the digits shown and
// rules.wheels differ afterwards. The earlier swap makes the lists differ from the start, which
// would reveal a skip that reset them.
TEST_F(SwapLock, TheSkipShowsTheCodeAndRunsTheEndingAsSkippedLeavingTheListsAsTheyWere) {
  XiLouMengSuo* lock = open();
  SaveManager::currentData.FinishTask(kClue);
  play(lock, {{'s', 1}});
  // A copy, taken before the skip, so the comparison below is with the old state and not with the
  // member itself.
  const auto before = lock->rules.wheels;
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  EXPECT_EQ(shown(lock), "1326");
  EXPECT_TRUE(lock->isWin);
  EXPECT_TRUE(glowing(lock));
  EXPECT_EQ(lock->rules.wheels, before);
  // a second skip within the ending starts nothing
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1.1);
  // One finish, reported as skipped, although two skips were sent. There is no wheel sound, since
  // no wheel was moved, and the swap's start report went with the clear above.
  EXPECT_EQ(endingLines(), (Lines{"Play_EffectSound \"Minigame-Bead_light\"", "analytics ndo_finishminigame_skip Game_XiLouMengSuo",
                                  "Finish_Tasks [3653]", "Finish_MiniGame 30501", "Save_Data true false",
                                  "InActive_Near_Scene", "Refresh_ReturnButton"}));
}

// The moves reverse the lists and step wheel 2, which then holds the second list, from 2 to 4:
// 1245. A reset that put back just the digits would pass the picture check, so the wheels are
// compared as well.
TEST_F(SwapLock, AResetGivesEveryWheelItsOwnListBackAndClearsBothFlags) {
  XiLouMengSuo* lock = open();
  play(lock, kReverseLists + std::vector<Move>{{'w', 2}});
  EXPECT_EQ(shown(lock), "1245");
  // Makes sure the flag was set, or finding it false after the reset would prove nothing.
  ASSERT_TRUE(lock->gameIsPlaying);
  tapGameButton("btnReset");
  EXPECT_EQ(shown(lock), "5221");
  EXPECT_EQ(lock->rules.wheels, XiLouMengSuoRules::Start());
  EXPECT_FALSE(lock->gameIsPlaying);
  EXPECT_FALSE(lock->gameIsSkip);
  recorder.clear();
  play(lock, {{'s', 0}});
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_XiLouMengSuo"}));
}

// Removes the third swap button from a renamed copy of the sample. The lock is still created and
// returned, but it logs the template and the faulty object and goes inert. The clue is granted so
// that its absence cannot be what stops the lock, and the 1.1 s wait covers a full ending.
TEST_F(SwapLock, ABrokenTemplateIsNamedAndTheLockIgnoresEveryPress) {
  nlohmann::json doc = sampleTemplate("XiLouMengSuo", "BrokenSwapLock");
  for (nlohmann::json& child : doc["children"])
    if (child["name"] == "changeContent") child["children"].erase(2);
  addTemplate("BrokenSwapLock", doc.dump());
  installTemplates();
  SaveManager::currentData.FinishTask(kClue);
  XiLouMengSuo* lock = open("BrokenSwapLock");
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenSwapLock template, \"changeContent\": three swap buttons are needed; the puzzle ignores input"));
  EXPECT_TRUE(lock->inert());
  expectIgnoresInput(*lock->gameContent->child(0), 1.1);
}

// Does not use open(), which would load the full set. Wheel 0 steps from 5 to 6, whose picture is
// absent, and draws nothing. The rules still hold the 6, so four more taps bring it round to 5 and
// its picture returns.
TEST_F(SwapLock, AMissingPictureLeavesItsWheelEmptyButTappable) {
  // only the pictures of 1 to 5: the digits 6 to 9 are missing
  std::vector<std::pair<std::string, std::string>> some;
  for (const auto& [name, bytes] : test::sampleFiles("sprites/chapter1/screens/413", ".png"))
    if (std::stoi(name) <= 41315) some.emplace_back("sprites/chapter1/screens/413/" + name + ".png", bytes);
  openRoom({{kLock, "XiLouMengSuo"}}, kRow);
  test::addArchive("sprites/chapter1/screens/413", some);
  XiLouMengSuo* lock = enter<XiLouMengSuo>(kLock);
  EXPECT_TRUE(recorder.logged("picture 41316 is missing from Chapter1/screens/413; its image stays empty"));
  play(lock, {{'w', 0}});
  EXPECT_EQ(shown(lock), "-221");
  play(lock, {{'w', 0}, {'w', 0}, {'w', 0}, {'w', 0}});
  EXPECT_EQ(shown(lock), "5221");
}

TEST_F(SwapLock, DestroyingThePanelUnloadsThePictureFolder) {
  // 41311, the picture of the digit 1, stands for the folder in the check.
  open();
  expectPicturesUnloadedWithPanel(kLock, XiLouMengSuo::spriteDir, 41311);
}

}  // namespace
