/*
 * Runs a timing lock: a press sends one pin through a tween sequence, and update compares the
 * pins' live positions with their targets while play is on. springsState, written by presses and
 * by sequence callbacks, decides whether a position counts; gameState decides whether update
 * judges. A play and a skip meet in JudgeGameFinish, which leads to Unlock and then FinishGame. A
 * pin that completes its sequence leads to Fail, which resets all four.
 */
#include "puzzles/action/GameSpringLock.h"

#include "core/EventCenter.h"
#include "engine/core/world.h"
#include "puzzles/common/PuzzlePictures.h"
#include "ui/UIManager.h"

// The state test matters because a pin also crosses its target on the way in. Pin 0 counts from x
// -12 down to -42; returning from 50 to -148 in 5.143 s it moves about 38.5 units a second, so it
// is on target from about 1.6 s to 2.4 s after turning back.
bool SpringLockRules::IsOnTarget(size_t pin, float x, int state) {
  return state == SpringingBack && x >= correctPos.at(pin) - errorValue && x <= correctPos.at(pin) + errorValue;
}

// Limits are tested from the smallest up and include their ends, so a spring at kInScale 0.21 gets
// 51369. A scale of 0.51 passes the first two tests and gets 51367.
int SpringLockRules::SpringPicture(float scale) {
  if (scale <= 0.21f) return kFirstPicture + 3;
  if (scale <= 0.43f) return kFirstPicture + 2;
  if (scale <= 0.72f) return kFirstPicture + 1;
  return kFirstPicture;
}

void GameSpringLock::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("cylinders", cylinders);
  r.field("springs", springs);
  r.field("springImgs", springImgs);
  r.field("btnCylinders", btnCylinders);
  r.field("imgUnlock", imgUnlock);
  r.field("crowBar", crowBar);
  r.field("gameState", gameState);
}

void GameSpringLock::awake() {
  PuzzleGame::awake();
  constexpr size_t n = SpringLockRules::kPins;
  // Sizes are checked before the loop below, which uses one index for all four lists.
  if (cylinders.size() != n || springs.size() != n || springImgs.size() != n || btnCylinders.size() != n) {
    RejectTemplate("cylinders, springs, springImgs, btnCylinders", "four of each, in pin order, are needed");
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const std::string at = "[" + std::to_string(i) + "]";
    RequireObject(cylinders[i], "cylinders" + at);
    RequireObject(springs[i], "springs" + at);
    if (!springImgs[i].get()) RejectTemplate("springImgs" + at, "no Image");
    if (!btnCylinders[i].get()) RejectTemplate("btnCylinders" + at, "no Button");
  }
  RequireObject(imgUnlock, "imgUnlock");
  RequireObject(crowBar, "crowBar");
}

void GameSpringLock::start() {
  if (inert()) return;
  for (size_t i = 0; i < btnCylinders.size(); ++i)
    btnCylinders[i]->onClick.addListener([this, i] { OnCylinderClicked(static_cast<int>(i)); });
}

void GameSpringLock::update() {
  // State 2 still refreshes the pictures, since the springs keep changing scale during the skip
  // and the opening; only state 1 judges here.
  if (inert() || gameState == 0) return;
  ShowSpringPictures();
  if (gameState == 1 && world().time().frameCount() >= judgeFrom_) JudgeGameFinish();
}

void GameSpringLock::OnCylinderClicked(int index) {
  if (inert()) return;
  if (gameState == 0) {
    gameState = 1;
    // Presses arrive in the input phase, before this frame's update: play is judged from the next
    // frame on, so the start report goes out in the frame after the first press.
    judgeFrom_ = world().time().frameCount() + 1;
  }
  const size_t i = static_cast<size_t>(index);
  // Each pin takes one press per try. This also stops presses after an opening or a skip, as both
  // leave every pin in SpringingBack.
  if (springsState.at(i) != SpringLockRules::Out) return;
  PlayEffectSound(kPushSound);
  ShowCrowBar(index);
  springsState[i] = SpringLockRules::DrivenIn;
  sequenceLists[i].kill();
  using namespace engine::tween;
  engine::GameObject* pin = cylinders[i].get();
  engine::GameObject* spring = springs[i].get();
  const float back = SpringLockRules::springBackTimes[i];
  // The return is linear, so each pin reaches its target a fixed time after turning back: about 8
  // s for pin 1, 4 s for pin 3, 2 s for pin 0 and 1 s for pin 2. Pressed in that order with gaps
  // of 4, 2 and 1 s, all four meet their targets together. The last callback runs only if nothing
  // kills the sequence first.
  sequenceLists[i] = sequence(this)
                         .append(localMoveX(pin, SpringLockRules::kInX, SpringLockRules::kPushTime))
                         .join(scaleX(spring, SpringLockRules::kInScale, SpringLockRules::kPushTime))
                         .appendCallback([this, i] { springsState[i] = SpringLockRules::SpringingBack; })
                         .append(localMoveX(pin, SpringLockRules::kOutX, back).ease(Ease::Linear))
                         .join(scaleX(spring, SpringLockRules::kOutScale, back).ease(Ease::Linear))
                         .appendCallback([this] { Fail(); });
}

void GameSpringLock::ShowCrowBar(int index) {
  const engine::Vec3 pin = cylinders.at(static_cast<size_t>(index))->transform().localPosition;
  engine::GameObject* bar = crowBar.get();
  bar->transform().localPosition = {pin.x - 107, pin.y, 0};
  bar->setActive(true);
  // Scheduled under a name so that SetToDefault can cancel it.
  invoke("HideCrowBar", 0.2f, [this] {
    if (engine::GameObject* b = crowBar.get()) b->setActive(false);
  });
}

bool GameSpringLock::IsCylinderInCorrectPos(int index) const {
  const size_t i = static_cast<size_t>(index);
  return SpringLockRules::IsOnTarget(i, cylinders.at(i)->transform().localPosition.x, springsState.at(i));
}

void GameSpringLock::JudgeGameFinish() {
  if (inert()) return;
  ReportStartOnce();
  for (size_t i = 0; i < SpringLockRules::kPins; ++i)
    if (!IsCylinderInCorrectPos(static_cast<int>(i))) return;
  // The skip latched the finish already; a play that gets here latches it now (no clue gate).
  if (!finishLatched() && !LatchFinish()) return;
  Unlock();
}

void GameSpringLock::Unlock() {
  // The pins are still on their way out; left running, their sequences would pull against the
  // opening and end in Fail.
  KillSequences();
  PlayEffectSound(kOpenSound);
  imgUnlock->setActive(true);
  // Stops update from judging again: the pins stay on target for the next 0.2 s and the finish is
  // latched, so the lock would open a second time.
  gameState = 2;
  using namespace engine::tween;
  Sequence opening = sequence(this);
  opening.insertCallback(0, [] { EventCenter::Emit(CustomType::ShowAnimationMask, true); });
  for (size_t i = 0; i < SpringLockRules::kPins; ++i) {
    opening.insert(0.2f, localMoveX(cylinders[i].get(), SpringLockRules::kInX, 0.5f));
    opening.insert(0.2f, scaleX(springs[i].get(), SpringLockRules::kInScale, 0.5f));
  }
  opening.insertCallback(0.8f, [this] {
    MaskFalse();
    FinishGame();
  });
}

void GameSpringLock::Fail() {
  // Killed here too, because SetToDefault returns before its own kill when BeginReset refuses.
  KillSequences();
  UIManager::ShowTip(kFailed);
  SetToDefault();
}

void GameSpringLock::FinishGame() {
  ReportFinish();
  GrantFinish();
  Leave(LeaveEvents::NearSceneOnly);
}

void GameSpringLock::Skip() {
  if (!BeginSkip()) return;
  // Set before the pins move, so update can't open the lock while they are still being driven.
  gameState = 2;
  KillSequences();
  // Pins that were never pressed are Out and would fail IsOnTarget even when standing exactly on
  // target.
  springsState.fill(SpringLockRules::SpringingBack);
  using namespace engine::tween;
  Sequence drive = sequence(this);
  drive.insertCallback(0, [] { EventCenter::Emit(CustomType::ShowAnimationMask, true); });
  for (size_t i = 0; i < SpringLockRules::kPins; ++i) {
    drive.insert(0, localMoveX(cylinders[i].get(), SpringLockRules::correctPos[i], 1));
    drive.insert(0, scaleX(springs[i].get(), SpringLockRules::springCorrectScale[i], 1));
  }
  // The tweens end at 1 s, so the pins are at rest when judged. The opening adds 0.8 s, which puts
  // FinishGame 2 s after the skip.
  drive.insertCallback(1.2f, [this] { JudgeGameFinish(); });
}

void GameSpringLock::SetToDefault() {
  if (!BeginReset()) return;
  KillSequences();
  cancelInvoke("HideCrowBar");
  crowBar->setActive(false);
  imgUnlock->setActive(false);
  gameState = 0;
  springsState.fill(SpringLockRules::Out);
  for (size_t i = 0; i < SpringLockRules::kPins; ++i) {
    engine::Transform& pin = cylinders[i]->transform();
    // Only x is reset; y is kept because it differs by pin and isn't stored elsewhere here.
    pin.localPosition = {SpringLockRules::kOutX, pin.localPosition.y, 0};
    engine::Transform& spring = springs[i]->transform();
    spring.localPosition = {188, spring.localPosition.y, 0};
    spring.sizeDelta = {235, 83};
    spring.localScale = {SpringLockRules::kOutScale, 1, 1};
  }
  // Needed here because update returns early once gameState is 0, which would leave the springs
  // with their old pictures.
  ShowSpringPictures();
}

void GameSpringLock::KillSequences() {
  for (engine::tween::TweenRef& s : sequenceLists) s.kill();
}

void GameSpringLock::ShowSpringPictures() {
  for (size_t i = 0; i < SpringLockRules::kPins; ++i) {
    const int number = SpringLockRules::SpringPicture(springs[i]->transform().localScale.x);
    if (number == shownPicture_[i]) continue;
    // A new picture is fetched when the choice changes; the folder's archive stays cached.
    shownPicture_[i] = number;
    engine::Image* image = springImgs[i].get();
    image->sprite = LoadPictureByNumber(spriteDir, number, gameObject());
    image->setEnabled(image->sprite != nullptr);
  }
}
