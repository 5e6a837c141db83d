// The tilting board: its rules as tables (the film from the tasks, the goal pairs, the linked rings,
// the fall-sound rule), then the board from its sample template, opened as the story opens it, with
// real physics rolling the balls: the turns, the goal path of the loaded film and of the others, the
// skip of every film, the bird buttons, the reset, and a broken template.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics.h"
#include "puzzles/action/GameCamera.h"
#include "puzzles/action/GameCameraBallCollider.h"
#include "support/game/PuzzleTestEnv.h"
#include "ui/UIContent.h"

namespace {

using Lines = std::vector<std::string>;

TEST(GameCameraRules, TheTasksLoadTheFilmRedFirstAndNoneKeepsTheLastOne) {
  struct Case {
    std::set<int> finished;
    GameCameraState current, film;
  };
  // In each row with a film task the current film differs from the expected one, so returning the
  // current film unchanged would fail. 1014 stands for red, 1017 for yellow and 1020 for black,
  // asked in that order: with 1017 and 1020 both finished the film is yellow. 1028 and 1031 load
  // nothing, so red stays.
  const Case cases[] = {
      {{1014}, GameCameraState::Yellow, GameCameraState::Red},
      {{1017}, GameCameraState::Black, GameCameraState::Yellow},
      {{1020}, GameCameraState::Yellow, GameCameraState::Black},
      {{1014, 1017, 1020}, GameCameraState::Black, GameCameraState::Red},
      {{1017, 1020}, GameCameraState::Red, GameCameraState::Yellow},
      {{}, GameCameraState::Black, GameCameraState::Black},
      {{1028, 1031}, GameCameraState::Red, GameCameraState::Red},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameCameraRules::FilmFromTasks([&c](int t) { return c.finished.count(t) != 0; }, c.current), c.film)
        << c.finished.size();
}

TEST(GameCameraRules, OnlyEachFilmsBallInItsOwnGoalCountsAndRingsPairUp) {
  struct Case {
    const char* goal;
    const char* ball;
    std::optional<GameCameraState> film;
  };
  // Goal and ball must both match. A known ball in a foreign goal, a ball without a goal, the
  // board's wall and an unknown trigger name all give no film.
  const Case cases[] = {
      {"redTrigger", "redBall", GameCameraState::Red},       {"yellowTrigger", "yellowBall", GameCameraState::Yellow},
      {"blackTrigger", "blackBall", GameCameraState::Black}, {"redTrigger", "yellowBall", std::nullopt},
      {"yellowTrigger", "whiteBall", std::nullopt},          {"blackTrigger", "circleBoard", std::nullopt},
      {"trigger", "redBall", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(GameCameraRules::GoalOf(c.goal, c.ball), c.film) << c.goal << " " << c.ball;
  // Rings 0 and 1 are linked, and so are 7 and 8; the link reads the same from both sides, and -1
  // marks a ring that turns alone.
  const int partners[] = {1, 0, -1, -1, -1, -1, -1, 8, 7};
  for (int ring = 0; ring < 9; ++ring) EXPECT_EQ(GameCameraRules::Partner(ring), partners[ring]) << ring;
}

TEST(GameCameraRules, AStrikeSoundsOnWallsAndTheFloorButNotTwiceInARowOnOneObject) {
  struct Case {
    const char* struck;
    bool sameAsLast, sounds;
  };
  // Two conditions have to hold: the struck object is the ground or the circle board, and it is
  // not the one struck last. Goals and other balls stay silent even at a first touch.
  const Case cases[] = {{"ground", false, true},  {"ground", true, false}, {"circleBoard", false, true},
                        {"circleBoard", true, false}, {"trigger", false, false}, {"yellowBall", false, false}};
  for (const Case& c : cases) EXPECT_EQ(GameCameraBallCollider::Sounds(c.struck, c.sameAsLast), c.sounds) << c.struck;
}

// A ball falling on a floor and bouncing sounds once; a wall struck after it sounds again.
TEST(GameCameraBall, ABallBouncingOnTheSameFloorTellsOneFallAndAnotherObjectAnother) {
  engine::World world;
  // At 50 frames a second and a fixed step of 0.02 s, frames and physics steps keep the same pace,
  // so the frame counts below are also counts of physics steps.
  world.time().setFrameRate(50);
  world.time().setFixedDeltaTime(0.02f);
  std::vector<std::string> falls;
  struct Listener {
    std::vector<std::string>* out;
    void Heard(const std::string& ball, const std::string& struck) { out->push_back(ball + " " + struck); }
  } listener{&falls};
  EventCenter::AddEventListener(CustomType::GameCameraFall, &listener, &Listener::Heard);
  auto box = [&](const char* name, engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject* o = world.createObject(name);
    o->transform().localPosition = {at.x, at.y, 0};
    o->addComponent<engine::BoxCollider2D>()->setSize(size);
    return o;
  };
  // The floor reaches from x -200 to 200 and the wall's near side stands at 290. A ball of radius
  // 30 sent to the right therefore leaves the floor before it touches the wall at about x 260.
  box("ground", {0, -100}, {400, 20});
  box("circleBoard", {300, 0}, {20, 400});
  engine::GameObject* ball = world.createObject("yellowBall");
  ball->transform().localPosition = {0, 100, 0};
  auto* circle = ball->addComponent<engine::CircleCollider2D>();
  circle->setRadius(30);
  circle->setBounciness(0.6f);
  ball->addComponent<engine::Rigidbody2D>();
  ball->addComponent<GameCameraBallCollider>();
  world.runFrames(150);  // bounces and comes to rest
  EXPECT_EQ(falls, (std::vector<std::string>{"yellowBall ground"}));
  ball->getComponent<engine::Rigidbody2D>()->setVelocity({600, 0});
  world.runFrames(100);
  // How often the ball strikes after the push depends on its bounces, so only the second strike is
  // fixed, and for the rest just that no object is told twice in a row.
  ASSERT_GE(falls.size(), 2u);
  EXPECT_EQ(falls[1], "yellowBall circleBoard");
  for (size_t i = 1; i < falls.size(); ++i) EXPECT_NE(falls[i], falls[i - 1]) << "strikes alternate between the two";
  // The listener lives on this function's stack while its registration is kept by the event
  // centre, so it has to be taken out before the function returns.
  EventCenter::RemoveListenersOf(&listener);
}

// ---------------------------------------------------------------- the board

constexpr int kBoard = 31202;
const char* const kRow =
    R"([{"index":31202,"skip":1,"reset":1,"autoReset":1,"needTask":"","finishTask":"1031","finishTip":"","take":"","give":""}])";

class TiltingBoard : public test::PuzzleTestEnv {
 protected:
  // Tasks that choose the film must be finished before this call, because the film is read on
  // entering. Clearing the recorder after the settling second drops the lines of the opening and
  // of the balls' first contacts, so a test that needs the opening's lines has to enter the board
  // itself.
  GameCamera* open(const std::string& templateName = "GameCamera") {
    openRoom({{kBoard, templateName}}, kRow);
    GameCamera* board = enter<GameCamera>(kBoard);
    runFor(1);  // the balls settle in their holders
    recorder.clear();
    return board;
  }
  static void finish(std::initializer_list<int> tasks) {
    for (int t : tasks) SaveManager::currentData.FinishTask(t);
  }
  void tapRing(GameCamera* board, int ring) { tapOn(*board->circles[static_cast<size_t>(ring)]->find("face")); }
  // Maps the angle from 0..360 to -180..180, so a quarter turn reads -90 and not 270. Around a
  // half turn the sign can come out either way: 180 stays 180, while 180.01 becomes -179.99.
  static float angle(engine::GameObject* o) {
    float z = o->transform().localRotation.eulerZ();
    return z > 180 ? z - 360 : z;
  }
  // The film's goal lines: masks, the analytics, the tasks and the leave, in order.
  Lines goalLines() {
    return recorder.lines({CustomType::ShowAnimationMask, CustomType::Finish_Tasks, CustomType::Cancel_Task,
                           CustomType::Finish_Tip, CustomType::Save_Data, CustomType::InActive_Near_Scene,
                           CustomType::Finish_MiniGame, CustomType::Refresh_ReturnButton});
  }
  static Lines withoutHintSaves(Lines lines) {
    std::erase(lines, "Save_Data false false");  // the hint view's free-time timer
    return lines;
  }
  // With a film and its clue: the skip's ball rolls into its goal, which finishes as skipped.
  void expectSkipFinishes(std::initializer_list<int> filmAndClue, const std::string& label, const std::string& tasks) {
    finish(filmAndClue);
    open();
    tapGameButton("btnSkip");
    ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::Finish_Tasks) > 0; }, 10));
    EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame " + label, "ndo_finishminigame_skip " + label}));
    // The list also carries the analytics notes, so the tasks are looked up as its last line.
    EXPECT_EQ(recorder.lines({CustomType::Finish_Tasks}).back(), tasks);
  }
  // The goal contact as the goal's trigger raises it.
  static void contact(GameCamera* board, engine::GameObject* goal, engine::GameObject* ball) {
    // Raising the event by hand lets a test bring any ball to any goal without rolling it there;
    // the collider is passed because that is what a trigger reports.
    EventCenter::Emit(CustomType::GameCameraTrigger, goal, ball->getComponent<engine::Collider2D>());
    (void)board;
  }
};

TEST_F(TiltingBoard, TheSkipTurnsTheBoardAndDropsTheYellowBallIntoItsGoalThenTheEndingRunsAsASkip) {
  // 1017 loads the yellow film and 1028 is its clue. Without the clue the ball in its goal would
  // only bring up a toast.
  finish({1017, 1028});
  GameCamera* board = open();
  ASSERT_NE(board, nullptr);
  ASSERT_FALSE(board->inert());
  ASSERT_EQ(board->state, GameCameraState::Yellow);
  tapGameButton("btnSkip");
  EXPECT_TRUE(board->gameIsSkip);
  EXPECT_FALSE(board->bRotate) << "the skip's turn is not a board turn";
  EXPECT_TRUE(root->animationMask.get()->activeSelf()) << "the mask keeps the board and ring buttons off it";
  const double skipped = now();
  // The skip makes a half turn in one go of 0.5 s. The absolute value is taken because the angle
  // may read as 180 or as just above -180.
  ASSERT_TRUE(runUntil([&] { return std::fabs(angle(board->table.get())) > 179.99f; }, 1));
  EXPECT_NEAR(now() - skipped, 0.5, 1.5 / 60);
  const engine::Vec3 placed = board->yellowBall->transform().localPosition;  // before the next physics step
  EXPECT_NEAR(placed.x, -155, 0.01);
  EXPECT_NEAR(placed.y, 255, 0.01);
  // Waits for the contact, the latched finish and the hidden goal together, so that everything
  // read next belongs to one moment.
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::GameCameraTrigger) > 0 && board->finishLatched() &&
                                    !board->yellowTrigger->activeSelf(); },
                       6));
  const double contactAt = now();
  Lines atContact = recorder.lines({CustomType::ShowAnimationMask, CustomType::Play_EffectSound});
  // Fall sounds depend on how the ball happens to bounce, so they are taken out before the exact
  // comparison.
  std::erase(atContact, "Play_EffectSound \"Minigame-ball_fall\"");
  // The skip has already raised the mask once, so the search runs from the back to find the one
  // raised at the contact. A reverse iterator's base lies one past its element, hence the - 1 that
  // makes the slice start at the mask line itself.
  const auto masked = std::find(atContact.rbegin(), atContact.rend(), "ShowAnimationMask true");
  ASSERT_NE(masked, atContact.rend());
  EXPECT_EQ(Lines(masked.base() - 1, atContact.end()),
            (Lines{"ShowAnimationMask true", "analytics ndo_startminigame Game_CameraYellow",
                   "analytics ndo_finishminigame_skip Game_CameraYellow", "Play_EffectSound \"Minigame-ball_change\""}))
      << "the mask at the contact, the reports at once, the ending's first sound at its 0 s";
  // From here on only the ending is recorded. It is timed from the contact, and leaving the board
  // is its step at 3.5 s.
  recorder.clear();
  ASSERT_TRUE(runUntil([&] { return recorder.count(CustomType::InActive_Near_Scene) > 0; }, 5));
  EXPECT_NEAR(now() - contactAt, 3.5, 2.5 / 60);
  const Lines sounds = recorder.lines({CustomType::Play_EffectSound});
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Play_EffectSound \"Minigame-crow2\""), sounds.end()) << "at 2 s";
  EXPECT_EQ(withoutHintSaves(goalLines()),
            (Lines{"Finish_Tasks [1018,1023,1031]", "Cancel_Task 1024", "Finish_Tip 303", "Save_Data true false",
                   "InActive_Near_Scene", "ShowAnimationMask false"}))
      << "no Finish_MiniGame and no return-button refresh";
  EXPECT_FALSE(root->animationMask.get()->activeSelf());
  EXPECT_FALSE(board->yellowBall->activeSelf());
  EXPECT_TRUE(board->yellowBird->child(0)->activeSelf());
  EXPECT_TRUE(board->yellowBird->child(1)->activeSelf());
  // The skip flag is cleared by the end, so a later finish is not reported as skipped.
  EXPECT_FALSE(board->gameIsSkip);
}

TEST_F(TiltingBoard, TheRedFilmsSkipRollsTheRedBallIntoItsGoal) {
  expectSkipFinishes({1014, 1027}, "Game_CameraRed", "Finish_Tasks [1015,1023,1030]");
}

TEST_F(TiltingBoard, TheBlackFilmsSkipRollsTheBlackBallIntoItsGoal) {
  expectSkipFinishes({1020, 1029}, "Game_CameraBlack", "Finish_Tasks [1021,1023,1032]");
}

TEST_F(TiltingBoard, TurningTheBoardAndARingRollsTheYellowBallHomePastTheBlackOnesToast) {
  finish({1017, 1028});
  GameCamera* board = open();
  // Ring 0 takes ring 1 along, as they are linked. The extra second lets both come to rest before
  // the board's own turn, since presses made during a turn are ignored.
  tapRing(board, 0);  // the white ball's closed ring, with the spinner beside it
  runFor(1);
  tapOn(*board->btnRotate->gameObject());
  ASSERT_TRUE(runUntil([&] { return !recorder.notes("toast").empty(); }, 6));
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 当前胶片不是胶片-CANARY"})) << "the black ball in its goal";
  // A ball whose film is not loaded wins nothing: the playing flag is cleared and its goal stays
  // active, so the attempt can go on with the next turn.
  EXPECT_FALSE(board->gameIsPlaying);
  EXPECT_TRUE(board->blackTrigger->activeSelf());
  // The second quarter turn brings the board to the same half turn that the skip makes at once,
  // and the yellow ball reaches its goal. This time the finish is reported without the skip
  // suffix.
  tapOn(*board->btnRotate->gameObject());
  ASSERT_TRUE(runUntil([&] { return !recorder.analytics().empty(); }, 6));
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_CameraYellow", "ndo_finishminigame Game_CameraYellow"}));
  EXPECT_FALSE(board->yellowTrigger->activeSelf());
  // Slightly longer than the 3.5 s ending, so its last step, leaving the board, has been reached.
  runFor(3.6);
  EXPECT_EQ(recorder.count(CustomType::InActive_Near_Scene), 1u);
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(1031));
}

TEST_F(TiltingBoard, ABallInItsGoalWithAnotherFilmOrNoClueToastsAndOthersDoNothing) {
  struct Case {
    std::vector<int> finished;
    const char* goal;
    const char* ball;
    Lines toasts;
  };
  // A goal needs the film and its clue, and each lack has its own toast: the first and third rows
  // have another film loaded, the second has the yellow film without 1028. The wrong pairs in the
  // last two rows end before either question is asked.
  const Case cases[] = {
      {{1017, 1028}, "red", "red", {"toast 当前胶片不是胶片-PIGEON"}},
      {{1017}, "yellow", "yellow", {"toast 还缺少线索"}},
      {{1014, 1027}, "yellow", "yellow", {"toast 当前胶片不是胶片-CORVUS"}},
      {{1017, 1028}, "red", "yellow", {}},    // a wrong goal
      {{1017, 1028}, "yellow", "white", {}},  // the white ball has none
  };
  GameCamera* board = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ball) + " in " + c.goal);
    leave();
    // Fresh save data keeps one row's tasks from choosing the film of the next, and leaving and
    // entering again makes the board read it. The pointer from the first opening is used
    // throughout, so entering again has to show the same board object.
    SaveManager::currentData = GameData(true);
    for (int t : c.finished) SaveManager::currentData.FinishTask(t);
    enter<GameCamera>(kBoard);  // the film is read at every opening
    // Set by hand so that a cleared flag is visible afterwards; left at false, the rows with a
    // toast would prove nothing.
    board->gameIsPlaying = true;
    recorder.clear();
    // The pockets hang below the table and turn with it, while the balls have a parent of their
    // own and move by physics alone.
    engine::GameObject* goal = board->gameObject()->find(std::string("table/") + c.goal + "Pocket/" + c.goal + "Trigger");
    engine::GameObject* ball = board->gameObject()->find(std::string("balls/") + c.ball + "Ball");
    ASSERT_NE(goal, nullptr);
    ASSERT_NE(ball, nullptr);
    contact(board, goal, ball);
    runFor(0.2);
    EXPECT_EQ(recorder.notes("toast"), c.toasts);
    EXPECT_EQ(board->gameIsPlaying, c.toasts.empty()) << "a toast clears both flags";
    EXPECT_TRUE(goal->activeSelf());
    EXPECT_EQ(recorder.count(CustomType::ShowAnimationMask), 0u);
    EXPECT_TRUE(recorder.analytics().empty());
  }
}

TEST_F(TiltingBoard, AWonBirdsButtonFinishesItsTasksAgainOnceAndOnlyForItsFilm) {
  // The last three are the tasks the yellow ending finishes, so the board opens with that bird
  // won: its ball is gone and its button shows, while the red ball is still in play.
  finish({1017, 1028, 1018, 1023, 1031});
  GameCamera* board = open();
  EXPECT_FALSE(board->yellowBall->activeSelf());
  EXPECT_TRUE(board->btnYellowBird->gameObject()->activeSelf());
  EXPECT_FALSE(board->btnRedBird->gameObject()->activeSelf());
  EXPECT_TRUE(board->redBall->activeSelf());
  tapOn(*board->btnYellowBird->gameObject());
  tick();
  tapOn(*board->btnYellowBird->gameObject());  // within the half second
  EXPECT_TRUE(board->yellowBird->child(1)->activeSelf());
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_CameraYellow"}));
  // The button finishes its tasks half a second after the press, so the wait goes just past that.
  // Both taps fell within it and must give one set of lines.
  runFor(0.6);
  EXPECT_EQ(withoutHintSaves(goalLines()), (Lines{"analytics ndo_startminigame Game_CameraYellow", "Finish_Tasks [1018,1023,1031]",
                                                   "Cancel_Task 1024", "Save_Data true false", "InActive_Near_Scene"}))
      << "no tip, no mask, no finish report, once";

  // Another film loaded: the yellow bird's button toasts its film.
  SaveManager::currentData.FinishTask(1014);
  enter<GameCamera>(kBoard);
  ASSERT_EQ(board->state, GameCameraState::Red);
  recorder.clear();
  tapOn(*board->btnYellowBird->gameObject());
  runFor(0.6);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 当前胶片不是胶片-CORVUS"}));
  EXPECT_EQ(recorder.count(CustomType::Finish_Tasks), 0u);
}

TEST_F(TiltingBoard, WithEveryBirdWonTheSkipAndResetButtonsHideAndASkipForAWonBirdRunsItsButton) {
  finish({1017, 1028, 1030, 1031, 1032});
  // Entered without open(), which would clear the recorder and with it the two lines that the
  // opening itself sends.
  openRoom({{kBoard, "GameCamera"}}, kRow);
  GameCamera* board = enter<GameCamera>(kBoard);
  EXPECT_EQ(recorder.lines({CustomType::Active_Skip_False, CustomType::Active_Reset}),
            (Lines{"Active_Skip_False", "Active_Reset false"}));
  recorder.clear();
  EventCenter::Emit(CustomType::Skip_MiniGame);  // raised for it: the button is hidden
  // With the yellow bird already won the skip takes the path of its button: the board stays level,
  // and the tasks follow after half a second with a start report but no skipped finish.
  EXPECT_FALSE(board->gameIsSkip) << "no skipped finish without a ball to drop";
  EXPECT_NEAR(angle(board->table.get()), 0, 0.01);
  runFor(0.6);
  EXPECT_EQ(recorder.lines({CustomType::Finish_Tasks}),
            (Lines{"analytics ndo_startminigame Game_CameraYellow", "Finish_Tasks [1018,1023,1031]"}));
}

TEST_F(TiltingBoard, TurnsGoOneAtATimeLinkedRingsTurnTogetherAndTheFallSoundWaitsForTheTurn) {
  GameCamera* board = open();
  tapOn(*board->btnRotate->gameObject());
  // This flag locks the board. Until the turn ends, the ring, a second press and the skip below
  // must change nothing, so the board ends at one quarter turn, -90, and ring 3 at 0.
  EXPECT_TRUE(board->bRotate);
  tapRing(board, 3);  // during the turn: nothing
  tapOn(*board->btnRotate->gameObject());
  EventCenter::Emit(CustomType::GameCameraFall, std::string("redBall"), std::string("ground"));
  EventCenter::Emit(CustomType::Skip_MiniGame);
  EXPECT_FALSE(board->gameIsSkip) << "no skip during a turn";
  runFor(0.55);
  EXPECT_FALSE(board->bRotate);
  EXPECT_NEAR(angle(board->table.get()), -90, 0.01);
  EXPECT_NEAR(angle(board->circles[3].get()), 0, 0.01);
  Lines sounds = recorder.lines({CustomType::Play_EffectSound});
  std::erase(sounds, "Play_EffectSound \"Minigame-ball_fall\"");  // the balls' own, after the turn
  EXPECT_EQ(sounds, (Lines{"Play_EffectSound \"Minigame-metal_revolve\""}));
  recorder.clear();
  EventCenter::Emit(CustomType::GameCameraFall, std::string("redBall"), std::string("ground"));
  EventCenter::Emit(CustomType::GameCameraFall, std::string("redBall"), std::string("circleBoard"));
  // Read without running a frame after the two events, so the rolling balls cannot add sounds of
  // their own to the count.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 2u) << "each fall the balls tell sounds once the turn is over";

  struct Case {
    int ring, partner;
  };
  // Each linked pair is pressed from both sides, and ring 5 stands for those that turn alone. The
  // angles carry over from row to row, so each row measures the change and not the final angle.
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{7, 8}, Case{8, 7}, Case{5, -1}}) {
    SCOPED_TRACE(c.ring);
    const float before = angle(board->circles[static_cast<size_t>(c.ring)].get());
    const float partnerBefore = c.partner >= 0 ? angle(board->circles[static_cast<size_t>(c.partner)].get()) : 0;
    recorder.clear();
    tapRing(board, c.ring);
    runFor(0.55);
    // Folds the difference into -180..180. Ring 0 goes to -90 in the first row and on to a half
    // turn in the second, which may read as 180; the plain difference would be 270, and folded it
    // is -90.
    auto turned = [](float from, float to) { return std::remainder(to - from, 360.0f); };
    EXPECT_NEAR(turned(before, angle(board->circles[static_cast<size_t>(c.ring)].get())), -90, 0.01);
    if (c.partner >= 0)
      EXPECT_NEAR(turned(partnerBefore, angle(board->circles[static_cast<size_t>(c.partner)].get())), -90, 0.01);
    const Lines turnSounds = recorder.lines({CustomType::Play_EffectSound});
    // Each turning ring plays its own sound, so a linked pair gives two. Counting this exact line
    // leaves out the fall sounds of the balls.
    EXPECT_EQ(std::count(turnSounds.begin(), turnSounds.end(), "Play_EffectSound \"Minigame-metal_revolve\""),
              c.partner >= 0 ? 2 : 1);
  }
}

TEST_F(TiltingBoard, AResetLevelsTheBoardAndPutsTheBallsBackButDuringATurnOnlyClearsTheFlags) {
  GameCamera* board = open();
  tapOn(*board->btnRotate->gameObject());
  // Stops 0.2 s into the half-second turn, so that the first reset falls in the middle of it.
  runFor(0.2);
  board->gameIsPlaying = true;
  tapGameButton("btnReset");
  EXPECT_FALSE(board->gameIsPlaying);
  runFor(0.4);
  EXPECT_NEAR(angle(board->table.get()), -90, 0.01) << "the turn went on";
  tapRing(board, 7);
  // Lets rings 7 and 8 finish turning, since a reset levels the board and puts the balls back only
  // when nothing is turning.
  runFor(0.6);
  tapGameButton("btnReset");
  EXPECT_NEAR(angle(board->table.get()), 0, 0.01);
  for (const auto& ring : board->circles) EXPECT_NEAR(angle(ring.get()), 0, 0.01);
  const std::pair<engine::GameObject*, engine::Vec3> balls[] = {{board->whiteBall.get(), GameCamera::kWhiteReset},
                                                                {board->redBall.get(), GameCamera::kRedReset},
                                                                {board->yellowBall.get(), GameCamera::kYellowReset},
                                                                {board->blackBall.get(), GameCamera::kBlackReset}};
  for (const auto& [ball, at] : balls) {
    const engine::Vec3 p = ball->transform().localPosition;
    EXPECT_NEAR(p.x, at.x, 8) << ball->name();  // settling within its holder over the tap's frames
    EXPECT_NEAR(p.y, at.y, 8) << ball->name();
  }
}

TEST_F(TiltingBoard, ABrokenTemplateIsNamedAndTheBoardIgnoresEveryPress) {
  nlohmann::json tree = sampleTemplate("GameCamera");
  tree["name"] = "EightRings";
  // The component is found by its type, so its place in the list does not matter here. Removing
  // entry 8 leaves eight rings, one short of the pair 7 and 8, and the new name set above is the
  // one the message carries.
  for (auto& c : tree["components"])
    if (c["type"] == "GameCamera") c["fields"]["circles"].erase(8);
  addTemplate("EightRings", tree.dump());
  installTemplates();
  // The yellow film and its clue are in place, so on a working board the contact below would win.
  // That makes the missing tasks and reports a result of the broken template alone.
  finish({1017, 1028});
  openRoom({{kBoard, "EightRings"}}, kRow);
  GameCamera* board = enter<GameCamera>(kBoard);
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(recorder.logged("EightRings template, circles: at least nine rings are needed"));
  EXPECT_TRUE(board->inert());
  tapOn(*board->btnRotate->gameObject());
  EventCenter::Emit(CustomType::Skip_MiniGame);
  contact(board, board->yellowTrigger.get(), board->yellowBall.get());
  // Longer than the 3.5 s ending, so a finish that had been started would have shown its tasks by
  // now.
  runFor(4);
  EXPECT_FALSE(board->bRotate);
  EXPECT_EQ(recorder.count(CustomType::Finish_Tasks), 0u);
  EXPECT_TRUE(recorder.analytics().empty());
}

}  // namespace
