#pragma once
// The rotating-disc maze: a coin travels along line segments of a fixed frame and of a disc inside
// it. The turn button turns the disc 90 degrees clockwise over 1.5 s ("Minigame-Revolve_Bagua2"),
// which changes where the disc's segments meet the frame's; a coin on a disc point turns with it.
// The forward button carries the coin across the junction at its point and along the whole next
// segment, 0.5 s per point ("Minigame-Coin_move"); where no segment joins, the toast
// "这不是正确的前进线路". The first forward of an attempt reports the start. Reaching point 11
// grants the row, leaves (InActive_Near_Scene alone) and reports the finish, with no clue gate and
// no ending; coming back to point 0 resets the maze with the toast "重置完毕" (the first opening's
// reset shows none). Presses and the reset are ignored while the disc turns or the coin moves; the
// skip finishes at once without moving the coin, and a move it interrupts then ends without a
// second finish or a reset. The base's enable hook stays (the first opening's reset, the row's
// autoReset). Analytics label: Game_MiGong.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// A point of the maze; point i is drawn where the i-th position object of the template stands.
struct MazePoint {
  int next = -1;  // the point it joins at the present disc angle, -1 for none
};

// A segment: its points from one end to the other; only the two ends are junctions.
struct MazeLine {
  std::vector<int> points;
};

// The maze's rules without the scene: the points and segments, the disc angle and its junctions,
// where the coin stands and where it came from.
struct MazeRules {
  static constexpr int kPoints = 52;
  static constexpr int kFramePoints = 24;  // 0..23 on the frame, 24..51 on the disc
  static constexpr int kStart = 0;
  static constexpr int kGoal = 11;
  struct Junction {
    int a, b;
  };
  // The pairs joined at each angle 0, -90, -180, -270, in that order.
  static const std::array<std::vector<Junction>, 4> kJunctions;

  std::vector<MazePoint> points;
  std::vector<MazeLine> lines;
  int angle = 0;              // 0, -90, -180 or -270
  int previousPoint = -1;     // the end the coin left on its last move; -1 after a reset
  int currentPoint = kStart;  // the point the coin stands on

  MazeRules();  // InitMaze: the 52 points, the 14 segments, the junctions of angle 0

  // The first segment whose points hold the point (every point lies on one).
  const MazeLine& FindLine(int point) const;
  // Clears every junction, then joins the pairs of the present angle.
  void DoLink();
  void ClearLineRelative();
  // One turn: 0 after -270, else 90 degrees further clockwise; the junctions follow.
  void Rotate();
  // The path of a forward press from where the coin stands (the points passed, in order), and the
  // coin's new ends; none (and nothing changed) when no segment joins at its point.
  std::optional<std::vector<int>> Forward();
  // Back to the start: coin on point 0, no previous point, angle 0 and its junctions.
  void Reset();
  bool OnDisc() const { return currentPoint >= kFramePoints; }
};

class Maze : public PuzzleGame {
 public:
  static constexpr const char* kTurnSound = "Minigame-Revolve_Bagua2";
  static constexpr const char* kMoveSound = "Minigame-Coin_move";
  static constexpr const char* kWrongWay = "这不是正确的前进线路";
  static constexpr const char* kResetDone = "重置完毕";
  static constexpr float kTurnSeconds = 1.5f;
  static constexpr float kPointSeconds = 0.5f;

  // Template: the disc that turns (the root's child "img_center"), the coin and the two buttons.
  engine::Handle<engine::GameObject> imgCircle;
  engine::Handle<engine::GameObject> coin;
  engine::Handle<engine::Button> btnRotate;
  engine::Handle<engine::Button> btnForward;
  // Found at creation: "img_frame" (points 0..23) and "img_center" (points 24..51), in child order.
  engine::Handle<engine::GameObject> frame;
  engine::Handle<engine::GameObject> center;
  std::vector<engine::Handle<engine::GameObject>> positionsTrans;
  bool bRotate = false;  // a turn is under way
  bool bMove = false;    // a move is under way
  MazeRules rules;

  Maze() : PuzzleGame(MiniGameList::Game_MiGong) {}

  void DoRotate();
  void DoForward();
  // After a move: point 0 resets, point 11 finishes; nothing while an ending is pending.
  void JudgeGameFinish();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  void DoMove(const std::vector<int>& path);
  engine::Vec3 PointPosition(int point) const;

  engine::tween::Sequence turn_;
  engine::tween::Sequence move_;
};
