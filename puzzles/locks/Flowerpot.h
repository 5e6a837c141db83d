#pragma once
// The flowerpot's pattern: ten spots, each showing its first mark, its second mark or nothing
// (states 0, 1, 2), start at random at the first frame. A tap steps its spot (2 back to 0), plays
// "Minigame-nail" and shows it, then the check: the start report first, and the pattern
// 2 0 1 1 2 1 2 0 1 0 with the clue found -> isWin, "游戏成功！", the report and the row's grants at
// once, and a second later story function 1103 and the `table` shown. It does not leave: the story
// function or the return button takes the player on. The clue missing: the clue toast and both flags
// cleared, the spots stay. Reset before the win draws a new start and clears both flags; skip shows
// the pattern and finishes as a win does, as skipped, story function and table included; after the
// win both do nothing. The enable hook is replaced by nothing: the spots stay when the panel is shown
// again, and the row's autoReset is not applied. Label: Game_Flowerpot.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The pattern's rules, without the scene: each spot's state.
struct FlowerpotRules {
  static constexpr size_t kSpots = 10;
  static constexpr int kStates = 3;  // 0 the first mark, 1 the second, 2 nothing
  static constexpr std::array<int, kSpots> winList{2, 0, 1, 1, 2, 1, 2, 0, 1, 0};
  std::array<int, kSpots> numList{2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

  // The spot's next state; after nothing (or beyond), the first mark.
  void Tap(size_t spot);
  bool Matches() const { return numList == winList; }
  // A random start: each spot in a state drawn from [0, 3).
  void Draw(engine::Random& random);
  void Solve() { numList = winList; }
};

class Flowerpot : public PuzzleGame {
 public:
  static constexpr const char* kTapSound = "Minigame-nail";
  static constexpr int kStoryFunction = 1103;
  static constexpr float kStoryAfter = 1.0f;

  // Template: the ten spots in pattern order (each a Button whose two children are its marks of
  // state 0 and 1), and the table shown a second after the solve.
  std::vector<engine::Handle<engine::Button>> buttonsList;
  engine::Handle<engine::GameObject> table;
  // Set when the clue gate passes or by the skip; never cleared.
  bool isWin = false;
  FlowerpotRules rules;

  Flowerpot() : PuzzleGame(MiniGameList::Game_Flowerpot) {}

  // The click of spot i of `buttonsList`.
  void TapSpot(size_t spot);
  // After every tap: the start report, the pattern, the clue gate.
  void ChackWin();
  // Shows the spot's mark for its state (nothing for state 2).
  void ChangPot(size_t spot);

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // AddOnClick: the random start, then the spots' handlers.
  void start() override;
  // Replaced by nothing: the spots stay whenever the panel is shown again, so the row's autoReset is
  // not applied.
  void onEnable() override {}

 private:
  // The win or the skip: the finish now, the story function and the table a second later.
  void Solved();
  void ShowAll();
};
