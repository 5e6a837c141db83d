// The rotating-disc maze: its rules (the junctions of each angle, the forward paths as a table, a
// search for the shortest solution), then the maze from its sample template, opened as the story
// opens it and played through the pointer: the turn and the coin's moves with their sounds, where
// the template puts joined points, the finish at point 11, the reset back at point 0, what is
// ignored during a turn or a move, the skip (during the last move too) and broken templates.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/SaveManager.h"
#include "puzzles/sequence/Maze.h"
#include "support/game/PuzzleTestEnv.h"

namespace {

using Lines = std::vector<std::string>;
enum MazePress { kTurn, kForward };

// The partner of each joined point at the rules' present angle.
std::map<int, int> joinedPairs(const MazeRules& rules) {
  // A negative next means that nothing joins the point. Each junction enters the map twice, as 2
  // to 28 and as 28 to 2, so the map's size is double the number of pairs.
  std::map<int, int> out;
  for (int p = 0; p < MazeRules::kPoints; ++p)
    if (rules.points[static_cast<size_t>(p)].next >= 0) out[p] = rules.points[static_cast<size_t>(p)].next;
  return out;
}

TEST(MazeRules, EachAngleJoinsItsPairsBothWaysAndFourTurnsComeBackToTheFirst) {
  MazeRules rules;
  const std::map<int, int> first = joinedPairs(rules);
  EXPECT_EQ(first, (std::map<int, int>{{2, 28}, {28, 2}, {10, 36}, {36, 10}, {15, 35}, {35, 15}, {16, 43}, {43, 16},
                                       {20, 48}, {48, 20}, {23, 47}, {47, 23}}));
  // The angles after each turn, not before it. The fourth turn gives 0 and not -360, so code may
  // compare angles directly.
  const int angles[] = {-90, -180, -270, 0};
  const size_t pairs[] = {8, 7, 6, 6};
  for (size_t turn = 0; turn < 4; ++turn) {
    rules.Rotate();
    EXPECT_EQ(rules.angle, angles[turn]);
    const std::map<int, int> joined = joinedPairs(rules);
    // For example, the first turn gives angle -90 with 8 pairs, which makes 16 entries in the map.
    EXPECT_EQ(joined.size(), 2 * pairs[turn]) << "angle " << rules.angle;
    for (const auto& [a, b] : joined) {
      // If a joins b, b must join a, or a coin could cross a junction one way only. The at() call
      // throws if b has no entry at all.
      EXPECT_EQ(joined.at(b), a) << "angle " << rules.angle;
      // Points below kFramePoints are on the fixed frame, the rest on the disc. Exactly one of the
      // two tests must be true, as in 2-28, where only 2 is a frame point.
      EXPECT_NE(a < MazeRules::kFramePoints, b < MazeRules::kFramePoints) << "a frame point meets a disc point";
    }
  }
  // After a full round the map is the same as at first, so no junction of another angle is left
  // behind.
  EXPECT_EQ(joinedPairs(rules), first);
  // every point lies on one segment, the ends of the fourteen in order
  EXPECT_EQ(rules.lines.size(), 14u);
  // FindLine takes any point of a segment, an inner one such as 38 or an end such as 11, and gives
  // the whole segment.
  EXPECT_EQ(rules.FindLine(38).points, (std::vector<int>{36, 37, 38, 39}));
  EXPECT_EQ(rules.FindLine(11).points, (std::vector<int>{10, 11}));
}

// Forward crosses to the joined point and runs that point's segment to its other end. It returns
// the points still to visit, and nullopt with the position unchanged where nothing joins.
TEST(MazeRules, AForwardRunsTheNextSegmentFromTheJunctionOrStopsWhereNoneJoins) {
  struct Case {
    const char* what;
    int angle, current, previous;
    std::optional<std::vector<int>> path;
    int newCurrent, newPrevious;
  };
  // At -180 point 1 meets 36, whose segment is 36 to 39. The coin is already at the junction, so
  // the path is 37, 38, 39, the new point 39 and the previous point 36. Through 43 the segment is
  // entered from its last point, and the path runs downwards.
  const Case cases[] = {
      {"the first move after a reset runs segment 0", 0, 0, -1, std::vector<int>{1}, 1, 0},
      {"the first move at another angle too", -180, 0, -1, std::vector<int>{1}, 1, 0},
      {"at 1 with angle 0 nothing joins", 0, 1, 0, std::nullopt, 1, 0},
      {"across 1-36 onto a segment from its first point", -180, 1, 0, std::vector<int>{37, 38, 39}, 39, 36},
      {"across 5-43 onto a segment from its last point", -180, 5, 2, std::vector<int>{42, 41, 40}, 40, 43},
      {"across 36-1 back to the start", -180, 36, 39, std::vector<int>{0}, 0, 1},
      {"across 27-1 back to the start", -270, 27, 24, std::vector<int>{0}, 0, 1},
      {"across 36-10 to the goal", 0, 36, 39, std::vector<int>{11}, 11, 10},
      {"a coin that has not come along its segment runs it back", 0, 39, -1, std::vector<int>{38, 37, 36}, 36, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MazeRules rules;
    while (rules.angle != c.angle) rules.Rotate();
    // The position is set by hand, without the moves that lead there. The previous point matters
    // as much as the current one: at 39 with -1 the coin runs its own segment back instead of
    // looking for a junction.
    rules.currentPoint = c.current;
    rules.previousPoint = c.previous;
    EXPECT_EQ(rules.Forward(), c.path);
    EXPECT_EQ(rules.currentPoint, c.newCurrent);
    EXPECT_EQ(rules.previousPoint, c.newPrevious);
  }
}

// Plays presses on the rules as the puzzle does: a move that ends on point 0 resets the maze.
bool playMaze(MazeRules& rules, MazePress press) {
  // A turn always succeeds, and it leaves the start check out: turning while the coin rests on
  // point 0 must keep the new angle.
  if (press == kTurn) {
    rules.Rotate();
    return true;
  }
  // False means a blocked forward, which leaves the rules as they were.
  if (!rules.Forward()) return false;
  // Resetting also puts the angle back to 0 and the previous point to -1, so coming back to the
  // start costs the player all the turns made so far.
  if (rules.currentPoint == MazeRules::kStart) rules.Reset();
  return true;
}

TEST(MazeRules, ElevenPressesReachThePointElevenAndNoFewerDo) {
  const std::vector<MazePress> solution{kTurn,    kTurn, kForward, kForward, kForward, kForward,
                                        kTurn,    kForward, kForward, kTurn, kForward};
  MazeRules rules;
  std::vector<int> stops;
  for (MazePress press : solution) {
    ASSERT_TRUE(playMaze(rules, press));
    if (press == kForward) stops.push_back(rules.currentPoint);
  }
  // Where the coin rests after each of the seven forwards; the four turns leave no entry. The last
  // turn brings the angle from -270 to 0, where 36 meets 10 and the way to 11 opens.
  EXPECT_EQ(stops, (std::vector<int>{1, 39, 5, 40, 6, 36, 11}));

  // breadth-first over (point, previous point, angle)
  using State = std::tuple<int, int, int>;
  // Serves both as the distance table and as the set of states already seen. The previous point is
  // part of the state because the same point and angle can lead to different moves.
  std::map<State, int> presses;
  std::queue<State> open;
  const State start{MazeRules::kStart, -1, 0};
  presses[start] = 0;
  open.push(start);
  int shortest = -1;
  while (!open.empty() && shortest < 0) {
    const State s = open.front();
    open.pop();
    for (MazePress press : {kTurn, kForward}) {
      // Fresh rules are brought to the state for each press. The loop above the assignments ends
      // because four turns pass through every angle.
      MazeRules next;
      while (next.angle != std::get<2>(s)) next.Rotate();
      next.currentPoint = std::get<0>(s);
      next.previousPoint = std::get<1>(s);
      if (!playMaze(next, press)) continue;
      const State t{next.currentPoint, next.previousPoint, next.angle};
      // The queue hands states out in order of presses, so the first arrival at a state is also a
      // shortest one and later arrivals can be dropped.
      if (presses.count(t)) continue;
      presses[t] = presses[s] + 1;
      // Set when the goal is first found, not when it leaves the queue. States are found in order
      // of distance, so no shorter way can turn up later.
      if (next.currentPoint == MazeRules::kGoal) shortest = presses[t];
      open.push(t);
    }
  }
  EXPECT_EQ(shortest, 11);
}

constexpr int kMaze = 31401;
const char* const kRow =
    R"([{"index":31401,"skip":1,"reset":1,"autoReset":0,"needTask":"3741","finishTask":"3742","finishTip":"","take":"","give":""}])";
// The shortest solution again, for play through the buttons. Tests cut it with begin and end to
// stop the coin before the last forward, at point 36.
const std::vector<MazePress> kSolution{kTurn,    kTurn, kForward, kForward, kForward, kForward,
                                       kTurn,    kForward, kForward, kTurn, kForward};

class MazeRoom : public test::PuzzleTestEnv {
 protected:
  Maze* open(const std::string& templateName = "Maze", const char* row = kRow) {
    openRoom({{kMaze, templateName}}, row);
    // The pictures are loaded after the room is opened and before the maze is entered.
    loadSamplePictures("scene/cp2");
    return enter<Maze>(kMaze);
  }
  // A press, then long enough for its turn or the whole move.
  void press(Maze* maze, MazePress which) {
    tapOn(*(which == kTurn ? maze->btnRotate : maze->btnForward)->gameObject());
    // A turn is over within 1.6 s. A move lasts longer the more points it visits, and 2.1 s covers
    // the paths of three points.
    runFor(which == kTurn ? 1.6 : 2.1);
  }
  void play(Maze* maze, const std::vector<MazePress>& presses) {
    for (MazePress p : presses) press(maze, p);
  }
  // Only x and y count; a difference in depth is ignored.
  static float distance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
  static float coinOff(Maze* maze, int point) {
    // World positions, because disc points move with the disc and the coin changes its parent
    // during a turn; local positions would not be comparable.
    return distance(maze->coin->worldPosition(), maze->positionsTrans.at(static_cast<size_t>(point))->worldPosition());
  }
  Lines finishLines() {
    return puzzleLines({CustomType::Finish_Tasks, CustomType::Finish_MiniGame, CustomType::Save_Data,
                        CustomType::InActive_Near_Scene, CustomType::Refresh_ReturnButton});
  }
};

TEST_F(MazeRoom, TheElevenPressesReachPointElevenWhichGrantsLeavesAndReports) {
  // Task 3741, the row's needTask, is not finished here: solving the maze grants without it.
  Maze* maze = open();
  ASSERT_NE(maze, nullptr);
  ASSERT_FALSE(maze->inert());
  EXPECT_LT(coinOff(maze, 0), 0.5f);
  EXPECT_TRUE(recorder.notes("toast").empty()) << "the first opening's reset shows no toast";
  play(maze, {kTurn, kTurn, kForward});
  EXPECT_EQ(puzzleLines({CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"Minigame-Revolve_Bagua2\"", "Play_EffectSound \"Minigame-Revolve_Bagua2\"",
                   "analytics ndo_startminigame Game_MiGong", "Play_EffectSound \"Minigame-Coin_move\""}))
      << "the first forward reports the start, before its sound";
  EXPECT_LT(coinOff(maze, 1), 0.5f);
  // The first three presses were played above and the last is held back, so the coin stops on 36,
  // one forward short of the goal.
  play(maze, std::vector<MazePress>(kSolution.begin() + 3, kSolution.end() - 1));
  EXPECT_EQ(maze->rules.currentPoint, 36);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  recorder.clear();
  // A bare tap, since press would run 2.1 s and hide the moment of arrival. The path to 11 has one
  // point, and the coin gets there between 0.45 s and 0.65 s.
  tapOn(*maze->btnForward->gameObject());
  runFor(0.45);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u) << "it finishes when the coin arrives";
  runFor(0.2);
  EXPECT_LT(coinOff(maze, 11), 0.5f);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3742]", "Finish_MiniGame 31401", "Save_Data true false",
                                  "InActive_Near_Scene", "analytics ndo_finishminigame Game_MiGong"}))
      << "grants, the near scene alone, then the report";
  EXPECT_FALSE(maze->gameObject()->activeInHierarchy());
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_finishminigame Game_MiGong"})) << "one start report in the attempt";
}

TEST_F(MazeRoom, JoinedPointsMeetAtEveryAngleAndACoinOnTheDiscTurnsWithIt) {
  Maze* maze = open();
  // Compares the rules' table with the template's layout: two points that the rules join must lie
  // on the same spot on screen. Walking the frame points is enough, as each pair has exactly one
  // of them.
  auto checkJunctions = [&] {
    for (int p = 0; p < MazeRules::kFramePoints; ++p) {
      const int q = maze->rules.points[static_cast<size_t>(p)].next;
      if (q < 0) continue;
      EXPECT_LT(distance(maze->positionsTrans[static_cast<size_t>(p)]->worldPosition(),
                         maze->positionsTrans[static_cast<size_t>(q)]->worldPosition()),
                0.5f)
          << p << "-" << q << " at angle " << maze->rules.angle;
    }
  };
  checkJunctions();
  press(maze, kForward);  // on frame point 1
  press(maze, kTurn);
  checkJunctions();
  EXPECT_LT(coinOff(maze, 1), 0.5f) << "a coin on the frame stays";
  press(maze, kTurn);
  checkJunctions();
  press(maze, kForward);  // across 1-36 to disc point 39
  ASSERT_EQ(maze->rules.currentPoint, 39);
  const engine::Vec3 before = maze->coin->worldPosition();
  // A bare tap again, to look at the coin's parent in the middle of the turn; the two waits add up
  // to the usual 1.6 s.
  tapOn(*maze->btnRotate->gameObject());
  runFor(0.7);
  EXPECT_EQ(maze->coin->parent(), maze->center.get()) << "the disc carries the coin while it turns";
  runFor(0.9);
  checkJunctions();
  EXPECT_LT(coinOff(maze, 39), 0.5f) << "a coin on the disc turns with it";
  // Being at point 39 would also hold if neither disc nor coin had moved, so the distance shows
  // that both did.
  EXPECT_GT(distance(maze->coin->worldPosition(), before), 100.0f);
  EXPECT_EQ(maze->coin->parent(), maze->gameObject());
  // The fourth turn of this test, so rules and picture must both be back at 0.
  press(maze, kTurn);
  EXPECT_EQ(maze->rules.angle, 0);
  checkJunctions();
  EXPECT_NEAR(maze->center->transform().localRotation.eulerZ(), 0.0f, 0.01f);
}

TEST_F(MazeRoom, AForwardWithNothingJoinedToastsAndTheCoinStays) {
  Maze* maze = open();
  // Takes the coin from 0 to 1. At angle 0 point 1 has no partner, so the second forward is the
  // blocked one, and the recorder is cleared between them.
  press(maze, kForward);
  recorder.clear();
  press(maze, kForward);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 这不是正确的前进线路"}));
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_EQ(maze->rules.currentPoint, 1);
  EXPECT_LT(coinOff(maze, 1), 0.5f);
}

TEST_F(MazeRoom, CrossingBackToPointOneRunsToTheStartWhichResetsWithItsToast) {
  Maze* maze = open();
  // to 39 over 1-36, on to 9 and 43 at -270, back at -180 over 43-5 and 2-39 to 36
  play(maze, {kTurn, kTurn, kForward, kForward, kTurn, kForward, kForward, kTurn, kTurn, kTurn, kForward, kForward});
  ASSERT_EQ(maze->rules.currentPoint, 36);
  // Three turns from -270 pass 0 and -90 and stop at -180, where 36 meets 1.
  ASSERT_EQ(maze->rules.angle, -180);
  recorder.clear();
  // Crossing 36-1 runs segment 0 backwards to the start. The reset follows on arrival, and unlike
  // the one at opening it shows its toast.
  press(maze, kForward);
  EXPECT_EQ(maze->rules.currentPoint, 0);
  EXPECT_EQ(maze->rules.previousPoint, -1);
  EXPECT_EQ(maze->rules.angle, 0);
  EXPECT_NEAR(maze->center->transform().localRotation.eulerZ(), 0.0f, 0.01f);
  EXPECT_LT(coinOff(maze, 0), 0.5f);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕"}));
  // The reset ends the attempt, so the next forward has to report a start again.
  EXPECT_FALSE(maze->gameIsPlaying);
  EXPECT_EQ(recorder.count(CustomType::Finish_MiniGame), 0u);
  // the next forward is a new attempt
  recorder.clear();
  press(maze, kForward);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_MiGong"}));
}

TEST_F(MazeRoom, PressesAndTheResetDuringATurnOrAMoveAreIgnored) {
  Maze* maze = open();
  tapOn(*maze->btnForward->gameObject());
  runFor(0.2);
  ASSERT_TRUE(maze->bMove);
  recorder.clear();
  tapOn(*maze->btnRotate->gameObject());
  tapOn(*maze->btnForward->gameObject());
  tapGameButton("btnReset");
  runFor(0.5);
  // The forward's own sound came before the recorder was cleared, so any sound here would be from
  // a press that should have been ignored.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 0u);
  EXPECT_TRUE(recorder.notes("toast").empty());
  EXPECT_EQ(maze->rules.angle, 0);
  EXPECT_LT(coinOff(maze, 1), 0.5f) << "the move went on to its end";
  tapOn(*maze->btnRotate->gameObject());
  runFor(0.5);
  ASSERT_TRUE(maze->bRotate);
  tapOn(*maze->btnForward->gameObject());
  tapOn(*maze->btnRotate->gameObject());
  tapGameButton("btnReset");
  runFor(1.2);
  // The one sound is that of the accepted turn. The angle of -90 confirms that the second tap was
  // dropped and not kept for later.
  EXPECT_EQ(recorder.count(CustomType::Play_EffectSound), 1u);
  EXPECT_EQ(maze->rules.angle, -90);
  EXPECT_EQ(maze->rules.currentPoint, 1);
  EXPECT_TRUE(recorder.notes("toast").empty());
  // at rest the reset puts everything back, with its toast
  tapGameButton("btnReset");
  EXPECT_EQ(maze->rules.angle, 0);
  EXPECT_LT(coinOff(maze, 0), 0.5f);
  EXPECT_EQ(recorder.notes("toast"), (Lines{"toast 重置完毕"}));
}

TEST_F(MazeRoom, TheSkipFinishesWhereTheCoinStandsAndOnceDuringTheLastMove) {
  Maze* maze = open();
  SaveManager::currentData.FinishTask(3741);
  press(maze, kForward);
  recorder.clear();
  tapGameButton("btnSkip");
  // The skip finishes without taking the coin to the goal: it stays on point 1.
  EXPECT_LT(coinOff(maze, 1), 0.5f);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3742]", "Finish_MiniGame 31401", "Save_Data true false",
                                  "InActive_Near_Scene", "analytics ndo_finishminigame_skip Game_MiGong"}));
}

TEST_F(MazeRoom, ASkipDuringTheLastMoveFinishesOnceAndTheMoveEndsWithoutASecondFinish) {
  Maze* maze = open();
  SaveManager::currentData.FinishTask(3741);
  play(maze, std::vector<MazePress>(kSolution.begin(), kSolution.end() - 1));
  recorder.clear();
  tapOn(*maze->btnForward->gameObject());
  runFor(0.2);
  ASSERT_TRUE(maze->bMove);
  EventCenter::Emit(CustomType::Skip_MiniGame);  // the game view hides its buttons once the row is done
  EventCenter::Emit(CustomType::Skip_MiniGame);
  runFor(1);
  EXPECT_FALSE(maze->bMove);
  // The running move is not cut off by the skip. It still brings the coin to the goal, where an
  // arrival would normally finish the stage, so the finish has to be guarded against a second run.
  EXPECT_EQ(maze->rules.currentPoint, 11);
  EXPECT_EQ(finishLines(), (Lines{"Finish_Tasks [3742]", "Finish_MiniGame 31401", "Save_Data true false",
                                  "InActive_Near_Scene", "analytics ndo_finishminigame_skip Game_MiGong"}))
      << "one finish, one leave";
}

TEST_F(MazeRoom, TheStartButtonReportsOncePerAttempt) {
  Maze* maze = open();
  EventCenter::Emit(CustomType::Start_MiniGame);
  EventCenter::Emit(CustomType::Start_MiniGame);
  // The first forward would report the start itself, but the button already has, and the second
  // event adds nothing either.
  press(maze, kForward);
  EXPECT_EQ(recorder.analytics(), (Lines{"ndo_startminigame Game_MiGong"}));
}

TEST_F(MazeRoom, ABrokenTemplateIsNamedAndTheMazeIgnoresEveryPress) {
  nlohmann::json few = sampleTemplate("Maze", "FewPoints");
  // The loop takes references, so the erase changes the template itself. Removing index 23 leaves
  // 23 of the 24 points that the frame needs.
  for (nlohmann::json& child : few["children"])
    if (child["name"] == "img_frame") child["children"].erase(23);
  addTemplate("FewPoints", few.dump());
  nlohmann::json otherDisc = sampleTemplate("Maze", "OtherDisc");
  // The reference points to an object that exists but is the wrong one, so a check for a missing
  // object alone would not catch it.
  otherDisc["components"][1]["fields"]["imgCircle"] = {{"ref", "img_frame"}};
  addTemplate("OtherDisc", otherDisc.dump());
  nlohmann::json noCoin = sampleTemplate("Maze", "NoCoin");
  noCoin["components"][1]["fields"]["coin"] = nullptr;
  addTemplate("NoCoin", noCoin.dump());
  installTemplates();
  openRoom({{kMaze, "FewPoints"}, {31408, "OtherDisc"}, {31409, "NoCoin"}},
           R"([{"index":31401,"skip":1,"reset":1,"needTask":"","finishTask":"3742"},
               {"index":31408,"skip":1,"reset":1,"needTask":"","finishTask":"3742"},
               {"index":31409,"skip":1,"reset":1,"needTask":"","finishTask":"3742"}])");
  expectBrokenTemplates({{kMaze, "FewPoints template, \"img_frame\": 24 point positions are needed, 23 found", "btnForward"},
                         {31408, "OtherDisc template, imgCircle: the disc that turns must be \"img_center\"", "btnRotate"},
                         {31409, "NoCoin template, coin: no object", "btnForward"}},
                        2.5);
}

}  // namespace
