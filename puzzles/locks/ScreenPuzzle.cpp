/*
 * Turns picture tiles by a fixed step per click and finishes when all of them stand upright. No
 * separate count is kept: the tiles' own world rotations are the state, which AllUpright() reads
 * after each click. Solve and skip both go through FinishGame(), which grants and reports at once
 * and leaves the animation to a timer. The finish latch ends the attempt straight away, while
 * isSuccess stops the tiles only when the animation starts.
 */
#include "puzzles/locks/ScreenPuzzle.h"

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/SaveManager.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/DragRotate.h"

void ScreenPuzzle::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("isSuccess", isSuccess);
}

void ScreenPuzzle::awake() {
  PuzzleGame::awake();
  engine::GameObject* tiles = RequireChild("gezi");
  if (engine::GameObject* picture = RequireChild("success")) success = picture->handle();
  if (engine::Animator* a = RequireComponent<engine::Animator>(gameObject(), "the root")) animator = a->handleAs<engine::Animator>();
  if (!tiles) return;
  gezi = tiles->handle();
  if (tiles->childCount() == 0) RejectTemplate("\"gezi\"", "no tiles");
  for (size_t i = 0; i < tiles->childCount(); ++i) {
    engine::GameObject* tile = tiles->child(i);
    RequireComponent<engine::Button>(tile, "\"gezi/" + tile->name() + "\"");
    puzzleList.push_back({static_cast<int>(i), tile->handle()});
  }
  if (inert()) return;
  for (Puzzle& tile : puzzleList) TurnRandomly(tile);
}

void ScreenPuzzle::start() {
  if (inert()) return;
  for (size_t i = 0; i < puzzleList.size(); ++i)
    puzzleList[i].go->getComponent<engine::Button>()->onClick.addListener([this, i] { OnPuzzle(i); });
}

void ScreenPuzzle::Init(int id) {
  PuzzleGame::Init(id);
  // `success` is only used past this test, because the handle stays empty when the template has no
  // such child.
  if (inert() || !miniGameData) return;
  // A task list that cannot be parsed ends just this block, so Init() still returns normally and
  // the panel stays playable.
  try {
    if (SaveManager::currentData.IsTasksAllFinished(Extension::ParseString2ListInt(miniGameData->finishTask)))
      success->setActive(true);
  } catch (const FormatError&) {
    // logged by the base: the finished picture stays hidden
  }
}

// With no tiles this would be true, which is why awake() rejects an empty "gezi".
bool ScreenPuzzle::AllUpright() const {
  for (const Puzzle& tile : puzzleList)
    if (!ScreenRules::Upright(tile.go->worldRotation().eulerZ())) return false;
  return true;
}

void ScreenPuzzle::OnPuzzle(size_t index) {
  if (inert() || isSuccess || index >= puzzleList.size()) return;
  // The tile has to be turned before the check, since AllUpright() reads its rotation and not a
  // stored count.
  AddLocalZ(*puzzleList[index].go, ScreenRules::kQuarter);  // RatateGo
  ChacketSuccess();
  PlayEffectSound(kTurnSound);
}

void ScreenPuzzle::ChacketSuccess() {
  // Once finished the tiles still turn until the animation starts, but the attempt is over: no start
  // report, and a solve again finishes nothing.
  if (finishLatched()) return;
  ReportStartOnce();
  if (!AllUpright()) return;
  // The latch is taken before FinishGame(), so a tile turned away and back while the animation is
  // pending cannot grant and report a second time.
  if (!LatchFinish()) return;  // no clue gate
  FinishGame();
}

void ScreenPuzzle::FinishGame() {
  if (!isSuccess) {
    PlayEffectSound(kTurnSound);
    // Only the animation waits for the delay. The grants and the report below go out now and do
    // not depend on the callback.
    engine::tween::sequence(this).insertCallback(kAnimDelay, [this] { PlayAnimator(); });
  }
  GrantFinish();
  ReportFinish();
}

void ScreenPuzzle::PlayAnimator() {
  PlayEffectSound(kLightSound);
  animator->play(kEndState);
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  // This reaches the MaskFalse() of this class, so the story function can only follow once the
  // mask time is over.
  invoke("MaskFalse", kMaskTime, [this] { MaskFalse(); });
  isSuccess = true;
}

// The base takes the mask off first. The task is looked up at this moment and not at the solve, so
// the save's state after the grants decides whether the story function runs.
void ScreenPuzzle::MaskFalse() {
  PuzzleGame::MaskFalse();
  if (SaveManager::currentData.IsTaskFinished(kStoryTask)) RunStoryFunction(kStoryFunction);
}

void ScreenPuzzle::SetToDefault() {
  if (!BeginReset()) return;
  // The new turns are not tested, so a reset that happens to leave all tiles upright finishes
  // nothing until a click brings them upright again.
  for (Puzzle& tile : puzzleList) TurnRandomly(tile);
}

void ScreenPuzzle::Skip() {
  if (inert() || !BeginSkip()) return;
  // World rotation is set, not local, because that is what AllUpright() measures. FinishGame() is
  // then called directly, without the solve test.
  for (Puzzle& tile : puzzleList) tile.go->setWorldRotation(engine::Quat{});
  FinishGame();
}

// The turn is added to the tile's present angle, so a reset shuffles from where the player left
// it, and a draw of 0 leaves the tile as it is.
void ScreenPuzzle::TurnRandomly(Puzzle& tile) {
  const int quarters = engine::randomLogic().range(0, ScreenRules::kMaxQuarters);
  AddLocalZ(*tile.go, ScreenRules::kQuarter * static_cast<float>(quarters));
}
