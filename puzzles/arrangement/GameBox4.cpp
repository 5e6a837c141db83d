/*
 * Runs a puzzle of boxes slid between floor cells. The rules struct holds the cell of each box and
 * the selection, and the class turns changes there into tweens, highlights and fades. A tap on a
 * cell updates the rules at once, then moves the box, and only a delayed callback clears the
 * selection and runs the win check, which a skip reaches directly. The lists built in awake follow
 * child order, and that order is what links a button, a box number and a rules entry.
 */
#include "puzzles/arrangement/GameBox4.h"

#include <cstdlib>
#include <string>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "story/fades/NewTranSparency.h"

// ---------------------------------------------------------------- rules

bool Box4Rules::Neighbours(Cell a, Cell b) {
  // From (1,1), cell (2,1) gives 1 and 0 and counts as next to it; (2,2) gives 1 and 1 and does
  // not. A cell compared with itself gives 0 and 0, so a box cannot slide onto its own cell.
  const int rows = std::abs(a.x - b.x), columns = std::abs(a.y - b.y);
  return (rows == 1 && columns == 0) || (rows == 0 && columns == 1);
}

bool Box4Rules::TapBox(int box) {
  if (itemData < 0) {
    itemData = box;
    return true;
  }
  itemData = -1;
  return false;
}

bool Box4Rules::Slide(Cell to) {
  // The sign test has to come first: -1 cast to size_t would index far outside the six positions.
  if (itemData < 0 || !Neighbours(itemPos[static_cast<size_t>(itemData)], to)) return false;
  itemPos[static_cast<size_t>(itemData)] = to;
  return true;
}

// ---------------------------------------------------------------- the puzzle

void GameBox4::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("DiContentl", DiContentl);
  r.field("boxItemContentl", boxItemContentl);
  r.field("bg", bg);
  r.field("moveSpeed", moveSpeed);
  r.field("isWin", isWin);
}

void GameBox4::awake() {
  PuzzleGame::awake();
  const std::pair<const char*, const engine::Handle<engine::GameObject>*> parts[] = {
      {"DiContentl", &DiContentl}, {"boxItemContentl", &boxItemContentl}, {"bg", &bg}};
  for (size_t i = 0; i < 3; ++i) {
    engine::GameObject* part = RequireObject(*parts[i].second, parts[i].first);
    RequireComponent<engine::CanvasGroup>(part, parts[i].first);
    fades_[i] = RequireComponent<NewTranSparency>(part, parts[i].first);
  }
  if (engine::GameObject* floor = DiContentl.get()) {
    // Twelve is only the lower bound. Further children also become tappable cells, so child 12
    // would be row 4, column 0.
    if (floor->childCount() < kMinCells)
      RejectTemplate("DiContentl", "at least twelve floor cells are needed, not " + std::to_string(floor->childCount()));
    for (size_t n = 0; n < floor->childCount(); ++n) {
      engine::GameObject* cell = floor->child(n);
      RequireComponent<engine::Button>(cell, "DiContentl/" + cell->name());
      boxesDiList.push_back(cell->handle());
    }
  }
  if (engine::GameObject* boxes = boxItemContentl.get()) {
    if (boxes->childCount() != Box4Rules::kBoxes)
      RejectTemplate("boxItemContentl", "six boxes are needed, not " + std::to_string(boxes->childCount()));
    for (size_t b = 0; b < boxes->childCount(); ++b) {
      engine::GameObject* box = boxes->child(b);
      const std::string where = "boxItemContentl/" + box->name();
      RequireComponent<engine::Button>(box, where);
      // ShowHighlight takes child 1 without checking the count, so the requirement is settled
      // here.
      if (box->childCount() < 2) RejectTemplate(where, "no highlight (child 1)");
      boxesList.push_back(box->handle());
    }
  }
}

void GameBox4::Init(int id) {
  PuzzleGame::Init(id);
  if (inert() || !FinishTasksDone()) return;
  // Setting the flag here bypasses ChackWin, so reopening a finished puzzle sends no report, grant
  // or sound, while taps and skips still return early.
  isWin = true;
  for (NewTranSparency* fade : fades_) fade->gameObject()->getComponent<engine::CanvasGroup>()->alpha = 0;
  StopTaps();
}

void GameBox4::start() {
  if (inert()) return;
  for (size_t b = 0; b < boxesList.size(); ++b)
    boxesList[b]->getComponent<engine::Button>()->onClick.addListener([this, b] { OnBoxClick(static_cast<int>(b)); });
  for (size_t n = 0; n < boxesDiList.size(); ++n)
    boxesDiList[n]->getComponent<engine::Button>()->onClick.addListener([this, n] { OnCellClick(static_cast<int>(n)); });
}

void GameBox4::OnBoxClick(int box) {
  if (inert() || isWin) return;
  // Read before TapBox, which resets it to -1. With box 2 selected and box 5 tapped, box 2 must
  // lose its highlight and box 5 never gets one.
  const int selected = rules.itemData;
  if (rules.TapBox(box))
    ShowHighlight(box, true);
  else
    ShowHighlight(selected, false);
}

void GameBox4::OnCellClick(int cell) {
  if (inert() || isWin || cell < 0 || cell >= static_cast<int>(boxesDiList.size())) return;
  const int box = rules.itemData;
  if (!rules.Slide(Box4Rules::CellOf(cell))) return;  // none selected, or not next to it: the selection stays
  PlayEffectSound(kSlideSound);
  engine::GameObject* moved = boxesList[static_cast<size_t>(box)].get();
  engine::tween::killTweensOf(moved);
  // The target is a world position because boxes and cells sit under different parents. The mask
  // and the callback below use the same moveSpeed, so all three stay in step when the field
  // changes.
  engine::tween::move(moved, boxesDiList[static_cast<size_t>(cell)]->worldPosition(), moveSpeed);
  SetMaskTrue(moveSpeed);
  engine::tween::sequence(this).insertCallback(moveSpeed, [this, box] {
    ShowHighlight(box, false);
    rules.itemData = -1;
    ChackWin();
  });
}

void GameBox4::ChackWin() {
  if (inert() || isWin) return;
  ReportStartOnce();
  // The comparison is box by box: box 0 has to stand on (3,1), and another box there does not
  // count.
  if (!rules.Matches()) return;
  // Asked only once the boxes match. A refusal leaves isWin false, so a later check can ask again.
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the boxes stay
  engine::log::error("游戏成功！", gameObject()->path());
  isWin = true;
  FinishGame();
  PlayEffectSound(kOpenSound);
  for (NewTranSparency* fade : fades_) fade->BeginOut(kFadeSeconds, 0);
  // Taps stop as the fade begins, not when it ends.
  StopTaps();
}

void GameBox4::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void GameBox4::SetToDefault() {
  if (!BeginReset()) return;
  rules.itemPos = Box4Rules::firstItemPos;
  // The highlight goes off while the index is still known; clearing itemData first would leave it
  // lit. With no selection, the range check in ShowHighlight drops the -1.
  ShowHighlight(rules.itemData, false);
  rules.itemData = -1;
  PlaceBoxes();
}

void GameBox4::Skip() {
  // The skip goes through the check, so the clue gate applies to it as well: it takes no latch of its
  // own (the gate sets it), only the skip flag. Once won, or with an ending pending, it does nothing.
  if (inert() || isWin || finishLatched()) return;
  MiniGameBase::Skip();
  rules.itemPos = Box4Rules::winItemPos;
  PlaceBoxes();
  ChackWin();
}

void GameBox4::PlaceBoxes() {
  if (inert()) return;
  for (size_t b = 0; b < boxesList.size(); ++b) {
    const Box4Rules::Cell at = rules.itemPos[b];
    // The inverse of CellOf: (3,1) gives 3 * 3 + 1 = 10, and CellOf(10) gives (3,1) again.
    const int n = at.x * Box4Rules::kColumns + at.y;
    engine::GameObject* box = boxesList[b].get();
    engine::GameObject* cell = n < static_cast<int>(boxesDiList.size()) ? boxesDiList[static_cast<size_t>(n)].get() : nullptr;
    if (!box || !cell) continue;
    engine::tween::killTweensOf(box);  // a slide under way stops where it is put
    box->setWorldPosition(cell->worldPosition());
  }
}

void GameBox4::ShowHighlight(int box, bool shown) {
  if (box < 0 || box >= static_cast<int>(boxesList.size())) return;
  if (engine::GameObject* b = boxesList[static_cast<size_t>(box)].get()) b->child(1)->setActive(shown);
}

void GameBox4::StopTaps() {
  for (NewTranSparency* fade : fades_) fade->gameObject()->getComponent<engine::CanvasGroup>()->blocksRaycasts = false;
}
