/*
 * Turns pointer drags on overlapping rings into rotation and judges the ring angles after a
 * release. SelectRing picks the target, update turns it and clears the selection on release, and
 * CheckPuzzle and GameSuccess follow as delayed callbacks. Because a reset, a skip or a win can
 * come in during those delays, both test the state again through isWin, the ring angles and the
 * isNoRet locks. puzzleList and modelPosList are filled together in awake and share one index,
 * which target uses too.
 */
#include "puzzles/locks/SealPuzzle.h"

#include <algorithm>

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "story/fades/TranSparency.h"
#include "ui/RepeatButton.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

bool SealRules::AllUpright(std::span<const float> angles) {
  // all_of is true for an empty range, so without the first test a puzzle with no rings would
  // count as solved.
  return !angles.empty() && std::all_of(angles.begin(), angles.end(), Upright);
}

// With a width of 200 the limit is 100 + 10: a press at 105 keeps ring s, a press at 120 goes to
// ring s - 1. The max keeps ring 0 from giving -1, which means no selection.
int SealRules::Chosen(int s, float distance, float width) {
  return distance <= width / 2 + kPressMargin ? s : std::max(s - 1, 0);
}

// ---------------------------------------------------------------- rings

void SealPuzzle::Puzzle::ChangAngle() {
  engine::GameObject* ring = go.get();
  if (!ring) return;
  engine::tween::killTweensOf(ring);  // a turn upright under way ends where the scramble puts it
  // The turn is added to the present angle, so the result is what has to be tested, not the draw.
  // A ring ending at 357 is turned again, one at 6 stays.
  do {
    AddLocalZ(*ring, static_cast<float>(engine::randomLogic().range(0, 360)));
  } while (SealRules::NearUpright(ring->worldRotation().eulerZ()));
}

// The lock is set at once, before the turn has run, so presses are refused during it and AllLocked
// can tell later whether a reset intervened.
void SealPuzzle::Puzzle::SuccessAngle(float seconds) {
  isNoRet = true;
  if (engine::GameObject* ring = go.get()) engine::tween::rotate(ring, {0, 0, filstAngle}, seconds);
}

// ---------------------------------------------------------------- the puzzle

void SealPuzzle::reflect(engine::Reflector& r) {
  // The rings, their pivots and the child handles are not listed, since awake builds them from the
  // template.
  PuzzleGame::reflect(r);
  r.field("target", target);
  r.field("isRedEye", isRedEye);
  r.field("isWin", isWin);
  r.field("flag", flag);
  r.field("changTarget", changTarget);
  r.field("time", time);
}

// Asks the save on each call, so update notices a task finished while the panel is showing.
bool SealPuzzle::TaskDone(int task) { return SaveManager::currentData.IsTaskFinished(task); }

void SealPuzzle::awake() {
  PuzzleGame::awake();
  engine::GameObject* quan = RequireChild("quan");
  engine::GameObject* win = RequireChild("win");
  engine::GameObject* noRed = RequireChild("noRed");
  RequireComponent<TranSparency>(win, "\"win\"");
  RequireComponent<TranSparency>(noRed, "\"noRed\"");
  engine::GameObject* xian = RequireChild("xian");
  engine::GameObject* old0 = RequireChild("-1/-1");
  if (quan && quan->childCount() == 0) RejectTemplate("\"quan\"", "no rings");
  for (size_t i = 0; quan && i < quan->childCount(); ++i) {
    engine::GameObject* ring = quan->child(i);
    const std::string where = "ring " + std::to_string(i);
    RequireComponent<RepeatButton>(ring, where);
    if (ring->childCount() == 0) RejectTemplate(where, "no red-eye mark (child 0)");
    // The pose in the template becomes the angle SuccessAngle returns to, while the upright tests
    // measure from 0. The template therefore has to hold the rings at about 0 degrees.
    puzzleList.push_back({static_cast<int>(i), ring->worldRotation().eulerZ(), ring->handle()});
    modelPosList.push_back({ring->worldPosition().x, ring->worldPosition().y});
  }
  // The checks above run to the end before this test, and the child pointers are dereferenced
  // below only once it has passed.
  if (inert()) return;
  winGo_ = win->handle();
  xian_ = xian->handle();
  noRed_ = noRed->handle();
  old0_ = old0->handle();
  // A seal solved in an earlier visit shows its finished picture from the start.
  win->setActive(TaskDone(kSealTask));
}

void SealPuzzle::Init(int id) {
  PuzzleGame::Init(id);
  IntList grants;
  try {
    grants = Extension::ParseString2ListInt(miniGameData->finishTask);
  } catch (const FormatError&) {
    return;  // logged by the base
  }
  // update offers the skip for as long as kSealTask is not done, so a row that never grants it
  // would keep the button up. A null list counts as lacking the task.
  if (!grants || std::find(grants->begin(), grants->end(), kSealTask) == grants->end())
    engine::log::error("MiniGame " + std::to_string(id) + " finishTask \"" + miniGameData->finishTask + "\" lacks " +
                           std::to_string(kSealTask) + ": the skip button stays offered after the seal is solved",
                       gameObject()->path());
}

void SealPuzzle::start() {
  if (inert()) return;
  for (size_t i = 0; i < puzzleList.size(); ++i)
    if (auto* button = puzzleList[i].go->getComponent<RepeatButton>())
      button->onPress.addListener([this, i] {
        SelectRing(static_cast<int>(i), world().system<engine::Input>().pointerPosition());
      });
}

void SealPuzzle::onEnable() {
  if (inert()) return;
  EventCenter::Emit(CustomType::Active_Skip_False);
  // A seal won, or skipped and about to finish, keeps its rings locked and upright.
  const bool settled = isWin || finishLatched();
  if (TaskDone(kRedEyeTask)) {
    EventCenter::Emit(CustomType::Active_Skip_False);
    isRedEye = true;
    // The whole colour is replaced, alpha included, so a tint or transparency set in the template
    // is lost here.
    for (engine::Image* image : gameObject()->getComponentsInChildren<engine::Image>(true)) image->color = {1, 1, 1, 1};
    for (engine::RawImage* image : gameObject()->getComponentsInChildren<engine::RawImage>(true)) image->color = {1, 1, 1, 1};
    if (!settled) {
      // Has to come before the scramble below, which passes over locked rings: those left locked
      // by a no-change solve would otherwise stay upright and refuse presses.
      for (Puzzle& ring : puzzleList) ring.isNoRet = false;
      // A fresh attempt: a no-change solve before it reported a start, and this one reports its own.
      MiniGameBase::SetToDefault();
    }
  }
  for (Puzzle& ring : puzzleList)
    if (!ring.isNoRet) ring.ChangAngle();
  // An earlier no-change outcome may have left this picture showing.
  if (isRedEye)
    if (engine::GameObject* picture = noRed_.get()) picture->setActive(false);
  ShowRedEye(isRedEye);
}

// Switches child 0 of each ring and the object at "-1/-1" together, so the marks and that object
// agree.
void SealPuzzle::ShowRedEye(bool shown) {
  for (Puzzle& ring : puzzleList)
    if (engine::GameObject* go = ring.go.get(); go && go->childCount() > 0) go->child(0)->setActive(shown);
  if (engine::GameObject* old0 = old0_.get()) old0->setActive(shown);
}

void SealPuzzle::update() {
  if (inert()) return;
  EventCenter::Emit(TaskDone(kRedEyeTask) && !TaskDone(kSealTask) ? CustomType::Active_Skip_True
                                                                   : CustomType::Active_Skip_False);
  const engine::Input& input = world().system<engine::Input>();
  const engine::Vec3 p = PointerWorldPoint(*gameObject(), input.pointerPosition());
  engine::GameObject* ring = target >= 0 ? puzzleList[static_cast<size_t>(target)].go.get() : nullptr;
  // The pivot follows the selected ring before the step is taken, because the turn is measured
  // about it.
  if (ring) drag_.pivot = modelPosList[static_cast<size_t>(target)];
  const float turn = drag_.Step(input.pointerWentDown(), input.pointerHeld(), ring != nullptr, {p.x, p.y});
  // The grind runs while a ring turns and pauses once it has been held still for a while.
  if (ring && input.pointerHeld()) {
    if (turn != 0) {
      EventCenter::Emit(CustomType::UnPause_EffectSoundLoop, std::string(kLoopSound));
      AddLocalZ(*ring, turn);
    } else if ((time += world().time().deltaTime()) >= kIdlePause) {
      EventCenter::Emit(CustomType::Pause_EffectSoundLoop, std::string(kLoopSound));
      // The count starts over after a pause, so a ring that stays still sends the pause again
      // every 0.5 s.
      time = 0;
    }
  }
  if (!input.pointerWentUp() || target == -1) return;
  // Tested here as well as in CheckPuzzle, so a release with a ring out of place schedules
  // nothing.
  if (SealRules::AllUpright(RingAngles())) engine::tween::sequence(this).insertCallback(kCheckDelay, [this] { CheckPuzzle(); });
  target = -1;
  flag = true;
  changTarget = true;
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, std::string(kLoopSound));
}

void SealPuzzle::SelectRing(int s, engine::Vec2 screen) {
  if (inert() || s < 0 || s >= static_cast<int>(puzzleList.size())) return;
  const Puzzle& ring = puzzleList[static_cast<size_t>(s)];
  engine::GameObject* go = ring.go.get();
  // changTarget goes false once a ring is chosen and true again at the release, so further press
  // events during one hold cannot move the drag to another ring.
  if (!go || ring.isNoRet || !changTarget) return;
  if (flag) {
    EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string(kLoopSound));
    EventCenter::Emit(CustomType::UnPause_EffectSoundLoop, std::string(kLoopSound));
    flag = false;
  }
  // The press in the panel root's own space, against the ring's world position: the template keeps
  // the root at the canvas origin, unscaled, so the two agree (canvas units both).
  engine::Vec2 local;
  if (!engine::screenPointToLocalPointInRectangle(*gameObject(), screen, nullptr, local)) return;
  const engine::Vec3 centre = go->worldPosition();
  const float distance = (centre - engine::Vec3{local.x, local.y, 0}).length();
  // The ring that got the press is not always the one turned: outside its circle the press belongs
  // to the ring below.
  target = SealRules::Chosen(s, distance, go->rectSize().x);
  changTarget = false;
}

std::vector<float> SealPuzzle::RingAngles() const {
  std::vector<float> angles;
  for (const Puzzle& ring : puzzleList) angles.push_back(ring.go.get() ? ring.go->worldRotation().eulerZ() : -1.0f);
  return angles;
}

// SuccessAngle locks the rings and SetToDefault unlocks them, so a false result a second after a
// passing check means a reset.
bool SealPuzzle::AllLocked() const {
  return std::all_of(puzzleList.begin(), puzzleList.end(), [](const Puzzle& ring) { return ring.isNoRet; });
}

void SealPuzzle::CheckPuzzle() {
  // A check that finds the seal won or its skip finishing is stale.
  if (inert() || isWin || finishLatched()) return;
  // Reported before the angles are tested again, so an attempt that fails the second test still
  // counts as started.
  ReportStartOnce();
  if (!SealRules::AllUpright(RingAngles())) return;  // turned out of the window meanwhile
  SetMaskTrue(1);
  // The turn takes 0.5 s and the outcome waits 1 s, so the rings are at rest by then. Counted from
  // the release, the check falls at 2 s and the outcome at 3 s.
  for (Puzzle& ring : puzzleList) ring.SuccessAngle(0.5f);
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  engine::tween::sequence(this).insertCallback(1, [this] { GameSuccess(); });
}

void SealPuzzle::GameSuccess() {
  if (inert() || isWin) return;
  // Lowered before the tests below, so neither the reset nor the no-change branch leaves the
  // screen covered. The win raises it again.
  EventCenter::Emit(CustomType::ShowAnimationMask, false);
  if (!AllLocked()) return;  // a reset came in between
  if (!isRedEye) {
    UIManager::ShowTip(kNoChange);
    NoRedTrue();
    return;
  }
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  if (engine::GameObject* line = xian_.get()) line->setActive(true);
  PlayEffectSound(kWinSound);
  engine::tween::sequence(this).insertCallback(0.5f, [this] { SetXian(); });
  LatchFinish();  // already set when the skip led here
  // Set before the grants go out: from here on resets, skips and late callbacks return early.
  isWin = true;
  FinishGame();
}

void SealPuzzle::SetXian() {
  if (engine::GameObject* line = xian_.get()) line->setActive(false);
  if (engine::GameObject* win = winGo_.get()) {
    win->setActive(true);
    if (auto* fade = win->getComponent<TranSparency>()) fade->Begin();
  }
  // The mask comes down 1.5 s after the win: 0.5 s of the line, then 1 s while "win" fades in.
  engine::tween::sequence(this).insertCallback(1, [] { EventCenter::Emit(CustomType::ShowAnimationMask, false); });
}

void SealPuzzle::NoRedTrue() {
  engine::GameObject* picture = noRed_.get();
  if (!picture) return;
  picture->setActive(true);
  if (auto* fade = picture->getComponent<TranSparency>()) fade->Begin();
}

// Hides the skip button at once instead of leaving it to the next update.
void SealPuzzle::FinishGame() {
  EventCenter::Emit(CustomType::Active_Skip_False);
  GrantFinish();
  ReportFinish();
}

void SealPuzzle::SetToDefault() {
  if (isWin || !BeginReset()) return;
  for (Puzzle& ring : puzzleList) {
    // Also kills a turn upright still under way. With the locks cleared, an outcome already
    // scheduled finds AllLocked false and stops.
    ring.ChangAngle();
    ring.isNoRet = false;
  }
}

void SealPuzzle::Skip() {
  if (inert() || isWin) return;
  // Outside the red-eye state the skip only shows that nothing changes: it finishes nothing, so it
  // sets neither the latch nor the skip flag, and a later solve is reported as the player's own.
  if (isRedEye && !BeginSkip()) return;
  for (Puzzle& ring : puzzleList) ring.SuccessAngle(0.5f);
  PlayEffectSound(kLoopSound);
  // The red-eye branch goes through GameSuccess and its lock test. The other shows the picture
  // directly, without the toast.
  if (isRedEye)
    engine::tween::sequence(this).insertCallback(1, [this] { GameSuccess(); });
  else
    engine::tween::sequence(this).insertCallback(1, [this] { NoRedTrue(); });
}
