/*
 * Runs a four-wheel number lock from tap to departure. PressWheel steps a value in rules,
 * ShowValues redraws the wheels from it, and ChackPassword tests the code and the clue gate. A
 * passed gate and a skip both end in Unlock, which finishes at once and leaves the slide, the
 * hiding and the departure to timed callbacks.
 */
#include "puzzles/locks/BirdcageLock.h"

#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"

void BirdcageLockRules::Step(size_t wheel) {
  int& value = number.at(wheel);
  value = value < kValues ? value + 1 : 1;
}

void BirdcageLock::reflect(engine::Reflector& r) { PuzzleGame::reflect(r); }

void BirdcageLock::awake() {
  PuzzleGame::awake();
  engine::GameObject* container = RequireChild("password");
  engine::CanvasGroup* group = RequireComponent<engine::CanvasGroup>(container, "\"password\"");
  TranSparency* fade = RequireComponent<TranSparency>(container, "\"password\"");
  wheels_ = RequirePictureButtons(container, "\"password\"", BirdcageLockRules::kWheels);
  engine::GameObject* padlock = RequireChild("locks");
  engine::GameObject* target = RequireChild("lockTarget");
  // The pointers fetched above are dereferenced from here on without null tests, so a failed
  // requirement has to stop here.
  if (inert()) return;
  password = container->handle();
  group_ = group->handleAs<engine::CanvasGroup>();
  fade_ = fade->handleAs<TranSparency>();
  locks = padlock->handle();
  lockTarget = target->handle();
  imgList_ = LoadPicturesByNumber(spriteDir, kFirstPicture, BirdcageLockRules::kValues, gameObject());
  ShowValues();
}

void BirdcageLock::start() {
  if (inert()) return;
  OnPasswordClick();
}

void BirdcageLock::onDestroy() {
  PuzzleGame::onDestroy();
  ReleasePictures(imgList_, spriteDir);
}

void BirdcageLock::OnPasswordClick() {
  ReportStartOnce();
  wheels_.OnClick([this](size_t i) { PressWheel(i); });
}

void BirdcageLock::PressWheel(size_t wheel) {
  if (inert() || finishLatched()) return;
  PlayEffectSound(kStepSound);
  rules.Step(wheel);
  ShowValues();
  ChackPassword();
}

void BirdcageLock::ChackPassword() {
  if (!rules.Matches()) return;
  // A refused gate leaves the wheels on the code. The test runs again only on a press, and eight
  // taps on one wheel bring the code round once more.
  if (!PassClueGate(OnClueMissing::Nothing)) return;
  Unlock();
}

void BirdcageLock::Unlock() {
  group_->blocksRaycasts = false;
  PlayEffectSound(kOpenSound);
  LockFalse();
  FinishGame();
}

void BirdcageLock::LockFalse() {
  engine::tween::move(locks.get(), lockTarget->worldPosition(), kSlideTime);
  // Both times count from the start of the sequence: lockSetFalse runs at 1 s and OutScene at 2 s,
  // not at 3 s.
  engine::tween::sequence(this)
      .insertCallback(kSlideTime, [this] { lockSetFalse(); })
      .insertCallback(kLeaveAfter, [this] { OutScene(); });
}

void BirdcageLock::lockSetFalse() {
  locks->setActive(false);
  lockTarget->setActive(false);
  // The wheels fade out from the fade's present timer and are hidden at its end.
  fade_->working_status_out = true;
}

void BirdcageLock::FinishGame() {
  GrantFinish();
  ReportFinish();
}

void BirdcageLock::SetToDefault() {
  if (!BeginReset()) return;
  rules.Reset();
  ShowValues();
}

void BirdcageLock::Skip() {
  if (!BeginSkip()) return;
  // The code is set directly and Unlock called without the clue gate, so a skip works with the
  // clue missing.
  rules.Solve();
  ShowValues();
  Unlock();
}

void BirdcageLock::ShowValues() {
  for (size_t i = 0; i < wheels_.images.size(); ++i) {
    engine::Image* image = wheels_.images[i].get();
    if (!image) continue;
    // Values start at 1 and pictures at index 0: value 7 uses entry 6, picture 32317. An entry
    // outside the loaded list passes a null picture instead of reading past the end.
    const int entry = rules.number[i] - 1;
    ShowPicture(*image, entry >= 0 && static_cast<size_t>(entry) < imgList_.size() ? imgList_[entry] : nullptr);
  }
}
