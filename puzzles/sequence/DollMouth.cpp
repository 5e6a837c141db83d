/*
 * Sews the doll's mouth from taps on its holes: the rules record the tapped order, the needles act
 * out the pass between two holes, and a delayed judgement compares ten taps with the solution. The
 * first tap just puts the needle in; later ones go through Stitch, whose sequence ends in
 * JudgeGameState. The input mask is raised when an animation starts and must be lowered on every
 * way out. bFinished closes the puzzle to taps and late judgements once FinishGame has begun.
 */
#include "puzzles/sequence/DollMouth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/Utils.h"
#include "engine/tween/tween.h"
#include "ui/UIManager.h"

// Neighbouring entries differ, because a repeat is dropped: 6 1 1 0 is stored as 6 1 0. A hole may
// still come back later, as 6 does in the solution.
DollMouthRules::Tap DollMouthRules::Press(int hole) {
  if (yourOrders.empty()) {
    yourOrders.push_back(hole);
    return Tap::First;
  }
  if (yourOrders.back() == hole) return Tap::Repeat;
  yourOrders.push_back(hole);
  return Tap::Stitch;
}

// The pair matches in either direction: holes 5 and 2 find thread 3, stored as {2, 5}. Most steps
// of the solution have no thread, so -1 is an ordinary result.
int DollMouthRules::FindThreadIndex(int a, int b) {
  for (size_t t = 0; t < kThreads; ++t) {
    const auto [x, y] = threadPinHoleDic[t];
    if ((x == a && y == b) || (x == b && y == a)) return static_cast<int>(t);
  }
  return -1;
}

// Complete() has to come first: std::equal runs for the length of yourOrders, so a short correct
// start would pass and a longer list would read beyond correctOrders.
bool DollMouthRules::Matches() const {
  return Complete() && std::equal(yourOrders.begin(), yourOrders.end(), correctOrders.begin());
}

void DollMouth::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("bFinished", bFinished);
}

void DollMouth::awake() {
  PuzzleGame::awake();
  auto image = [this](const std::string& path) { return RequireComponent<engine::Image>(RequireChild(path), path); };
  for (size_t i = 0; i < DollMouthRules::kHoles; ++i) {
    const std::string button = "btn_" + std::to_string(i);
    btnLists.push_back(RequireComponent<engine::Button>(RequireChild(button), button));
    pinHoles.push_back(image("img_pinhole_" + std::to_string(i)));
  }
  for (size_t t = 0; t < DollMouthRules::kThreads; ++t) threads.push_back(image("img_thread_" + std::to_string(t)));
  needle1 = image("needle1/img_needle1");
  needle2 = image("needle2/img_needle2");
  bloodImg = image("img_dirt");
}

void DollMouth::start() {
  if (inert()) return;
  for (size_t i = 0; i < btnLists.size(); ++i)
    btnLists[i]->onClick.addListener([this, i] { OnHoleClick(static_cast<int>(i)); });
}

// The needle holders take this as their own local position, so they and the buttons need a common
// local space.
engine::Vec3 DollMouth::HolePosition(int hole) const {
  return btnLists.at(static_cast<size_t>(hole))->transform().localPosition;
}

void DollMouth::OnHoleClick(int index) {
  if (inert() || bFinished) return;
  Utils::LogError(index, gameObject());
  PlayEffectSound(kSewSound);
  // Press records the tap before Previous() is read, which makes Previous() the hole before this
  // one.
  switch (rules.Press(index)) {
    case DollMouthRules::Tap::First: FirstTap(index); break;
    case DollMouthRules::Tap::Repeat: break;
    case DollMouthRules::Tap::Stitch: Stitch(index, rules.Previous()); break;
  }
}

void DollMouth::FirstTap(int hole) {
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::GameObject* holder = needle2->gameObject()->parent();
  holder->transform().localPosition = HolePosition(hole);
  holder->transform().localRotation = engine::Quat::fromEulerZ(60);
  Extension::SetAlpha(needle2, 1);
  // No judgement follows a first tap, so this sequence lowers the mask itself after its second.
  engine::tween::sequence(this)
      .insert(0, Extension::DoAlpha(pinHoles[static_cast<size_t>(hole)], 1, 1))
      .insert(0, Extension::DoAlpha(needle2, 0, 1))
      .insertCallback(1, [this] { MaskFalse(); });
}

void DollMouth::Stitch(int hole, int previous) {
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  dir = HolePosition(hole) - HolePosition(previous);
  // Radians to degrees: a step straight up, (0, 5), gives 90.
  const float angle = std::atan2(dir.y, dir.x) * 57.29578f;
  engine::GameObject* out = needle2->gameObject()->parent();
  engine::GameObject* in = needle1->gameObject()->parent();
  out->transform().localRotation = engine::Quat::fromEulerZ(angle);
  in->transform().localRotation = engine::Quat::fromEulerZ(angle);
  // The last stitch left needle1 visible; it stays hidden until it has been moved to the new hole.
  Extension::SetAlpha(needle1, 0);
  Extension::SetAlpha(needle2, 1);
  const int thread = DollMouthRules::FindThreadIndex(hole, previous);

  // The pass out of the previous hole: from 20 units back along the step to the hole, pushed along
  // the needle's own x axis; then the pass into the tapped hole the same way.
  const engine::Vec3 at = HolePosition(previous);
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  // For a step of (30, 40) the length is 50 and back is (12, 16), 20 units long. The test avoids
  // dividing by zero when two holes share a position.
  const engine::Vec3 back = length > 0 ? dir * (20 / length) : engine::Vec3{};
  out->transform().localPosition = at - back;
  engine::tween::Sequence pass = engine::tween::sequence(this);
  pass.insert(0, Extension::DoAlpha(needle2, 0, 1)).insert(0, engine::tween::localMove(out, at, 1));
  auto push = [](engine::GameObject* holder) {
    // The handle is looked up again at each push, so a holder that is gone by then is skipped.
    return [h = holder->handle()] {
      if (engine::GameObject* o = h.get()) o->transform().localPosition = o->transform().localPosition + o->right();
    };
  };
  for (int i = 0; i < 20; ++i) pass.insertCallback(i / 20.0f, push(out));
  pass.insertCallback(1, [this, in, hole] { in->transform().localPosition = HolePosition(hole); });
  pass.insert(1.1f, Extension::DoAlpha(needle1, 1, 1));
  for (int i = 0; i < 20; ++i) pass.insertCallback(1.1f + i / 20.0f, push(in));
  pass.insert(2.1f, Extension::DoAlpha(pinHoles[static_cast<size_t>(hole)], 1, 0.5f))
      .insert(2.1f, Extension::DoAlpha(pinHoles[static_cast<size_t>(previous)], 1, 0.5f));
  if (thread >= 0) pass.insert(2.1f, Extension::DoAlpha(threads[static_cast<size_t>(thread)], 1, 0.5f));
  // The last fades run from 2.1 s to 2.6 s, so the judgement comes just as they end.
  pass.insertCallback(kJudgeDelay, [this] { JudgeGameState(); });
}

void DollMouth::JudgeGameState() {
  // A judgement still pending from a tap when a skip finished the doll has nothing left to judge.
  if (inert() || bFinished) return;
  ReportStartOnce();
  if (!rules.Complete()) {
    MaskFalse();
    return;
  }
  if (!rules.Matches()) {
    UIManager::ShowTip(kWrongOrder);
    MaskFalse();
    SetToDefault();
    return;
  }
  if (!PassClueGate(OnClueMissing::Nothing)) {
    // after the clue toast: the mask goes and the doll is bared
    MaskFalse();
    SetToDefault();
    return;
  }
  FinishGame();
}

void DollMouth::FinishGame() {
  if (bFinished) return;
  // Set before anything is scheduled, so a tap or a second finish during the fade is turned away.
  bFinished = true;
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::tween::Sequence ending = engine::tween::sequence(this);
  auto fadeIn = [&ending](engine::Image* image) {
    // The right order has shown threads 0, 2, 3 and 7 but not the other four, and it does not
    // touch hole 9; this fills in the rest. After a skip it may have to show them all.
    if (image->color.a != 1) ending.insert(0, Extension::DoAlpha(image, 1, 0.5f));
  };
  for (engine::Image* thread : threads) fadeIn(thread);
  for (engine::Image* hole : pinHoles) fadeIn(hole);
  ending.insert(0, Extension::DoAlpha(bloodImg, 1, 0.5f));
  ending.insertCallback(0.5f, [this] {
    GrantFinish();
    Leave(LeaveEvents::NearSceneOnly);
    MaskFalse();
  });
  // The report goes out at once, half a second before the grants in the callback above.
  ReportFinish();
}

void DollMouth::SetToDefault() {
  // A refused reset must leave both the pictures and the recorded taps alone, so nothing is
  // cleared before this test.
  if (!BeginReset()) return;
  for (engine::Image* image : {needle1, needle2, bloodImg}) Extension::SetAlpha(image, 0);
  for (engine::Image* hole : pinHoles) Extension::SetAlpha(hole, 0);
  for (engine::Image* thread : threads) Extension::SetAlpha(thread, 0);
  rules.Reset();
  bFinished = false;
}

void DollMouth::Skip() {
  if (bFinished || !BeginSkip()) return;
  FinishGame();
}
