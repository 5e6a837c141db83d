// The frame's elements and stage rules: which release meets which stage's rule, every stage's
// solution played through the pointer with the story function it tells, the chair's drop with its
// ghost and guide events, the two drops of stage 7, the order of stage 12's drops, a drag called
// off on the frame, a press while an element is held, one release booked once however many
// elements lie under the pointer, and an element the pointer left at one release not counting at
// the next.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "puzzles/frames/FrameTestEnv.h"

namespace {

using test::Lines;

TEST(GorogoaRules, EachStageMeetsOnlyItsOwnRule) {
  struct Case {
    int stage;
    FrameDrop drop;
    StageRule rule;
  };
  auto drop = [](const char* held, const char* under, int panel = 3) {
    FrameDrop d;
    d.held = held;
    d.under = under;
    d.underPanel = panel;
    return d;
  };
  auto zoomed = [](FrameDrop d, int inA, int inB, int outA, int outB, bool isRL = false) {
    d.zoomInA = inA, d.zoomInB = inB, d.zoomOutA = outA, d.zoomOutB = outB, d.isRL = isRL;
    return d;
  };
  const Case cases[] = {
      {0, drop("yi", "B", 2), StageRule::Stage0},
      {0, drop("yi", "A", 1), StageRule::None},
      {0, drop("fuReng", "B", 2), StageRule::None},
      {1, zoomed(drop("luo", "luo"), 0, 1, 0, 0), StageRule::Stage1},
      {1, drop("luo", "luo"), StageRule::None},  // B not enlarged
      {2, zoomed(drop("dai", "Churchgate"), 0, 0, 0, 1), StageRule::Stage2},
      {2, drop("dai", "Churchgate"), StageRule::None},
      {3, drop("fuReng", "B", 2), StageRule::Stage3},
      {4, zoomed(drop("xiangLian", "xiangLian"), 1, 0, 0, 0), StageRule::Stage4},
      {4, zoomed(drop("xiangLian", "xiangLian"), 0, 1, 0, 0), StageRule::None},  // the other panel enlarged
      {5, drop("fuReng", "Churchgate"), StageRule::Stage5},
      {5, drop("child", "Churchgate"), StageRule::None},
      {6, drop("child", "Churchgate"), StageRule::Stage6},
      {7, drop("dai", "B", 2), StageRule::Stage7},
      {7, drop("shu", "B", 2), StageRule::Stage7},
      {7, drop("shu", "A", 1), StageRule::None},
      {8, drop("men", "men"), StageRule::Stage8},
      {8, drop("men", "A", 1), StageRule::None},
      {9, drop("hua", "hua"), StageRule::Stage9},
      {10, drop("dai", "A", 1), StageRule::Stage10},
      {10, drop("dai", "B", 2), StageRule::None},
      {11, zoomed(drop("hua", "hua"), 0, 0, 1, 1), StageRule::Stage11},
      {11, zoomed(drop("hua", "hua"), 0, 0, 1, 0), StageRule::None},
      {12, drop("rongB", "Churchgate"), StageRule::Stage12First},
      {12, zoomed(drop("rongB", "Churchgate"), 0, 0, 1, 0), StageRule::None},  // A shrunk first: too late
      {12, zoomed(drop("momo", "A", 1), 0, 0, 1, 0, true), StageRule::Stage12Second},
      {12, zoomed(drop("momo", "A", 1), 0, 0, 1, 0, false), StageRule::None},  // before the first drop
      {12, zoomed(drop("momo", "A", 1), 0, 0, 0, 0, true), StageRule::None},
      {13, zoomed(drop("bi", "bi"), 1, 0, 0, 0), StageRule::Stage13},
      {14, zoomed(drop("dai", "Churchgate"), 0, 0, 1, 0), StageRule::Stage14},
      {14, drop("dai", "Churchgate"), StageRule::None},
      {15, drop("dai", "Churchgate"), StageRule::None},  // the closing card has no rule
      {3, drop("yi", "B", 2), StageRule::None},           // another stage's rule
  };
  for (const Case& c : cases)
    EXPECT_EQ(GorogoaRules::Match(c.stage, c.drop), c.rule) << "stage " << c.stage << ": " << c.drop.held << " on " << c.drop.under;
}

TEST(GorogoaRules, MomoAndDaiWaitForTheirShrinkAndFiveElementsAreNeverShownAgain) {
  GorogoaFlags none, shrunk;
  shrunk.ismomo = shrunk.isfang = true;
  EXPECT_FALSE(GorogoaRules::MayDrag("momo", 12, none));
  EXPECT_TRUE(GorogoaRules::MayDrag("momo", 12, shrunk));
  EXPECT_TRUE(GorogoaRules::MayDrag("momo", 11, none));
  EXPECT_FALSE(GorogoaRules::MayDrag("dai", 14, none));
  EXPECT_FALSE(GorogoaRules::MayDrag("dai", 15, none));
  EXPECT_TRUE(GorogoaRules::MayDrag("dai", 14, shrunk));
  EXPECT_TRUE(GorogoaRules::MayDrag("dai", 10, none));
  for (const char* name : {"Churchgate", "men", "luo", "xiangLian", "bi"}) EXPECT_TRUE(GorogoaRules::NeverShownAgain(name));
  for (const char* name : {"dai", "yi", "A"}) EXPECT_FALSE(GorogoaRules::NeverShownAgain(name));
}

// A stage played from its saved start: what prepares the rule, the move that meets it, and the story
// functions it tells afterwards, with their times.
struct StageSolution {
  int stage;
  std::function<void(test::FrameTestEnv&)> prepare;
  std::function<void(test::FrameTestEnv&)> solve;
  Lines told;  // Finish_Func lines of the 7 s after the move
};

class FrameStageRule : public test::FrameTestEnv, public testing::WithParamInterface<StageSolution> {};

TEST_P(FrameStageRule, TheSolutionAdvancesAndTellsItsStoryAtItsTime) {
  const StageSolution& c = GetParam();
  open(c.stage);
  start();
  wait(0.5);
  if (c.prepare) c.prepare(*this);
  recorder.clear();
  c.solve(*this);
  EXPECT_EQ(timeline(7, {CustomType::Finish_Func}), c.told);
  EXPECT_EQ(frame->gameId, c.stage + 1);
  EXPECT_EQ(SaveManager::currentData.GorogoaGameId, c.stage + 1);
  EXPECT_TRUE(shown(card(c.stage + 1)));
}

void shrink(test::FrameTestEnv& env, const char* button) {
  env.press(button);
  env.wait(5.2);
}

INSTANTIATE_TEST_SUITE_P(
    Deck, FrameStageRule,
    testing::Values(
        StageSolution{0, nullptr, [](test::FrameTestEnv& e) { e.drag(0, "A/yi", "B"); }, {"3.0 Finish_Func 1023"}},
        StageSolution{1, [](test::FrameTestEnv& e) { shrink(e, "add2"); },
                      [](test::FrameTestEnv& e) { e.tap(1, "add/B/luo"); }, {"2.0 Finish_Func 1088"}},
        StageSolution{2, [](test::FrameTestEnv& e) { shrink(e, "rem2"); },
                      [](test::FrameTestEnv& e) { e.drag(2, "rem/B/dai", "A/Churchgate"); }, {"3.0 Finish_Func 1027"}},
        StageSolution{3, nullptr, [](test::FrameTestEnv& e) { e.drag(3, "A/fuReng", "B"); }, {"4.0 Finish_Func 1029"}},
        StageSolution{4, [](test::FrameTestEnv& e) { shrink(e, "add1"); },
                      [](test::FrameTestEnv& e) { e.tap(4, "add/A/xiangLian"); }, {}},
        StageSolution{5, nullptr, [](test::FrameTestEnv& e) { e.drag(5, "B/fuReng", "A/Churchgate"); }, {"2.0 Finish_Func 1031"}},
        StageSolution{6, nullptr, [](test::FrameTestEnv& e) { e.drag(6, "B/child", "A/Churchgate"); }, {"3.5 Finish_Func 1035"}},
        StageSolution{7, [](test::FrameTestEnv& e) { e.drag(7, "A/dai", "B"); },
                      [](test::FrameTestEnv& e) { e.drag(7, "A/shu", "B"); }, {"3.5 Finish_Func 1038"}},
        StageSolution{8, nullptr, [](test::FrameTestEnv& e) { e.tap(8, "A/men"); }, {}},
        StageSolution{9, nullptr, [](test::FrameTestEnv& e) { e.tap(9, "B/hua"); }, {}},
        StageSolution{10, nullptr, [](test::FrameTestEnv& e) { e.drag(10, "B/dai", "A"); }, {"3.5 Finish_Func 1046"}},
        StageSolution{11,
                      [](test::FrameTestEnv& e) {
                        shrink(e, "rem1");
                        shrink(e, "rem2");
                      },
                      [](test::FrameTestEnv& e) { e.tap(11, "A/hua"); }, {"2.0 Finish_Func 1052"}},
        StageSolution{12,
                      [](test::FrameTestEnv& e) {
                        e.drag(12, "B/rongB", "A/Churchgate");
                        e.wait(4.6);
                        e.step(6);
                        shrink(e, "rem1");
                      },
                      [](test::FrameTestEnv& e) { e.drag(12, "B/momo", "A"); }, {"6.0 Finish_Func 1060"}},
        StageSolution{13, [](test::FrameTestEnv& e) { shrink(e, "add1"); },
                      [](test::FrameTestEnv& e) { e.tap(13, "add/A/bi"); }, {}},
        StageSolution{14, [](test::FrameTestEnv& e) { shrink(e, "rem1"); },
                      [](test::FrameTestEnv& e) { e.drag(14, "B/dai", "A/Churchgate"); }, {"3.5 Finish_Func 1066"}}),
    [](const testing::TestParamInfo<StageSolution>& info) { return "Stage" + std::to_string(info.param.stage); });

class FrameElements : public test::FrameTestEnv {};

TEST_F(FrameElements, TheChairShowsItsGhostWhileDraggedAndOnPanelBPutsTheChairInPlace) {
  open(0);
  start();
  engine::GameObject* yi = on(0, "A/yi");
  engine::GameObject* ghost = frame->copy.get();
  auto& input = world().system<engine::Input>();
  recorder.clear();
  input.injectPointerDown(screenCentre(*yi));
  tick();
  EXPECT_EQ(lines({CustomType::SetGorogoaGuideNask}), (Lines{"SetGorogoaGuideNask false"}));
  EXPECT_EQ(frame->target.get(), yi->getComponent<GorogoaItem>());
  tick();
  EXPECT_TRUE(hidden(ghost)) << "not before 0.05 s";
  EXPECT_TRUE(shown(yi));
  tick();
  tick();
  EXPECT_TRUE(shown(ghost));
  EXPECT_EQ(ghost->name(), "yi");
  EXPECT_TRUE(hidden(yi));
  EXPECT_FALSE(takesInput(yi));
  // released over panel A: the chair shows again, nothing is held
  input.injectPointerUp(screenCentre(*on(0, "A")) + engine::Vec2{150, 0});
  tick();
  EXPECT_TRUE(shown(yi));
  EXPECT_TRUE(hidden(ghost));
  EXPECT_EQ(frame->target.get(), nullptr);
  EXPECT_EQ(frame->gameId, 0);

  recorder.clear();
  drag(*yi, *on(0, "B"));
  EXPECT_EQ(lines({CustomType::GorogoaGuideClose, CustomType::ShowAnimationMask, CustomType::Finish_Tips, CustomType::Save_Data,
                   CustomType::Play_EffectSound, CustomType::SetGorogoaGuideNask}),
            (Lines{"SetGorogoaGuideNask false", "GorogoaGuideClose", "ShowAnimationMask true", "Finish_Tips [222]",
                   "Save_Data true false", "Play_EffectSound \"Put_chair\"", "SetGorogoaGuideNask true"}));
  EXPECT_EQ(frame->gameId, 1);
  EXPECT_TRUE(hidden(yi)) << "used up";
  recorder.clear();
  EXPECT_EQ(timeline(4.5, {CustomType::ShowAnimationMask, CustomType::Play_EffectSound, CustomType::Finish_Func}),
            (Lines{"3.0 Play_EffectSound \"Jingju\"", "3.0 Finish_Func 1023", "4.0 ShowAnimationMask false"}));
  EXPECT_TRUE(shown(on(1, "A/yiZi")));
  EXPECT_TRUE(shown(on(1, "A/xiTai")));
}

TEST_F(FrameElements, AtStageSevenEachDropHidesItsElementAndTheSecondAdvancesTwoSecondsLater) {
  open(7);
  start();
  drag(7, "A/dai", "B");
  EXPECT_FALSE(on(7, "A/dai")->activeSelf());
  EXPECT_EQ(frame->game4, 1);
  runFor(1.1);
  EXPECT_TRUE(shown(on(7, "A/dai0")));
  EXPECT_EQ(frame->gameId, 7);
  recorder.clear();
  drag(7, "A/shu", "B");
  EXPECT_FALSE(on(7, "A/shu")->activeSelf());
  EXPECT_EQ(lines({CustomType::Play_EffectSound, CustomType::ShowAnimationMask}),
            (Lines{"Play_EffectSound \"Rice\"", "ShowAnimationMask true"}));
  runFor(1.9);
  EXPECT_EQ(frame->gameId, 7);
  runFor(0.2);
  EXPECT_EQ(frame->gameId, 8);
}

TEST_F(FrameElements, AtStageTwelveMomoWaitsForTheShrinkAndItsDropForTheFirstDrop) {
  open(12);
  start();
  engine::GameObject* momo = on(12, "B/momo");
  drag(*momo, *on(12, "A"));
  EXPECT_TRUE(shown(momo)) << "it cannot be dragged before A is shrunk";
  EXPECT_TRUE(hidden(frame->copy.get()));
  EXPECT_EQ(frame->gameId, 12);
  // A shrunk before the first drop: momo may move now, but its drop fails
  step(6);
  press("rem1");
  runFor(1.2);
  EXPECT_TRUE(frame->flags.ismomo);
  drag(*momo, *on(12, "A"));
  EXPECT_EQ(frame->gameId, 12);
  EXPECT_TRUE(shown(momo)) << "shown again";
  // and the first drop now fails as well: A is shrunk
  recorder.clear();
  drag(12, "B/rongB", "A/Churchgate");
  EXPECT_FALSE(frame->flags.isRL);
  EXPECT_EQ(recorder.count(CustomType::Finish_Tip), 0u);
}

TEST_F(FrameElements, AtStageTwelveTheFirstDropFinishesItsHintAndOpensTheSecond) {
  open(12);
  start();
  recorder.clear();
  drag(12, "B/rongB", "A/Churchgate");
  EXPECT_TRUE(frame->flags.isRL);
  EXPECT_EQ(frame->gameId, 12) << "no advance";
  EXPECT_EQ(lines({CustomType::Finish_Tip, CustomType::Save_Data}), (Lines{"Finish_Tip 239", "Save_Data true false"}));
  EXPECT_EQ(timeline(4, {CustomType::Finish_Func}), (Lines{"3.5 Finish_Func 1055"}));
  EXPECT_EQ(zoomButtons(), "") << "until the story's step";
}

TEST_F(FrameElements, ADragOntoTheFrameIsCalledOff) {
  open(0);
  start();
  engine::GameObject* yi = on(0, "A/yi");
  auto& input = world().system<engine::Input>();
  input.injectPointerDown(screenCentre(*yi));
  tick();
  for (int i = 0; i < 4; ++i) {
    input.injectPointerMove(screenCentre(*yi) + engine::Vec2{0, static_cast<float>(i)});
    tick();
  }
  ASSERT_TRUE(hidden(yi));
  input.injectPointerMove(onTheBorder());
  tick();
  EXPECT_TRUE(shown(yi));
  EXPECT_TRUE(takesInput(yi));
  EXPECT_TRUE(hidden(frame->copy.get()));
  EXPECT_EQ(frame->target.get(), nullptr);
  EXPECT_FALSE(yi->getComponent<GorogoaItem>()->isMove);
  // the drop that follows, over panel B, meets nothing: nothing is held
  input.injectPointerMove(screenCentre(*on(0, "B")));
  tick();
  input.injectPointerUp(screenCentre(*on(0, "B")));
  tick();
  EXPECT_EQ(frame->gameId, 0);
}

TEST_F(FrameElements, APressWhileAnElementIsHeldIsIgnoredAndItsReleaseLetsTheHeldOneGo) {
  open(0);
  start();
  engine::GameObject* yi = on(0, "A/yi");
  // released outside every element (the room's backdrop below the frame): yi stays held
  dragTo(*yi, engine::Vec2{screenCentre(*yi).x, 40});
  ASSERT_EQ(frame->target.get(), yi->getComponent<GorogoaItem>());
  EXPECT_TRUE(hidden(yi)) << "no ghost row shows the chair again";
  // a press on panel A is ignored (A's mark does not show); its release over A lets yi go
  tapOn(*on(0, "A/A"));
  EXPECT_FALSE(frame->sel1->activeSelf());
  EXPECT_EQ(frame->target.get(), nullptr);
  EXPECT_TRUE(shown(yi));
  EXPECT_EQ(frame->gameId, 0);
}

TEST_F(FrameElements, OneReleaseOverSeveralElementsIsBookedOnce) {
  open(5);
  start();
  recorder.clear();
  // over the gate, inside panel A: the gate and the panel are under the pointer
  drag(5, "B/fuReng", "A/Churchgate");
  EXPECT_EQ(frame->gameId, 6);
  EXPECT_EQ(recorder.count(CustomType::SetGorogoaGuideNask), 2u) << "one press, one release";
  runFor(3.1);  // the rule's mask
  recorder.clear();
  // a failing drop over them books one release too, and the element shows again
  drag(6, "B/child", "A/guanJia");
  EXPECT_EQ(frame->gameId, 6);
  EXPECT_EQ(lines({CustomType::SetGorogoaGuideNask}), (Lines{"SetGorogoaGuideNask false", "SetGorogoaGuideNask true"}));
  EXPECT_TRUE(shown(on(6, "B/child")));
}

TEST_F(FrameElements, AnElementThePointerLeftAsItWasLiftedIsNotUnderItAtTheNextRelease) {
  open(12);
  start();
  // the first drop lands on the gate, inside panel A: the touch leaves both as it is lifted
  drag(12, "B/rongB", "A/Churchgate");
  runFor(4.6);
  step(6);
  press("rem1");
  runFor(1.2);
  // momo dropped on panel B: panel A is not under the pointer, whatever it was at the last release
  drag(12, "B/momo", "B");
  EXPECT_EQ(frame->gameId, 12);
  EXPECT_FALSE(on(12, "A")->getComponent<GorogoaItem>()->isEnter);
  drag(12, "B/momo", "A");
  EXPECT_EQ(frame->gameId, 13);
}

}  // namespace
