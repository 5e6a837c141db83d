// The doll's mouth: its rules as tables (the thread of a pair, the kinds of tap, the order), then the
// doll from its sample template, opened as the story opens it and sewn through the pointer: the
// threads on the way, the judgement 2.6 s after each tap but the first, the finish and its order, the
// wrong order, the missing clue, the repeat tap, the skip, the reset and a broken template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/sequence/DollMouth.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
using Tap = DollMouthRules::Tap;

// The order of the two holes does not matter: 1,4 is listed one way and 8,6 the other. Two holes
// without a thread between them give -1, and so does a hole paired with itself.
TEST(DollMouthRules, EachPairOfHolesFindsItsThreadEitherWayRound) {
  struct Case {
    int a, b, thread;
  };
  const Case cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 4, 1}, {8, 6, 2}, {2, 5, 3}, {9, 2, 4}, {3, 6, 5},
                        {6, 9, 6}, {7, 3, 7}, {6, 1, -1}, {0, 5, -1}, {4, 6, -1}, {0, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(DollMouthRules::FindThreadIndex(c.a, c.b), c.thread) << c.a << "," << c.b;
}

// Press() names the kind of tap and records the hole unless it is the same as the one just before:
// 6, 6, 1 leaves two entries. A hole may come back later, as 6 does in the ninth place of the
// right order, where it counts as a stitch. Nine right holes do not match yet.
TEST(DollMouthRules, TheFirstTapGoesInARepeatIsNotRecordedAndOnlyTheTenRightHolesMatch) {
  struct Case {
    std::vector<int> taps;
    std::vector<Tap> kinds;
    size_t recorded;
    bool matches;
  };
  const Case cases[] = {
      {{6}, {Tap::First}, 1, false},
      {{6, 6, 1}, {Tap::First, Tap::Repeat, Tap::Stitch}, 2, false},
      {{6, 1, 0, 5, 2, 7, 3, 8, 6, 4}, {Tap::First, Tap::Stitch, Tap::Stitch, Tap::Stitch, Tap::Stitch, Tap::Stitch,
                                         Tap::Stitch, Tap::Stitch, Tap::Stitch, Tap::Stitch}, 10, true},
      {{6, 1, 0, 5, 2, 7, 3, 8, 9, 4}, std::vector<Tap>(1, Tap::First), 10, false},  // hole 9 in the ninth place
      {{1, 6, 0, 5, 2, 7, 3, 8, 6, 4}, std::vector<Tap>(1, Tap::First), 10, false},  // the first two swapped
      {{6, 1, 0, 5, 2, 7, 3, 8, 6}, std::vector<Tap>(1, Tap::First), 9, false},
  };
  for (const Case& c : cases) {
    DollMouthRules rules;
    std::vector<Tap> kinds;
    for (int hole : c.taps) kinds.push_back(rules.Press(hole));
    // Runs over the expected kinds, not the taps, so a row that lists just the first kind has just
    // its first tap checked. A row must not list more kinds than taps.
    for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(kinds[i], c.kinds[i]) << "tap " << i;
    EXPECT_EQ(rules.yourOrders.size(), c.recorded);
    EXPECT_EQ(rules.Matches(), c.matches);
  }
}

constexpr int kDoll = 31501;
// The row's needTask 3751 is the clue asked for once the order is right, and finishTask 3752 is
// what the finish grants.
const char* const kRow =
    R"([{"index":31501,"skip":1,"reset":1,"autoReset":0,"needTask":"3751","finishTask":"3752","finishTip":"","take":"","give":""}])";
// Hole 6 comes twice and hole 9 not at all. Of the nine pairs, four have a thread: 1-0 draws
// thread 0, 5-2 thread 3, 7-3 thread 7 and 8-6 thread 2. The others, such as 6-1, leave a mark
// without a stitch.
const std::vector<int> kRightOrder{6, 1, 0, 5, 2, 7, 3, 8, 6, 4};

class Doll : public test::PuzzleTestEnv {
 protected:
  DollMouth* open(const std::string& templateName = "DollMouth") {
    openRoom({{kDoll, templateName}}, kRow);
    return enter<DollMouth>(kDoll);
  }
  // Taps the holes in turn, each after the mask of the one before (1 s after the first tap, 2.6 s
  // after a stitch, none after a repeat).
  void sew(DollMouth* doll, const std::vector<int>& holes) {
    // Tells the kind of tap from the number of recorded holes. It is read straight after the tap,
    // before the wait, because the judgement that falls within the wait may empty the list. No
    // change means a repeat or a tap that was not taken, zero before it means the first tap, and
    // the rest are stitches.
    for (int hole : holes) {
      const size_t before = doll->rules.yourOrders.size();
      tapOn(*doll->gameObject()->find("btn_" + std::to_string(hole)));
      const size_t after = doll->rules.yourOrders.size();
      runFor(after == before ? 0.05 : before == 0 ? 1.05 : DollMouth::kJudgeDelay + 0.05);
    }
  }
  // The path must exist and carry an Image, since neither result is checked before use.
  float alpha(DollMouth* doll, const std::string& path) {
    return doll->gameObject()->find(path)->getComponent<engine::Image>()->color.a;
  }
  // The marks and threads shown (alpha 1), as "h6 t0 ..."; the blood as "blood".
  std::string shown(DollMouth* doll) {
    // Lists marks, threads and blood in a fixed order whatever the order of the taps. An image
    // still fading in has an alpha below 1 and is left out. The names end in a space, which the
    // expected strings keep, but "blood" does not.
    std::string out;
    for (int h = 0; h < 10; ++h)
      if (alpha(doll, "img_pinhole_" + std::to_string(h)) == 1) out += "h" + std::to_string(h) + " ";
    for (int t = 0; t < 8; ++t)
      if (alpha(doll, "img_thread_" + std::to_string(t)) == 1) out += "t" + std::to_string(t) + " ";
    if (alpha(doll, "img_dirt") == 1) out += "blood";
    return out;
  }
  // Asks for the return button's refresh too, so that its absence from the expected lists shows it
  // was not sent.
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
};

// Sews in three parts to see the threads grow, then clears the recorder so that the finish is
// compared without the events of the first eight taps.
TEST_F(Doll, TheRightOrderWithTheClueShowsTheStitchesOnTheWayThenFinishesAndLeaves) {
  DollMouth* doll = open();
  ASSERT_NE(doll, nullptr);
  EXPECT_EQ(shown(doll), "") << "the doll starts bare";
  SaveManager::currentData.FinishTask(3751);
  sew(doll, {6, 1});
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}),
            (Lines{"ShowAnimationMask true", "ShowAnimationMask false", "ShowAnimationMask true",
                   "analytics ndo_startminigame Game_DollMouth", "ShowAnimationMask false"}))
      << "the first tap's mask lasts 1 s; the start report goes with the second tap's judgement";
  EXPECT_EQ(shown(doll), "h1 h6 ") << "holes 6 and 1 make no stitch";
  // 1 to 0 is the first pair with a thread, so thread 0 comes in along with the mark of hole 0.
  sew(doll, {0});
  EXPECT_EQ(shown(doll), "h0 h1 h6 t0 ");
  // Adds the pairs 0-5, 5-2, 2-7, 7-3 and 3-8, of which 5-2 and 7-3 have threads: 3 and 7.
  sew(doll, {5, 2, 7, 3, 8});
  EXPECT_EQ(shown(doll), "h0 h1 h2 h3 h5 h6 h7 h8 t0 t3 t7 ");
  recorder.clear();
  sew(doll, {6, 4});
  // sew() ends 0.05 s after the last judgement, so this leaves 0.65 s for the finish and the
  // leave.
  runFor(0.6);
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 2u);
  // Two "true" lines stand side by side: the last stitch's mask is not lifted before the ending
  // raises its own. That one stays up until the panel has left, so no tap gets in between.
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "ShowAnimationMask false", "ShowAnimationMask true",
                                  "ShowAnimationMask true", "analytics ndo_finishminigame Game_DollMouth",
                                  "Finish_Tasks [3752]", "Finish_MiniGame 31501", "Save_Data true false",
                                  "InActive_Near_Scene", "ShowAnimationMask false"}))
      << "no return-button refresh";
  EXPECT_TRUE(doll->bFinished);
  // The finish shows the whole doll, not just what was sewn: hole 9 and the threads 1, 4, 5 and 6
  // are not part of the right order.
  EXPECT_EQ(shown(doll), "h0 h1 h2 h3 h4 h5 h6 h7 h8 h9 t0 t1 t2 t3 t4 t5 t6 t7 blood");
  EXPECT_FALSE(doll->gameObject()->activeInHierarchy());
}

// Plays both failures without the clue. The wrong order gets the toast about the order, so the
// order is judged before the clue is looked at. Either way the holes are emptied and the doll is
// bare, and the next attempt starts from its first tap with no reset needed.
TEST_F(Doll, AWrongOrderOrAMissingClueBaresTheDollAndARepeatTapOnlyPlaysTheSound) {
  DollMouth* doll = open();
  sew(doll, {6, 1, 0, 5, 2, 7, 3, 8, 9, 4});
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 顺序错误"}));
  EXPECT_EQ(shown(doll), "");
  EXPECT_TRUE(doll->rules.yourOrders.empty());
  EXPECT_FALSE(doll->gameIsPlaying);

  recorder.clear();
  sew(doll, kRightOrder);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 还缺少线索"}));
  EXPECT_EQ(shown(doll), "");
  EXPECT_TRUE(doll->rules.yourOrders.empty());
  EXPECT_FALSE(doll->bFinished);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // The last word on the mask has to be "false", or the doll would stay covered after the failed
  // attempt.
  EXPECT_EQ(recorder.lines({CustomType::ShowAnimationMask}).back(), "ShowAnimationMask false");

  recorder.clear();
  // The second 3 raises no mask and adds no entry. The first tap's mask is down by then, because
  // sew() waits 1.05 s after it.
  sew(doll, {3, 3});
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}),
            (Lines{"Play_EffectSound \"Fengzhen\"", "ShowAnimationMask true", "ShowAnimationMask false",
                   "Play_EffectSound \"Fengzhen\""}))
      << "the repeat: the sound only";
  EXPECT_EQ(doll->rules.yourOrders, (std::vector<int>{3}));
}

// Skips from a half sewn doll with the clue still missing. The ending is the same as for a solved
// doll apart from the name of the report, and the full picture is shown although two holes were
// tapped. The start report does not appear, as it was sent before the clear.
TEST_F(Doll, TheSkipFinishesAtOnceWithoutTheClueAsSkipped) {
  DollMouth* doll = open();
  sew(doll, {6, 1});
  recorder.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the button asks the clue first; the puzzle does not
  runFor(0.6);
  EXPECT_EQ(finishLines(), (Lines{"ShowAnimationMask true", "analytics ndo_finishminigame_skip Game_DollMouth",
                                  "Finish_Tasks [3752]", "Finish_MiniGame 31501", "Save_Data true false",
                                  "InActive_Near_Scene", "ShowAnimationMask false"}));
  EXPECT_EQ(shown(doll), "h0 h1 h2 h3 h4 h5 h6 h7 h8 h9 t0 t1 t2 t3 t4 t5 t6 t7 blood");
}

TEST_F(Doll, AResetBeforeTheFinishBaresTheDollAndAfterItChangesNothing) {
  DollMouth* doll = open();
  sew(doll, {6, 1, 0});
  ASSERT_EQ(shown(doll), "h0 h1 h6 t0 ");
  tapGameButton("btnReset");
  EXPECT_EQ(shown(doll), "");
  EXPECT_TRUE(doll->rules.yourOrders.empty());
  // After the reset this counts as a first tap again, so the list holds 2 alone.
  sew(doll, {2});
  EXPECT_EQ(doll->rules.yourOrders, (std::vector<int>{2})) << "taps are taken again";

  // Clears the 2 just tapped. Left in, it would head the list and the ten holes that follow could
  // not match.
  tapGameButton("btnReset");
  SaveManager::currentData.FinishTask(3751);
  sew(doll, kRightOrder);
  runFor(0.6);
  ASSERT_TRUE(doll->bFinished);
  // the panel has left by now; reopened and reset as the story would not, the finish stands
  enter<DollMouth>(kDoll);
  recorder.clear();
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_TRUE(doll->bFinished);
  EXPECT_EQ(shown(doll), "h0 h1 h2 h3 h4 h5 h6 h7 h8 h9 t0 t1 t2 t3 t4 t5 t6 t7 blood");
  sew(doll, {6});
  // A finished doll does not even play the tap's sound, and the skip after it grants nothing a
  // second time.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(0.6);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
}

// The template keeps one button so that there is something to tap, but has none of the marks. The
// log names the first object found missing, img_pinhole_0, and the doll stays inert.
TEST_F(Doll, ABrokenTemplateIsNamedAndTheDollIgnoresEveryTap) {
  addTemplate("BrokenDoll", R"({"name":"BrokenDoll","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"size":[0,0]},
    "components":[{"type":"DollMouth"}],
    "children":[{"name":"btn_0","components":[{"type":"Image"},{"type":"Button"}]}]})");
  installTemplates();
  DollMouth* doll = open("BrokenDoll");
  ASSERT_NE(doll, nullptr);
  EXPECT_TRUE(recorder.logged("BrokenDoll template, \"img_pinhole_0\": no such object; the puzzle ignores input"));
  EXPECT_TRUE(doll->inert());
  expectIgnoresInput(*doll->gameObject()->find("btn_0"), 0.6);
}

}  // namespace
