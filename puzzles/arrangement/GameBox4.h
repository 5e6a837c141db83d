#pragma once
// The sliding boxes: six wooden boxes on a floor of three columns. A tap on a box selects it (its
// highlight, child 1, shows); a tap on a second box only clears the selection; a tap on a floor cell
// next to the selected box (up, down, left or right; another box may stand there) slides it there
// with "Minigame-wood_move" in 0.5 s under the input mask, and 0.5 s later the selection is cleared
// and the boxes are checked (the start report goes with the first check). Every box on its target
// with the clue found: "游戏成功！" in the error log, the finish report and the row's grants,
// "Open_woodenbox", and the floor, the boxes and the backdrop fade out over 1 s and stop taking taps;
// with the clue missing: the clue toast and both flags cleared, the boxes stay. No leave. Reset sets
// the boxes back on their start cells at once and clears the selection; skip sets them on their
// targets at once and checks them, the clue gate included. Opened with the row's finishTask done,
// the floor, the boxes and the backdrop are hidden and nothing takes a tap. The enable hook is
// replaced by nothing: the row's autoReset is not applied. Analytics label: Game_Box4.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "puzzles/common/PuzzleGame.h"

class NewTranSparency;

// The boxes' rules, without the scene: where each box stands, the selection, the slide, the targets.
struct Box4Rules {
  static constexpr int kColumns = 3;
  static constexpr size_t kBoxes = 6;
  // A floor cell: x its row (0 at the top), y its column (0..2).
  struct Cell {
    int x = 0, y = 0;
    friend bool operator==(Cell, Cell) = default;
  };
  static constexpr std::array<Cell, kBoxes> firstItemPos{{{0, 0}, {1, 1}, {0, 2}, {2, 0}, {2, 1}, {3, 2}}};
  static constexpr std::array<Cell, kBoxes> winItemPos{{{3, 1}, {1, 0}, {2, 2}, {0, 1}, {1, 2}, {2, 0}}};

  std::array<Cell, kBoxes> itemPos = firstItemPos;
  int itemData = -1;  // the selected box, -1 for none

  // Floor cell n (child n of the floor) is row n / 3, column n mod 3.
  static Cell CellOf(int n) { return {n / kColumns, n % kColumns}; }
  // Up, down, left or right of each other: one row apart in the same column, or one column apart in
  // the same row.
  static bool Neighbours(Cell a, Cell b);
  // A box tapped: with no selection it becomes the selected one (true); otherwise the selection is
  // cleared (false), whichever box it was.
  bool TapBox(int box);
  // The selected box slides onto the cell when it is next to it; false (the selection stays) when it
  // is not, or when no box is selected. Whether another box stands there is not looked at.
  bool Slide(Cell to);
  bool Matches() const { return itemPos == winItemPos; }
};

class GameBox4 : public PuzzleGame {
 public:
  static constexpr const char* kSlideSound = "Minigame-wood_move";
  static constexpr const char* kOpenSound = "Open_woodenbox";
  static constexpr size_t kMinCells = 12;  // four rows of three
  static constexpr float kFadeSeconds = 1;

  // Template: the parent of the floor cells (buttons, in row order), the parent of the six boxes
  // (buttons standing on their start cells, each with its highlight as child 1) and the backdrop;
  // each of the three with a canvas group and a fade.
  engine::Handle<engine::GameObject> DiContentl;
  engine::Handle<engine::GameObject> boxItemContentl;
  engine::Handle<engine::GameObject> bg;
  float moveSpeed = 0.5f;  // seconds of a slide
  // Set when the clue gate passes (the skip's included) or by Init when the row's finishTask is done.
  bool isWin = false;
  Box4Rules rules;

  GameBox4() : PuzzleGame(MiniGameList::Game_Box4) {}

  void Init(int sceneId) override;
  // The clicks of box b and of floor cell n.
  void OnBoxClick(int box);
  void OnCellClick(int cell);
  // After every slide: the start report, the targets, the clue gate.
  void ChackWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the boxes stay where they are whenever the panel is shown again.
  void onEnable() override {}

 private:
  // Each box at once on the cell the rules give it, with no slide under way.
  void PlaceBoxes();
  void ShowHighlight(int box, bool shown);
  // The floor, the boxes and the backdrop stop taking taps (and, when not fading, are hidden at once).
  void StopTaps();

  std::vector<engine::Handle<engine::GameObject>> boxesDiList;  // the floor cells, in child order
  std::vector<engine::Handle<engine::GameObject>> boxesList;    // the boxes, in child order
  std::array<NewTranSparency*, 3> fades_{};                      // floor, boxes, backdrop
};
