/*
 * Turns four flower turntables by whole steps and plays an ending when all their counts are zero.
 * The count `num` is the truth and the angle is worked out from it, so a solve is recognised at
 * the tap while the turn is still being animated. Solve and skip meet in BeginEnding(), which
 * passes through PlayAnim() to FinishTheGame() by timed callbacks. The input mask goes up at the
 * first of these and comes down at the last.
 */
#include "puzzles/locks/GoldenToad.h"

#include "core/EventCenter.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "ui/UIManager.h"

// With 8 flowers, num 5 and target 0 the count goes 6, 7, 0 and stops after three steps. The limit
// of one full turn ends the loop even for a target the turntable cannot reach, and the count is
// then back where it began.
int ToadRules::SteppedTo(int num, int target, int flowers) {
  for (int step = 0; step < flowers && num != target; ++step) num = Advanced(num, 1, flowers);
  return num;
}

void GoldenToad::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("isSuccess", isSuccess);
}

void GoldenToad::awake() {
  PuzzleGame::awake();
  engine::GameObject* tables = RequireChild("zhuanpan");
  if (engine::Animator* animator = RequireComponent<engine::Animator>(gameObject(), "the root")) finish = animator->handleAs<engine::Animator>();
  if (!tables) return;
  zhuanPan = tables->handle();
  if (tables->childCount() != ToadRules::kTurntables) {
    RejectTemplate("\"zhuanpan\"", "four turntables are needed, not " + std::to_string(tables->childCount()));
    return;
  }
  for (size_t i = 0; i < tables->childCount(); ++i) {
    engine::GameObject* go = tables->child(i);
    const std::string where = "\"zhuanpan/" + go->name() + "\"";
    RequireComponent<engine::Button>(go, where);
    Turntable table{static_cast<int>(i), go->handle(), {}, 0};
    // GetHuaList: one record per flower; the step angle divides by their number.
    if (engine::GameObject* flowers = go->findChild("hua")) {
      for (size_t k = 0; k < flowers->childCount(); ++k)
        table.huaList.push_back({static_cast<int>(k), static_cast<int>(k), flowers->child(k)->handle()});
    }
    // An empty turntable must not get past this point: StepAngle() divides by the number of
    // flowers and Advanced() takes a remainder by it.
    if (table.huaList.empty()) RejectTemplate(where, "no flowers under \"hua\"");
    turntableList.push_back(std::move(table));
  }
  if (inert()) return;
  for (Turntable& table : turntableList) TurnRandomly(table);
  finish->setEnabled(false);
}

void GoldenToad::start() {
  if (inert()) return;
  for (size_t i = 0; i < turntableList.size(); ++i)
    turntableList[i].go->getComponent<engine::Button>()->onClick.addListener([this, i] { OnTurntable(i); });
}

void GoldenToad::onEnable() {
  // The handle is tested because it stays empty when the root has no Animator.
  if (engine::Animator* animator = finish.get()) animator->setEnabled(false);
}

// Entries without a turntable stay 0, which equals the answer, so the result only means something
// with the full four that awake() insists on.
std::array<int, ToadRules::kTurntables> GoldenToad::Nums() const {
  std::array<int, ToadRules::kTurntables> nums{};
  for (size_t i = 0; i < turntableList.size() && i < nums.size(); ++i) nums[i] = turntableList[i].num;
  return nums;
}

void GoldenToad::OnTurntable(size_t index) {
  // Once solved (the ending pending under its mask) the turntables stay.
  if (inert() || isSuccess || finishLatched() || index >= turntableList.size()) return;
  Turntable& table = turntableList[index];
  // The count changes before the animation starts, so the check below tests where the turntable
  // will stop and not its angle on the way.
  table.num = ToadRules::Advanced(table.num, 1, table.flowers());  // RatateGo
  Show(table, kTurnTime);
  ChacketSuccess();
  PlayEffectSound(kTurnSound);
}

void GoldenToad::ChacketSuccess() {
  ReportStartOnce();
  if (!ToadRules::Solved(Nums())) return;
  if (!PassClueGate(OnClueMissing::Nothing)) return;  // the toast only: the flags stay
  BeginEnding();
}

// isSuccess is not set until PlayAnim() a second later. Until then finishLatched() is what makes
// OnTurntable() ignore taps.
void GoldenToad::BeginEnding() {
  PlayEffectSound(kSolvedSound);
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::tween::sequence(this).insertCallback(kAnimDelay, [this] { PlayAnim(); });
}

void GoldenToad::PlayAnim() {
  isSuccess = true;
  finish->setEnabled(true);
  engine::tween::sequence(this).insertCallback(kAnimTime, [this] { FinishTheGame(); });
}

void GoldenToad::FinishTheGame() {
  FinishGame();
  MaskFalse();
  Leave();
}

void GoldenToad::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void GoldenToad::SetToDefault() {
  if (!BeginReset()) return;
  for (Turntable& table : turntableList) TurnRandomly(table);
}

void GoldenToad::Skip() {
  if (inert() || isSuccess) return;
  // The skip tests the clue itself (the game view's button has asked it already).
  if (!ClueGateOpen()) {
    UIManager::ShowClueNotFoundTip();
    return;
  }
  if (!BeginSkip()) return;
  for (size_t i = 0; i < turntableList.size(); ++i) {
    Turntable& table = turntableList[i];
    // A turntable already home is left alone, so no new tween is started for it.
    if (table.num == ToadRules::daAnList[i]) continue;
    table.num = ToadRules::SteppedTo(table.num, ToadRules::daAnList[i], table.flowers());  // SkipGo
    Show(table, kTurnTime);
  }
  BeginEnding();
}

// The draw is added to the present count: with 8 flowers, count 6 and a draw of 9 give 15 % 8 = 7.
// A draw of 0 or of a full turn changes nothing, and no solve is tested here.
void GoldenToad::TurnRandomly(Turntable& table) {
  table.num = ToadRules::Advanced(table.num, engine::randomLogic().range(0, ToadRules::kMaxDraw), table.flowers());
  Show(table, 0);
}

void GoldenToad::Show(Turntable& table, float seconds) {
  engine::GameObject* go = table.go.get();
  // The angle comes from the whole count and not from the present rotation, so interrupted turns
  // add no error. With 8 flowers a step is -45 and count 3 gives -135. With 7 the step is
  // truncated to -51, so count 6 gives -306 and the step back to 0 covers the remaining 54
  // degrees.
  const float z = static_cast<float>(table.num * ToadRules::StepAngle(table.flowers()));
  // A quick second tap replaces the running turn, so two tweens never pull the turntable to
  // different angles.
  engine::tween::killTweensOf(go);
  if (seconds <= 0) {
    go->setWorldRotation(engine::Quat::fromEulerZ(z));
  } else {
    engine::tween::rotate(go, {0, 0, z}, seconds);
  }
}
