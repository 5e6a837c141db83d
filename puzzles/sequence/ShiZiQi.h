#pragma once
// Peg solitaire on a 7 x 7 grid read from the template: an opaque cell is a peg, a transparent one a
// hole, an inactive one off the board. A tap selects a peg (its mark shows) and shows the holes it
// can jump to at half opacity; a tap on one of them jumps there ("Minigame-Chess"), removing the peg
// jumped over; the selected peg tapped again deselects, another peg takes the selection. The first
// jump reports the start. One peg left, on the centre cell 24, wins at once (no clue gate): the
// row's grants, "Applause", the finish report, and the two leave events a second later. No two pegs
// side by side (the centre peg counts only as a neighbour) is a loss: "游戏失败！！！" in the error
// log and the start report due again, nothing more; the player resets. Reset restores the template's
// layout; the skip shows only the centre peg and finishes as skipped. A win or a skip ignores taps for
// the panel's life. The base's enable hook stays: its first reset turns the inactive cells into
// off-board ones, and the row's autoReset applies. Analytics label: Game_ShiZiQi.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "puzzles/common/PuzzleGame.h"

// The board's rules without the scene: each cell's kind, whether its object is on the board, the
// landings of the selected peg.
struct ShiZiQiRules {
  static constexpr int kSize = 7;
  static constexpr int kCells = kSize * kSize;
  static constexpr int WinItem = 24;  // the centre cell
  enum Kind { OffBoard = -1, Hole = 0, Peg = 1 };
  struct Cell {
    int isBlackWhite = Hole;
    bool active = true;  // the cell's object is active
    int isMove = 0;      // 1: a landing of the selected peg
    int direction = 0;   // for a landing: 1 down, 2 up, 3 left, 4 right of the selected peg (rows go down)
  };
  // A landing's offset from the selected peg, by direction 1..4.
  static constexpr std::array<std::array<int, 2>, 5> kOffsets{{{0, 0}, {2, 0}, {-2, 0}, {0, -2}, {0, 2}}};
  enum class Tapped { Nothing, Selected, Deselected, Jumped };

  std::array<Cell, kCells> cells;
  std::array<int, kCells> itemColorList{};  // the start layout: 1, 0 or -1
  int targetItem = -1;                      // the selected peg, -1 for none

  // Reads the template's layout: active and opaque a peg, active otherwise a hole, inactive a hole
  // that resets to off board.
  void ReadLayout(const std::array<bool, kCells>& active, const std::array<bool, kCells>& opaque);
  // The tap on a cell (the win and inactive cells are the puzzle's to refuse).
  Tapped Tap(int cell);
  // The landings of the selected peg, tested in the directions 2, 3, 1, 4.
  void ChacketMove();
  // No landings.
  void ResetColor();
  // One peg left, on the centre.
  bool ChacketWin() const;
  // Some peg off the centre, and no peg with a peg beside it.
  bool ChacketLose() const;
  // The start layout, nothing selected.
  void Reset();
  // Only the centre peg.
  void Solve();

 private:
  void ChiQiZi(int landing);
  bool HasPeg(int row, int col) const;
  bool HasHole(int row, int col) const;
};

class ShiZiQi : public PuzzleGame {
 public:
  static constexpr const char* kJumpSound = "Minigame-Chess";
  static constexpr const char* kWinSound = "Applause";
  static constexpr float kLeaveDelay = 1;

  // One cell of the board, in child order of "gameContent".
  struct ItemData {
    engine::Handle<engine::GameObject> go;
    engine::Handle<engine::CanvasGroup> group;
    int alpha = 0;     // 1 for a cell active at creation
    int location = 0;  // its child index

    // Shows or hides the cell's selection mark (child 0).
    void SetSelectActive(bool shown) const;
    // The opacity of a kind: 1 a peg, 0 a hole; off board leaves it.
    void ChangColor(int kind) const;
    // Half opacity for a landing, none otherwise.
    void ChangIsMove(int landing) const;
  };

  std::vector<ItemData> itemDataList;  // the 49 cells; row k / 7, column k % 7
  engine::Handle<engine::GameObject> gameContent;
  // Set by the win or the skip; never cleared.
  bool isWin = false;
  ShiZiQiRules rules;

  ShiZiQi() : PuzzleGame(MiniGameList::Game_ShiZiQi) {}

  // The tap on the cell at (row, column).
  void OnTap(int row, int col);

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  // Every cell's opacity from its kind and landing, and the marks of the selection.
  void Redraw();
  void SelectFalse();

  engine::tween::Sequence ending_;
};
