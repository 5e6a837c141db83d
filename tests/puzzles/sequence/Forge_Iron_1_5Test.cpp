// The forging memory game: the striking places and the series rules as tables, then the anvil from
// its sample template, opened as the story opens it and played through the game view's start button
// and the spots: the master's demonstration and its timing, the player's strikes, the verdict (the
// win, a wrong series, the clue missing), strikes after the sixth, a second series, the skip while
// the master strikes and after, the reset, the anvil hidden on reopening, and broken templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "puzzles/sequence/Forge_Iron_1_5.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Place = ForgeRules::Place;

// Spots are numbered row by row with a step of 126 both ways: spot k stands in column k % 2 and
// row k / 2. Master spot 5 is column 1, row 2: x = -320 + 126 = -194 and y = 119 - 252 = -133.
TEST(ForgeRules, ThePlacesRunTwoAcrossAndFourDownFromTheFirst) {
  const std::array<Place, 8> master{{{-320, 119}, {-194, 119}, {-320, -7}, {-194, -7},
                                     {-320, -133}, {-194, -133}, {-320, -259}, {-194, -259}}};
  const std::array<Place, 8> player{{{219, 219}, {345, 219}, {219, 93}, {345, 93},
                                     {219, -33}, {345, -33}, {219, -159}, {345, -159}}};
  EXPECT_EQ(ForgeRules::Places(Forge_Iron_1_5::kFirstHit), master);
  EXPECT_EQ(ForgeRules::Places(Forge_Iron_1_5::kFirstPlay), player);
}

TEST(ForgeRules, SixStrikesAreTakenAndJudgedSlotBySlot) {
  struct Case {
    std::array<int, 6> series;
    std::vector<int> strikes;
    bool complete, matches;
  };
  // The fifth case strikes 7 seven times... six fill the series and the next ones are refused, so
  // the trailing 0 cannot spoil a match already made.
  const Case cases[] = {
      {{0, 3, 7, 7, 2, 5}, {0, 3, 7, 7, 2, 5}, true, true},  // a spot may come twice
      {{0, 3, 7, 7, 2, 5}, {0, 3, 7, 2, 7, 5}, true, false},
      {{0, 3, 7, 7, 2, 5}, {1, 3, 7, 7, 2, 5}, true, false},  // the first one wrong
      {{0, 3, 7, 7, 2, 5}, {0, 3, 7, 7, 2}, false, false},
      {{7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7, 0}, true, true},  // a seventh is not taken
  };
  for (const Case& c : cases) {
    ForgeRules rules;
    rules.beforeInts = c.series;
    size_t taken = 0;
    // Strike answers whether the strike was taken, so the sum counts accepted strikes: five for
    // the short case and six for the case that goes on past the end.
    for (int s : c.strikes) taken += rules.Strike(s) ? 1 : 0;
    EXPECT_EQ(taken, std::min<size_t>(c.strikes.size(), 6));
    EXPECT_EQ(rules.SeriesComplete(), c.complete);
    // Matches is asked after SeriesComplete and skipped by the && when that is false, so nothing
    // here relies on what Matches says about a half-filled series.
    EXPECT_EQ(rules.SeriesComplete() && rules.Matches(), c.matches);
  }
  ForgeRules rules;
  test::ScriptedRandom dice;
  dice.queueInts({4, 0, 7, 4, 1, 6});
  rules.DrawSeries(dice);
  EXPECT_EQ(rules.beforeInts, (std::array<int, 6>{4, 0, 7, 4, 1, 6}));
  // Exactly six requests over the range (0, 8) are expected. The 4 drawn twice above stays in the
  // series, so the draw must not reject or redraw a repeated spot.
  EXPECT_EQ(dice.requests(), std::vector<test::RandomRequest>(6, test::intRange(0, 8)));
}

// ---------------------------------------------------------------- the anvil

constexpr int kForge = 31301;
constexpr int kClue = 3731;
const char* const kRow =
    R"([{"index":31301,"skip":1,"reset":1,"start":1,"autoReset":1,"needTask":"3731","finishTask":"2024","finishTip":"","take":"","give":""}])";
// Spot indexes start at 0 while the template's names start at 1, so 2 is btn_3 and 7 is btn_8.
// Spot 2 comes twice, which keeps a repeated target in the main tests.
const std::array<int, 6> kSeries{2, 5, 0, 7, 2, 3};

class Forge : public test::PuzzleTestEnv {
 protected:
  Forge_Iron_1_5* open(const std::string& templateName = "Forge_Iron_1_5") {
    openRoom({{kForge, templateName}}, kRow);
    return enter<Forge_Iron_1_5>(kForge);
  }
  // The start button with the series queued; answers once the spots are open (8 s).
  void startSeries(Forge_Iron_1_5* forge, const std::array<int, 6>& series = kSeries) {
    // The six numbers must be queued before the start button is tapped, because the series is
    // drawn from dice when the start is handled.
    for (int s : series) dice.queueInt(s);
    // A failing ASSERT returns from this helper alone; the calling test is marked as failed but
    // carries on with its next statement.
    ASSERT_TRUE(gameButtonShown("btnStartMask/btnStart"));
    tapGameButton("btnStartMask/btnStart");
    ASSERT_TRUE(runUntil([&] { return spotsOpen(forge); }, 9));
  }
  // This and spotsShut are not opposites: with some spots open and others shut both answer false,
  // so a check of either one covers all eight buttons.
  static bool spotsOpen(Forge_Iron_1_5* forge) {
    for (int k = 0; k < 8; ++k)
      if (!forge->spotObject(k)->getComponent<engine::Button>()->interactable) return false;
    return true;
  }
  static bool spotsShut(Forge_Iron_1_5* forge) {
    for (int k = 0; k < 8; ++k)
      if (forge->spotObject(k)->getComponent<engine::Button>()->interactable) return false;
    return true;
  }
  // Strikes through the pointer, each once the last one's mask is gone.
  void strike(Forge_Iron_1_5* forge, const std::vector<int>& spots) {
    for (int k : spots) {
      tapOn(*forge->spotObject(k));
      // 1.1 s outlasts a strike, whose sound comes at about 0.8 s and whose mask is gone 0.3 s
      // later. After a sixth strike it also covers the verdict, which falls at about 1.0 s.
      runFor(1.1);
    }
  }
  // The seconds from now until `done`.
  double secondsUntil(std::function<bool()> done, double limit) {
    // The wait is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value. On a timeout the test fails and the time spent is still returned.
    const double from = now();
    EXPECT_TRUE(runUntil(std::move(done), limit));
    return now() - from;
  }
  static bool atRest(Forge_Iron_1_5* forge) {
    return forge->masterHammer()->transform().localPosition == Forge_Iron_1_5::kHitHammer &&
           forge->playerHammer()->transform().localPosition == Forge_Iron_1_5::kPlayHammer;
  }
  // Active_Start is among the kinds, so a restart sent by mistake after a win would show up as an
  // extra line and break the comparison.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton, CustomType::Active_Start});
  }

  // The order of these two members matters: dice is built before useDice takes a reference to it,
  // and is destroyed after useDice has gone.
  test::ScriptedRandom dice;
  engine::ScopedLogicRandom useDice{dice};
};

TEST_F(Forge, TheMasterStrikesTheDrawnSpotsUnderTheMaskAndTheSpotsOpenAtEightSeconds) {
  Forge_Iron_1_5* forge = open();
  ASSERT_NE(forge, nullptr);
  ASSERT_FALSE(forge->inert());
  EXPECT_TRUE(spotsShut(forge));
  EXPECT_TRUE(atRest(forge));
  // The series is queued here instead of through startSeries, since that helper runs on until the
  // spots open and would swallow the demonstration being timed.
  for (int s : kSeries) dice.queueInt(s);
  recorder.clear();
  tapGameButton("btnStartMask/btnStart");
  const double started = now();
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound}),
            (Lines{"analytics ndo_startminigame Forge_Iron_1_5", "ShowAnimationMask true"}));
  std::vector<double> strikes;
  std::vector<std::string> sparkParents;
  size_t sounds = 0;
  // The condition doubles as a probe: each time it is asked it looks for a new strike sound and
  // notes the time and the sparks' parent at that moment, before the next strike moves them.
  ASSERT_TRUE(runUntil(
      [&] {
        if (recorder.count(CustomType::Play_EffectSound) > sounds) {
          ++sounds;
          strikes.push_back(now() - started);
          sparkParents.push_back(forge->sparks()->gameObject()->parent()->name());
          EXPECT_TRUE(forge->sparks()->isPlaying());
        }
        return spotsOpen(forge);
      },
      9));
  const double opened = now() - started;
  ASSERT_EQ(strikes.size(), 6u);
  // Strike i is due at 1.6 + i seconds, so the six fall at 1.6, 2.6, 3.6, 4.6, 5.6 and 6.6. The
  // tolerance of 1.5/60 s is 0.025 s.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(strikes[i], 1.6 + static_cast<double>(i), 1.5 / 60) << "strike " << i;
  EXPECT_EQ(sparkParents, (Lines{"btn_3", "btn_6", "btn_1", "btn_8", "btn_3", "btn_4"})) << "the sparks follow the strikes";
  EXPECT_NEAR(opened, 8.0, 2.5 / 60);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask false");
  EXPECT_EQ(forge->_tempPos.size(), 6u);
  // The targets follow the drawn order: the second entry of kSeries is 5, so the second target
  // must be the master's place 5.
  EXPECT_EQ(forge->_tempPos[1], forge->_hitPos[5]);
  EXPECT_EQ(forge->masterHammer()->transform().localPosition, Forge_Iron_1_5::kHitHammer);
  EXPECT_EQ(dice.remaining(), 0u);
}

TEST_F(Forge, TheSameSixStrikesWithTheClueHideTheAnvilAndGrantThenReportWithoutLeaving) {
  Forge_Iron_1_5* forge = open();
  SaveManager::currentData.FinishTask(kClue);
  startSeries(forge);
  recorder.clear();
  // The first five strikes are alike: mask up at the tap, sound about 0.8 s later, mask down
  // within another 0.3 s. The sixth is struck apart because it brings the verdict.
  for (size_t i = 0; i < 5; ++i) {
    tapOn(*forge->spotObject(kSeries[i]));
    EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}), (Lines{"ShowAnimationMask true"}));
    EXPECT_NEAR(secondsUntil([&] { return recorder.count(CustomType::Play_EffectSound) > 0; }, 2), 0.8, 2.5 / 60);
    EXPECT_EQ(forge->sparks()->gameObject()->parent(), forge->spotObject(kSeries[i]));
    runFor(0.3);
    EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask false");
    // The next pass waits for the sound count to rise above zero, so the sound just heard has to
    // be cleared or that wait would end at once.
    recorder.clear();
  }
  tapOn(*forge->spotObject(kSeries[5]));
  EXPECT_TRUE(spotsShut(forge)) << "no strike after the sixth until the verdict";
  EXPECT_NEAR(secondsUntil([&] { return !forge->anvil()->activeSelf(); }, 2), 1.0, 2.5 / 60);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [2024]", "Finish_MiniGame 31301", "Save_Data true false",
                                  "analytics ndo_finishminigame Forge_Iron_1_5"}))
      << "grants, then the report; no leave";
  for (int k = 0; k < 8; ++k) EXPECT_FALSE(forge->spotObject(k)->activeSelf());
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(2024));
  EXPECT_TRUE(forge->gameObject()->activeInHierarchy());
  EXPECT_TRUE(recorder.notes("toast").empty());
  // Reopened: the anvil stays hidden.
  leave();
  enter<Forge_Iron_1_5>(kForge);
  EXPECT_FALSE(forge->anvil()->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

// Both failing verdicts are covered in one visit. The clue is missing throughout, yet the first
// toast is about the order, so the order is judged before the clue.
TEST_F(Forge, AnotherSeriesToastsUnderAMaskAndRestartsWithoutASecondStartReport) {
  Forge_Iron_1_5* forge = open();
  startSeries(forge);
  recorder.clear();
  strike(forge, {2, 5, 0, 7, 3, 3});  // the fifth differs
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 锻打顺序错误"}));
  const Lines verdict = recorder.lines({CustomType::ShowAnimationMask, CustomType::Active_Start});
  const Lines restart{"toast 锻打顺序错误", "ShowAnimationMask true", "Active_Start"};
  // The search wants the three lines side by side in the filtered record: the toast, then the
  // mask, then the event that brings the start button back. Lines before and after them are
  // allowed.
  EXPECT_NE(std::search(verdict.begin(), verdict.end(), restart.begin(), restart.end()), verdict.end())
      << testing::PrintToString(verdict);
  EXPECT_TRUE(spotsShut(forge));
  EXPECT_TRUE(atRest(forge));
  EXPECT_TRUE(forge->_tempPos.empty());
  EXPECT_EQ(forge->rules.playIndex, -1);
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  EXPECT_TRUE(forge->anvil()->activeSelf());
  runFor(1);
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask false");

  // The right series with the clue missing: the clue toast and the restart; still one start report.
  recorder.clear();
  startSeries(forge, {1, 1, 4, 4, 6, 6});
  strike(forge, {1, 1, 4, 4, 6, 6});
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_TRUE(spotsShut(forge));
  EXPECT_TRUE(gameButtonShown("btnStartMask/btnStart"));
  // A failed verdict leaves gameIsPlaying up, and that goes with the absence of a second start
  // report. The reset differs: it drops the flag, and the next start is reported again.
  EXPECT_TRUE(forge->gameIsPlaying);
  EXPECT_TRUE(recorder.analytics().empty()) << "the start went out with the first series only";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

TEST_F(Forge, AStrikeAfterTheSixthIsNotTaken) {
  Forge_Iron_1_5* forge = open();
  SaveManager::currentData.FinishTask(kClue);
  startSeries(forge);
  strike(forge, {2, 5, 0, 7, 2});
  tapOn(*forge->spotObject(3));  // the sixth
  // The verdict comes about 1 s after the sixth tap, so 0.2 s lands in the gap where six strikes
  // are in but not yet judged, which is when an extra one could do harm.
  runFor(0.2);
  forge->HitCallBack(6);  // a seventh, past the mask and the shut spots: nothing
  // playIndex is the index of the last strike taken: -1 before the first and 5 after the sixth. A
  // seventh let through would have raised it or written past afterInts.
  EXPECT_EQ(forge->rules.playIndex, 5);
  EXPECT_EQ(forge->rules.afterInts, kSeries);
  runFor(1);
  EXPECT_FALSE(forge->anvil()->activeSelf()) << "judged on the six";
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u);
}

TEST_F(Forge, ASecondStartReplacesTheTargetsShownBefore) {
  // The start button comes back when the panel is opened again while a series is shown.
  Forge_Iron_1_5* forge = open();
  for (int s : kSeries) dice.queueInt(s);
  tapGameButton("btnStartMask/btnStart");
  // By 3 s the first demonstration has struck at 1.6 and 2.6 s, with four strikes to go. If it
  // were not stopped, its next target, spot 0, would show up as btn_1 among the struck spots.
  runFor(3);
  for (int i = 0; i < 6; ++i) dice.queueInt(7);
  // The count is taken before the second start, so the sounds of the first demonstration are left
  // out and the probe below collects the new strikes alone.
  size_t sounds = recorder.count(CustomType::Play_EffectSound);
  EventCenter::Emit(CustomType::Start_MiniGame);
  // Six targets, not twelve: the second start must empty the list before filling it. All of them
  // are place 7, as the second draw is six sevens.
  ASSERT_EQ(forge->_tempPos.size(), 6u);
  for (const Place& p : forge->_tempPos) EXPECT_EQ(p, forge->_hitPos[7]);
  std::vector<std::string> struck;
  ASSERT_TRUE(runUntil(
      [&] {
        if (recorder.count(CustomType::Play_EffectSound) > sounds) {
          ++sounds;
          struck.push_back(forge->sparks()->gameObject()->parent()->name());
        }
        return spotsOpen(forge);
      },
      9));
  EXPECT_EQ(struck, Lines(6, "btn_8")) << "the first series' demonstration stopped with the second start";
}

TEST_F(Forge, TheSkipWaitsForTheMasterThenHidesTheAnvilAsSkipped) {
  Forge_Iron_1_5* forge = open();
  SaveManager::currentData.FinishTask(kClue);  // the skip button's clue
  for (int s : kSeries) dice.queueInt(s);
  tapGameButton("btnStartMask/btnStart");
  runFor(7.5);  // the mask is off, the master's hammer on its way back
  // animFlag is already down here although the skip is still refused, so that flag alone does not
  // tell when a skip may be taken. The spots open at 8 s, and the second tap comes at 8.5 s.
  ASSERT_FALSE(forge->animFlag);
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_TRUE(forge->anvil()->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  runFor(1);  // 8.5 s
  tapGameButton("btnSkip");
  EXPECT_FALSE(forge->anvil()->activeSelf());
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [2024]", "Finish_MiniGame 31301", "Save_Data true false",
                                  "analytics ndo_finishminigame_skip Forge_Iron_1_5"}));
  // The three events are sent directly, past the game view and its buttons, so it is the puzzle
  // itself that has to turn them down once it is finished.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::Start_MiniGame);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  runFor(1);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 1u) << "after the finish nothing starts again";
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 0u);
}

// The reset comes after two of the six strikes. The record is cleared after the first start, so
// the single start report expected at the end belongs to the second one.
TEST_F(Forge, AResetRestartsAndClearsBothFlags) {
  Forge_Iron_1_5* forge = open();
  startSeries(forge);
  strike(forge, {2, 5});
  ASSERT_TRUE(forge->gameIsPlaying);
  recorder.clear();
  tapGameButton("btnReset");
  EXPECT_EQ(recorder.count(CustomType::Active_Start), 1u);
  EXPECT_FALSE(forge->gameIsPlaying);
  EXPECT_TRUE(spotsShut(forge));
  EXPECT_TRUE(atRest(forge));
  EXPECT_EQ(forge->rules.playIndex, -1);
  // the next start reports again
  startSeries(forge);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Forge_Iron_1_5"}));
}

TEST_F(Forge, ABrokenTemplateIsNamedAndTheAnvilIgnoresEveryTap) {
  // Each copy of the sample loses one part, removed by its position in the child or component
  // list. Reordering the sample template would remove something else, and the expected messages
  // would no longer fit.
  nlohmann::json noSpot = sampleTemplate("Forge_Iron_1_5", "NoSpot8");
  noSpot["children"][1]["children"].erase(7);  // btn_8
  addTemplate("NoSpot8", noSpot.dump());
  nlohmann::json noSparks = sampleTemplate("Forge_Iron_1_5", "NoSparks");
  noSparks["children"][1]["children"][8]["components"].erase(1);  // the particle system
  addTemplate("NoSparks", noSparks.dump());
  nlohmann::json noAnimator = sampleTemplate("Forge_Iron_1_5", "NoAnimator");
  noAnimator["components"].erase(1);
  addTemplate("NoAnimator", noAnimator.dump());
  installTemplates();
  // needTask is left empty in these rows so that a missing clue cannot be the reason why nothing
  // happens.
  openRoom({{kForge, "NoSpot8"}, {31308, "NoSparks"}, {31309, "NoAnimator"}},
           R"([{"index":31301,"skip":1,"start":1,"needTask":"","finishTask":"2024"},
               {"index":31308,"skip":1,"start":1,"needTask":"","finishTask":"2024"},
               {"index":31309,"skip":1,"start":1,"needTask":"","finishTask":"2024"}])");
  expectBrokenTemplates({{kForge, "NoSpot8 template, \"img_anvil_1/btn_8\": no such object", "img_anvil_1/btn_1"},
                         {31308, "NoSparks template, SwordHitMagicRed (NoSparks/img_anvil_1/SwordHitMagicRed): no ParticleSystem component",
                          "img_anvil_1/btn_1"},
                         {31309, "NoAnimator template, the root (NoAnimator): no Animator component", "img_anvil_1/btn_1"}},
                        1);
  // the start button does nothing either
  enter<Forge_Iron_1_5>(31309);
  recorder.clear();
  EventCenter::Emit(CustomType::Start_MiniGame);
  // 9 s is longer than a whole demonstration, which opens the spots at 8 s, so a start that had
  // been accepted would have raised the mask and sounded its strikes by now.
  runFor(9);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

}  // namespace
