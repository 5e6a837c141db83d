// The frame's stage cards: the zoom levels (a step, an undo, their bounds), the enlargement of a
// panel's picture by the stage's scale and offset (and none at a stage without an entry), the undo
// that puts it back at once, the layers fading, and the stage hooks of the zoom steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/common/WorldUnits.h"
#include "puzzles/frames/FrameTestEnv.h"

namespace {

using test::Lines;

TEST(ZoomLevel, StepsAndUndoesWithinItsLayers) {
  struct Case {
    int count;
    const char* ops;  // s a step, u an undo
    const char* done; // + where the operation changed the level, - where it did nothing
    int shown;
  };
  const Case cases[] = {
      {0, "su", "--", 0},       // no layers: nothing to show or hide
      {1, "ss", "+-", 1},       // a step past the last layer does nothing
      {2, "ssu", "+++", 1},
      {1, "usu", "-++", 0},     // an undo below 0 does nothing
      {3, "sssssuuuu", "+++--+++-", 0},
  };
  for (const Case& c : cases) {
    ZoomLevel level;
    level.count = c.count;
    std::string done;
    for (const char* op = c.ops; *op; ++op) done += (*op == 's' ? level.Step() : level.Undo()) ? '+' : '-';
    EXPECT_EQ(done, c.done) << c.ops;
    EXPECT_EQ(level.shown, c.shown) << c.ops;
    EXPECT_EQ(level.Full(), c.shown == c.count) << c.ops;
  }
}

class FrameCard : public test::FrameTestEnv {};

TEST_F(FrameCard, EnlargingBAtStageOneScalesAndMovesItsPictureThenShowsTheLayerAndTellsTheStory) {
  open(1);
  start();
  engine::GameObject* picture = on(1, "B/B");
  engine::GameObject* layer = on(1, "add/B");
  const engine::Vec3 from = picture->worldPosition();
  recorder.clear();
  press("add2");
  const Lines first = timeline(0.95, {CustomType::ShowAnimationMask, CustomType::GorogoaGuideClose, CustomType::Finish_Func});
  EXPECT_EQ(first, (Lines{"0.0 ShowAnimationMask true", "0.0 GorogoaGuideClose"}));
  EXPECT_EQ(cardData(1)->addB.shown, 0) << "the level counts the step once its layer appears";
  EXPECT_TRUE(hidden(layer));
  runFor(0.1);
  EXPECT_EQ(picture->transform().localScale, (engine::Vec3{6, 6, 1}));
  const engine::Vec3 to = picture->worldPosition();
  EXPECT_NEAR(to.x - from.x, 0, 0.01);
  EXPECT_NEAR(to.y - from.y, RuleWorld(20), 0.01) << "(0, 20, 0) in the rules' world units";
  EXPECT_EQ(cardData(1)->addB.shown, 1);
  EXPECT_TRUE(takesInput(layer));
  runFor(0.95);
  EXPECT_TRUE(shown(layer));
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 0u);
  runFor(0.2);
  EXPECT_EQ(recorder.lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1087"})) << "at 2 s";

  // a step past the last layer: nothing moves, no story
  recorder.clear();
  picture->transform().localScale = {2, 2, 1};
  cardData(1)->SetAddB();
  runFor(2.5);
  EXPECT_EQ(picture->transform().localScale, (engine::Vec3{2, 2, 1}));
  EXPECT_EQ(cardData(1)->addB.shown, 1);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 0u);
  EXPECT_EQ(recorder.count(CustomType::GorogoaGuideClose), 0u);
}

TEST_F(FrameCard, EnlargingBAtStageZeroKeepsThePicturesScaleAndPlaceAndTellsItsStoryAfterASecond) {
  open(0);
  start();
  engine::GameObject* picture = on(0, "B/B");
  const engine::Vec3 from = picture->worldPosition();
  recorder.clear();
  press("add2");
  EXPECT_EQ(timeline(1.5, {CustomType::Finish_Func}), (Lines{"1.0 Finish_Func 3366"}));
  EXPECT_EQ(picture->transform().localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(picture->worldPosition(), from);
  EXPECT_EQ(cardData(0)->addB.shown, 1);
}

TEST_F(FrameCard, UndoingAnEnlargementPutsThePictureBackAtOnceAndFadesTheLayerOut) {
  open(1);
  start();
  engine::GameObject* picture = on(1, "B/B");
  engine::GameObject* layer = on(1, "add/B");
  const engine::Vec3 first = picture->worldPosition();
  press("add2");
  runFor(2.5);
  press("rem2");
  EXPECT_EQ(picture->transform().localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(picture->worldPosition(), first);
  EXPECT_EQ(cardData(1)->addB.shown, 0);
  EXPECT_FALSE(takesInput(layer));
  runFor(0.5);
  EXPECT_GT(alphaOf(layer), 0.2f) << "fading over a second";
  runFor(0.6);
  EXPECT_TRUE(hidden(layer));
}

TEST_F(FrameCard, ShrinkingBAtStageTwoPlaysItsPrisonEachTimeButTellsItsStoryOnce) {
  open(2);
  start();
  recorder.clear();
  for (const char* name : {"rem2", "add2", "rem2"}) {
    press(name);
    runFor(5.2);
  }
  EXPECT_EQ(lines({CustomType::Play_EffectSound, CustomType::GorogoaGuideClose, CustomType::Finish_Func}),
            (Lines{"GorogoaGuideClose", "Play_EffectSound \"Prison\"", "Finish_Func 1025", "GorogoaGuideClose",
                   "Play_EffectSound \"Prison\""}));
  EXPECT_TRUE(frame->flags.isJianYu);
  EXPECT_TRUE(shown(on(2, "rem/B/dai"))) << "faded in each time";
}

TEST_F(FrameCard, ShrinkingBAtStageElevenBringsTheLadyAndTheInkAfterTwoSecondsAndItsStoryOnce) {
  open(11);
  start();
  recorder.clear();
  press("rem2");
  runFor(1.9);
  EXPECT_TRUE(hidden(on(11, "B/fang")));
  runFor(1.3);
  EXPECT_TRUE(shown(on(11, "B/fang")));
  EXPECT_TRUE(shown(on(11, "B/mo")));
  EXPECT_EQ(lines({CustomType::Finish_Func}), (Lines{"Finish_Func 1048"}));
  // shrunk again after an undo: no second telling
  cardData(11)->SetRemBFalse();
  cardData(11)->SetRemB();
  runFor(4);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u);
  EXPECT_TRUE(frame->flags.isMF);
}

TEST_F(FrameCard, ShrinkingALetsTheFrameDragMomoAtTwelveAndDaiAtFourteenAndFifteen) {
  struct Case {
    int stage, card;
    bool ismomo, isfang;
  };
  open(11);
  for (const Case& c : {Case{11, 11, false, false}, Case{12, 12, true, false}, Case{14, 14, false, true},
                        Case{15, 14, false, true}}) {  // 15: the resume of the closing card shrinks card 14
    frame->gameId = c.stage;
    frame->flags = {};
    cardData(c.card)->SetRemAFalse();
    cardData(c.card)->SetRemA();
    EXPECT_EQ(frame->flags.ismomo, c.ismomo) << c.stage;
    EXPECT_EQ(frame->flags.isfang, c.isfang) << c.stage;
  }
}

}  // namespace
