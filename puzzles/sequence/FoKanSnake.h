#pragma once
// The shrine's bird calls: seven buttons, each playing a call ("Bird1" … "Bird7"); pressed in the
// order of the calls (buttons 3 0 2 6 4 1 5) with the clue found, the shrine opens: the finish report
// and the grants at once, both snakes "4-4-snakeMove", and the leave 4.5 s later. Seven presses in
// another order give "点击顺序错误" and start over; the right order with the clue missing gives the
// clue toast and starts over (the next press reports the start again). Reset empties the presses with
// "重置完毕" and "4-4-snakeEye"; skip opens the shrine without the clue test, as skipped. After the win
// presses, resets and skips do nothing. The enable hook is replaced: the presses made so far stay when
// the panel is shown again, and the row's autoReset is not applied. Label: Game_FoKanSnake.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The order rules, without the shrine: the presses so far and the solution.
struct FoKanSnakeRules {
  static constexpr size_t kButtons = 7;
  static constexpr std::array<int, kButtons> winList{3, 0, 2, 6, 4, 1, 5};
  // The call each button plays, by button index.
  static constexpr std::array<const char*, kButtons> calls{"Bird2", "Bird6", "Bird3", "Bird1", "Bird5", "Bird7", "Bird4"};
  std::vector<int> nawList;

  void Press(int button) { nawList.push_back(button); }
  bool Complete() const { return nawList.size() == kButtons; }
  bool Matches() const;
  void Reset() { nawList.clear(); }
};

class FoKanSnake : public PuzzleGame {
 public:
  static constexpr const char* kWrongOrder = "点击顺序错误";
  static constexpr const char* kResetDone = "重置完毕";
  static constexpr const char* kSnakeMove = "4-4-snakeMove";
  static constexpr const char* kSnakeEye = "4-4-snakeEye";
  static constexpr float kLeaveAfter = 4.5f;

  // Template: the seven call buttons in index order, the two snakes' state machines.
  std::vector<engine::Handle<engine::Button>> buttonsList;
  engine::Handle<engine::Animator> snake1;
  engine::Handle<engine::Animator> snake2;
  // Set by the win or the skip; never cleared.
  bool isWin = false;
  FoKanSnakeRules rules;

  FoKanSnake() : PuzzleGame(MiniGameList::Game_FoKanSnake) {}

  // The click of button i of `buttonsList`.
  void Press(int button);
  // After every press: the start report and, at seven presses, the order and the clue.
  void ChickWin();
  // The accepted order or the skip: the finish, the snakes, the leave 4.5 s later.
  void Win();
  // Empties the presses and clears both flags.
  void ResetNewGame();
  void OutScene() { Leave(); }

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the presses survive hiding and showing the panel.
  void onEnable() override {}

 private:
  void TriggerSnakes(const char* trigger);
};
