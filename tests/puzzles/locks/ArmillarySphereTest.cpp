// The armillary clue dial: its rules as a table, then the dial from its sample template, opened as
// the story opens it and played through the pointer: the steps, the needle's turn and what it
// lights, presses during a turn, the start report and what reset, skip and reopening keep, and a
// broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "puzzles/locks/ArmillarySphere.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;

// The first eight cases are the matches and use each position of either ring once; the last four
// pair positions that carry different numbers, for which Lit() gives 0. Position 4 of the first
// ring and 0 of the second both carry 1, for instance, while 4 with 1 sets a 1 against a 7.
TEST(ArmillaryRules, EachPairOfPositionsLightsItsNumberAndOthersNone) {
  struct Case {
    int gua, zi, lit;
  };
  const Case cases[] = {{4, 0, 1}, {3, 5, 2}, {2, 6, 3}, {7, 2, 4}, {5, 4, 5}, {6, 7, 6}, {1, 1, 7}, {0, 3, 8},
                        {0, 0, 0}, {4, 1, 0}, {7, 7, 0}, {3, 3, 0}};
  for (const Case& c : cases) {
    ArmillaryRules rules;
    rules.guaIndex = c.gua;
    rules.ziIndex = c.zi;
    EXPECT_EQ(rules.Lit(), c.lit) << c.gua << ", " << c.zi;
  }
  // every position of one ring meets exactly one of the other
  for (int gua = 0; gua < 8; ++gua) {
    // Going through the whole second ring covers all 64 pairs, so a number repeated in that ring
    // would show as two matches and one left out of it as none.
    int matches = 0;
    for (int zi = 0; zi < 8; ++zi) {
      ArmillaryRules rules;
      rules.guaIndex = gua;
      rules.ziIndex = zi;
      matches += rules.Lit() != 0;
    }
    EXPECT_EQ(matches, 1) << gua;
  }
}

TEST(ArmillaryRules, StepsWrapRoundTheRing) {
  struct Case {
    int from, delta, to;
  };
  // Both ends need care: a bare (0 - 1) % 8 is -1 in C++, not 7, and 7 + 1 has to come back to 0
  // rather than leave the ring.
  const Case cases[] = {{0, -1, 7}, {7, +1, 0}, {3, +1, 4}, {3, -1, 2}, {0, +1, 1}};
  for (const Case& c : cases) EXPECT_EQ(ArmillaryRules::Step(c.from, c.delta), c.to) << c.from << " " << c.delta;
}

// The same index stands in kRow as a literal, so the two have to change together.
constexpr int kDial = 30701;
const char* const kRow =
    R"([{"index":30701,"skip":0,"reset":0,"autoReset":1,"needTask":"","finishTask":"1033","finishTip":"","take":"","give":""}])";

class ArmillaryDial : public test::PuzzleTestEnv {
 protected:
  // The room with its row has to exist before enter() can open the dial in it. A test passes
  // another template name to open a different copy under the same index.
  ArmillarySphere* open(const std::string& templateName = "ArmillarySphere") {
    openRoom({{kDial, templateName}}, kRow);
    return enter<ArmillarySphere>(kDial);
  }
  engine::GameObject* part(ArmillarySphere* dial, const std::string& path) { return dial->gameObject()->find(path); }
  // Each tap gets a frame of its own, but nothing here waits for the needle. After a press that
  // starts a turn the caller has to run the clock on, or the dial drops the next press.
  void press(ArmillarySphere* dial, const char* button, int times = 1) {
    for (int i = 0; i < times; ++i) {
      tapOn(*part(dial, button));
      tick();
    }
  }
  static float alphaOf(engine::GameObject* picture) { return picture->getComponent<engine::CanvasGroup>()->alpha; }
  // The numbers lit, "" for none.
  std::string lit(ArmillarySphere* dial) {
    // Only an alpha of exactly 1 counts, so a half-faded number reads as unlit. The digits are
    // joined in rising order, so two numbers lit together, say 1 and 8, give "18" and fail a
    // comparison with either one.
    std::string out;
    for (int k = 1; k <= 8; ++k)
      if (alphaOf(part(dial, "number/num_" + std::to_string(k))) == 1) out += std::to_string(k);
    return out;
  }
  // The picture of each ring shown (its index in the ring), "-" when none or more than one.
  static std::string shown(const std::vector<Armillary>& ring) {
    int index = -1, count = 0;
    for (size_t i = 0; i < ring.size(); ++i)
      if (ring[i].group->alpha == 1) index = static_cast<int>(i), ++count;
    return count == 1 ? std::to_string(index) : "-";
  }
  // Folds the angle into -180 to 180 so that a clockwise turn reads as negative: 200 becomes -160,
  // the resting angle for number 8.
  float needle(ArmillarySphere* dial) {
    const float z = part(dial, "zheng")->worldRotation().eulerZ();
    return z > 180 ? z - 360 : z;
  }
};

TEST_F(ArmillaryDial, AMatchTurnsTheNeedleToItsNumberAndLightsItOnlyAtTheEndOfTheTurn) {
  ArmillarySphere* dial = open();
  ASSERT_NE(dial, nullptr);
  runFor(0.4);
  EXPECT_EQ(shown(dial->guaArmillaryList), "0");
  EXPECT_EQ(shown(dial->ziArmillaryList), "0");
  EXPECT_EQ(lit(dial), "");
  EXPECT_FLOAT_EQ(alphaOf(part(dial, "number/mark")), 0) << "the zero mark stays transparent";
  // Positions 1 and 2 of the second ring carry 7 and 4, while the first ring stands at 0, which
  // carries 8. These two presses therefore start no turn, and the third, to position 3, makes the
  // match.
  press(dial, "B", 2);
  EXPECT_EQ(shown(dial->ziArmillaryList), "2");
  press(dial, "B");
  EXPECT_EQ(dial->rules.ziIndex, 3);
  EXPECT_EQ(dial->nowNumber, 8);
  EXPECT_FALSE(dial->isChange);
  EXPECT_EQ(lit(dial), "") << "hidden while the needle turns";
  // a press during the turn is ignored
  press(dial, "D");
  EXPECT_EQ(dial->rules.guaIndex, 0);
  runFor(0.15);
  EXPECT_EQ(lit(dial), "");
  EXPECT_LT(needle(dial), -10) << "on its way";
  runFor(0.2);
  EXPECT_EQ(lit(dial), "8");
  EXPECT_TRUE(dial->isChange);
  EXPECT_NEAR(needle(dial), -160, 0.05) << "the unsigned angle from the zero mark, 162 degrees, less 2";
  // Four taps were made but only three sounds are expected, because D fell within the turn. The
  // start report comes once, ahead of the first sound.
  EXPECT_EQ(recorder.lines({CustomType::Play_EffectSound}),
            (Lines{"analytics ndo_startminigame Game_ArmillarySphere", "Play_EffectSound \"Minigame-Huntianyi\"",
                   "Play_EffectSound \"Minigame-Huntianyi\"", "Play_EffectSound \"Minigame-Huntianyi\""}))
      << "the first press reports the start, then each accepted press sounds; the ignored one does not";
}

TEST_F(ArmillaryDial, MovingOffAMatchHidesTheNumberAtOnceAndTurnsTheNeedleBack) {
  ArmillarySphere* dial = open();
  // Three steps bring the second ring to position 3, which carries 8 like position 0 of the first,
  // and the wait lets the needle finish so that the next press is accepted.
  press(dial, "B", 3);
  runFor(0.4);
  ASSERT_EQ(lit(dial), "8");
  // Position 7 of the first ring carries 4 and the second ring still shows 8, so the pair lights
  // nothing and nowNumber falls to 0.
  press(dial, "A");
  EXPECT_EQ(dial->rules.guaIndex, 7) << "A from 0 shows the last picture";
  EXPECT_EQ(shown(dial->guaArmillaryList), "7");
  EXPECT_EQ(dial->nowNumber, 0);
  EXPECT_EQ(lit(dial), "") << "at once";
  runFor(0.35);
  EXPECT_NEAR(needle(dial), 0, 0.05);
  EXPECT_EQ(lit(dial), "");
  press(dial, "D");
  EXPECT_EQ(dial->rules.guaIndex, 0) << "D from 7 shows 0";
  runFor(0.35);
  EXPECT_EQ(lit(dial), "8") << "back on the match";
  // off the match again, then presses that light nothing: each is taken in the next frame
  press(dial, "D");
  runFor(0.35);
  // The first ring now stands at 1, whose only partner is position 1. The second ring goes through
  // 4, 5 and 6, so nowNumber stays 0, the needle has nowhere to go and isChange stays true between
  // presses. That is why no wait is needed here, unlike after the earlier presses.
  press(dial, "B");
  press(dial, "B");
  press(dial, "B");
  EXPECT_EQ(dial->rules.ziIndex, 6);
  EXPECT_TRUE(dial->isChange);
  EXPECT_EQ(lit(dial), "");
}

TEST_F(ArmillaryDial, EveryPairLightsItsOwnNumberWithTheNeedleOnIt) {
  ArmillarySphere* dial = open();
  const engine::Vec3 pivot = part(dial, "zheng")->worldPosition();
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    // step the rings to the pair of n through the buttons
    int gua = 0, zi = 0;
    // The lists hold the number carried at each position, so this looks up the position from the
    // number: for n = 2 it finds 3 here and 5 in the second ring.
    for (int g = 0; g < 8; ++g)
      if (ArmillaryRules::guaList[static_cast<size_t>(g)] == n) gua = g;
    for (int z = 0; z < 8; ++z)
      if (ArmillaryRules::ziList[static_cast<size_t>(z)] == n) zi = z;
    // Stepping goes one way only and relies on the wrap: from 4 to 3 takes seven presses of D. The
    // wait after each press outlasts a turn, so the press that leaves the previous match does not
    // swallow the one after it.
    while (dial->rules.guaIndex != gua) {
      press(dial, "D");
      runFor(0.35);
    }
    while (dial->rules.ziIndex != zi) {
      press(dial, "B");
      runFor(0.35);
    }
    EXPECT_EQ(lit(dial), std::to_string(n));
    // the needle points at the lit number
    const engine::Vec3 at = part(dial, "number/num_" + std::to_string(n))->worldPosition();
    // atan2 measures from the x axis in radians, while the needle reads 0 when it points straight
    // up, hence the factor to degrees and the 90 taken off. A number at -70 degrees from the x
    // axis gives -160, as the needle shows for 8.
    const float towards = std::atan2(at.y - pivot.y, at.x - pivot.x) * 57.29578f - 90;
    EXPECT_NEAR(needle(dial), towards, 0.1);
  }
}

TEST_F(ArmillaryDial, ResetSkipAndReopeningClearTheFlagsAndMoveNoRing) {
  ArmillarySphere* dial = open();
  press(dial, "B", 3);
  runFor(0.4);
  ASSERT_TRUE(dial->gameIsPlaying);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the row offers neither button
  EXPECT_TRUE(dial->gameIsSkip);
  EventCenter::Emit(CustomType::Reset_MiniGame);
  EXPECT_FALSE(dial->gameIsPlaying);
  EXPECT_FALSE(dial->gameIsSkip);
  EXPECT_EQ(dial->rules.ziIndex, 3);
  EXPECT_EQ(lit(dial), "8");
  recorder.clear();
  // C turns the second ring back from 3 to 2, which leaves the match; that is the 2 expected after
  // reopening.
  press(dial, "C");
  runFor(0.4);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ArmillarySphere"})) << "the next press reports again";
  // the row's autoReset on reopening clears the flag; the rings stay where they were
  leave();
  // Reopening gives back the same object rather than a new one, which is why the ring positions
  // can survive it.
  EXPECT_EQ(enter<ArmillarySphere>(kDial), dial);
  EXPECT_FALSE(dial->gameIsPlaying);
  EXPECT_EQ(dial->rules.ziIndex, 2);
  press(dial, "B");
  runFor(0.4);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_ArmillarySphere", "ndo_startminigame Game_ArmillarySphere"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u) << "only the leave of the test";
}

TEST_F(ArmillaryDial, ABrokenTemplateIsNamedAndTheDialIgnoresEveryPress) {
  // Each entry gives a copy's name, the one edit that breaks it and the message expected for it.
  // Erasing child 8 of "number" removes a numeral and not the mark, since the mark counts as one
  // of the nine; renaming C leaves the object in place but makes the lookup by name fail.
  expectBrokenCopiesInert(
      "ArmillarySphere",
      {{"DialSevenTrigrams", [](nlohmann::json& d) { templateNode(d, "gua")["children"].erase(7); },
        "DialSevenTrigrams template, \"gua\": eight pictures are needed, not 7; the puzzle ignores input"},
       {"DialNoNumberEight", [](nlohmann::json& d) { templateNode(d, "number")["children"].erase(8); },
        "DialNoNumberEight template, \"number\": the zero mark and the numbers 1 to 8 are needed, not 8 pictures"},
       {"DialNoButtonC", [](nlohmann::json& d) { templateNode(d, "C")["name"] = "E"; },
        "DialNoButtonC template, \"C\": no such object"},
       {"DialNoGroup", [](nlohmann::json& d) { templateNode(d, "zi/zi_2")["components"].erase(1); },
        "DialNoGroup template, zi[2] (DialNoGroup/zi/zi_2): no CanvasGroup component"}},
      kDial + 90, R"("needTask":"","finishTask":"1033")", "B", 0.5);
}

}  // namespace
