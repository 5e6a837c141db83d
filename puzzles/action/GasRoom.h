#pragma once
// The gas-room handwheel: held 0.1 s, the wheel is dragged round its centre ("CangMen" loops, paused
// after 0.5 s still); counter-clockwise turns needle 0, clockwise needle 1, by the angle turned. A
// release with needle 0 within 3 degrees of 220 and needle 1 of 325 (ends included) is tested again
// 1 s later: with the clue found the needles settle under the input mask, the wheel spins -359 degrees
// and at 2 s story function 1111 takes over (its chain lowers the mask and closes the puzzle; if it
// does not, the puzzle lowers it when the chain ends or the panel hides), then the report and grants;
// the clue missing gives its toast and clears both flags. The start report goes with the first drag.
// Skip runs the finish, as skipped, moving nothing; once won or skipped a pending test does nothing.
// The enable hook is replaced: the needles keep their angles across openings (no autoReset); reset
// only clears both flags. Angles are local z degrees. Label: Game_GasRoom.
#include <array>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "puzzles/common/DragRotate.h"
#include "puzzles/common/PuzzleGame.h"
#include "ui/RepeatButton.h"

// The gauges' rules, without the room: the targets and their tolerance, and which needle a turn moves.
struct GasRoomRules {
  static constexpr std::array<float, 2> winList{220, 325};
  static constexpr float angle = 3;

  // Both needles (angles in [0, 360)) within the tolerance of their targets, ends included.
  static bool InRange(float needle0, float needle1);
  // The needle a signed turn of the wheel moves: 0 counter-clockwise (+), 1 clockwise (-).
  static size_t NeedleFor(float turn) { return turn > 0 ? 0 : 1; }
};

class GasRoom : public PuzzleGame {
 public:
  static constexpr int kStoryFunction = 1111;
  static constexpr const char* kWheelSound = "CangMen";
  static constexpr float kStillPause = 0.5f;

  // Template: the two needles (gauge 0's, gauge 1's), the wheel, the win animation.
  std::vector<engine::Handle<engine::GameObject>> pointers;
  engine::Handle<RepeatButton> btn;
  engine::Handle<engine::Animator> animator;

  bool isClick = false;        // a drag is under way
  bool isSuccessGame = false;  // won or skipped; never cleared
  float time = 0;              // still time while dragging, kept across drags
  DragRotate drag;             // the pivot (the wheel's world x, y), the pointer points, RotateAngle

  GasRoom() : PuzzleGame(MiniGameList::Game_GasRoom) {}

  // The wheel's press event (every frame of a hold once its interval has passed).
  void OnDragStart();
  // 1 s after a release in range.
  void CheckWin();
  // A needle's local z angle, in [0, 360).
  float NeedleAngle(size_t needle) const;

  // Clears both flags only: the wheel and the needles stay where they are.
  void SetToDefault() override { BeginReset(); }
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  // Replaced by nothing: the needles keep their angles whenever the panel is shown again.
  void onEnable() override {}
  void onDisable() override;

 private:
  void Turn(float turn);
  void Release();
  void OnFinishFunc(int functionId);
  void LowerOwnMask();

  bool maskRaised_ = false;  // the win's mask, until the story function or the puzzle lowers it
};
