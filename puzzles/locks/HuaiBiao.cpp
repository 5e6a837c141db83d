/*
 * Lets the player drag pointers round their pivots and plays an ending once each rests near its
 * hidden angle. Select() takes the press events and sets `target`; update() turns that pointer
 * every frame and clears `target` on release. A passing release only schedules CheckWin(), which
 * measures the angles again because the pointers can still be moved in between. Win and skip share
 * PlayEnding(), GameWin() and OutScene(), each started by a timer of the one before, with isWin
 * set first.
 */
#include "puzzles/locks/HuaiBiao.h"

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "story/fades/NewTranSparency.h"
#include "ui/RepeatButton.h"

// A different number of angles fails at once, which also keeps the loop inside winList. Angles 262
// and 68 pass, each 8 away from its target; 262 and 71 fail, as 71 is 11 away from 60.
bool HuaiBiaoRules::AllPass(std::span<const float> angles) {
  if (angles.size() != winList.size()) return false;
  for (size_t j = 0; j < angles.size(); ++j)
    if (!Passes(angles[j], winList[j])) return false;
  return true;
}

void HuaiBiao::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("target", target);
  r.field("isWin", isWin);
}

void HuaiBiao::awake() {
  PuzzleGame::awake();
  engine::GameObject* pointers = RequireChild("pointer");
  engine::GameObject* renObject = RequireChild("ren");
  if (NewTranSparency* fade = RequireComponent<NewTranSparency>(renObject, "\"ren\"")) ren_ = fade->handleAs<NewTranSparency>();
  if (!pointers) return;
  if (pointers->childCount() != HuaiBiaoRules::winList.size()) {
    RejectTemplate("\"pointer\"", std::to_string(HuaiBiaoRules::winList.size()) + " pointers are needed, not " +
                                      std::to_string(pointers->childCount()));
    return;
  }
  for (size_t i = 0; i < pointers->childCount(); ++i) {
    engine::GameObject* item = pointers->child(i);
    const std::string where = "pointer " + std::to_string(i);
    RequireComponent<RepeatButton>(item, where);
    if (item->childCount() < 2) RejectTemplate(where, "no highlight (child 1)");
    pointerItemList.push_back(item->handle());
    // The pivot is stored once, before any drag, so that every drag turns about the same fixed
    // point.
    modelPosList.push_back({item->worldPosition().x, item->worldPosition().y});
  }
  ShowHighlight(-1);
}

void HuaiBiao::start() {
  if (inert()) return;
  for (size_t i = 0; i < pointerItemList.size(); ++i)
    if (auto* button = pointerItemList[i]->getComponent<RepeatButton>())
      button->onPress.addListener([this, i] { Select(static_cast<int>(i)); });
}

void HuaiBiao::Select(int i) {
  if (inert() || i < 0 || i >= static_cast<int>(pointerItemList.size())) return;
  // A pointer picked up again during the check delay may still be selected when the win comes, and
  // the next press event drops it here.
  if (isWin) {
    target = -1;
    return;
  }
  ShowHighlight(i);
  target = i;
}

void HuaiBiao::update() {
  if (inert()) return;
  const engine::Input& input = world().system<engine::Input>();
  const engine::Vec3 p = PointerWorldPoint(*gameObject(), input.pointerPosition());
  // The sign is tested before the cast, because -1 as a size_t would be a huge index.
  engine::GameObject* selected = target >= 0 ? pointerItemList[static_cast<size_t>(target)].get() : nullptr;
  // The pivot is set again each frame before Step(), as the selection may have moved to the other
  // pointer since the last one.
  if (selected) drag_.pivot = modelPosList[static_cast<size_t>(target)];
  // Step() runs even with nothing selected, so it is told of every press and hold. It has to
  // return 0 in that case, since the turn is applied through `selected`.
  if (const float turn = drag_.Step(input.pointerWentDown(), input.pointerHeld(), selected != nullptr, {p.x, p.y}); turn != 0)
    AddLocalZ(*selected, turn);
  if (!input.pointerWentUp()) return;
  ShowHighlight(-1);
  if (target == -1) return;
  // This frame's turn is already applied, so the test sees the final angle of the drag. Several
  // passing releases within the delay each queue a check, and CheckWin() ignores those that come
  // after a win.
  if (HuaiBiaoRules::AllPass(PointerAngles())) engine::tween::sequence(this).insertCallback(kCheckDelay, [this] { CheckWin(); });
  target = -1;
}

std::vector<float> HuaiBiao::PointerAngles() const {
  std::vector<float> angles;
  // A pointer that is gone counts as -1, which is 271 and 61 away from the two targets and so
  // fails either test.
  for (const auto& item : pointerItemList) angles.push_back(item.get() ? item->worldRotation().eulerZ() : -1.0f);
  return angles;
}

void HuaiBiao::CheckWin() {
  // A check that finds the ending already under way (a skip, or an earlier passing release) is stale.
  if (inert() || isWin || finishLatched()) return;
  ReportStartOnce();
  if (!HuaiBiaoRules::AllPass(PointerAngles())) return;  // dragged out of the window meanwhile
  if (!PassClueGate(OnClueMissing::ClearPlaying)) return;  // the pointers stay
  for (size_t j = 0; j < pointerItemList.size(); ++j)
    engine::tween::rotate(pointerItemList[j].get(), {0, 0, HuaiBiaoRules::winList[j]}, kSnapTime);
  isWin = true;
  PlayEnding();
}

void HuaiBiao::PlayEnding() {
  if (NewTranSparency* fade = ren_.get()) fade->BeginIn(1, 0);
  // The mask outlasts the ending: GameWin() comes at 2 s and OutScene() 1.5 s later, so the panel
  // is left at 3.5 s of the 4.
  SetMaskTrue(kMaskTime);
  engine::tween::sequence(this)
      .insertCallback(1, [] { PlayEffectSound(kWinSound); })
      .insertCallback(2, [this] { GameWin(); });
}

void HuaiBiao::GameWin() {
  if (NewTranSparency* fade = ren_.get()) fade->BeginOut(1, 0);
  engine::tween::sequence(this).insertCallback(1.5f, [this] { OutScene(); });
}

void HuaiBiao::OutScene() {
  FinishGame();
  Leave();
}

void HuaiBiao::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void HuaiBiao::SetToDefault() {
  // The two flags only: the pointers keep their angles.
  BeginReset();
}

// The pointers are set straight onto their angles, without the turn a win shows, and neither the
// angle test nor the clue gate of CheckWin() is run.
void HuaiBiao::Skip() {
  if (inert() || isWin || !BeginSkip()) return;
  for (size_t j = 0; j < pointerItemList.size(); ++j)
    if (engine::GameObject* item = pointerItemList[j].get())
      item->setWorldRotation(engine::Quat::fromEuler({0, 0, HuaiBiaoRules::winList[j]}));
  isWin = true;
  PlayEnding();
}

void HuaiBiao::ShowHighlight(int shown) {
  for (size_t i = 0; i < pointerItemList.size(); ++i)
    if (engine::GameObject* item = pointerItemList[i].get(); item && item->childCount() > 1)
      item->child(1)->setActive(static_cast<int>(i) == shown);
}
