/*
 * Plays the sliding wall in two layers: WallRules keeps a grid of block ids, and GameWall makes
 * the scene objects follow it. A swipe arrives in Move, Slide changes the grid at once, MoveData
 * tweens the block by the number of cells answered, and ChackBtn tests the grid without waiting
 * for the tween. Whatever moves a block must therefore change both layers. isWin closes the wall
 * to moves, tests and skips, and is set before FinishGame, which has no guard of its own.
 */
#include "puzzles/arrangement/GameWall.h"

#include <cmath>

#include "core/Extension.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "puzzles/arrangement/GameWallItem.h"
#include "ui/RepeatButton.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

int WallRules::TypeOf(int id) {
  switch (id) {
    case 1: case 2: return 1;
    case 3: case 4: case 5: case 6: return 2;
    case 7: case 8: case 9: case 10: return 3;
    case 11: return 4;
    case 12: return 5;
    case 13: return 6;
    default: return 0;
  }
}

int WallRules::SwipeDirection(float dx, float dy) {
  // Example: (30, -10) compares 30 with 10 and gives Right; (-5, -20) gives Down, because y grows
  // upwards.
  const float ax = std::fabs(dx), ay = std::fabs(dy);
  if (ax > ay) return dx < 0 ? Left : Right;
  if (ax < ay) return dy < 0 ? Down : Up;
  return None;
}

int WallRules::AllowedDirection(int type, int direction) {
  const bool across = type == 2 || type == 5, upDown = type == 3 || type == 4;
  if (across && (direction == Up || direction == Down)) return None;
  if (upDown && (direction == Left || direction == Right)) return None;
  return direction;
}

std::vector<WallRules::Cell> WallRules::CellsOf(int id) const {
  std::vector<Cell> cells;
  // Step builds on this scan order: front() is the top left cell and back() the bottom right one.
  // At the start block 13 gives (1,1), (1,2), (2,1), (2,2).
  for (int r = 0; r < kSize; ++r)
    for (int c = 0; c < kSize; ++c)
      if (numList[r][c] == id) cells.push_back({r, c});
  return cells;
}

bool WallRules::TargetCellsEmpty() const {
  // At the start blocks 7 and 4 cover these four cells, so the test can pass only after both have
  // moved off.
  for (const Cell& cell : winList)
    if (numList[cell.row][cell.col] != 0) return false;
  return true;
}

bool WallRules::Step(int id, int direction, int type) {
  // Moves the block one cell by writing only its edges: the cells ahead get the id and the
  // trailing ones become 0, while the middle of a three-cell bar stays as it is. Nothing is
  // written unless the cells ahead are all free, so a refused step leaves the grid unchanged.
  const std::vector<Cell> cells = CellsOf(id);
  // An id that is not in the grid ends here, before front() and back() are called on an empty
  // vector.
  if (cells.empty()) return false;
  const Cell first = cells.front(), last = cells.back();
  auto take = [&](int r, int c) { numList[r][c] = id; };
  auto free = [&](int r, int c) { numList[r][c] = 0; };
  const bool line = type == 1 || type == 3 || type == 4;  // moves up and down one cell wide
  const bool row = type == 1 || type == 2 || type == 5;   // moves left and right one cell high
  const bool square = type == 6;
  switch (direction) {
    case Up:
      if (line && Free(first.row - 1, first.col)) {
        take(first.row - 1, first.col);
        free(last.row, last.col);
        return true;
      }
      if (square && Free(first.row - 1, first.col) && Free(first.row - 1, first.col + 1)) {
        take(first.row - 1, first.col);
        take(first.row - 1, first.col + 1);
        free(last.row, last.col);
        free(last.row, last.col - 1);
        return true;
      }
      return false;
    case Down:
      if (line && Free(last.row + 1, last.col)) {
        take(last.row + 1, last.col);
        free(first.row, first.col);
        return true;
      }
      if (square && Free(last.row + 1, last.col) && Free(last.row + 1, last.col - 1)) {
        take(last.row + 1, last.col);
        take(last.row + 1, last.col - 1);
        free(first.row, first.col);
        free(first.row, first.col + 1);
        return true;
      }
      return false;
    case Left:
      if (row && Free(first.row, first.col - 1)) {
        take(first.row, first.col - 1);
        free(last.row, last.col);
        return true;
      }
      if (square && Free(first.row, first.col - 1) && Free(first.row + 1, first.col - 1)) {
        take(first.row, first.col - 1);
        take(first.row + 1, first.col - 1);
        free(last.row, last.col);
        free(last.row - 1, last.col);
        return true;
      }
      return false;
    case Right:
      if (row && Free(last.row, last.col + 1)) {
        take(last.row, last.col + 1);
        free(first.row, first.col);
        return true;
      }
      if (square && Free(last.row, last.col + 1) && Free(last.row - 1, last.col + 1)) {
        take(last.row, last.col + 1);
        take(last.row - 1, last.col + 1);
        free(first.row, first.col);
        free(first.row + 1, first.col);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int WallRules::Slide(int id, int direction, int type) {
  // Ends at the first refused step, at the latest at the wall's edge, which Free treats as taken.
  // Example: block 8 at (4,3), (5,3) going Up takes (3,3), then (2,3), is stopped by block 5 at
  // (1,3) and gives 2.
  int number = 0;
  while (Step(id, direction, type)) ++number;
  return number;
}

// ---------------------------------------------------------------- the puzzle

void GameWall::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("games", games);
  r.field("win", win);
  r.field("speed", speed);
  r.field("isWin", isWin);
}

void GameWall::awake() {
  PuzzleGame::awake();
  if (games.size() != static_cast<size_t>(WallRules::kBlocks)) {
    RejectTemplate("games", "thirteen blocks in id order are needed, not " + std::to_string(games.size()));
    return;
  }
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string where = "games[" + std::to_string(i) + "]";
    GameWallItem* block = games[i].get();
    if (!block) {
      RejectTemplate(where, "no GameWallItem");
      continue;
    }
    RequireComponent<RepeatButton>(block->gameObject(), where);
    if (block->gameObject()->childCount() == 0) RejectTemplate(where, "no selection mark (child 0)");
    // The id is the block's number in the grid, and Move gets it back as index = id - 1, so the
    // order of games is part of the rules.
    block->id = static_cast<int>(i) + 1;
    block->type = WallRules::TypeOf(block->id);
  }
  RequireObject(win, "win");
}

void GameWall::Init(int id) {
  PuzzleGame::Init(id);
  if (inert()) return;
  IntList done;
  try {
    done = Extension::ParseString2ListInt(miniGameData->finishTask);
  } catch (const FormatError&) {
    return;  // logged by the base: the wall opens as it is
  }
  if (!done) engine::log::warning("the wall's row has no finishTask: it counts as done and opens won", gameObject()->path());
  if (!SaveManager::currentData.IsTasksAllFinished(done)) return;
  isWin = true;
  ShowWin();
}

void GameWall::Move(int index, int direction, int type) {
  if (inert() || isWin || index < 0 || index >= static_cast<int>(games.size())) return;
  if (direction == WallRules::None) {
    if (type == 2 || type == 5) UIManager::ShowTip(kAcrossOnly);
    if (type == 3 || type == 4) UIManager::ShowTip(kUpDownOnly);
    return;
  }
  // The grid is already at the end position when the tween starts. With 0 cells there is no sound,
  // mask or tween, yet the target test below still runs.
  if (const int cells = rules.Slide(index + 1, direction, type); cells > 0)
    if (GameWallItem* block = games[static_cast<size_t>(index)].get()) MoveData(*block, cells, direction);
  ChackBtn();
}

void GameWall::MoveData(GameWallItem& block, int cells, int direction) {
  PlayEffectSound(kMoveSound);
  // The mask outlasts the tween by 0.1 s. The target is worked out from the current localPosition,
  // so a slide started in mid-tween would leave the block off its cell.
  SetMaskTrue(speed + 0.1f);
  const float distance = static_cast<float>(cells) * kCellUnits;
  engine::Vec3 to = block.transform().localPosition;
  switch (direction) {
    case WallRules::Up: to.y += distance; break;
    case WallRules::Down: to.y -= distance; break;
    case WallRules::Left: to.x -= distance; break;
    case WallRules::Right: to.x += distance; break;
    default: break;
  }
  engine::tween::localMove(block.gameObject(), to, speed);
}

void GameWall::ChackBtn() {
  if (inert() || isWin || !rules.TargetCellsEmpty()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the blocks stay, the cells stay free
  isWin = true;
  FinishGame();
  engine::log::error("游戏成功！", gameObject()->path());
}

void GameWall::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void GameWall::SetToDefault() {
  if (!BeginReset()) return;
  for (const auto& handle : games) {
    GameWallItem* block = handle.get();
    if (!block) continue;
    engine::tween::killTweensOf(block->gameObject());  // a slide under way stops where the reset puts it
    block->gameObject()->setWorldPosition(block->firstPos);
  }
  // Positions and grid must go back together, or the next slide would start from cells the block
  // does not stand on.
  rules.Reset();
}

void GameWall::Skip() {
  // A wall that counts as done already (Init found its finishTask done) has nothing to skip.
  if (inert() || isWin || !BeginSkip()) return;
  isWin = true;
  ShowWin();
  FinishGame();
}

void GameWall::ShowWin() {
  if (engine::GameObject* shown = win.get()) shown->setActive(true);
}
