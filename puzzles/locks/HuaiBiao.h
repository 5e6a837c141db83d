#pragma once
// The column dial: two pointers on a column, each turned by dragging it about its own pivot (hold it
// over 0.1 s, then drag round; the pressed one shows its highlight). A release with every pointer
// within 10 degrees of its hidden angle (270 and 60, no wrap at 360) checks again 1 s later: the start
// report, the same test, the clue gate. Passed: the pointers snap onto their angles over 0.5 s, "ren"
// fades in, the input mask holds 4 s, "Gong" at +1 s, "ren" fades out at +2 s, and at +3.5 s the row's
// grants, the finish report and the leave. The clue missing: the clue toast and only gameIsPlaying
// cleared (the next passing release reports the start again); the pointers stay.
// The pointers keep their angles for the panel's life: reset clears the two flags only. Skip puts the
// pointers on their angles at once and plays the same ending, reported as a skip. After the win a
// press selects nothing. The base's enable step is kept. Analytics label: Game_HuaiBiao.
#include <array>
#include <span>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "puzzles/common/DragRotate.h"
#include "puzzles/common/PuzzleGame.h"

class NewTranSparency;

// The release test, without the scene: each pointer's world angle against its target.
struct HuaiBiaoRules {
  static constexpr std::array<float, 2> winList{270, 60};  // target angles by pointer, degrees
  static constexpr float angle = 10;                        // tolerance either side, no wrap at 360

  // The angle (in [0, 360)) lies within `angle` of the target; exactly 10 away passes.
  static bool Passes(float z, float target) { return !(z - target > angle) && !(target - z > angle); }
  // Every pointer passes at once; as many angles as targets.
  static bool AllPass(std::span<const float> angles);
};

class HuaiBiao : public PuzzleGame {
 public:
  static constexpr const char* kWinSound = "Gong";
  static constexpr float kCheckDelay = 1;    // s from a passing release to the check
  static constexpr float kSnapTime = 0.5f;   // s of the pointers' turn onto their angles
  static constexpr float kMaskTime = 4;      // s of the ending's input mask

  // The pointers (children of "pointer", in order): each a RepeatButton with its highlight as child 1.
  std::vector<engine::Handle<engine::GameObject>> pointerItemList;
  // Each pointer's pivot: x, y of its world position when the panel was made (canvas units).
  std::vector<engine::Vec2> modelPosList;
  int target = -1;  // the selected pointer, -1 for none
  // Set by the win and by the skip; never cleared.
  bool isWin = false;

  HuaiBiao() : PuzzleGame(MiniGameList::Game_HuaiBiao) {}

  // The press event of pointer i's RepeatButton (raised every frame of a hold past its interval).
  void Select(int i);
  // 1 s after a passing release: the start report, the test again, the clue gate, the ending.
  void CheckWin();
  // 2 s into the ending: "ren" fades out, the finish follows 1.5 s later.
  void GameWin();
  // The end of the ending: the finish, then the leave.
  void OutScene();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  // Each pointer's world angle about z, degrees in [0, 360).
  std::vector<float> PointerAngles() const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  // "ren" in, the mask, "Gong" at 1 s, GameWin at 2 s.
  void PlayEnding();
  void ShowHighlight(int shown);  // -1 hides them all

  engine::Handle<NewTranSparency> ren_;
  DragRotate drag_;
};
