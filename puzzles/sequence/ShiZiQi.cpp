/*
 * Runs a peg board of 49 cells: a peg jumps over its neighbour into a hole, the jumped peg goes,
 * and the game is won when the only peg left stands on the win cell. ShiZiQiRules keeps the state
 * without the scene; ShiZiQi reads the starting layout from the template in awake(), hands each
 * tap to rules.Tap() and paints the outcome with Redraw(). After a jump it tests for a win and
 * then for a stuck board. Skip() sets the won state directly and ends through the same
 * FinishGame().
 */
#include "puzzles/sequence/ShiZiQi.h"

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/ui/widgets.h"

// ---------------------------------------------------------------- rules

void ShiZiQiRules::ReadLayout(const std::array<bool, kCells>& active, const std::array<bool, kCells>& opaque) {
  for (int k = 0; k < kCells; ++k) {
    Cell& cell = cells[static_cast<size_t>(k)];
    cell = Cell{};
    cell.active = active[static_cast<size_t>(k)];
    // An inactive cell is a Hole here but OffBoard in itemColorList. ChacketMove() may therefore
    // mark it as a landing before the first reset; OnTap() ignores taps on inactive cells, so no
    // peg gets there.
    cell.isBlackWhite = cell.active && opaque[static_cast<size_t>(k)] ? Peg : Hole;
    itemColorList[static_cast<size_t>(k)] = !cell.active ? OffBoard : cell.isBlackWhite;
  }
  targetItem = -1;
}

// The column is checked as well as the row because cells lie in one flat list: row 2, column 7
// would give index 21, which is the first cell of row 3.
bool ShiZiQiRules::HasPeg(int row, int col) const {
  return row >= 0 && row < kSize && col >= 0 && col < kSize && cells[static_cast<size_t>(row * kSize + col)].isBlackWhite == Peg;
}

bool ShiZiQiRules::HasHole(int row, int col) const {
  return row >= 0 && row < kSize && col >= 0 && col < kSize && cells[static_cast<size_t>(row * kSize + col)].isBlackWhite == Hole;
}

// The cell must be a valid index. With a peg selected, another peg takes over the selection, a
// marked hole is jumped to, and any other hole answers Nothing and keeps the selection. Only holes
// are ever marked, so the last two tests cannot both hold for one cell.
ShiZiQiRules::Tapped ShiZiQiRules::Tap(int cell) {
  const Cell& tapped = cells[static_cast<size_t>(cell)];
  if (targetItem < 0) {
    if (tapped.isBlackWhite != Peg) return Tapped::Nothing;
    targetItem = cell;
    ChacketMove();
    return Tapped::Selected;
  }
  if (cell == targetItem) {
    ResetColor();
    targetItem = -1;
    return Tapped::Deselected;
  }
  Tapped result = Tapped::Nothing;
  if (tapped.isBlackWhite == Peg) {
    targetItem = cell;
    ChacketMove();
    result = Tapped::Selected;
  }
  if (tapped.isMove == 1) {
    ChiQiZi(cell);
    result = Tapped::Jumped;
  }
  return result;
}

// Needs a selected cell. Half an offset is the cell jumped over and the full offset the landing;
// the direction is stored in the landing cell so that ChiQiZi() can find the jumped peg again.
void ShiZiQiRules::ChacketMove() {
  ResetColor();
  const int row = targetItem / kSize, col = targetItem % kSize;
  for (int direction : {2, 3, 1, 4}) {
    const auto [dr, dc] = kOffsets[static_cast<size_t>(direction)];
    if (!HasPeg(row + dr / 2, col + dc / 2) || !HasHole(row + dr, col + dc)) continue;
    Cell& landing = cells[static_cast<size_t>((row + dr) * kSize + col + dc)];
    landing.isMove = 1;
    landing.direction = direction;
  }
}

void ShiZiQiRules::ResetColor() {
  for (Cell& cell : cells) cell.isMove = 0;
}

// Only valid for a cell marked by ChacketMove(). With an offset of (0, 2), the peg on 22 lands on
// 24 and the one on 23 is removed.
void ShiZiQiRules::ChiQiZi(int landing) {
  const auto [dr, dc] = kOffsets[static_cast<size_t>(cells[static_cast<size_t>(landing)].direction)];
  const int from = targetItem;
  cells[static_cast<size_t>(landing)].isBlackWhite = Peg;
  cells[static_cast<size_t>(from)].isBlackWhite = Hole;
  cells[static_cast<size_t>(from + (dr / 2) * kSize + dc / 2)].isBlackWhite = Hole;
  targetItem = -1;
  ResetColor();
}

bool ShiZiQiRules::ChacketWin() const {
  for (int k = 0; k < kCells; ++k) {
    const Cell& cell = cells[static_cast<size_t>(k)];
    // Off-board cells need the test of active because Reset() gives them OffBoard, which is not
    // Hole.
    const bool passes = k == WinItem ? cell.isBlackWhite == Peg : cell.isBlackWhite == Hole || !cell.active;
    if (!passes) return false;
  }
  return true;
}

// Answers true when pegs remain outside the win cell and none of them touches another peg, so no
// jump is possible. A peg on the win cell needs no turn of its own: a peg beside it would find it
// as a neighbour. Without other pegs the answer is false, which keeps a won board from counting as
// lost.
bool ShiZiQiRules::ChacketLose() const {
  bool anyPeg = false;
  for (int k = 0; k < kCells; ++k) {
    if (k == WinItem || cells[static_cast<size_t>(k)].isBlackWhite != Peg) continue;
    anyPeg = true;
    const int row = k / kSize, col = k % kSize;
    if (HasPeg(row - 1, col) || HasPeg(row + 1, col) || HasPeg(row, col - 1) || HasPeg(row, col + 1)) return false;
  }
  return anyPeg;
}

void ShiZiQiRules::Reset() {
  for (int k = 0; k < kCells; ++k) {
    cells[static_cast<size_t>(k)].isBlackWhite = itemColorList[static_cast<size_t>(k)];
    cells[static_cast<size_t>(k)].isMove = 0;
  }
  targetItem = -1;
}

void ShiZiQiRules::Solve() {
  for (int k = 0; k < kCells; ++k) {
    cells[static_cast<size_t>(k)].isBlackWhite = k == WinItem ? Peg : Hole;
    cells[static_cast<size_t>(k)].isMove = 0;
  }
  targetItem = -1;
}

// ---------------------------------------------------------------- cells

void ShiZiQi::ItemData::SetSelectActive(bool shown) const {
  if (engine::GameObject* cell = go.get(); cell && cell->childCount() > 0) cell->child(0)->setActive(shown);
}

void ShiZiQi::ItemData::ChangColor(int kind) const {
  engine::CanvasGroup* g = group.get();
  // An off-board cell keeps the alpha it has; the others become fully visible for a peg and
  // invisible for a hole.
  if (!g || kind == ShiZiQiRules::OffBoard) return;
  g->alpha = kind == ShiZiQiRules::Peg ? 1.0f : 0.0f;
}

void ShiZiQi::ItemData::ChangIsMove(int landing) const {
  if (engine::CanvasGroup* g = group.get()) g->alpha = landing == 1 ? 0.5f : 0.0f;
}

// ---------------------------------------------------------------- the puzzle

void ShiZiQi::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("isWin", isWin);
}

void ShiZiQi::awake() {
  PuzzleGame::awake();
  engine::GameObject* content = RequireChild("gameContent");
  if (!content) return;
  if (content->childCount() != static_cast<size_t>(ShiZiQiRules::kCells)) {
    RejectTemplate("\"gameContent\"", "49 cells are needed, " + std::to_string(content->childCount()) + " found");
    return;
  }
  std::array<bool, ShiZiQiRules::kCells> active{}, opaque{};
  for (int k = 0; k < ShiZiQiRules::kCells; ++k) {
    engine::GameObject* cell = content->child(static_cast<size_t>(k));
    const std::string where = "gameContent[" + std::to_string(k) + "]";
    RequireComponent<engine::Button>(cell, where);
    engine::CanvasGroup* group = RequireComponent<engine::CanvasGroup>(cell, where);
    if (cell->childCount() == 0) RejectTemplate(where, "no selection mark (child 0)");
    active[static_cast<size_t>(k)] = cell->activeSelf();
    // Only an alpha of exactly 1 makes a starting peg; a half-faded cell is read as a hole.
    opaque[static_cast<size_t>(k)] = group && group->alpha == 1.0f;
    ItemData item;
    item.go = cell->handle();
    if (group) item.group = group->handleAs<engine::CanvasGroup>();
    item.alpha = cell->activeSelf() ? 1 : 0;
    item.location = k;
    itemDataList.push_back(item);
  }
  if (!active[ShiZiQiRules::WinItem]) RejectTemplate("gameContent[24]", "the centre cell must be on the board");
  if (inert()) return;
  gameContent = content->handle();
  rules.ReadLayout(active, opaque);
}

void ShiZiQi::start() {
  if (inert()) return;
  for (const ItemData& item : itemDataList) {
    const int row = item.location / ShiZiQiRules::kSize, col = item.location % ShiZiQiRules::kSize;
    item.go->getComponent<engine::Button>()->onClick.addListener([this, row, col] { OnTap(row, col); });
  }
}

void ShiZiQi::OnTap(int row, int col) {
  const int k = row * ShiZiQiRules::kSize + col;
  if (inert() || isWin || !itemDataList[static_cast<size_t>(k)].go->activeSelf()) return;
  const ShiZiQiRules::Tapped tapped = rules.Tap(k);
  if (tapped != ShiZiQiRules::Tapped::Jumped) {
    Redraw();
    return;
  }
  // Only a jump reports the start, so selecting and deselecting pegs does not begin an attempt.
  ReportStartOnce();
  PlayEffectSound(kJumpSound);
  Redraw();
  if (rules.ChacketWin()) {
    isWin = true;
    if (LatchFinish()) FinishGame();
  }
  if (rules.ChacketLose()) {
    engine::log::error("游戏失败！！！", gameObject()->path());
    // A stuck board allows no jump, so the attempt is over: the jump after the reset reports again.
    gameIsPlaying = false;
  }
  SelectFalse();
}

// The marked hole is tested first, since ChangColor() would hide it like any other hole. Every
// cell is repainted, which also clears the marks and selection of the previous tap.
void ShiZiQi::Redraw() {
  for (const ItemData& item : itemDataList) {
    const ShiZiQiRules::Cell& cell = rules.cells[static_cast<size_t>(item.location)];
    if (cell.isBlackWhite == ShiZiQiRules::Hole && cell.isMove == 1)
      item.ChangIsMove(1);
    else
      item.ChangColor(cell.isBlackWhite);
    item.SetSelectActive(item.location == rules.targetItem);
  }
}

void ShiZiQi::SelectFalse() {
  for (const ItemData& item : itemDataList) item.SetSelectActive(false);
}

void ShiZiQi::FinishGame() {
  GrantFinish();
  PlayEffectSound(kWinSound);
  ending_ = engine::tween::sequence(this).insertCallback(kLeaveDelay, [this] { Leave(); });
  ReportFinish();
}

void ShiZiQi::SetToDefault() {
  if (!BeginReset()) return;
  rules.Reset();
  Redraw();
}

void ShiZiQi::Skip() {
  if (inert() || isWin || !BeginSkip()) return;
  // isWin is set before the ending starts, so taps and a second skip are refused while the delayed
  // Leave() is pending.
  isWin = true;
  rules.Solve();
  Redraw();
  FinishGame();
}
