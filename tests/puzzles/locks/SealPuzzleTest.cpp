// The seal rings: the release test, the scramble's clearance and the ring a press selects as tables,
// then the seal from its sample template, opened as the story opens it with scripted scrambles and
// played through the pointer: the grind's loop events, the no-change outcome before the red-eye clue,
// the red-eye showing and its finish, the near misses, the skip button driven every frame, the skip
// in and outside the red-eye state, the reset, a bad row and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/platform/random.h"
#include "engine/ui/camera.h"
#include "engine/ui/graphic.h"
#include "puzzles/locks/SealPuzzle.h"
#include "support/common/scripted_random.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;

// The window runs across zero, from 350 through 0 to 10. 349.5 and 10.5 are each half a degree too
// far.
TEST(SealRules, ARingCountsWithinTenDegreesOfUprightBothBoundsIncluded) {
  struct Case {
    float z;
    bool upright;
  };
  const Case cases[] = {{0, true},      {10, true},   {10.5f, false}, {11, false}, {180, false},
                        {349, false},   {349.5f, false}, {350, true}, {359.9f, true}};
  for (const Case& c : cases) EXPECT_EQ(SealRules::Upright(c.z), c.upright) << c.z;
  const float all[] = {3, 352, 10}, oneOut[] = {3, 352, 11};
  EXPECT_TRUE(SealRules::AllUpright(all));
  EXPECT_FALSE(SealRules::AllUpright(oneOut));
  // a scramble lands clear of upright by more than 5 degrees
  for (float z : {0.f, 5.f, 355.f, 359.f}) EXPECT_TRUE(SealRules::NearUpright(z)) << z;
  // The limits 5 and 355 themselves count as near and are drawn again; 5.5 and 354 stand. This is
  // a smaller distance than the 10 degrees that a release accepts.
  for (float z : {5.5f, 6.f, 180.f, 354.f}) EXPECT_FALSE(SealRules::NearUpright(z)) << z;
}

// A width of 440 gives a limit of 230, so 230 stays with ring 1 and 231 goes to ring 0. The choice
// moves down one ring at most, and ring 0 keeps a press at 400 although its own limit is 310.
TEST(SealRules, APressOutsideARingsCircleSelectsTheRingBelowIt) {
  struct Case {
    int ring;
    float distance, width;
    int chosen;
  };
  const Case cases[] = {
      {2, 100, 280, 2}, {2, 150, 280, 2}, {2, 150.5f, 280, 1},  // half the width plus 10
      {1, 230, 440, 1}, {1, 231, 440, 0}, {0, 400, 600, 0},     // ring 0 has none below it
  };
  for (const Case& c : cases) EXPECT_EQ(SealRules::Chosen(c.ring, c.distance, c.width), c.chosen) << c.ring << " at " << c.distance;
}

constexpr int kSeal = 30202;
// Task 3076 is the red-eye clue that decides which outcome a solve has, and task 3077 is the
// seal's own finish. The seal also knows both by constants of its own, so the row has to agree
// with them.
const char* const kRow =
    R"([{"index":30202,"skip":1,"reset":1,"autoReset":0,"needTask":"3076","finishTask":"3077","finishTip":"","take":"","give":""}])";
// Where a press lands on each ring's band, canvas units from the centre.
constexpr float kBand[] = {260, 180, 100};
// Quoted, because the recorder prints a text argument with its quotation marks.
const std::string kLoop = "\"Minigame-Seal_puzzle\"";

class Seal : public test::PuzzleTestEnv {
 protected:
  Seal() : useDice_(dice) {}
  // Opens the seal; each ring's scramble draws come from `draws` (one a ring when none is near upright).
  SealPuzzle* open(std::initializer_list<int> draws = {100, 200, 300}, const char* row = kRow,
                   const std::string& templateName = "SealPuzzle") {
    // Queued before anything opens, since the showing scrambles as soon as it starts. A ring whose
    // draw lands near upright takes further values, so the list must hold those as well.
    dice.queueInts(draws);
    openRoom({{kSeal, templateName}}, row);
    loadSamplePictures("scene/cp2");
    return enter<SealPuzzle>(kSeal);
  }
  engine::GameObject* ringOf(SealPuzzle* seal, size_t i) { return seal->puzzleList.at(i).go.get(); }
  float angleOf(SealPuzzle* seal, size_t i) { return seal->RingAngles().at(i); }
  // Drags ring i the short way from where it stands to the world angle z.
  void dragTo(SealPuzzle* seal, size_t i, float z) { turnTo(*ringOf(seal, i), kBand[i], z); }
  // Two degrees is inside the window but not upright, so a later angle of 0 can only come from the
  // seal settling the rings. The last of the three releases is the one that passes.
  void solve(SealPuzzle* seal) {
    for (size_t i = 0; i < 3; ++i) dragTo(seal, i, 2);
  }
  // Leaves out the skip button's events, which are sent every frame and would swamp the list.
  Lines outcome() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data, CustomType::Play_EffectSound,
                        CustomType::ShowAnimationMask, CustomType::InActive_Near_Scene});
  }

  test::ScriptedRandom dice;

 private:
  // Refers to dice and so is declared after it: dice is made first and destroyed last.
  engine::ScopedLogicRandom useDice_;
};

// Each draw is added to where the ring stands, not set as its angle. Ring 0 goes to 3 and then by
// 97 to 100; ring 1 goes by 0, then to 357, then by 203 to 560, which is 200.
TEST_F(Seal, AShowingScramblesEveryUnlockedRingClearOfUprightDrawingAgainWhenTooClose) {
  // ring 0: 3 lands too close, then 100; ring 1: 0 and 357 too close, then 200; ring 2: 50
  SealPuzzle* seal = open({3, 97, 0, 357, 203, 50});
  ASSERT_NE(seal, nullptr);
  ASSERT_FALSE(seal->inert());
  EXPECT_EQ(dice.requests().size(), 6u);
  EXPECT_EQ(dice.requests().front(), test::intRange(0, 360));
  EXPECT_NEAR(angleOf(seal, 0), 100, 1e-2);
  EXPECT_NEAR(angleOf(seal, 1), 200, 1e-2);
  EXPECT_NEAR(angleOf(seal, 2), 50, 1e-2);
  EXPECT_FALSE(seal->isRedEye);
  EXPECT_FALSE(ringOf(seal, 0)->child(0)->activeSelf()) << "no red-eye mark";
  EXPECT_FALSE(seal->gameObject()->find("-1/-1")->activeSelf());
  EXPECT_FALSE(seal->gameObject()->find("win")->activeSelf());
  // Only a showing with the red-eye clue turns the pictures white, so the tint also tells the two
  // states apart.
  EXPECT_NE(ringOf(seal, 0)->getComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1})) << "the pictures stay tinted";
}

// The loop has three states to keep in step: started by the hold, paused after half a second
// without a turn, and ended by the release.
TEST_F(Seal, TheGrindStartsAtTheFirstSelectionPausesWhenHeldStillAndStopsAtTheRelease) {
  SealPuzzle* seal = open();
  engine::GameObject* ring = ringOf(seal, 1);
  pressAndHold(ring->worldPosition(), kBand[1], 200);
  EXPECT_EQ(seal->target, 1);
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSoundLoop, CustomType::UnPause_EffectSoundLoop, CustomType::Pause_EffectSoundLoop,
                         CustomType::Stop_EffectSoundLoop}),
            (Lines{"Play_EffectSoundLoop " + kLoop, "UnPause_EffectSoundLoop " + kLoop}));
  recorder.clear();
  // The two waits end at 0.45 and 0.55 s, on either side of the half-second limit.
  runFor(0.45);
  EXPECT_EQ(recorder.count(CustomType::Pause_EffectSoundLoop), 0u);
  runFor(0.1);
  EXPECT_EQ(recorder.count(CustomType::Pause_EffectSoundLoop), 1u) << "0.5 s without turning";
  recorder.clear();
  auto& input = world().system<engine::Input>();
  const engine::Vec3 c = engine::worldToScreenPoint(ring->worldPosition());
  // Moving to another bearing about the centre turns the ring in a single frame, which must resume
  // the paused loop instead of starting it again.
  input.injectPointerMove({c.x - 60, c.y + 170});
  tick();
  EXPECT_EQ(recorder.count(CustomType::UnPause_EffectSoundLoop), 1u) << "a frame that turns";
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSoundLoop), 0u) << "started once per hold";
  // Releasing at the same point adds no turn, so the stop is the release's own doing.
  input.injectPointerUp({c.x - 60, c.y + 170});
  tick();
  EXPECT_EQ(recorder.count(CustomType::Stop_EffectSoundLoop), 1u);
  EXPECT_EQ(seal->target, -1);
  EXPECT_TRUE(seal->flag);
  // While this is false, SelectRing keeps the ring it has. The release sets it again, or the next
  // hold could not pick a ring.
  EXPECT_TRUE(seal->changTarget);
}

// Counted from the last release, the check comes at 2 s, locks the rings and settles them within
// half a second; the toast and the "noRed" picture are there by 3.1 s. The row's finish is never
// sent on this path.
TEST_F(Seal, WithoutTheRedEyeASolveLocksTheRingsAndOnlyShowsThatNothingChanges) {
  SealPuzzle* seal = open();
  solve(seal);
  runFor(1.9);
  EXPECT_TRUE(recorder.analytics().empty());
  runFor(0.2);  // +2 s
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_SealPuzzle"}));
  EXPECT_TRUE(seal->AllLocked());
  runFor(0.5);
  // Folds the angle into -180 to 180 so that both sides of upright compare with 0: 359.995 becomes
  // 539.995, then 179.995, then -0.005.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::fmod(angleOf(seal, i) + 180, 360) - 180, 0, 1e-2) << "upright";
  runFor(0.6);  // +3.1 s
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 没有什么变化"}));
  EXPECT_TRUE(seal->gameObject()->find("noRed")->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_FALSE(seal->isWin);
  EXPECT_FALSE(root->animationMask->activeSelf());
  // the locked rings take no press
  pressAndHold(ringOf(seal, 0)->worldPosition(), kBand[0], 0);
  EXPECT_EQ(seal->target, -1);
  // Ends the hold begun above, so that the reset button gets a press of its own.
  world().system<engine::Input>().injectPointerUp({0, 0});
  tick();
  // the reset scrambles and unlocks them, and clears the flags
  dice.queueInts({90, 90, 90});
  tapGameButton("btnReset");
  EXPECT_FALSE(seal->AllLocked());
  EXPECT_FALSE(seal->puzzleList[0].isNoRet);
  EXPECT_NEAR(angleOf(seal, 0), 90, 1e-2) << "from upright";
  // With the flag cleared, the next check will report a start again.
  EXPECT_FALSE(seal->gameIsPlaying);
}

// The first three releases leave ring 2 at 11, one degree outside, so no wait starts. Moving it to
// 351 puts every ring in.
TEST_F(Seal, ARingAtElevenDegreesOrOneTurnedOutWithinTheTwoSecondsCheckNothing) {
  SealPuzzle* seal = open();
  dragTo(seal, 0, 2);
  dragTo(seal, 1, 355);
  dragTo(seal, 2, 11);
  runFor(2.5);
  EXPECT_TRUE(recorder.analytics().empty()) << "no release passed";
  dragTo(seal, 2, 351);  // every ring in: the check is due in 2 s
  runFor(0.5);
  // A release that fails does not cancel the wait already running. The check reads the rings again
  // when it is due and finds ring 1 at 30.
  dragTo(seal, 1, 30);
  runFor(2);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_SealPuzzle"})) << "the check reports, then fails";
  EXPECT_FALSE(seal->AllLocked());
  // A failed check stops before the mask and the locks, so the player can go on turning at once.
  EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
}

// The first solve leaves rings locked, "noRed" shown and the start reported. Entering again gives
// the same object, so the second showing has to undo all of that itself.
TEST_F(Seal, AShowingWithTheRedEyeFoundRecoloursUnlocksAndScramblesAndItsSolveFinishes) {
  SealPuzzle* seal = open();
  solve(seal);
  runFor(3.5);  // no change: the rings locked, the start reported
  leave();
  // Finished between two showings, because the seal reads the clue for its state only when it is
  // shown.
  SaveManager::currentData.FinishTask(SealPuzzle::kRedEyeTask);
  // The rings were settled upright by the first solve, so these draws are also the angles they end
  // at.
  dice.queueInts({45, 135, 225});
  recorder.clear();
  ASSERT_EQ(enter<SealPuzzle>(kSeal), seal);
  EXPECT_TRUE(seal->isRedEye);
  EXPECT_FALSE(seal->AllLocked());
  EXPECT_NEAR(angleOf(seal, 0), 45, 1e-2);
  EXPECT_FALSE(seal->gameIsPlaying) << "a fresh attempt";
  // The argument true takes in inactive objects, so pictures that are still hidden have to be
  // white as well.
  for (engine::Image* image : seal->gameObject()->getComponentsInChildren<engine::Image>(true))
    EXPECT_EQ(image->color, (engine::Color{1, 1, 1, 1})) << image->gameObject()->path();
  EXPECT_TRUE(ringOf(seal, 2)->child(0)->activeSelf()) << "the red-eye marks";
  EXPECT_TRUE(seal->gameObject()->find("-1/-1")->activeSelf());
  EXPECT_FALSE(seal->gameObject()->find("noRed")->activeSelf());
  solve(seal);
  // Cleared after the solve, so the times and lists below count from the last release.
  recorder.clear();
  runFor(2.05);  // +2 s
  EXPECT_EQ(outcome(), (Lines{"analytics ndo_startminigame Game_SealPuzzle", "ShowAnimationMask true", "ShowAnimationMask true"}));
  runFor(1);  // +3 s
  // Active_Skip_True is left out on purpose: it goes out every frame until the finish. The first
  // Active_Skip_False belongs to the finish itself and comes before the grants.
  Lines finish = puzzleLines({CustomType::Play_EffectSound, CustomType::Active_Skip_False, CustomType::Finish_Tasks,
                              CustomType::Finish_MiniGame, CustomType::Save_Data});
  // Checked before the resize, which would otherwise fill a short list with empty lines.
  ASSERT_GE(finish.size(), 8u);
  finish.resize(8);  // the every-frame skip state follows
  EXPECT_EQ(finish,
            (Lines{"analytics ndo_startminigame Game_SealPuzzle", "Play_EffectSound \"Minigame-Bead_light\"", "Active_Skip_False",
                   "Finish_Tasks [3077]", "Finish_MiniGame 30202", "Save_Data true false",
                   "analytics ndo_finishminigame Game_SealPuzzle", "Active_Skip_False"}))
      << "the finish, then the every-frame skip state: 3077 is done";
  EXPECT_TRUE(seal->isWin);
  // "xian" shows for half a second and then gives way to "win"; the two are not on together at
  // either check.
  EXPECT_TRUE(seal->gameObject()->find("xian")->activeSelf());
  EXPECT_FALSE(seal->gameObject()->find("win")->activeSelf());
  runFor(0.5);  // +3.5 s
  EXPECT_FALSE(seal->gameObject()->find("xian")->activeSelf());
  EXPECT_TRUE(seal->gameObject()->find("win")->activeSelf());
  runFor(1.5);
  EXPECT_FALSE(root->animationMask->activeSelf());
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 0u) << "the panel stays open";
  EXPECT_TRUE(seal->gameObject()->activeInHierarchy());
}

// The row allows the skip, yet the seal decides the button anew each frame from the two saved
// tasks, overriding whatever was set before.
TEST_F(Seal, EveryFrameTheSkipButtonIsOfferedWhileTheRedEyeIsFoundAndTheSealIsNot) {
  SealPuzzle* seal = open();
  runFor(0.2);
  EXPECT_FALSE(gameButtonShown("btnSkip"));
  EXPECT_EQ(recorder.count(CustomType::Active_Skip_True), 0u);
  SaveManager::currentData.FinishTask(SealPuzzle::kRedEyeTask);  // found while the panel is open
  recorder.clear();
  runFor(0.2);
  EXPECT_TRUE(gameButtonShown("btnSkip"));
  // At sixty frames a second, 0.2 s holds twelve frames, so eleven leaves room for one at the
  // edge.
  EXPECT_GE(recorder.count(CustomType::Active_Skip_True), 11u) << "one a frame";
  EXPECT_EQ(recorder.count(CustomType::Active_Skip_False), 0u);
  EXPECT_FALSE(seal->isRedEye) << "decided at the next showing";
  // Granted straight to the save without a solve, which shows that the button follows the task and
  // not isWin.
  SaveManager::currentData.FinishTask(SealPuzzle::kSealTask);
  runFor(0.1);
  EXPECT_FALSE(gameButtonShown("btnSkip"));
}

// The skip takes the place of the two-second check: it locks the rings at once, then keeps the
// same one-second gap to the finish.
TEST_F(Seal, TheSkipInTheRedEyeStateSettlesTheRingsAndFinishesASecondLaterAsASkip) {
  SaveManager::currentData.FinishTask(SealPuzzle::kRedEyeTask);
  SealPuzzle* seal = open();
  ASSERT_TRUE(seal->isRedEye);
  // The button appears only after a frame has run, because the seal offers it in its per-frame
  // update.
  runFor(0.1);
  ASSERT_TRUE(gameButtonShown("btnSkip"));
  recorder.clear();
  tapGameButton("btnSkip");
  EXPECT_TRUE(seal->AllLocked());
  // The grinding sound is played once here, as an ordinary effect; no loop is started that would
  // need stopping.
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound " + kLoop}));
  runFor(0.6);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::fmod(angleOf(seal, i) + 180, 360) - 180, 0, 1e-2);
  runFor(0.5);  // +1.1 s
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound, CustomType::Finish_MiniGame}),
            (Lines{"Play_EffectSound " + kLoop, "Play_EffectSound \"Minigame-Bead_light\"", "Finish_MiniGame 30202",
                   "analytics ndo_startminigame Game_SealPuzzle", "analytics ndo_finishminigame_skip Game_SealPuzzle"}));
  EXPECT_TRUE(seal->isWin);
}

// The check and the skip's finish both fall due about a second after the tap, so whichever comes
// first, only one of them may act.
TEST_F(Seal, ASkipWhileAPassingCheckIsPendingFinishesOnce) {
  SaveManager::currentData.FinishTask(SealPuzzle::kRedEyeTask);
  SealPuzzle* seal = open();
  solve(seal);
  runFor(1);  // the check is due in 1 s
  tapGameButton("btnSkip");
  // Clearing after the tap drops what the tap itself sent, so the list below starts with the mask
  // coming off.
  recorder.clear();
  runFor(4);
  EXPECT_EQ(puzzleLines({CustomType::Finish_MiniGame, CustomType::ShowAnimationMask}),
            (Lines{"ShowAnimationMask false", "ShowAnimationMask true", "Finish_MiniGame 30202",
                   "analytics ndo_startminigame Game_SealPuzzle", "analytics ndo_finishminigame_skip Game_SealPuzzle",
                   "ShowAnimationMask false"}))
      << "the pending check is stale (no mask, no start of its own); the skip's finish reports the start first";
}

// Without the clue the skip locks the rings and shows "noRed" as a solve does, but gives no toast
// and reports nothing.
TEST_F(Seal, TheSkipOutsideTheRedEyeStateOnlyShowsNoRedAndLeavesALaterSolveThePlayersOwn) {
  SealPuzzle* seal = open();
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the game view hides the button every frame until 3076
  // These two must stay clear. A kept gameIsSkip would report the later solve as a skip, and a
  // latched finish would block it.
  EXPECT_FALSE(seal->gameIsSkip);
  EXPECT_FALSE(seal->finishLatched());
  EXPECT_TRUE(seal->AllLocked());
  runFor(1.1);
  EXPECT_TRUE(seal->gameObject()->find("noRed")->activeSelf());
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
  // the red-eye clue, the showing, the solve: reported as the player's
  leave();
  SaveManager::currentData.FinishTask(SealPuzzle::kRedEyeTask);
  dice.queueInts({100, 200, 300});
  enter<SealPuzzle>(kSeal);
  // The new showing has unlocked the rings that the skip locked; otherwise these drags would
  // select nothing.
  solve(seal);
  runFor(3.5);
  EXPECT_TRUE(seal->isWin);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_SealPuzzle", "ndo_finishminigame Game_SealPuzzle"}));
}

TEST_F(Seal, APressOnARingsPictureSelectsItAndAPointOutsideItsCircleTheRingBelow) {
  SealPuzzle* seal = open();
  const engine::Vec3 centre = ringOf(seal, 2)->worldPosition();
  // through the pointer: a press on each ring's band selects that ring, the rings above it let it through
  for (size_t i = 0; i < 3; ++i) {
    // The pictures overlap, with half widths of 300, 220 and 140 from ring 0 inwards. The presses
    // at 260, 180 and 100 each lie inside their own ring and outside the smaller ones.
    pressAndHold(centre, kBand[i], 30);
    EXPECT_EQ(seal->target, static_cast<int>(i)) << "ring " << i;
    // Without a release the next press would be taken as part of the same hold and keep this ring.
    world().system<engine::Input>().injectPointerUp({0, 0});
    tick();
  }
  // the selection itself, with a point
  auto screenAt = [&](float dx) {
    const engine::Vec3 s = engine::worldToScreenPoint(centre + engine::Vec3{dx, 0, 0});
    return engine::Vec2{s.x, s.y};
  };
  seal->SelectRing(2, screenAt(148));  // ring 2 is 280 wide: within 150 of its centre
  EXPECT_EQ(seal->target, 2);
  EXPECT_FALSE(seal->changTarget) << "the hold's later press events change nothing";
  // A call made while the hold lasts is ignored, even for another ring.
  seal->SelectRing(1, screenAt(200));
  EXPECT_EQ(seal->target, 2);
  // Does by hand what a release does, so the next call may choose again.
  seal->changTarget = true;
  seal->SelectRing(2, screenAt(155));
  // 155 is past ring 2's limit of 150, so the ring below it is taken.
  EXPECT_EQ(seal->target, 1);
}

// The per-frame test asks for the seal's own task constant and not for the row's finish task, so a
// row that grants only 3620 never makes it hide the button. The seal is still playable, hence a
// log line and no refusal.
TEST_F(Seal, ARowWithoutTheSealsTaskIsLogged) {
  open({100, 200, 300}, R"([{"index":30202,"skip":1,"reset":1,"needTask":"3076","finishTask":"3620"}])");
  EXPECT_TRUE(recorder.logged("MiniGame 30202 finishTask \"3620\" lacks 3077: the skip button stays offered after the seal is solved"));
}

// The seal's sample template with one change, and the line its check logs.
struct BrokenPart {
  // Also becomes the test's name, so it has to stay distinct once its spaces are replaced.
  const char* what;
  // A plain function pointer, which a lambda converts to only if it captures nothing. It changes
  // the document in place.
  void (*edit)(nlohmann::json& doc);
  const char* logged;
};

// Returns a reference into the document, so an edit through it reaches the template that is
// installed. A missing name throws, so a renamed part in the sample fails the test instead of
// leaving it unbroken.
nlohmann::json& childNamed(nlohmann::json& node, const std::string& name) {
  for (nlohmann::json& child : node["children"])
    if (child["name"] == name) return child;
  throw std::runtime_error("no child " + name);
}

void dropChild(nlohmann::json& node, const std::string& name) {
  nlohmann::json& children = node["children"];
  for (auto it = children.begin(); it != children.end(); ++it)
    if ((*it)["name"] == name) {
      // Erasing invalidates the iterator, so the function returns at once instead of looping on.
      children.erase(it);
      return;
    }
  throw std::runtime_error("no child " + name);
}

// Built on Seal to reuse its opening and its scripted draws, which here must stay untouched.
class BrokenSeal : public Seal, public testing::WithParamInterface<BrokenPart> {};

TEST_P(BrokenSeal, IsNamedAndTheSealIgnoresEveryPress) {
  nlohmann::json doc = sampleTemplate("SealPuzzle", "BrokenSeal");
  ASSERT_FALSE(doc.is_null());
  // The edit has to come before the dump, since the template is installed from that text.
  GetParam().edit(doc);
  addTemplate("BrokenSeal", doc.dump());
  installTemplates();
  // With the clue found, a working seal would offer the skip every frame and take presses, so the
  // silence below can only come from the broken template.
  SaveManager::currentData.FinishTask(SealPuzzle::kRedEyeTask);
  SealPuzzle* seal = open({}, kRow, "BrokenSeal");
  ASSERT_NE(seal, nullptr);
  EXPECT_TRUE(recorder.logged(std::string("BrokenSeal template, ") + GetParam().logged + "; the puzzle ignores input"));
  EXPECT_TRUE(seal->inert());
  EXPECT_TRUE(dice.requests().empty()) << "nothing scrambled";
  seal->SelectRing(0, {540, 960});
  EXPECT_EQ(seal->target, -1);
  expectIgnoresInput(*seal->gameObject(), 2);
  EXPECT_EQ(recorder.count(CustomType::Active_Skip_True), 0u);
}

// The erase calls go by position in the sample template: the third component of "win" is its fade,
// and the second of "ring2" is its button. Reordering the components there would break a different
// part than the one named.
INSTANTIATE_TEST_SUITE_P(
    Templates, BrokenSeal,
    testing::Values(
        BrokenPart{"no win", [](nlohmann::json& d) { dropChild(d, "win"); }, "\"win\": no such object"},
        BrokenPart{"no noRed", [](nlohmann::json& d) { dropChild(d, "noRed"); }, "\"noRed\": no such object"},
        BrokenPart{"win without its fade", [](nlohmann::json& d) { childNamed(d, "win")["components"].erase(2); },
                   "\"win\" (BrokenSeal/win): no TranSparency component"},
        BrokenPart{"no xian", [](nlohmann::json& d) { dropChild(d, "xian"); }, "\"xian\": no such object"},
        BrokenPart{"a ring without its mark", [](nlohmann::json& d) { dropChild(childNamed(childNamed(d, "quan"), "ring1"), "eye"); },
                   "ring 1: no red-eye mark (child 0)"},
        BrokenPart{"a ring without its button",
                   [](nlohmann::json& d) { childNamed(childNamed(d, "quan"), "ring2")["components"].erase(1); },
                   "ring 2 (BrokenSeal/quan/ring2): no RepeatButton component"},
        BrokenPart{"no old seal", [](nlohmann::json& d) { dropChild(childNamed(d, "-1"), "-1"); }, "\"-1/-1\": no such object"}),
    [](const testing::TestParamInfo<BrokenPart>& info) {
      // Test names may hold only letters, digits and underscores, so "no win" becomes "no_win".
      std::string name;
      // The cast is needed because isalnum is undefined for negative values, which a plain char
      // can hold.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
