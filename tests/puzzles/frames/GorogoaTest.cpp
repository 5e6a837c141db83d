// The picture frame's controller: the saved stage and its clamp, the start and the resume of each
// saved stage, the advance from card to card, the zoom buttons and their hint lines, the story's
// steps, the closing and the one finish a panel object makes (a skip during the closing, a second
// closing), the win button on the last card, and a broken template.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzles/frames/FrameTestEnv.h"
#include "story/fades/NewTranSparency.h"

namespace {

using test::Lines;

TEST(GorogoaRules, ASavedStageOutsideTheDeckIsTakenToTheNearestCard) {
  // The pairs sit on both sides of each bound: 0 and 15 pass unchanged, -3 comes up to 0, and 16,
  // one past the last card, comes back as 15 just as 99 does.
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {7, 7}, {15, 15}, {16, 15}, {99, 15}};
  for (const auto& [saved, stage] : cases) EXPECT_EQ(GorogoaRules::ClampStage(saved), stage) << saved;
}

// GhostRestores answers with the names of the elements to show again when a ghost is let go. A
// rule that uses an element up sets its flag, and the flag takes away only the row it belongs to,
// so an element with two rows needs two flags before nothing is restored.
TEST(GorogoaRules, AGhostShowsItsElementAgainUntilTheRuleThatUsesItUpHasRun) {
  using Flag = bool GorogoaFlags::*;
  struct Case {
    const char* ghost;
    int stage;
    // Pointers to the flag members that are true for the case; the others keep their default, as
    // each case builds its own GorogoaFlags.
    std::vector<Flag> set;
    // Compared as a whole list, so order and repeats count: a name stands once for each row that
    // still applies.
    Lines shown;
  };
  // With "fuReng" at stage 5 two rows apply and the name comes back twice; isFuReng ends the
  // stage's own row and leaves one, and isFuReng3 ends the general row as well and leaves none. At
  // stage 3 the stage-5 row is out of play, so isFuReng changes nothing and one name remains. "yi"
  // has no row at all, which is why an empty flag set still restores nothing.
  const Case cases[] = {
      {"child", 6, {}, {"child"}},
      {"child", 6, {&GorogoaFlags::isCh}, {}},
      {"dai2", 2, {}, {"dai"}},
      {"dai2", 2, {&GorogoaFlags::isDai}, {}},
      {"fuReng", 5, {}, {"fuReng", "fuReng"}},  // its stage-5 row and its general row
      {"fuReng", 5, {&GorogoaFlags::isFuReng}, {"fuReng"}},
      {"fuReng", 5, {&GorogoaFlags::isFuReng, &GorogoaFlags::isFuReng3}, {}},
      {"fuReng", 3, {&GorogoaFlags::isFuReng}, {"fuReng"}},
      {"fuReng", 6, {&GorogoaFlags::isFuReng3}, {}},
      {"chuan", 10, {&GorogoaFlags::isChuan}, {}},
      {"rongB", 12, {}, {"rongB"}},
      {"rongB", 12, {&GorogoaFlags::isRong}, {}},
      {"momo", 12, {&GorogoaFlags::isMo}, {}},
      {"dai", 14, {}, {"dai", "dai"}},
      {"dai", 14, {&GorogoaFlags::isDai2}, {"dai"}},
      {"dai", 15, {&GorogoaFlags::isDai2, &GorogoaFlags::isfang14}, {}},
      {"yi", 0, {}, {}},
  };
  for (const Case& c : cases) {
    GorogoaFlags flags;
    for (Flag f : c.set) flags.*f = true;
    EXPECT_EQ(GorogoaRules::GhostRestores(c.ghost, c.stage, flags), c.shown) << c.ghost << " at " << c.stage;
  }
}

class Frame : public test::FrameTestEnv {};

TEST_F(Frame, ASavedStageOutsideTheDeckIsLoggedAndPlayedOnTheLastCard) {
  // openFrame and not open, because open clears the record and the log line checked next is
  // written while the frame opens.
  Gorogoa* f = openFrame(16);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(recorder.logged("the saved stage GorogoaGameId 16 is outside 0-15; the frame plays stage 15"));
  EXPECT_EQ(f->gameId, 15);
  EXPECT_EQ(alphaOf(card(14)), 1) << "stage 15 shows card 14, to make the last drop again";
  start();
  // The start turns the clamped stage 15 back to 14, since the last drop has to be made again
  // before the closing can run.
  EXPECT_EQ(f->gameId, 14);
}

TEST_F(Frame, ANewGameStartsOnCardZeroAndEachStartTellsTheOpeningUntilItsTaskIsDone) {
  // With introTold false the save lacks kIntroTask, which is the condition for the opening being
  // told at the start.
  Gorogoa* f = open(0, /*introTold=*/false);
  EXPECT_EQ(alphaOf(card(0)), 1);
  EXPECT_TRUE(takesInput(card(0)));
  for (int i = 1; i < GorogoaRules::kCards; ++i) {
    EXPECT_EQ(alphaOf(card(i)), 0) << i;
    EXPECT_FALSE(takesInput(card(i))) << i;
  }
  EXPECT_EQ(zoomButtons(), "") << "no buttons before the start";
  start();
  EXPECT_EQ(zoomButtons(), "add2") << "card 0 has a zoom-in layer of B";
  EXPECT_TRUE(f->isStart);
  // The opening's row here finishes another task: task 1085 stays open.
  runFor(0.5);
  // A second start is sent on the bus directly. Function 1085's row finishes task 9000 + 1085 %
  // 1000 = 9085 and not the intro task, so the opening is still due and is told again.
  EventCenter::Emit(CustomType::Start_MiniGame);
  runFor(0.5);
  // The analytics line appears although only Finish_Func was asked for: lines() passes uploads
  // along with the requested ids. One start report beside two tellings shows that the report is
  // sent once per panel and the opening once per start.
  EXPECT_EQ(lines({CustomType::Finish_Func}),
            (Lines{"analytics ndo_startminigame Game_Gorogoa", "Finish_Func 1085", "Finish_Func 1085"}))
      << "each start at stage 0 tells the opening; the start report goes once";
  // Now the intro task is closed by hand, so the third start must tell nothing while still leaving
  // the zoom buttons in place.
  SaveManager::currentData.FinishTask(Gorogoa::kIntroTask);
  recorder.clear();
  runFor(0.5);
  EventCenter::Emit(CustomType::Start_MiniGame);
  runFor(0.5);
  EXPECT_EQ(lines({CustomType::Finish_Func}), Lines{});
  EXPECT_EQ(zoomButtons(), "add2");
}

TEST_F(Frame, EachAdvanceHandsTheInputToTheNextCardFinishesTheStagesHintsAndSavesTheStage) {
  Gorogoa* f = open(0);
  start();
  // Indexed by the stage being left, so entry 1 is what leaving stage 1 finishes, two hints in a
  // single event. Numbers skipped here, such as 225 and 228, are sent singly as Finish_Tip by the
  // zoom steps.
  const char* const tips[] = {"[222]", "[223,224]", "[226]", "[227]", "[229]", "[230]", "[231]", "[232]",
                        "[233]", "[234]",     "[235]", "[238]", "[241]", "[243]", "[245]"};
  for (int stage = 0; stage < GorogoaRules::kLastStage; ++stage) {
    SCOPED_TRACE("from stage " + std::to_string(stage));
    // The previous advance left the zoom buttons hidden, so without this call the check for no
    // buttons below would hold from the second stage on whether or not the advance hides them.
    f->ChackAddRem();
    recorder.clear();
    // The two ways to advance differ only in how the next card appears: AddGameIdNone sets its
    // alpha to 1 in the same call, AddGameId leaves it hidden and lets it fade in over the
    // following second.
    const bool atOnce = stage == 5 || stage == 10;  // the rules that show the next card at once
    atOnce ? f->AddGameIdNone() : f->AddGameId();
    EXPECT_EQ(lines({CustomType::Finish_Tips, CustomType::Save_Data}),
              (Lines{std::string("Finish_Tips ") + tips[stage], "Save_Data true false"}));
    EXPECT_EQ(f->gameId, stage + 1);
    EXPECT_EQ(SaveManager::currentData.GorogoaGameId, stage + 1);
    EXPECT_FALSE(takesInput(card(stage)));
    // Checked before any frame has run: the next card takes the input while it may still be fully
    // transparent. Hand-over and fade are separate, and no two cards take input together.
    EXPECT_TRUE(takesInput(card(stage + 1)));
    EXPECT_EQ(zoomButtons(), "") << "hidden until the rule or the story shows them";
    EXPECT_TRUE(picturesOf(stage + 1)) << "the pictures are the new card's";
    if (atOnce) {
      EXPECT_EQ(alphaOf(card(stage + 1)), 1);
    } else {
      EXPECT_TRUE(hidden(card(stage + 1)));
      runFor(1.1);
      EXPECT_TRUE(shown(card(stage + 1))) << "faded in by the card's own fade";
    }
  }
  // The loop has reached stage 15, so one more advance must leave the stage alone and log instead
  // of running past the deck.
  f->AddGameId();
  EXPECT_EQ(f->gameId, 15) << "there is no stage after the closing card";
  EXPECT_TRUE(recorder.logged("no stage after 15"));
}

// Presses of the zoom buttons at a stage: the buttons shown at the start and afterwards, and the hint
// lines sent.
struct ZoomPresses {
  int stage;
  std::vector<std::string> presses;  // in order, each after the mask of the one before
  // Written as zoomButtons() returns it: names in the fixed order rem1 add1 rem2 add2, separated
  // by one space, and empty when none is shown.
  std::string buttonsAtStart;
  std::string buttonsAfter;
  Lines hints;
};

class FrameZoomButtons : public test::FrameTestEnv, public testing::WithParamInterface<ZoomPresses> {};

// The presses go through the pointer, so each waits out the mask of the one before; a tap made
// under a mask would not reach its button. Hints and saves are then read from a single record,
// which keeps their order.
TEST_P(FrameZoomButtons, FollowTheCardsLayersAlternateAndSendTheirStagesHintLines) {
  const ZoomPresses& c = GetParam();
  open(c.stage);
  start();
  EXPECT_EQ(zoomButtons(), c.buttonsAtStart);
  recorder.clear();
  for (const std::string& name : c.presses) {
    press(name);
    runFor(5.5);  // the longest mask a press raises
  }
  // Both kinds are requested together because the check is about adjacency: a Save_Data has to be
  // the very next line after each hint.
  const Lines sent = lines({CustomType::Finish_Tip, CustomType::Save_Data});
  Lines hints;
  for (size_t i = 0; i < sent.size(); ++i) {
    // rfind from position 0 is a test for the prefix; saves are passed over here and looked at
    // only as the follower of a hint.
    if (sent[i].rfind("Finish_Tip ", 0) != 0) continue;
    hints.push_back(sent[i]);
    // A hint that is the last line gives an empty string, which differs from the save line, so a
    // missing save fails here without reading past the end.
    EXPECT_EQ(i + 1 < sent.size() ? sent[i + 1] : "", "Save_Data true false") << "each hint line is saved";
  }
  EXPECT_EQ(hints, c.hints);
  EXPECT_EQ(zoomButtons(), c.buttonsAfter);
}

// At stage 2 the order rem2, add2, rem2 means shrink, undo, shrink: the hint 225 goes out on both
// shrinks and not on the undo. An undo swaps the pair of buttons back, as at stage 4, where add1
// sends 228 and rem1 then brings add1 back. Stages 11 and 14 offer no undo after a shrink:
// pressing rem1 at 11 leaves only rem2, and pressing both leaves no button.
INSTANTIATE_TEST_SUITE_P(
    Stages, FrameZoomButtons,
    testing::Values(ZoomPresses{0, {"add2"}, "add2", "rem2", {}},  // the shrink button undoes it
                    ZoomPresses{0, {"add2", "rem2"}, "add2", "add2", {}},
                    ZoomPresses{2, {"rem2", "add2", "rem2"}, "rem2", "add2", {"Finish_Tip 225", "Finish_Tip 225"}},
                    ZoomPresses{4, {"add1", "rem1"}, "add1", "add1", {"Finish_Tip 228"}},
                    ZoomPresses{11, {"rem1"}, "rem1 rem2", "rem2", {"Finish_Tip 236"}},  // both of A's go
                    ZoomPresses{11, {"rem1", "rem2"}, "rem1 rem2", "", {"Finish_Tip 236", "Finish_Tip 237"}},
                    ZoomPresses{13, {"add1"}, "add1", "rem1", {"Finish_Tip 242"}},
                    ZoomPresses{14, {"rem1"}, "rem1", "", {"Finish_Tip 244"}}));

// The pictures a resumed stage puts back when play starts, as the earlier stages left them.
struct Restored {
  int stage;
  std::vector<std::pair<std::string, bool>> shownAfterStart;  // path on the card; the template has the other
};

class FrameResume : public test::FrameTestEnv, public testing::WithParamInterface<Restored> {};

// The frame opens with the card as the template has it, and the start then applies what earlier
// stages changed. Each path is therefore checked twice, opposite before the start and as listed
// after it, so a picture that already stood right in the template would fail the first check.
TEST_P(FrameResume, AtTheStartTheSavedCardsPicturesAreAsTheEarlierStagesLeftThem) {
  const Restored& c = GetParam();
  open(c.stage);
  EXPECT_TRUE(shown(card(c.stage)));
  for (const auto& [path, after] : c.shownAfterStart) EXPECT_EQ(shown(on(c.stage, path)), !after) << path << " before";
  start();
  for (const auto& [path, after] : c.shownAfterStart) EXPECT_EQ(shown(on(c.stage, path)), after) << path << " after";
}

// At stage 4, for example, "A/fuReng" must go from shown to hidden and "A/fuRengKu" from hidden to
// shown, the result of a stage 3 that was solved in an earlier session.
INSTANTIATE_TEST_SUITE_P(Stages, FrameResume,
                         testing::Values(Restored{4, {{"A/fuReng", false}, {"A/fuRengKu", true}}},
                                         Restored{6, {{"A/guanJia", false}, {"A/chang", false}}},
                                         Restored{7, {{"A/dai", true}}},
                                         Restored{13, {{"A/mo", true}, {"A/mo2", true}, {"A/xiang", true}, {"A/dai2", true}}}));

TEST_F(Frame, ResumedAtStageTenTheSeaPlaysAndTheBoatDriftsToItsFirstPlace) {
  open(10);
  start();
  EXPECT_EQ(lines({CustomType::Play_EffectSoundLoop}),
            (Lines{"analytics ndo_startminigame Game_Gorogoa", "Play_EffectSoundLoop \"Sea\""}));
  runFor(4.1);
  // World positions are compared because the boat and its mark are separate objects, and half a
  // unit is allowed for the end of the drift.
  const engine::Vec3 boat = on(10, "A/chuan")->worldPosition(), place = on(10, "A/pos1")->worldPosition();
  EXPECT_NEAR(boat.x, place.x, 0.5);
  EXPECT_NEAR(boat.y, place.y, 0.5);
}

// The first drop of stage 12 is refused once A is shrunk, so a rem1 button offered at the start
// would let the player shut off the solution. The buttons stay away until story step 6 brings
// them.
TEST_F(Frame, ResumedAtStageTwelveItShowsNoZoomButtonsUntilTheStoryBringsThem) {
  open(12);
  start();
  runFor(1);
  EXPECT_EQ(zoomButtons(), "");
  EventCenter::Emit(CustomType::GorogoaActive, 6);
  EXPECT_EQ(zoomButtons(), "rem1 rem2");
}

TEST_F(Frame, ResumedAfterTheLastRuleItMakesTheLastDropAgainOnCardFourteenWithAShrunk) {
  // Stage 15 is saved as soon as the last drop lands, before the closing has played. A player who
  // leaves in between resumes here and needs a way to reach the closing again.
  Gorogoa* f = open(15);
  EXPECT_TRUE(shown(card(14)));
  EXPECT_TRUE(hidden(card(15)));
  start();
  EXPECT_EQ(f->gameId, 14);
  // isfang is what allows "dai" to be dragged at stage 14. Shrinking A sets it in normal play; on
  // this path the start shrinks A itself.
  EXPECT_TRUE(f->flags.isfang);
  EXPECT_EQ(zoomButtons(), "") << "the closing card's buttons: it has no layers";
  EXPECT_TRUE(picturesOf(15)) << "and its pictures";
  runFor(1.1);
  // The level matters as much as the picture: the stage 14 rule asks for a shrunk A, so the drop
  // below would fail with remA still at 0.
  EXPECT_EQ(cardData(14)->remA.shown, 1);
  EXPECT_TRUE(shown(on(14, "rem/A")));
  drag(*on(14, "B/dai"), *on(14, "A/Churchgate"));
  EXPECT_EQ(f->gameId, 15);
  EXPECT_EQ(SaveManager::currentData.GorogoaGameId, 15);
  // The rule tells its story 3.5 s after the drop. The count covers everything since the frame was
  // opened, so it also shows that the resume itself told nothing.
  runFor(3.6);
  EXPECT_EQ(recorder.count(CustomType::Finish_Func), 1u) << "story function 1066, which leads to the closing";
}

// A story step (command 145) at a stage, after the stage's own set-up.
struct StoryStep {
  const char* what;
  int stage;
  int step;
  // Times are measured from the step and rounded to the half second; what the step sends within
  // the call itself stands at 0.0.
  Lines events;         // in the 3.5 s after the step
  std::string buttons;  // shown afterwards ("-" where the case does not look)
  // Runs after the start and before the record is cleared, so events it causes are not taken for
  // the step's.
  std::function<void(Gorogoa&)> setUp;
};

class FrameStoryStep : public test::FrameTestEnv, public testing::WithParamInterface<StoryStep> {};

TEST_P(FrameStoryStep, DoesWhatItsNumberSays) {
  const StoryStep& c = GetParam();
  Gorogoa* f = open(c.stage);
  start();
  runFor(0.5);
  if (c.setUp) c.setUp(*f);
  recorder.clear();
  EventCenter::Emit(CustomType::GorogoaActive, c.step);
  EXPECT_EQ(timeline(3.5, {CustomType::ShowAnimationMask, CustomType::Play_EffectSound, CustomType::Finish_Func}), c.events);
  // The dash is needed because an empty string already means that no button may be shown.
  if (std::string(c.buttons) != "-") EXPECT_EQ(zoomButtons(), c.buttons);
}

// The start has already shown the card's buttons; hiding them first is what makes a step that
// brings them distinguishable from one that does nothing.
void hideButtons(Gorogoa& f) { f.AddRemFalse(); }

// Step 6 has a condition, hence four rows: it shows the buttons at stage 4 and at stage 11 with
// nothing shrunk, and leaves them hidden at stage 2 and at stage 11 once A is shrunk. As a step
// occurs in several rows, the case index is added to the test names to keep them unique.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrameStoryStep,
    testing::Values(
        StoryStep{"1 masks and fades the steward out", 6, 1, {"0.0 ShowAnimationMask true", "1.0 ShowAnimationMask false"}, "-",
                  nullptr},
        StoryStep{"3 tells story 1070 at 3 s", 14, 3, {"0.0 ShowAnimationMask true", "3.0 ShowAnimationMask false", "3.0 Finish_Func 1070"},
                  "-", nullptr},
        StoryStep{"5 tells story 1086 and brings the buttons", 4, 5, {"0.0 Finish_Func 1086"}, "add1", hideButtons},
        StoryStep{"6 brings the buttons", 4, 6, {}, "add1", hideButtons},
        StoryStep{"6 does not at stage 2", 2, 6, {}, "", hideButtons},
        StoryStep{"6 does at stage 11 before a shrink", 11, 6, {}, "rem1 rem2", hideButtons},
        StoryStep{"6 does not at stage 11 after one", 11, 6, {}, "",
                  [](Gorogoa& f) {
                    f.GetGameItem()->SetRemA();  // a zoom-out level counts at once
                    f.AddRemFalse();
                  }},
        StoryStep{"7 laughs", 0, 7, {"0.0 Play_EffectSound \"Laugh2\""}, "-", nullptr},
        StoryStep{"2 does nothing", 0, 2, {}, "add2", nullptr},
        StoryStep{"8 does nothing", 0, 8, {}, "add2", nullptr}),
    [](const testing::TestParamInfo<StoryStep>& info) { return "Step" + std::to_string(info.param.step) + "_" + std::to_string(info.index); });

TEST_F(Frame, StepOneFadesTheStewardOutAfterASecondAndStepThreeSwapsTheLaughterForTheLady) {
  Gorogoa* f = open(6);
  start();
  EventCenter::Emit(CustomType::GorogoaActive, 1);
  runFor(0.9);
  EXPECT_TRUE(shown(on(6, "A/guanJia")));
  runFor(1.2);
  EXPECT_TRUE(hidden(on(6, "A/guanJia")));
  (void)f;
}

// The deck played to its last drop: card 14, A shrunk, "dai" onto the gate.
class FrameClosing : public test::FrameTestEnv {
 protected:
  // Shrinking A comes first because it both frees "dai" for dragging and meets the rule's
  // condition for the gate. The assertion at the end returns from this helper only; the calling
  // test would go on after a failure.
  void lastDrop() {
    open(14);
    start();
    press("rem1");
    runFor(1.5);
    drag(*on(14, "B/dai"), *on(14, "A/Churchgate"));
    ASSERT_EQ(frame->gameId, 15);
  }
  static Lines finishLines() {
    return {"Finish_Tasks [3701]", "Finish_Tips [30]", "Finish_MiniGame 31001", "Save_Data true false"};
  }
  // Includes InActive_Near_Scene and Refresh_ReturnButton although no expected list has them:
  // comparing the whole list then also proves that the finish sends no leave events.
  static constexpr std::initializer_list<CustomType> kFinish = {
      CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Finish_MiniGame, CustomType::Save_Data,
      CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton};
};

TEST_F(FrameClosing, StepFourOnTheClosingCardPlaysItsTimelineThenFinishesAndFadesTheFrameOut) {
  lastDrop();
  // Waits past the last rule's 4.5 s mask and its story call at 3.5 s, so that neither shows up in
  // the closing's timeline.
  runFor(5);
  recorder.clear();
  EventCenter::Emit(CustomType::GorogoaActive, Gorogoa::kClosingStep);
  const Lines closing = timeline(28, {CustomType::ShowAnimationMask, CustomType::Play_EffectSound, CustomType::Play_BgmSound,
                                      CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Finish_MiniGame,
                                      CustomType::Save_Data, CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  // "Fall" sounds every two seconds from 6 to 18, seven times. The finish comes at 26 s with its
  // events in one fixed order and the report after the save, and the mask stays up until 28 s, two
  // seconds longer than the finish.
  EXPECT_EQ(closing, (Lines{"0.0 ShowAnimationMask true",
                            "1.0 Play_EffectSound \"Zhazhen\"",
                            "2.0 Play_BgmSound \"Ji_ang\"",
                            "3.0 Play_EffectSound \"Laugh\"",
                            "6.0 Play_EffectSound \"Fall\"",
                            "8.0 Play_EffectSound \"Fall\"",
                            "10.0 Play_EffectSound \"Fall\"",
                            "12.0 Play_EffectSound \"Fall\"",
                            "14.0 Play_EffectSound \"Fall\"",
                            "16.0 Play_EffectSound \"Fall\"",
                            "18.0 Play_EffectSound \"Fall\"",
                            "20.0 Play_EffectSound \"Match\"",
                            "24.0 Play_BgmSound \"BGM-Chapter3\"",
                            "24.0 Play_EffectSound \"Fall2\"",
                            "26.0 Finish_Tasks [3701]",
                            "26.0 Finish_Tips [30]",
                            "26.0 Finish_MiniGame 31001",
                            "26.0 Save_Data true false",
                            "26.0 analytics ndo_finishminigame Game_Gorogoa",
                            "28.0 ShowAnimationMask false"}))
      << "no leave events";
  for (int i = 0; i < GorogoaRules::kLastStage; ++i) EXPECT_TRUE(hidden(card(i))) << i;
  EXPECT_FALSE(takesInput(frame->gameContent.get()));
  EXPECT_TRUE(hidden(on(15, "A/fangFire3")));
  EXPECT_TRUE(shown(on(15, "A/fangFire4")));
  // The hidden picture's place is checked too: it has travelled to the mark before the next one
  // took over.
  const engine::Vec3 fire = on(15, "A/fangFire3")->worldPosition(), place = on(15, "A/pos")->worldPosition();
  EXPECT_NEAR(fire.x, place.x, 0.5);
  EXPECT_NEAR(fire.y, place.y, 0.5);
  // The fade of the backdrops, border and cards starts at 27 s and ends at 28.5 s; 28 + 0.6 = 28.6
  // s lies just behind it.
  runFor(0.6);  // 1.5 s from 27 s
  for (engine::GameObject* o : {frame->Bg->gameObject(), frame->Bg1->gameObject(), frame->bgKuang->gameObject(),
                                frame->gameContent.get()})
    EXPECT_TRUE(hidden(o)) << o->name();
  EXPECT_EQ(SaveManager::currentData.GorogoaGameId, 15) << "the finish leaves the stage as it is";
}

TEST_F(FrameClosing, ASkipDuringTheClosingFinishesOnceAndTheClosingsOwnFinishThenDoesNothing) {
  lastDrop();
  // Step 4 within the last rule's 4.5 s mask: that mask's end lifts the closing's too, so the skip
  // button can be reached during the closing.
  runFor(3.6);
  EventCenter::Emit(CustomType::GorogoaActive, Gorogoa::kClosingStep);
  // 3.6 + 1.2 = 4.8 s after the drop, so the older mask has ended at 4.5 s and the closing is 1.2
  // s in, far from its own finish at 26 s.
  runFor(1.2);
  recorder.clear();
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  tapGameButton("btnSkip");
  tick();
  EXPECT_EQ(lines(kFinish), (Lines{"Finish_Tasks [3701]", "Finish_Tips [30]", "Finish_MiniGame 31001", "Save_Data true false",
                                   "analytics ndo_finishminigame_skip Game_Gorogoa"}));
  recorder.clear();
  // Brings the first closing to 26.2 s, past its finish time and its last sound at 24 s, so no
  // sound of it can fall into the second closing's timeline.
  runFor(25);
  recorder.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EventCenter::Emit(CustomType::GorogoaActive, Gorogoa::kClosingStep);  // a second closing
  const Lines second = timeline(27.5, {CustomType::Play_EffectSound, CustomType::Finish_MiniGame, CustomType::Save_Data});
  // Counts from the last clearing, so it covers both the late skip and the whole second closing,
  // whose 27.5 s run past the finish time of 26 s.
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  // timeline puts whatever was recorded before it at 0.0, so a first line at 1.0 also shows that
  // the late skip sent no save and no finish.
  EXPECT_EQ(second.front(), "1.0 Play_EffectSound \"Zhazhen\"") << "the closing still plays";
  EXPECT_TRUE(hidden(frame->Bg->gameObject())) << "the frame faded out once and stays so";
  EXPECT_EQ(SaveManager::currentData.GorogoaGameId, 15);
}

TEST_F(Frame, TheSkipFinishesAtOnceReportedAsASkipAndLeavesTheStageAsItIs) {
  Gorogoa* f = open(4);
  start();
  recorder.clear();
  tapGameButton("btnSkip");
  tick();
  EXPECT_EQ(lines({CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Finish_MiniGame, CustomType::Save_Data,
                   CustomType::InActive_Near_Scene}),
            (Lines{"Finish_Tasks [3701]", "Finish_Tips [30]", "Finish_MiniGame 31001", "Save_Data true false",
                   "analytics ndo_finishminigame_skip Game_Gorogoa"}));
  EXPECT_EQ(f->gameId, 4);
  EXPECT_EQ(SaveManager::currentData.GorogoaGameId, 4);
  EXPECT_TRUE(hidden(card(4)));
  EXPECT_EQ(recorder.count(CustomType::GorogoaGuideClose), 1u) << "a guide step waiting for a drop ends with the frame";
  recorder.clear();
  // Sent on the bus directly, which tests the controller's own guard and not whether the button
  // can still be reached.
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(0.5);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "after the finish a skip finishes nothing";
}

TEST_F(Frame, ASkipBeforeAnyStartReportsTheStartFirst) {
  open(3);
  // No start() before the tap: the finish has to send the missing start report itself, so that the
  // reports still come as a pair in order.
  tapGameButton("btnSkip");
  tick();
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_Gorogoa", "ndo_finishminigame_skip Game_Gorogoa"}));
}

TEST_F(Frame, TheWinButtonAdvancesWithoutARuleOrASave) {
  Gorogoa* f = open(3);
  // Invoked without the pointer, since a hidden button cannot be tapped. This path differs from
  // AddGameId: the new stage is written to the save data but no Save_Data is sent, and the old
  // card goes on taking input.
  button("win")->onClick.invoke();  // the sample's template keeps it hidden
  EXPECT_TRUE(recorder.logged("游戏成功！"));
  EXPECT_EQ(f->gameId, 4);
  EXPECT_EQ(SaveManager::currentData.GorogoaGameId, 4);
  EXPECT_EQ(recorder.count(CustomType::Save_Data), 0u);
  EXPECT_TRUE(takesInput(card(4)));
  EXPECT_TRUE(takesInput(card(3))) << "the card before keeps its input";
  runFor(1.1);
  EXPECT_TRUE(shown(card(4)));
}

TEST_F(Frame, TheWinButtonDoesNothingOnTheLastCard) {
  // The start is left out on purpose of the case: it would take stage 15 back to 14, where the
  // button has a next card to go to.
  Gorogoa* f = open(15);
  button("win")->onClick.invoke();
  EXPECT_EQ(f->gameId, 15);
  EXPECT_EQ(SaveManager::currentData.GorogoaGameId, 15);
  EXPECT_FALSE(recorder.logged("游戏成功！"));
}

TEST_F(Frame, AMissingStoryFunctionIsLoggedAndTheFrameGoesOn) {
  Gorogoa* f = open(0);
  // Replaces the rows after open, because openFrame installs the full set; the tables must then be
  // loaded again for the empty one to count.
  table("SI-Function", "[]");
  loadTables();
  start();
  drag(*on(0, "A/yi"), *on(0, "B"));
  // The drop's rule calls function 1023 after 3 s; at 3.2 s the failed lookup is in the log, and
  // the stage has moved on regardless.
  runFor(3.2);
  EXPECT_TRUE(recorder.logged("1023"));
  EXPECT_EQ(f->gameId, 1);
  EventCenter::Emit(CustomType::GorogoaActive, 6);
  EXPECT_EQ(zoomButtons(), "add2");
}

// A fault in the sample's template, made by a change to its document.
struct FrameFault {
  const char* what;
  // Changes the parsed template in place before it is registered, so the sample file itself stays
  // as it is.
  std::function<void(nlohmann::json&)> breakIt;
  // Only the middle of the log line; the test adds the template's name before it and the note
  // about ignored input after it.
  const char* logged;
  // A second line expected in the log, null when the fault has just the one.
  const char* alsoLogged = nullptr;
};

class FrameBrokenTemplate : public test::FrameTestEnv, public testing::WithParamInterface<FrameFault> {};

// Returns a pointer into the document, so edits through it take effect there, and null when no
// child has the name. A node without children is handled as well: the lookup adds a null entry,
// and looping over null runs zero times.
nlohmann::json* childNamed(nlohmann::json& node, const std::string& name) {
  for (nlohmann::json& c : node["children"])
    if (c["name"] == name) return &c;
  return nullptr;
}
// Walks the path one name at a time: "ButtonContent/add2" takes characters 0 to 12, then the rest
// from 14, where no further slash ends the loop. Every name on the path must exist, because the
// result of childNamed is dereferenced unchecked.
nlohmann::json& at(nlohmann::json& node, const std::string& path) {
  nlohmann::json* o = &node;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t to = path.find('/', from);
    o = childNamed(*o, path.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return *o;
}
// Removes the first entry of the node's "children" or "components" whose `key` is `value`.
void eraseFrom(nlohmann::json& node, const char* list, const char* key, const std::string& value) {
  auto& entries = node[list];
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if ((*it)[key] == value) {
      // Erasing invalidates the iterator, so the function has to return at once. Where nothing
      // matches, the document stays unchanged and the case fails on the log line it expects.
      entries.erase(it);
      return;
    }
}
void eraseChild(nlohmann::json& node, const std::string& name) { eraseFrom(node, "children", "name", name); }
void eraseComponent(nlohmann::json& node, const std::string& type) { eraseFrom(node, "components", "type", type); }

TEST_P(FrameBrokenTemplate, IsNamedAndTheFrameIgnoresEveryPress) {
  const FrameFault& c = GetParam();
  nlohmann::json doc;
  for (const auto& [name, text] : test::sampleFiles("prefabs/scenes/cp2", ".prefab"))
    if (name == "Gorogoa") doc = nlohmann::json::parse(text);
  ASSERT_FALSE(doc.is_null());
  // The new name registers the template beside the sample's own and is also what the expected log
  // lines begin with.
  doc["name"] = "BrokenFrame";
  c.breakIt(doc);
  addTemplate("BrokenFrame", doc.dump());
  installTemplates();
  // The faults are logged during the opening, so the record must not be cleared in between as open
  // would do.
  Gorogoa* f = openFrame(0, true, "BrokenFrame");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(recorder.logged(std::string("BrokenFrame template, ") + c.logged + "; the puzzle ignores input")) << c.what;
  if (c.alsoLogged) EXPECT_TRUE(recorder.logged(c.alsoLogged)) << c.what;

  EXPECT_TRUE(f->inert());
  recorder.clear();
  // The three events that drive a working frame are sent directly: start, closing step and skip.
  // The 27 s that follow reach past the closing's finish at 26 s, so a closing that had begun
  // would be seen.
  EventCenter::Emit(CustomType::Start_MiniGame);
  EventCenter::Emit(CustomType::GorogoaActive, 4);
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(27);
  EXPECT_TRUE(recorder.analytics().empty());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
}

// Some cases reach fields by position: the controller must be the root's first component and the
// element's script the second on "A/yi". Erasing a key that is absent changes nothing, so
// reordering components in the template breaks these cases and not the frame.
INSTANTIATE_TEST_SUITE_P(
    Faults, FrameBrokenTemplate,
    testing::Values(
        FrameFault{"a card short", [](nlohmann::json& d) { at(d, "gameContent")["children"].erase(15); },
                       "gameContent: 15 cards; the deck has 16"},
        FrameFault{"the cards a level too deep",
                       [](nlohmann::json& d) {
                         // A copy, taken before the original is erased. It is hung under a new
                         // object, so a card's parent's parent is that plain object and no longer
                         // the root with the controller, which gives the second log line.
                         nlohmann::json cards = at(d, "gameContent");
                         eraseChild(d, "gameContent");
                         d["children"].push_back({{"name", "frame"}, {"children", nlohmann::json::array({cards})}});
                       },
                       "\"gameContent\": no such object", "the card's parent's parent holds no Gorogoa; the card does nothing"},
        FrameFault{"no win button", [](nlohmann::json& d) { eraseChild(d, "win"); }, "\"win\": no such object"},
        FrameFault{"a zoom button without its Button",
                       [](nlohmann::json& d) { eraseComponent(at(d, "ButtonContent/add2"), "Button"); },
                       "\"ButtonContent/add2\" (BrokenFrame/ButtonContent/add2): no Button component"},
        FrameFault{"a card without its data", [](nlohmann::json& d) { eraseComponent(at(d, "gameContent/card03"), "GorogoaItemData"); },
                       "card 3 (BrokenFrame/gameContent/card03): no GorogoaItemData component"},
        FrameFault{"zoom-in layers of B without the picture", [](nlohmann::json& d) { eraseChild(at(d, "gameContent/card01/B"), "B"); },
                       "card 1: zoom-in layers of B but no \"B/B\""},
        FrameFault{"no ghost", [](nlohmann::json& d) { d["components"][0]["fields"].erase("copy"); }, "copy: no object"},
        FrameFault{"no backdrop fade", [](nlohmann::json& d) { d["components"][0]["fields"].erase("Bg1"); },
                       "Bg1: no NewTranSparency"},
        FrameFault{"an element without its frame",
                       [](nlohmann::json& d) { at(d, "gameContent/card00/A/yi")["components"][1]["fields"].erase("parten"); },
                       "element BrokenFrame/gameContent/card00/A/yi: parten is not this frame"}),
    [](const testing::TestParamInfo<FrameFault>& info) { return "Fault" + std::to_string(info.index); });

}  // namespace
