/*
 * Counts knocks on four plates and burns a paper seal away when the counts fit. PlayAni counts a
 * knock and starts a tilt, and CheckIsFinish judges the total once the plate is upright again. A
 * passed gate or a skip sets iswin, starts the burn that update draws frame by frame, and
 * schedules OpenDoor, which grants, reports and leaves. iswin then keeps further knocks, resets
 * and skips out.
 */
#include "puzzles/locks/Cabinet_Left1_2.h"

#include <numeric>

#include "core/Utils.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "ui/UIManager.h"

KnockLockRules::Verdict KnockLockRules::Check() const {
  // The solution must be tested first: 1 + 2 + 1 + 3 is 7, which equals kWrongAt, so the other
  // order would call the right answer wrong. Six knocks as 1, 2, 2, 1 still count on, though they
  // can no longer lead to the solution.
  if (counts == solution) return Verdict::Open;
  return std::accumulate(counts.begin(), counts.end(), 0) >= kWrongAt ? Verdict::Wrong : Verdict::Counting;
}

void Cabinet_Left1_2::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("burn_material", burn_material);
  r.field("lockShake", lockShake);
  r.field("iswin", iswin);
}

void Cabinet_Left1_2::awake() {
  PuzzleGame::awake();
  for (size_t k = 0; k < KnockLockRules::kPlates; ++k) {
    const std::string button = std::string("btn_") + kPlateNames[k];
    const std::string picture = button + "/img_" + kPlateNames[k];
    if (auto* b = RequireComponent<engine::Button>(RequireChild(button), "\"" + button + "\"")) btns_[k] = b->handleAs<engine::Button>();
    if (auto* i = RequireComponent<engine::Image>(RequireChild(picture), "\"" + picture + "\"")) imgs_[k] = i->handleAs<engine::Image>();
  }
  if (auto* door = RequireComponent<engine::Button>(RequireChild("btn_door"), "\"btn_door\""))
    btn_door = door->handleAs<engine::Button>();
  if (engine::Image* seal = burn_material.get()) {
    if (!seal->material) RejectTemplate("burn_material", "no material to burn (\"_dissolve\")");
  } else {
    RejectTemplate("burn_material", "no Image");
  }
}

void Cabinet_Left1_2::start() {
  if (inert()) return;
  for (size_t k = 0; k < btns_.size(); ++k) btns_[k]->onClick.addListener([this, k] { PlayAni(k); });
  btn_door->onClick.addListener([this] { OnDoorCallBack(); });
}

void Cabinet_Left1_2::onEnable() {
  if (inert()) return;
  // The flags are cleared only while no finish is latched, so reopening the panel does not undo an
  // ending under way.
  if (!finishLatched()) MiniGameBase::SetToDefault();
  rules.Reset();
  SetDissolve(burn_material.get(), 0);
  PlayEffectSound(kLockSound);
}

engine::GameObject* Cabinet_Left1_2::plate(size_t index) const {
  engine::Button* button = index < btns_.size() ? btns_[index].get() : nullptr;
  return button ? button->gameObject() : nullptr;
}

void Cabinet_Left1_2::PlayAni(size_t plate) {
  if (inert() || iswin || finishLatched() || plate >= KnockLockRules::kPlates) return;
  rules.Knock(plate);
  ReportStartOnce();
  // Covers both halves of the tilt: 2 * 0.2 s gives 0.4 s with the default lockShake.
  SetMaskTrue(2 * lockShake);
  PlayEffectSound(kKnockSound);
  Tilt(plate, [this] { CheckIsFinish(); });
}

void Cabinet_Left1_2::Tilt(size_t plate, std::function<void()> then) {
  engine::GameObject* picture = imgs_.at(plate)->gameObject();
  // Ends a tilt still running on this plate, so that two tweens do not drive the same rotation.
  engine::tween::killTweensOf(picture);
  engine::tween::rotate(picture, {20, 0, 0}, lockShake).onComplete([this, picture, then = std::move(then)] {
    auto back = engine::tween::rotate(picture, {0, 0, 0}, lockShake);
    // A reset passes an empty function, so its tilts end without a judgement.
    if (then) back.onComplete(then);
  });
}

void Cabinet_Left1_2::CheckIsFinish() {
  // Once the gate passed or the skip started, a tilt that ends later judges nothing.
  if (inert() || iswin || finishLatched()) return;
  switch (rules.Check()) {
    case KnockLockRules::Verdict::Counting:
      return;
    case KnockLockRules::Verdict::Wrong:
      UIManager::ShowTip(kWrong);
      rules.Reset();
      return;
    case KnockLockRules::Verdict::Open:
      break;
  }
  if (!PassClueGate(OnClueMissing::Nothing)) return;  // the counts stay: the next knock is wrong
  // Set before the 2 s wait, since CheckIsFinish, PlayAni, Skip and SetToDefault test it to stay
  // out of the ending.
  iswin = true;
  Utils::Log("解锁成功");
  rules.Reset();
  SetMaskTrue(2);
  burn.Start();
  engine::tween::sequence(this)
      .insertCallback(0.5f, [] { PlayEffectSound(kFireSound); })
      .insertCallback(2, [this] { OpenDoor(); });
}

void Cabinet_Left1_2::Skip() {
  // iswin is tested first, so on a won lock BeginSkip is not even called.
  if (iswin || !BeginSkip()) return;
  rules.Reset();
  burn.Start();
  iswin = true;
  PlayEffectSound(kFireSound);
  engine::tween::sequence(this).insertCallback(2, [this] { OpenDoor(); });
}

void Cabinet_Left1_2::OpenDoor() {
  PlayEffectSound(kDoorSound);
  FinishGame();
  iswin = true;
  SetDissolve(burn_material.get(), 0);
  Leave();
}

void Cabinet_Left1_2::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void Cabinet_Left1_2::update() {
  if (!burn.isBurn) return;
  // The burn advances by frame time, so its pace does not depend on the frame rate. The dissolve
  // is written on each burning frame, whether or not Advance asks for a log line.
  if (burn.Advance(world().time().deltaTime())) Utils::Log("几秒" + FloatToText(burn.time));
  SetDissolve(burn_material.get(), burn.Shown());
}

void Cabinet_Left1_2::SetToDefault() {
  if (iswin || !BeginReset()) return;
  rules.Reset();
  PlayEffectSound(kKnockSound);
  // Every plate tilts as a knock does, without a count or a judgement.
  for (size_t k : {3, 2, 1, 0}) Tilt(k, nullptr);
  UIManager::ShowTip(kResetDone);
}
