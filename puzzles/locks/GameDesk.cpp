/*
 * Each tap tweens one handle about z, and the end of that tween checks the hanging weapon's angle.
 * bRotate turns taps away until the callback clears it and calls JudgeGameCondition. A win and a
 * skip both take the finish latch before FinishGame runs, while finished_ tells SetToDefault
 * whether a latched finish has already happened or is still waiting.
 */
#include "puzzles/locks/GameDesk.h"

#include <cmath>

#include "core/EventCenter.h"
#include "engine/tween/tween.h"
#include "ui/UIManager.h"

// Rounding comes before the sign: 350 gives -10, 180 gives -180, and 359.7 rounds to 360 and gives
// 0.
int DeskRules::Signed(float degrees) {
  const int a = static_cast<int>(std::lround(degrees));
  return a < 180 ? a : a - 360;
}

// A handle with order -1 that has reached -60 gets 1, so its next target is -50; between the two
// limits it keeps its order.
int DeskRules::Direction(int signedAngle, int order) {
  if (signedAngle >= kTurnBack) return -1;
  if (signedAngle <= -kTurnBack) return 1;
  return order;
}

void GameDesk::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("btnLists", btnLists);
  r.field("weapon", weapon);
  r.field("redWeapon", redWeapon);
  r.field("bGameFinish", bGameFinish);
}

void GameDesk::awake() {
  PuzzleGame::awake();
  if (btnLists.size() != DeskRules::kHandles) {
    RejectTemplate("btnLists", "six handles are needed, not " + std::to_string(btnLists.size()));
  } else {
    for (size_t i = 0; i < btnLists.size(); ++i)
      if (!btnLists[i].get()) RejectTemplate("btnLists[" + std::to_string(i) + "]", "no Button");
  }
  RequireObject(weapon, "weapon");
  RequireObject(redWeapon, "redWeapon");
  if (inert()) return;
  for (size_t i = 0; i < btnLists.size(); ++i) btnLists[i]->onClick.addListener([this, i] { onBtnClicked(i); });
  orders.fill(-1);
}

void GameDesk::onBtnClicked(size_t index) {
  if (inert() || bRotate || bGameFinish || index >= btnLists.size()) return;
  engine::GameObject* handle = btnLists[index]->gameObject();
  const engine::Vec3 local = handle->transform().localRotation.euler();
  orders[index] = DeskRules::Direction(DeskRules::Signed(local.z), orders[index]);
  bRotate = true;
  // The step is added to the angle as read, not to the signed one: a handle at 0 with order -1
  // gets the target -10.
  rotateAngle = {local.x, local.y, local.z + static_cast<float>(orders[index] * DeskRules::kSwing)};
  engine::tween::sequence(this)
      .append(engine::tween::localRotate(handle, rotateAngle, kSwingTime))
      .appendCallback([this] {
        bRotate = false;
        JudgeGameCondition();
      });
}

void GameDesk::JudgeGameCondition() {
  if (inert()) return;
  ReportStartOnce();
  // A weapon read at 310 counts as -50 and is inside the window; one at 60 is outside.
  if (!DeskRules::InWindow(DeskRules::Signed(weapon->worldRotation().eulerZ()))) return;
  // A win or a skip has started this attempt's finish already (a swing that ends during the skip's
  // wait comes here too): it finishes once.
  if (finishLatched()) return;
  // This returns before the latch is taken, so the attempt stays open and a later swing can still
  // win.
  if (!HasFinishNeedTask()) {
    UIManager::ShowClueNotFoundTip();
    return;
  }
  if (!LatchFinish()) return;
  bGameFinish = true;
  FinishGame();
  RunStoryFunction(kStoryFunction);
}

void GameDesk::FinishGame() {
  finished_ = true;
  EventCenter::Emit(CustomType::ShowFadeMask, true);
  ReportFinish();
  redWeapon->setActive(true);
  GrantFinish();
  engine::tween::sequence(this).insertCallback(kFadeTime, [] { EventCenter::Emit(CustomType::ShowFadeMask, false); });
}

void GameDesk::SetToDefault() {
  if (inert()) return;
  if (finishLatched() && !finished_) return;  // the skip's finish is pending: it runs, once
  // Before the finish a reset restarts play; after it, it only frees the handles again (the finish
  // stays this attempt's: a later swing into the window finishes nothing).
  if (!BeginReset()) MiniGameBase::SetToDefault();
  // While the latch stays set finished_ must stay true, or the next reset would take the completed
  // finish for a pending skip and return early.
  if (!finishLatched()) finished_ = false;
  rotateAngle = {};
  bGameFinish = false;
}

void GameDesk::Skip() {
  if (inert() || !BeginSkip()) return;
  // Set at once, not at the finish, so that taps are refused while the handles turn upright.
  bGameFinish = true;
  engine::tween::Sequence ending = engine::tween::sequence(this);
  for (size_t i = 3; i < DeskRules::kHandles; ++i)
    ending.insert(0, engine::tween::localRotate(btnLists[i]->gameObject(), {0, 0, 0}, kSkipTurnTime));
  ending.insertCallback(kSkipFinish, [this] {
    FinishGame();
    RunStoryFunction(kStoryFunction);
  });
}
