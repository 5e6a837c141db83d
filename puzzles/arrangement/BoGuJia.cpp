/*
 * Lets the player exchange the contents of six compartments by tapping two of them. awake pairs
 * each compartment with the highlight of the same index and gives it a starting id; OnItemClick
 * keeps the first tap in targetId and on the second swaps the two items through ChangData, then
 * has ChacketWin test the order. Solving and skipping both end in Win, which locks further taps
 * through isWin.
 */
#include "puzzles/arrangement/BoGuJia.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/UIManager.h"

namespace {

// Hides by alpha and leaves the object active; a missing object or component is passed over.
void ShowContent(engine::GameObject* object, const engine::SpritePtr& sprite, engine::Vec2 size, bool seen) {
  if (!object) return;
  if (auto* image = object->getComponent<engine::Image>()) image->sprite = sprite;
  object->transform().sizeDelta = size;
  if (auto* group = object->getComponent<engine::CanvasGroup>()) group->alpha = seen ? 1.0f : 0.0f;
}

}  // namespace

void BoGuJia::GameItem::GetSelect(engine::GameObject* highlight) {
  select = highlight ? highlight->handle() : engine::Handle<engine::GameObject>();
  const auto* image = highlight ? highlight->getComponent<engine::Image>() : nullptr;
  selectSprite = image ? image->sprite : nullptr;
}

// Copies what is shown but not go or select: each compartment keeps its own two objects and only
// ids, pictures and sizes change places.
void BoGuJia::GameItem::ChangData(const GameItem& other) {
  location = other.location;
  sprite = other.sprite;
  selectSprite = other.selectSprite;
  rect = other.rect;
  const bool seen = location != BoGuJiaRules::kGap;
  engine::GameObject* compartment = go.get();
  ShowContent(compartment, sprite, rect, seen);
  if (engine::GameObject* highlight = select.get()) {
    ShowContent(highlight, selectSprite, rect, seen);
    if (compartment) highlight->setWorldPosition(compartment->worldPosition());
  }
}

void BoGuJia::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("targetId", targetId);
  r.field("isWin", isWin);
}

void BoGuJia::awake() {
  PuzzleGame::awake();
  engine::GameObject* compartments = RequireChild("locationContent");
  engine::GameObject* highlights = RequireChild("selectContent");
  engine::GameObject* hidden = RequireChild("skip");
  engine::GameObject* fixed = RequireChild("noMove");
  engine::Animator* shaker = RequireComponent<engine::Animator>(gameObject(), "the panel root");
  if (inert()) return;
  // Both lists are read by the same index below, so their counts must agree.
  if (compartments->childCount() != BoGuJiaRules::kCompartments || highlights->childCount() != compartments->childCount()) {
    RejectTemplate("\"locationContent\", \"selectContent\"", "six compartments and six highlights are needed");
    return;
  }
  locationContent = compartments->handle();
  selectContent = highlights->handle();
  skip = hidden->handle();
  noMove = fixed->handle();
  animator = shaker->handleAs<engine::Animator>();
  for (size_t i = 0; i < BoGuJiaRules::kCompartments; ++i) {
    engine::GameObject* compartment = compartments->child(i);
    engine::GameObject* highlight = highlights->child(i);
    const std::string where = "\"locationContent\" child " + std::to_string(i);
    const engine::Image* image = RequireComponent<engine::Image>(compartment, where);
    RequireComponent<engine::Button>(compartment, where);
    RequireComponent<engine::CanvasGroup>(compartment, where);
    RequireComponent<engine::Image>(highlight, "\"selectContent\" child " + std::to_string(i));
    RequireComponent<engine::CanvasGroup>(highlight, "\"selectContent\" child " + std::to_string(i));
    if (inert()) return;
    GameItem item;
    item.go = compartment->handle();
    // The id comes from the fixed list, not from the picture, so the template's pictures must
    // stand in the order 1, 5, 4, gap, 0, 2.
    item.location = BoGuJiaRules::locationList[i];
    item.sprite = image->sprite;
    item.rect = compartment->transform().sizeDelta;
    item.GetSelect(highlight);
    gameItemList.push_back(item);
  }
  for (engine::Button* button : fixed->getComponentsInChildren<engine::Button>(true))
    button->onClick.addListener([] { UIManager::ShowTip(kNoMoveTip); });
  hidden->setActive(false);
  HideHighlights();
}

void BoGuJia::start() {
  if (inert()) return;
  // The index is captured, not the item, so the handler reads what the compartment holds at the
  // time of the tap.
  for (size_t i = 0; i < gameItemList.size(); ++i)
    gameItemList[i].go->getComponent<engine::Button>()->onClick.addListener([this, i] { OnItemClick(static_cast<int>(i)); });
}

void BoGuJia::OnItemClick(int s) {
  if (inert() || isWin || s < 0 || s >= static_cast<int>(gameItemList.size())) return;
  GameItem& tapped = gameItemList[static_cast<size_t>(s)];
  if (targetId < 0) {
    targetId = s;
    if (engine::GameObject* highlight = tapped.select.get()) highlight->setActive(true);
    return;
  }
  GameItem& target = gameItemList[static_cast<size_t>(targetId)];
  if (tapped.location == target.location) {  // contents are unique: the same compartment
    if (engine::GameObject* highlight = target.select.get()) highlight->setActive(false);
    targetId = -1;
    return;
  }
  target2 = s;
  // A full copy, because the first ChangData overwrites target. Exchanging compartments 0 and 3 at
  // the start gives 0 the gap and 3 curio 1.
  const GameItem copy = target;
  target.ChangData(tapped);
  tapped.ChangData(copy);
  PlayEffectSound(kClickSound);
  ChacketWin();
  targetId = -1;
  target2 = -1;
  HideHighlights();
}

std::array<int, BoGuJiaRules::kCompartments> BoGuJia::locations() const {
  std::array<int, BoGuJiaRules::kCompartments> out{};
  for (size_t i = 0; i < out.size() && i < gameItemList.size(); ++i) out[i] = gameItemList[i].location;
  return out;
}

void BoGuJia::ChacketWin() {
  ReportStartOnce();
  // The gap is already in place at the start, and four exchanges can solve the rest: compartments
  // 0 with 4, 4 with 2, 2 with 5, 5 with 1.
  if (!BoGuJiaRules::Matches(locations())) return;
  // isWin stays false when the gate refuses, so the shelf can still be changed.
  if (!PassClueGate(OnClueMissing::Nothing)) return;  // the next exchange that keeps it solved checks again
  Win();
}

void BoGuJia::Win() {
  isWin = true;
  skip->setActive(true);
  animator->play(kShakeState);
  FinishGame();
}

void BoGuJia::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void BoGuJia::SetToDefault() {
  // Play restarts, the shelf stays as it is: a new panel starts from the template's layout.
  BeginReset();
}

void BoGuJia::Skip() {
  if (inert()) return;
  // Tested before isWin, so without the clue the tip shows and BeginSkip is not called.
  if (!ClueGateOpen()) {
    UIManager::ShowClueNotFoundTip();
    return;
  }
  if (isWin || !BeginSkip()) return;
  Win();
}

void BoGuJia::HideHighlights() {
  for (const GameItem& item : gameItemList)
    if (engine::GameObject* highlight = item.select.get()) highlight->setActive(false);
}
