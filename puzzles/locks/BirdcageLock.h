#pragma once
// The birdcage's padlock: four number wheels in "password", each showing 1 to 8. A tap plays
// "Metal_lock" and steps its wheel (8 back to 1). 7 4 5 2 with the clue found finishes at once, in the
// frame of the solve: the wheels stop taking taps (their group lets the pointer through), "Open_lock",
// the padlock "locks" starts its 1 s slide to "lockTarget", the row's grants, then the report; at 1 s
// the padlock and its target hide and the wheels fade out (their TranSparency); at 2 s the leave. The
// start is reported at the panel's first frame; a missing clue shows the clue toast and nothing else.
// Reset turns the wheels back to 1 (a blocked wheel stays blocked); skip shows the code and runs the
// same unlocking, reported as skipped. The base enable hook is kept (the row's autoReset applies).
// Label: Game_BirdcageLock.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/canvas.h"
#include "puzzles/common/PuzzleGame.h"
#include "story/fades/TranSparency.h"

// The lock's rules, without the scene: each wheel's value and the code.
struct BirdcageLockRules {
  static constexpr size_t kWheels = 4;
  static constexpr int kValues = 8;  // 1 to 8
  static constexpr std::array<int, kWheels> succeedPasswordList{7, 4, 5, 2};
  std::array<int, kWheels> number{1, 1, 1, 1};

  // The next value; 8 (or beyond) back to 1.
  void Step(size_t wheel);
  bool Matches() const { return number == succeedPasswordList; }
  void Reset() { number = {1, 1, 1, 1}; }
  void Solve() { number = succeedPasswordList; }
};

class BirdcageLock : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/323";
  static constexpr int kFirstPicture = 32311;  // value k is picture 32310 + k
  static constexpr const char* kStepSound = "Metal_lock";
  static constexpr const char* kOpenSound = "Open_lock";
  static constexpr float kSlideTime = 1.0f;   // the padlock's slide, then it hides and the wheels fade
  static constexpr float kLeaveAfter = 2.0f;  // from the solve

  // The children "password" (its canvas group, its TranSparency and the four wheels, each a Button
  // with the Image of its value, in child order), "locks" (the padlock) and "lockTarget".
  engine::Handle<engine::GameObject> password;
  engine::Handle<engine::GameObject> locks;
  engine::Handle<engine::GameObject> lockTarget;
  BirdcageLockRules rules;

  BirdcageLock() : PuzzleGame(MiniGameList::Game_BirdcageLock) {}

  // At the first frame: the start report and the wheels' press handlers.
  void OnPasswordClick();
  void PressWheel(size_t wheel);
  // After every press: the code, the clue gate, the unlocking.
  void ChackPassword();
  // The padlock's slide; at its end lockSetFalse, a second later OutScene.
  void LockFalse();
  void lockSetFalse();
  void OutScene() { Leave(); }

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  // The passed gate or the skip: the wheels blocked, the sound, the slide, the finish.
  void Unlock();
  void ShowValues();

  engine::Handle<engine::CanvasGroup> group_;
  engine::Handle<TranSparency> fade_;
  PictureButtons wheels_;
  std::vector<engine::SpritePtr> imgList_;  // index = value - 1
};
