#pragma once
// The three-digit lock: three digit wheels, each with a button below it; a tap steps its wheel to the
// next digit (9 turns to 0) with the sound "Metal_lock", and the code is tested after every step, so
// 1, 6, 4 wins at once when passed through. Solved with the clue found: "游戏成功！" in the error log,
// then story function 1107 (its chain takes over at once: no ending, no input mask, no leave events),
// the finish report and the row's grants. Solved with the clue missing: the clue-missing toast and
// both flags cleared (the next step reports the start again); the digits stay.
// The wheels start at 0 0 0 when the panel object is made and keep their digits for its life: the
// enable hook is empty, so showing the panel again (or the row's autoReset) moves nothing. Reset puts
// the wheels back to 0 0 0 and clears both flags; skip shows 1 6 4 and finishes as a solve does, with
// the skip form of the report. After the win, steps, resets and skips do nothing.
// Digits 0-9 are pictures 60691-60700 of "Chapter1/screens/606", loaded once and kept loaded.
// Analytics label: Game_Lock58.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The lock's rules, without the scene: each wheel's digit and the code.
struct Lock58Rules {
  static constexpr size_t kWheels = 3;
  static constexpr std::array<int, kWheels> winList{1, 6, 4};
  std::array<int, kWheels> location{0, 0, 0};

  // The wheel's digit grows by one; 9 (or more) becomes 0.
  void Step(size_t wheel);
  bool Matches() const { return location == winList; }
  void Reset() { location = {0, 0, 0}; }
  void Solve() { location = winList; }
};

class GameLock58 : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/606";
  static constexpr int kFirstPicture = 60691;  // digit d is picture 60691 + d
  static constexpr int kPictures = 10;
  static constexpr int kStoryFunction = 1107;
  static constexpr const char* kStepSound = "Metal_lock";

  // Template: the wheels (each with an Image showing its digit) and their buttons, in the same order.
  std::vector<engine::Handle<engine::GameObject>> games;
  std::vector<engine::Handle<engine::Button>> btns;
  // Set when the clue gate passes or by the skip; never cleared.
  bool isWin = false;
  Lock58Rules rules;

  GameLock58() : PuzzleGame(MiniGameList::Game_Lock58) {}

  // The click of button i of `btns`.
  void StepWheel(size_t wheel);
  // After every step: the start report, the code, the clue gate.
  void ChackWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the wheels keep their digits whenever the panel is shown again, so the
  // row's autoReset is not applied.
  void onEnable() override {}

 private:
  void ShowDigits();

  std::vector<engine::SpritePtr> sprites_;                 // index = digit
  std::vector<engine::Handle<engine::Image>> wheelImages_;  // the image of each wheel, in order
};
