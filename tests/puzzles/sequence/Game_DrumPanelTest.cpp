// Bells and drums: the order's rules as a table of series; then the panel from its sample template,
// opened as the story opens it and struck through the pointer: the strike's sound, mask, waves and
// swing, the verdict after six, the hint flash, the clue gate, the ending with its story function
// and the grants at its Finish_Func, the skip and the reset with the finishing latch, the dark
// panel after task 2010, and a template without a drum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/tween/tween.h"
#include "puzzles/sequence/Game_DrumPanel.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;
using Outcome = DrumRules::Outcome;

// Each case strikes six times. The error of {0, 4, 5, 1, 3, 2} is in its first strike, yet that
// strike and the next four must return Continue, so the player can't learn early which strike was
// wrong.
TEST(DrumRules, OnlyTheWholeOrderIsRightAndTheVerdictComesAfterTheSixth) {
  struct Case {
    const char* what;
    std::vector<int> strikes;
    Outcome last;
  };
  const Case cases[] = {
      {"the order", {2, 4, 5, 1, 3, 0}, Outcome::RightSeries},
      {"a wrong first strike", {0, 4, 5, 1, 3, 2}, Outcome::WrongSeries},
      {"the same bell twice", {2, 2, 5, 1, 3, 0}, Outcome::WrongSeries},
      {"the last two swapped", {2, 4, 5, 1, 0, 3}, Outcome::WrongSeries},
      {"a drum for a bell", {2, 4, 5, 1, 3, 3}, Outcome::WrongSeries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrumRules rules;
    // Writing i + 1 < size leaves the sixth strike for the next check, and keeps the unsigned size
    // from wrapping, which size() - 1 would do on an empty list.
    for (size_t i = 0; i + 1 < c.strikes.size(); ++i) EXPECT_EQ(rules.Strike(c.strikes[i]), Outcome::Continue);
    EXPECT_EQ(rules.Strike(c.strikes.back()), c.last);
    // The sixth strike uses up the queue whatever the verdict, and Strike does not refill it.
    // QueueAddNumber has to run before the next series; it puts 1 to 6 back and clears isError.
    EXPECT_TRUE(rules._queue.empty());
    rules.QueueAddNumber();
    EXPECT_FALSE(rules.isError);
    EXPECT_EQ(rules._queue, (std::deque<int>{1, 2, 3, 4, 5, 6}));
  }
}

constexpr int kDrums = 31102;
// Task 3713 is the clue that the right order needs, and task 2010 is what the ending grants. Tests
// that expect an ending by strikes finish 3713 themselves first.
const char* const kRow =
    R"([{"index":31102,"skip":1,"reset":1,"autoReset":0,"needTask":"3713","finishTask":"2010","finishTip":"","take":"","give":""}])";
// Button indexes, not step numbers: the first strike is btns[2], the last btns[0]. Judging by the
// sounds recorded below, 0 to 2 are bells and 3 to 5 are drums.
const std::vector<int> kOrder = {2, 4, 5, 1, 3, 0};

class Drums : public test::PuzzleTestEnv {
 protected:
  // Tasks that should affect how the panel is built must be finished before this call, since the
  // panel is entered here.
  Game_DrumPanel* open() {
    // story function 1003: a pause of two seconds, so its Finish_Func comes later than the ending
    table("SI-Function", R"([{"index":1003,"function":107,"para1":"2","para2":"","para3":"","para4":"","next":0}])");
    openRoom({{kDrums, "Game_DrumPanel"}}, kRow);
    return enter<Game_DrumPanel>(kDrums);
  }
  // A strike as the player makes it, with the 0.6 s before the next.
  void strike(Game_DrumPanel* drums, int index) {
    tapOn(*drums->btns.at(static_cast<size_t>(index))->gameObject());
    // The wait outlasts the half second of the strike's mask; a tap made earlier would come while
    // the mask is still up.
    runFor(0.6);
  }
  // The wait after the last strike counts too: when a full series returns, 0.6 s of whatever the
  // verdict started has already passed.
  void series(Game_DrumPanel* drums, const std::vector<int>& strikes) {
    for (int index : strikes) strike(drums, index);
  }
  float lamp(Game_DrumPanel* drums, size_t i) { return drums->lamps[i]->alpha; }
  engine::GameObject* wave(Game_DrumPanel* drums, const std::string& name) { return drums->gameObject()->findChild(name); }
  // Keeps the lines in the order they were emitted, so a comparison checks the sequence as well as
  // the content. Strike sounds are among them, so tests clear the recorder to look at the ending
  // alone.
  Lines endingLines() {
    return test::withoutTimerSaves(recorder.lines({CustomType::Play_EffectSound, CustomType::Finish_Tasks,
                                                   CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Finish_Func}));
  }
};

TEST_F(Drums, TheOrderWithTheClueEndsTheStageAndGrantsOnlyAtStory1003sEnd) {
  SaveManager::currentData.FinishTask(3713);
  Game_DrumPanel* drums = open();
  ASSERT_NE(drums, nullptr);
  ASSERT_FALSE(drums->inert());
  // With the dark task unfinished the panel opens in THRICE: the first two lamps lit, the third
  // dark until the hint flash or the ending.
  EXPECT_EQ(drums->drum, DRUM_NUM::THRICE);
  EXPECT_EQ(lamp(drums, 0), 1);
  EXPECT_EQ(lamp(drums, 1), 1);
  EXPECT_EQ(lamp(drums, 2), 0);
  // The braces build a vector from two iterators, here the first five strikes. The sixth is tapped
  // apart, because series would run on for 0.6 s before anything could be checked.
  series(drums, {kOrder.begin(), kOrder.end() - 1});
  // The start is reported once, by the first strike and after its sound; the four strikes that
  // follow add only sounds.
  EXPECT_EQ(endingLines(), (Lines{"Play_EffectSound \"Bell\"", "analytics ndo_startminigame Game_DrumPanel", "Play_EffectSound \"Drum\"",
                                  "Play_EffectSound \"Drum\"", "Play_EffectSound \"Bell\"", "Play_EffectSound \"Drum\""}));
  recorder.clear();
  tapOn(*drums->btns[0]->gameObject());
  // No time has run since the tap, so the ending's sound and the report belong to the strike
  // itself. The grants are absent here because they wait for the story function.
  EXPECT_EQ(endingLines(), (Lines{"Play_EffectSound \"Bell\"", "Play_EffectSound \"Blow_bell\"",
                                  "analytics ndo_finishminigame Game_DrumPanel"}));
  EXPECT_EQ(drums->drum, DRUM_NUM::END);
  // The end state goes into the save data at once, before the story function has finished, so it
  // does not depend on the grants.
  EXPECT_EQ(SaveManager::currentData.drum, DRUM_NUM::END);
  for (const auto& button : drums->btns) EXPECT_FALSE(button->interactable);
  runFor(0.3);
  // Checked partway through the swing: all the buttons turn together, not just the one that was
  // struck.
  for (const auto& button : drums->btns)
    EXPECT_GT(button->gameObject()->transform().localRotation.euler().z, 0.1f) << button->gameObject()->name() << " swings";
  runFor(0.8);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(lamp(drums, i), 1, 1e-4) << "lamp " << i;
  EXPECT_FALSE(root->animationMask->activeSelf()) << "the ending's mask is gone after 1.5 s";
  // a Finish_Func of another story function grants nothing
  EventCenter::Emit(CustomType::Finish_Func, 1004);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // With the 0.3 s and 0.8 s above this makes 2.3 s since the last strike, past story 1003's pause
  // of two seconds.
  runFor(1.2);
  // The recorder was not cleared, so the list runs from the last strike. Finish_Func 1004 sits in
  // it without any grant behind it; the task, the minigame and the save follow 1003 in that order.
  EXPECT_EQ(endingLines(), (Lines{"Play_EffectSound \"Bell\"", "Play_EffectSound \"Blow_bell\"",
                                  "analytics ndo_finishminigame Game_DrumPanel", "Finish_Func 1004", "Save_Data true false",
                                  "Finish_Func 1003", "Finish_Tasks [2010]", "Finish_MiniGame 31102", "Save_Data true false"}));
  EXPECT_TRUE(drums->gameObject()->activeInHierarchy()) << "the return button leaves the drums";
  // the same story's end again, or a skip or a reset: nothing more
  recorder.clear();
  EventCenter::Emit(CustomType::Finish_Func, 1003);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  // Longer than the story's pause, so a second run of it would have reached its Finish_Func and
  // shown up in the counts.
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

TEST_F(Drums, AWrongSeriesIsToldOnlyAfterTheSixthThenTheThirdLampFlashesAndTheSeriesStartsOver) {
  SaveManager::currentData.FinishTask(3713);
  Game_DrumPanel* drums = open();
  // The first strike should have been 2, so the series is lost from the start. The rules note this
  // in isError, while the player sees no toast until the sixth strike.
  series(drums, {0, 4, 5, 1, 3});
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_TRUE(drums->rules.isError);
  tapOn(*drums->btns[2]->gameObject());
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 敲击顺序错误"}));
  runFor(1.0);
  EXPECT_NEAR(lamp(drums, 2), 1, 0.05) << "lit at 1 s";
  // The flash rises for about a second and falls for another. The two looks, at 1 s and 2.05 s,
  // catch its peak and its end.
  runFor(1.05);
  EXPECT_LT(lamp(drums, 2), 0.05f) << "dark again at 2 s";
  EXPECT_EQ(drums->rules._queue, (std::deque<int>{1, 2, 3, 4, 5, 6}));
  // A wrong series does not end the attempt. The flag stays set, which is why the second series
  // adds no start report and the analytics below hold a single start.
  EXPECT_TRUE(drums->gameIsPlaying);
  // the next strike is step 1: the order from here ends the stage
  series(drums, kOrder);
  EXPECT_EQ(drums->drum, DRUM_NUM::END);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_DrumPanel", "ndo_finishminigame Game_DrumPanel"}));
}

// Task 3713 is left unfinished on purpose: the order is right, so only the missing clue can hold
// the ending back.
TEST_F(Drums, TheOrderWithTheClueMissingToastsFlashesAndStartsOver) {
  Game_DrumPanel* drums = open();
  series(drums, {kOrder.begin(), kOrder.end() - 1});
  tapOn(*drums->btns[0]->gameObject());
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(drums->drum, DRUM_NUM::THRICE);
  EXPECT_EQ(drums->rules._queue.size(), 6u);
  runFor(1);
  EXPECT_NEAR(lamp(drums, 2), 1, 0.05) << "the hint flash";
  // Six sounds are the six strikes; the ending's Blow_bell would be a seventh.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 6u) << "no ending";
  EXPECT_TRUE(drums->gameIsPlaying) << "the next series reports no second start";
}

TEST_F(Drums, EachStrikeMasksHalfASecondAndItsWavesFlyAndComeBack) {
  Game_DrumPanel* drums = open();
  engine::GameObject* left = wave(drums, "img_wave0L");
  engine::GameObject* right = wave(drums, "img_wave0R");
  engine::GameObject* bell = wave(drums, "img_wave3L");
  // Taken before any strike, as the values that the waves must return to after they have flown.
  const engine::Vec3 leftAt = left->transform().localPosition, bellScale = bell->transform().localScale;
  tapOn(*drums->btns[4]->gameObject());  // the middle drum: both drum waves
  EXPECT_TRUE(root->animationMask->activeSelf());
  EXPECT_TRUE(left->activeSelf());
  EXPECT_TRUE(right->activeSelf());
  // Halfway through the half second: the wave has grown past 1.5 times and the left one has moved
  // further left. At 0.6 s in all it is hidden again.
  runFor(0.25);
  EXPECT_GT(left->transform().localScale.x, 1.5f);
  EXPECT_LT(left->transform().localPosition.x, leftAt.x);
  runFor(0.35);
  EXPECT_FALSE(root->animationMask->activeSelf());
  EXPECT_FALSE(left->activeSelf());
  // Compared exactly, not within a tolerance: the wave must get its starting values back without
  // drift, or repeated strikes would slowly shift it.
  EXPECT_EQ(left->transform().localPosition.x, leftAt.x);
  EXPECT_EQ(left->transform().localScale.x, 1);
  EXPECT_EQ(left->getComponent<engine::CanvasGroup>()->alpha, 1);
  // the third bell's waves grow from their own scale and get it back
  tapOn(*drums->btns[2]->gameObject());
  runFor(0.25);
  EXPECT_GT(bell->transform().localScale.x, bellScale.x * 1.5f);
  runFor(0.35);
  EXPECT_EQ(bell->transform().localScale.x, bellScale.x);
  // Were this scale 1, resetting the wave to a plain 1 would pass the check above just as well as
  // restoring its own scale.
  EXPECT_NE(bellScale.x, 1) << "the template gives the third bell's waves their own scale";
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Drum\"", "analytics ndo_startminigame Game_DrumPanel", "Play_EffectSound \"Bell\""}));
}

TEST_F(Drums, TheSkipEndsTheStageOnceEvenWhileItsStoryRuns) {
  SaveManager::currentData.FinishTask(3713);
  Game_DrumPanel* drums = open();
  // One strike first, so that the attempt has its start report and the skip can be seen to add
  // only its own.
  strike(drums, 2);
  tapGameButton("btnSkip");
  EXPECT_EQ(drums->drum, DRUM_NUM::END);
  EXPECT_EQ(SaveManager::currentData.drum, DRUM_NUM::END);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // while story 1003 runs
  // Story 1003 pauses for two seconds. If the second skip had started it again, its end would fall
  // outside this wait only by coming more than half a second late, so the counts of one below
  // carry weight.
  runFor(2.5);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_DrumPanel", "ndo_finishminigame_skip Game_DrumPanel"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u) << "story 1003 ran once";
}

TEST_F(Drums, TheResetToastsUnderATwoSecondMaskAndRefillsWithoutReopeningAnEnding) {
  SaveManager::currentData.FinishTask(3713);
  Game_DrumPanel* drums = open();
  // Two strikes leave four numbers in the queue, so the size of six after the reset shows a real
  // refill.
  series(drums, {2, 4});
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕"}));
  EXPECT_EQ(drums->rules._queue.size(), 6u);
  // The reset closes the attempt, so the next strike reports a new start. That gives the two
  // starts in the last check; the reset after the win adds none, as no strike follows it.
  EXPECT_FALSE(drums->gameIsPlaying);
  // Looks just before and just after the two seconds, to pin the mask's length from both sides.
  runFor(1.9);
  EXPECT_TRUE(root->animationMask->activeSelf());
  runFor(0.2);
  EXPECT_FALSE(root->animationMask->activeSelf());
  // after the win the reset still toasts, but a skip after it starts no second ending
  series(drums, kOrder);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(2.5);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕", "toast 重置完毕"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_DrumPanel", "ndo_startminigame Game_DrumPanel",
                                         "ndo_finishminigame Game_DrumPanel"}));
}

TEST_F(Drums, BuiltAfterTask2010ThePanelIsDarkAndSilentButResetAndSkipStillAnswer) {
  SaveManager::currentData.FinishTask(Game_DrumPanel::kDarkTask);
  // The clue is given too, so the silence of the strikes below can't be put down to its absence.
  SaveManager::currentData.FinishTask(3713);
  Game_DrumPanel* drums = open();
  EXPECT_EQ(drums->drum, DRUM_NUM::LIGHTFLASE);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lamp(drums, i), 0) << "lamp " << i;
  EXPECT_FALSE(gameButtonShown("btnReset")) << "the row's finishTask is done";
  series(drums, kOrder);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  // Sent as an event, because the reset button is hidden once the row's finishTask is done.
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕"}));
  EXPECT_EQ(lamp(drums, 2), 0);
  runFor(2.1);
  EXPECT_EQ(lamp(drums, 2), 0) << "no hint flash in the dark";
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(2.5);
  EXPECT_EQ(drums->drum, DRUM_NUM::END);
  // The dark panel refuses strikes, not the ending: a skip still runs the story and finishes the
  // minigame, although task 2010 was already done.
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Drums, TheStartButtonReportsOnceAndTheFirstStrikeNothingMore) {
  Game_DrumPanel* drums = open();
  EventCenter::Emit(CustomType::Start_MiniGame);
  EventCenter::Emit(CustomType::Start_MiniGame);
  // The start event and the first strike share one report per attempt, whichever comes first.
  strike(drums, 0);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_DrumPanel"}));
}

TEST_F(Drums, ATemplateWithoutADrumIsNamedAndThePanelIgnoresEveryStrike) {
  // Keeps one real drum button and leaves out the other objects, so the tap below lands on
  // something that exists and is still ignored.
  addTemplate("NoRightDrum", R"({"name":"NoRightDrum","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"Game_DrumPanel"}],
    "children":[{"name":"btn_drum1","components":[{"type":"Image"},{"type":"Button"}]}]})");
  installTemplates();
  // With the clue given, the lack of any ending must come from the broken template and not from
  // the gate.
  SaveManager::currentData.FinishTask(3713);
  table("SI-Function", "[]");
  openRoom({{kDrums, "NoRightDrum"}}, kRow);
  Game_DrumPanel* drums = enter<Game_DrumPanel>(kDrums);
  ASSERT_NE(drums, nullptr);
  // A missing button makes the whole panel inert, and the message says so. The missing lamp is
  // logged by its path, without that ending.
  EXPECT_TRUE(recorder.logged("NoRightDrum template, \"btn_right\": no such object; the puzzle ignores input"));
  EXPECT_TRUE(recorder.logged("NoRightDrum template, \"img_light/img_lightR\": no such object"));
  EXPECT_TRUE(drums->inert());
  tapOn(*drums->gameObject()->findChild("btn_drum1"));
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  runFor(3);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());
}

}  // namespace
