#pragma once
// The sliding wall: a 6 x 6 wall of thirteen stone blocks of six shapes. The player swipes a block
// (each block is a GameWallItem); it slides that way cell by cell while the cells ahead are free, with
// one "Minigame-MoveStone" and one tween of n x 116 local units, under the input mask for 0.6 s. Bars
// move only along their length (a swipe across shows "只能横向移动" or "只能竖向移动", so does a tap on
// a bar); single cells and the square move all four ways; a swipe at exactly 45 degrees does nothing.
// After every slide (moved or not) and every time the panel is shown, the target test: cells (3,2),
// (4,2), (5,1), (5,2) all free and the clue found -> isWin, the finish report (the start report just
// before it: the wall sends none of its own), the row's grants, "游戏成功！" in the error log; the clue
// missing -> the clue toast and both flags cleared, the blocks stay. No leave events; `win` is shown
// only by the skip and by Init when the row's finishTask is done. Reset puts the blocks back at once
// and the grid to the start (isWin stays); skip shows `win` and finishes without moving a block.
// The enable hook is replaced by the target test: the row's autoReset is not applied.
// Analytics label: Game_Wall.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "puzzles/common/PuzzleGame.h"

class GameWallItem;

// The wall's rules, without the scene: the grid of block ids, the shapes and the slide.
struct WallRules {
  static constexpr int kSize = 6;
  using Grid = std::array<std::array<int, kSize>, kSize>;  // [row][column], row 0 on top; 0 free
  struct Cell {
    int row, col;
    friend bool operator==(Cell, Cell) = default;
  };
  enum Direction { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

  static constexpr Grid kStartGrid{{{11, 12, 12, 12, 0, 9},
                                    {11, 13, 13, 5, 5, 9},
                                    {11, 13, 13, 0, 0, 10},
                                    {3, 3, 7, 0, 0, 10},
                                    {0, 2, 7, 8, 6, 6},
                                    {0, 4, 4, 8, 0, 1}}};
  static constexpr std::array<Cell, 4> winList{{{3, 2}, {4, 2}, {5, 1}, {5, 2}}};
  static constexpr int kBlocks = 13;

  Grid numList = kStartGrid;

  // The shape of a block id: 1 one cell, 2 a two-cell bar across, 3 a two-cell bar up, 4 a three-cell
  // bar up, 5 a three-cell bar across, 6 the square; 0 for no block.
  static int TypeOf(int id);
  // The swipe's direction from its delta (x right, y up): the larger component decides; equal
  // components (45 degrees) and no movement give None.
  static int SwipeDirection(float dx, float dy);
  // The direction a shape keeps: bars across drop up and down, bars up drop left and right.
  static int AllowedDirection(int type, int direction);

  // The block's cells, top row first, left to right.
  std::vector<Cell> CellsOf(int id) const;
  // Slides the block that way as far as the cells ahead are free; answers the cells it advanced.
  int Slide(int id, int direction, int type);
  bool TargetCellsEmpty() const;
  void Reset() { numList = kStartGrid; }

 private:
  bool Free(int row, int col) const { return row >= 0 && row < kSize && col >= 0 && col < kSize && numList[row][col] == 0; }
  bool Step(int id, int direction, int type);
};

class GameWall : public PuzzleGame {
 public:
  static constexpr float kCellUnits = 116;  // local units of the template per cell (not world units)
  static constexpr const char* kMoveSound = "Minigame-MoveStone";
  static constexpr const char* kAcrossOnly = "只能横向移动";
  static constexpr const char* kUpDownOnly = "只能竖向移动";

  // Template: the thirteen blocks in id order (block id = index + 1), and what shows the wall done.
  std::vector<engine::Handle<GameWallItem>> games;
  engine::Handle<engine::GameObject> win;
  float speed = 0.5f;  // seconds of a slide
  // Set when the clue gate passes, by the skip, or by Init when the row's finishTask is done.
  bool isWin = false;
  WallRules rules;

  GameWall() : PuzzleGame(MiniGameList::Game_Wall) {}

  void Init(int sceneId) override;
  // A block's swipe: index = block id - 1; direction as WallRules; type its shape.
  void Move(int index, int direction, int type);
  // The target test.
  void ChackBtn();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // Replaced by the target test: a wall left with the target cells free while the clue was missing
  // finishes as soon as it is shown again with the clue found. The row's autoReset is not applied.
  void onEnable() override { ChackBtn(); }

 private:
  // One tween of n cells and one sound, under the mask.
  void MoveData(GameWallItem& block, int cells, int direction);
  void ShowWin();
};
