/*
 * Keeps the drawing's state in rules that know nothing of the scene, and wraps them in a puzzle
 * that feeds them pointer events and shows the result. The template is checked and a layout picked
 * in awake; start then reads the cells' places, and before that the rules have no cells. A press
 * allows a stroke, down and enter build it, and the release seen in update starts ColorPath, which
 * repeats by timer until the stroke is committed and the win is checked. The cell index s is the
 * same number in the layout, itemList and rules.cells.
 */
#include "puzzles/sequence/YiBiHua.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "story/fades/NewTranSparency.h"
#include "puzzles/common/WorldUnits.h"
#include "puzzles/sequence/YiBiHuaItem.h"
#include "ui/RepeatButton.h"

// ---------------------------------------------------------------- rules

void YiBiHuaRules::Layout(std::vector<Point> places, float reachDistance) {
  cells.clear();
  for (const Point& p : places) cells.push_back(Cell{p});
  reach = reachDistance;
  numList.clear();
  temporaryNumList.clear();
  isChange = isPathColor = false;
  pathNumber = 0;
  pos1 = -1;
  // A stroke's first replay step has no earlier cell to store here and reads pos2 as it stands, so
  // a new board starts it on cell 0.
  pos2 = cells.empty() ? -1 : 0;
  markerAngle = 0;
}

bool YiBiHuaRules::InStroke(int s) const {
  return std::find(temporaryNumList.begin(), temporaryNumList.end(), s) != temporaryNumList.end();
}

float YiBiHuaRules::Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// With an empty path only cell 0 counts; with a path ending in 5 only cell 5 does. Another press
// leaves isChange as it was.
void YiBiHuaRules::Press(int s) {
  if (numList.empty() ? s == 0 : s == numList.back()) isChange = true;
}

bool YiBiHuaRules::Down(int s) {
  // Only the current stroke is searched, not the committed path: a later stroke starts on the last
  // committed cell, which is already marked.
  if (!isChange || isPathColor || InStroke(s)) return false;
  cells[static_cast<size_t>(s)].isChange = true;
  temporaryNumList.push_back(s);
  return true;
}

bool YiBiHuaRules::Enter(int s) {
  if (!isChange || isPathColor) return false;
  Cell& cell = cells[static_cast<size_t>(s)];
  if (cell.isChange) {
    // Cells committed by earlier strokes are marked too, but DelNum leaves those alone. It also
    // removes nothing when s is already the stroke's end, so the size tells whether a redraw is
    // due.
    const size_t before = temporaryNumList.size();
    DelNum(s);
    return temporaryNumList.size() != before;
  }
  // The empty test must come first, since back() on an empty vector is undefined. A cell exactly
  // at reach still joins.
  if (temporaryNumList.empty() || Distance(cell.at, cells[static_cast<size_t>(temporaryNumList.back())].at) > reach) return false;
  cell.isChange = true;
  temporaryNumList.push_back(s);
  return true;
}

// The InStroke test guarantees that the loop meets s before the list runs empty. With the stroke
// 0, 1, 2, 3 and s = 1, cells 3 and 2 are cleared and popped, leaving 0, 1.
void YiBiHuaRules::DelNum(int s) {
  if (!InStroke(s)) return;
  while (temporaryNumList.back() != s) {
    Cell& cleared = cells[static_cast<size_t>(temporaryNumList.back())];
    cleared.isChange = cleared.drawn = false;
    temporaryNumList.pop_back();
  }
}

bool YiBiHuaRules::Release() {
  // The flag isPathColor stays set until the commit, so another release during the replay returns
  // false. Otherwise two timer chains would advance pathNumber at once.
  if (!temporaryNumList.empty() && !isPathColor) {
    isChange = false;
    isPathColor = true;
    return true;
  }
  if (temporaryNumList.empty()) isPathColor = false;
  return false;
}

// A stroke of n cells takes n + 1 calls. For the stroke 2, 3, 4 the calls at pathNumber 0, 1 and 2
// draw one cell each; the fourth, at pathNumber 3, has nothing left to draw and commits.
YiBiHuaRules::Replayed YiBiHuaRules::ColorPath() {
  if (temporaryNumList.empty()) return Replayed::Nothing;
  const int length = static_cast<int>(temporaryNumList.size());
  if (pathNumber < length) {
    pos1 = temporaryNumList[static_cast<size_t>(pathNumber)];
    cells[static_cast<size_t>(pos1)].drawn = true;
    if (pathNumber > 0) pos2 = temporaryNumList[static_cast<size_t>(pathNumber - 1)];
  }
  // Equal places, as when cell 0 opens the first stroke, leave the angle as it was.
  if (pos1 >= 0 && pos2 >= 0) {
    const Point a = cells[static_cast<size_t>(pos1)].at, b = cells[static_cast<size_t>(pos2)].at;
    // The brush points back along the step: a vertical step overrides a horizontal one.
    if (a.x > b.x) markerAngle = 180;
    else if (a.x < b.x) markerAngle = 0;
    if (a.y > b.y) markerAngle = -90;
    else if (a.y < b.y) markerAngle = 90;
  }
  if (pathNumber == length) {
    // A later stroke repeats the cell it started on, so cells already in the path are left out: 0,
    // 1, 2 followed by 2, 3 gives 0, 1, 2, 3. The size comparison in CheakWin relies on this.
    for (int s : temporaryNumList)
      if (std::find(numList.begin(), numList.end(), s) == numList.end()) numList.push_back(s);
    pathNumber = 0;
    temporaryNumList.clear();
    isPathColor = false;
    return Replayed::Committed;
  }
  const bool first = pathNumber == 0;
  ++pathNumber;
  return first ? Replayed::First : Replayed::Next;
}

bool YiBiHuaRules::CheakWin() const {
  // Without the size test a partial path such as 0, 1 on a board of four cells would pass, since
  // its entries all match their places.
  if (numList.size() != cells.size()) return false;
  for (size_t i = 0; i < numList.size(); ++i)
    if (numList[i] != static_cast<int>(i)) return false;
  return true;
}

bool YiBiHuaRules::Reset() {
  // Refused during a replay because ColorPath is still stepping through the stroke and will append
  // it to numList.
  if (isPathColor) return false;
  numList.clear();
  for (Cell& cell : cells) cell.isChange = cell.drawn = false;
  pos2 = cells.empty() ? -1 : 0;
  return true;
}

void YiBiHuaRules::Solve() {
  // With numList empty CheakWin cannot pass on a board that has cells, so the skip finishes
  // directly instead of going through it.
  numList.clear();
  for (Cell& cell : cells) cell.drawn = true;
  pos1 = static_cast<int>(cells.size()) - 1;
}

// ---------------------------------------------------------------- the puzzle

void YiBiHua::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("copy", copy);
  r.field("nowGame", nowGame);
  r.method("ResetOnClick", [this] { ResetOnClick(); });
}

// The template checks run before anything in the scene is changed, and lookups are tested for null
// so that one missing part does not stop the later checks. All layouts are checked, not just the
// picked one, so a bad layout shows whatever the random choice is.
void YiBiHua::awake() {
  PuzzleGame::awake();
  engine::GameObject* content = RequireChild("gameContent");
  engine::GameObject* backgrounds = RequireChild("BG");
  if (engine::GameObject* button = RequireChild("reset")) RequireComponent<engine::Button>(button, "\"reset\"");
  if (engine::GameObject* marker = RequireObject(copy, "copy")) RequireComponent<NewTranSparency>(marker, "copy");
  if (content && content->childCount() == 0) RejectTemplate("\"gameContent\"", "no layout");
  if (content && backgrounds && backgrounds->childCount() < content->childCount())
    RejectTemplate("\"BG\"", "a background per layout is needed, " + std::to_string(backgrounds->childCount()) + " for " +
                                 std::to_string(content->childCount()) + " layouts");
  if (content)
    for (size_t i = 0; i < content->childCount(); ++i) CheckLayout(content->child(i), "gameContent[" + std::to_string(i) + "]");
  // Past this point the required parts are taken as present, so the lookups below go without null
  // tests.
  if (inert()) return;
  gameContent = content->handle();
  bg = backgrounds->handle();
  reset = gameObject()->findChild("reset")->getComponent<engine::Button>()->handleAs<engine::Button>();
  for (size_t i = 0; i < content->childCount(); ++i) content->child(i)->setActive(false);
  for (size_t i = 0; i < backgrounds->childCount(); ++i) backgrounds->child(i)->setActive(false);
  // One index serves both lists, which is why there must be at least as many backgrounds as
  // layouts.
  nowGame = engine::randomLogic().range(0, static_cast<int>(content->childCount()));
  engine::GameObject* layout = content->child(static_cast<size_t>(nowGame));
  layout->setActive(true);
  backgrounds->child(static_cast<size_t>(nowGame))->setActive(true);
  for (size_t k = 0; k < layout->childCount(); ++k) {
    YiBiHuaItem* item = layout->child(k)->getComponent<YiBiHuaItem>();
    item->Attach(*this, static_cast<int>(k));
    itemList.push_back(item->handleAs<YiBiHuaItem>());
  }
  Redraw();
}

void YiBiHua::CheckLayout(engine::GameObject* layout, const std::string& where) {
  if (layout->childCount() == 0) {
    RejectTemplate(where, "no cells");
    return;
  }
  for (size_t k = 0; k < layout->childCount(); ++k) {
    engine::GameObject* cell = layout->child(k);
    const std::string at = where + "[" + std::to_string(k) + "]";
    RequireComponent<engine::CanvasGroup>(cell, at);
    RepeatButton* button = RequireComponent<RepeatButton>(cell, at);
    YiBiHuaItem* item = RequireComponent<YiBiHuaItem>(cell, at);
    if (cell->childCount() == 0) RejectTemplate(at, "no mark (child 0)");
    if (button && item) {
      // The press must allow the stroke before the cell's own down handler asks whether it may.
      const auto& parts = cell->components();
      const auto index = [&parts](const engine::Component* c) {
        return std::find_if(parts.begin(), parts.end(), [c](const auto& p) { return p.get() == c; }) - parts.begin();
      };
      if (index(item) < index(button)) RejectTemplate(at, "the RepeatButton must come before the YiBiHuaItem");
    }
    if (k == 0) continue;
    // The win needs child order and Enter needs each new cell within reach, so neighbours in child
    // order must lie close enough. Cells that do not follow one another may be any distance apart.
    const engine::Vec3 a = cell->transform().localPosition, b = layout->child(k - 1)->transform().localPosition;
    const float apart = std::hypot(a.x - b.x, a.y - b.y);
    if (apart > RuleWorld(kReach))
      RejectTemplate(at, "lies " + std::to_string(static_cast<int>(std::lround(apart))) + " from the cell before it, farther than " +
                             std::to_string(static_cast<int>(RuleWorld(kReach))) + ": the layout cannot be drawn");
  }
}

void YiBiHua::start() {
  if (inert()) return;
  // The places are read once the panel stands where it is shown.
  std::vector<YiBiHuaRules::Point> places;
  for (const auto& item : itemList) {
    const engine::Vec3 p = item->gameObject()->worldPosition();
    places.push_back({p.x, p.y});
  }
  rules.Layout(std::move(places), RuleWorld(kReach));
  SetCopy(0);
  for (size_t k = 0; k < itemList.size(); ++k) {
    // Captured by value, so each listener keeps its own cell index after the loop moves on.
    const int s = static_cast<int>(k);
    itemList[k]->gameObject()->getComponent<RepeatButton>()->onClickDown.addListener([this, s] { OnCellPress(s); });
  }
}

// The release is read from the input system rather than from a cell, so lifting the finger outside
// the cells also ends the stroke.
void YiBiHua::update() {
  if (inert() || !world().system<engine::Input>().pointerWentUp()) return;
  if (rules.Release()) ColorPath();
}

void YiBiHua::OnCellPress(int s) {
  // Once the win or the skip latched, no stroke starts: nothing may commit a second time.
  if (inert() || finishLatched()) return;
  rules.Press(s);
}

void YiBiHua::OnCellDown(int s) {
  if (inert() || !rules.Down(s)) return;
  Redraw();
}

void YiBiHua::OnCellEnter(int s) {
  if (inert() || !rules.Enter(s)) return;
  Redraw();
}

// Runs one step and books the next; a commit returns before the booking, which ends the chain. The
// first call comes straight from update, so a stroke of three cells is drawn at about 0, 0.15 and
// 0.30 s and committed at 0.45 s.
void YiBiHua::ColorPath() {
  const YiBiHuaRules::Replayed step = rules.ColorPath();
  if (step == YiBiHuaRules::Replayed::Nothing) return;
  if (engine::GameObject* marker = copy.get()) marker->transform().localRotation = engine::Quat::fromEulerZ(rules.markerAngle);
  if (step == YiBiHuaRules::Replayed::Committed) {
    CheakWin();
    return;
  }
  SetCopy(rules.pos1);
  Redraw();
  if (step == YiBiHuaRules::Replayed::Next) PlayEffectSound(kCellSound);
  replay_ = engine::tween::sequence(this).insertCallback(kStepSeconds, [this] { ColorPath(); });
}

void YiBiHua::CheakWin() {
  if (finishLatched()) return;
  ReportStartOnce();
  // The order of the two tests matters: the clue gate is asked only once the path is complete and
  // in order, so an unfinished drawing does not raise its toast.
  if (!rules.CheakWin() || !PassClueGate(OnClueMissing::ClearBothFlags)) return;
  engine::log::error(kWinLine, gameObject()->path());
  FadeMarker();
  FinishGame();
}

// Both the win and the skip end here, after starting the marker's fade.
void YiBiHua::FinishGame() {
  ReportFinish();
  GrantFinish();
  ending_ = engine::tween::sequence(this).insertCallback(kLeaveDelay, [this] { OutScene(); });
}

void YiBiHua::ResetOnClick() {
  if (inert() || !BeginReset()) return;
  // During a replay only the flags are cleared: the stroke being drawn commits as it is.
  if (!rules.Reset()) return;
  Redraw();
  SetCopy(0);
}

void YiBiHua::Skip() {
  if (inert()) return;
  // A replay runs: the attempt only counts as skipped; the player finishes the drawing.
  if (rules.isPathColor) {
    // BeginSkip is not called on this path, so the finish is not latched and the replay's commit
    // can still win through CheakWin.
    gameIsSkip = true;
    return;
  }
  if (!BeginSkip()) return;
  rules.Solve();
  Redraw();
  SetCopy(rules.pos1);
  FadeMarker();
  FinishGame();
}

void YiBiHua::SetCopy(int s) {
  engine::GameObject* marker = copy.get();
  if (!marker) return;
  marker->setActive(s >= 0);
  if (s >= 0 && static_cast<size_t>(s) < itemList.size()) marker->setWorldPosition(itemList[static_cast<size_t>(s)]->gameObject()->worldPosition());
}

void YiBiHua::FadeMarker() {
  if (engine::GameObject* marker = copy.get())
    if (auto* fade = marker->getComponent<NewTranSparency>()) fade->BeginOut(kMarkerFade, 0);
}

void YiBiHua::Redraw() {
  for (size_t k = 0; k < itemList.size(); ++k) {
    // The redraw in awake comes before start has filled rules.cells; the default cell then shows
    // as unmarked and opaque.
    const YiBiHuaRules::Cell& cell = rules.cells.size() > k ? rules.cells[k] : YiBiHuaRules::Cell{};
    itemList[k]->Show(cell.isChange, cell.drawn);
  }
}
