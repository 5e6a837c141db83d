#pragma once
// The toad turntable: a golden toad with four turntables of flowers, each turned by a random number of
// steps when the panel object is made. A tap turns a turntable one step clockwise (-360 / its flowers,
// in whole degrees) over 0.5 s ("Minigame-Revolve_Bagua2") and tests the step counts at once; all four
// home with the clue found: "Minigame-Rovolve_Bagua" and the input mask, at 1 s the root's animator
// plays the toad's ending, and at 9 s the grants, the finish report, the mask off and the leave. The
// clue missing gives its toast only. The start report goes with the first tap. Reset turns each
// turntable a further random [0, 10) steps; skip (behind its own clue test) turns them home over
// 0.5 s and ends as a solve does, as skipped. The enable hook is replaced by disabling the animator:
// the row's autoReset is not applied. Angles are world z degrees. Label: Game_GoldenToad.
#include <array>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "puzzles/common/PuzzleGame.h"

// The turntables' rules, without the scene: step counts, angles and the answer.
struct ToadRules {
  static constexpr size_t kTurntables = 4;
  static constexpr std::array<int, kTurntables> daAnList{0, 0, 0, 0};
  static constexpr int kMaxDraw = 10;  // a start or reset turn draws [0, 10) steps

  // The step angle of a turntable of that many flowers: -360 / flowers, truncated toward zero.
  static int StepAngle(int flowers) { return -360 / flowers; }
  // A step count advanced by that many steps, wrapping round after the last flower.
  static int Advanced(int num, int steps, int flowers) { return (num + steps) % flowers; }
  // Stepping one at a time toward `target`, at most one full turn: the count where it stops.
  static int SteppedTo(int num, int target, int flowers);
  static bool Solved(const std::array<int, kTurntables>& nums) { return nums == daAnList; }
};

class GoldenToad : public PuzzleGame {
 public:
  static constexpr const char* kTurnSound = "Minigame-Revolve_Bagua2";
  static constexpr const char* kSolvedSound = "Minigame-Rovolve_Bagua";
  static constexpr float kTurnTime = 0.5f;
  static constexpr float kAnimDelay = 1;  // from the solve to the ending
  static constexpr float kAnimTime = 8;   // the ending, to the finish

  struct Hua {
    int hua = 0;
    int location = 0;
    engine::Handle<engine::GameObject> go;
  };
  struct Turntable {
    int location = 0;
    engine::Handle<engine::GameObject> go;
    std::vector<Hua> huaList;
    int num = 0;
    int flowers() const { return static_cast<int>(huaList.size()); }
  };

  engine::Handle<engine::GameObject> zhuanPan;  // the child "zhuanpan"
  engine::Handle<engine::Animator> finish;      // the root's animator, the toad's ending
  std::vector<Turntable> turntableList;
  bool isSuccess = false;  // the ending started; never cleared

  GoldenToad() : PuzzleGame(MiniGameList::Game_GoldenToad) {}

  // The click of a turntable.
  void OnTurntable(size_t index);
  // After each tap, on the step counts: the start report, the answer, the clue gate.
  void ChacketSuccess();
  // The step counts, in turntable order.
  std::array<int, ToadRules::kTurntables> Nums() const;

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced: the animator is disabled whenever the panel is shown; the row's autoReset is not applied.
  void onEnable() override;

 private:
  // The solved sound, the mask and the ending a second later: a solve's and the skip's.
  void BeginEnding();
  void PlayAnim();
  void FinishTheGame();
  // `RadomHua`: a further random turn, shown at once.
  void TurnRandomly(Turntable& table);
  void Show(Turntable& table, float seconds);
};
