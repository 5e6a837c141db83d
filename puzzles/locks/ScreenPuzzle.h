#pragma once
// The folding-screen tiles: a screen cut into tiles, each turned by random quarter turns. A tap turns
// a tile a quarter turn clockwise at once ("Minigame-Fanzi") and tests the tiles: each upright (its
// world angle within 45 degrees of 0, ends included) finishes at once, with no clue gate: the row's
// grants, the finish report, and at 0.5 s "Minigame-Bead_light", the root's animator state "329" and
// the input mask for 2.5 s, after which story function 1021 runs when task 1005 is done. The puzzle
// does not leave. The start report goes with the first tap. Reset turns each tile a further random
// 0-3 quarter turns; skip stands the tiles upright and finishes as a solve does, as skipped. The base
// enable hook runs (the first showing and the row's autoReset reset). Tiles keep turning after the
// finish until the animation starts; solving again then finishes nothing. Label: Game_ScreenPuzzle.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "puzzles/common/PuzzleGame.h"

// The tiles' rules, without the scene.
struct ScreenRules {
  static constexpr float kQuarter = -90;  // a tap's turn, degrees
  static constexpr int kMaxQuarters = 4;  // a start or reset turn draws [0, 4) quarter turns
  static constexpr float kUpright = 45;

  // A world angle read back in [0, 360) counts as upright within 45 degrees of 0, ends included.
  static bool Upright(float degrees) { return degrees <= kUpright || degrees >= 360 - kUpright; }
};

class ScreenPuzzle : public PuzzleGame {
 public:
  static constexpr int kStoryFunction = 1021;
  static constexpr int kStoryTask = 1005;  // the story function runs once this task is done
  static constexpr const char* kTurnSound = "Minigame-Fanzi";
  static constexpr const char* kLightSound = "Minigame-Bead_light";
  static constexpr const char* kEndState = "329";
  static constexpr float kAnimDelay = 0.5f;  // from the finish to the animation
  static constexpr float kMaskTime = 2.5f;   // the animation's mask

  struct Puzzle {
    int location = 0;
    engine::Handle<engine::GameObject> go;
  };

  engine::Handle<engine::GameObject> gezi;     // the child "gezi": the tiles
  engine::Handle<engine::GameObject> success;  // the child "success": the finished picture
  engine::Handle<engine::Animator> animator;   // the root's, with the state "329"
  std::vector<Puzzle> puzzleList;
  bool isSuccess = false;  // the ending animation started; never cleared

  ScreenPuzzle() : PuzzleGame(MiniGameList::Game_ScreenPuzzle) {}

  // The base's, then "success" shown when the row's finishTask is done.
  void Init(int sceneId) override;
  // The click of a tile.
  void OnPuzzle(size_t index);
  // After each tap: the start report, then the finish once every tile is upright.
  void ChacketSuccess();
  bool AllUpright() const;
  // The mask lowered, then story function 1021 when task 1005 is done; 3 s after the finish.
  void MaskFalse();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  void PlayAnimator();
  // `StartGo`: a further random 0-3 quarter turns.
  void TurnRandomly(Puzzle& tile);
};
