/*
 * Runs a staged puzzle in which shapes are dragged onto zones of the same kind, each finished
 * stage leading to the next or to the ending. ShowStage builds the item lists for the stage in
 * gameId, and dragging and checking work on those lists and on target, the shape in hand. A drag
 * starts in PressItem, follows the pointer in update and ends there or in EnterItem. A release
 * over a piece leads to the win check, which snaps the shapes into place and moves on. ChangeGame
 * saves the new stage number before showing it.
 */
#include "puzzles/arrangement/Tangram.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "puzzles/arrangement/TangramItemOnClick.h"
#include "puzzles/common/DragRotate.h"

// ---------------------------------------------------------------- rules

bool TangramRules::Fits(const Piece& shape, const Piece& zone) {
  if (shape.kind != zone.kind) return false;
  const float dx = shape.x - zone.x, dy = shape.y - zone.y, dz = shape.z - zone.z;
  // Comparing squares gives the same answer as comparing distances, without a root, and the limit
  // itself still fits. Depth counts too, so a shape that looks aligned can miss through its z.
  return dx * dx + dy * dy + dz * dz <= kFitDistance * kFitDistance;
}

std::vector<bool> TangramRules::FittedZones(const std::vector<Piece>& zones, const std::vector<Piece>& shapes) {
  // Entry k answers for zones[k], and ChacketWin relies on that order. Without shapes each zone
  // gets false; without zones the result is empty.
  std::vector<bool> fitted;
  for (const Piece& zone : zones)
    fitted.push_back(std::any_of(shapes.begin(), shapes.end(), [&zone](const Piece& shape) { return Fits(shape, zone); }));
  return fitted;
}

std::vector<TangramRules::Snap> TangramRules::Snaps(const std::vector<Piece>& zones, const std::vector<Piece>& shapes) {
  // A snap holds indices into the two inputs, not copies, so it is valid for lists in that same
  // order.
  std::vector<Snap> snaps;
  for (size_t z = 0; z < zones.size(); ++z)
    for (size_t s = 0; s < shapes.size(); ++s)
      if (Fits(shapes[s], zones[z])) snaps.push_back({z, s});
  return snaps;
}

// With 3 stages a saved 5 becomes 2 and a saved -1 becomes 0. The inner max keeps the upper bound
// at 0 when there are no stages, since clamp needs its bounds in order.
int TangramRules::StageToOpen(int saved, int stages) { return std::clamp(saved, 0, std::max(0, stages - 1)); }

// ---------------------------------------------------------------- the puzzle

namespace {
constexpr size_t kZones = 1;   // child of a stage holding the drop zones
constexpr size_t kShapes = 2;  // child of a stage holding the shapes
}  // namespace

void Tangram::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("gameId", gameId);
  r.field("isGameSuccess", isGameSuccess);
}

void Tangram::awake() {
  PuzzleGame::awake();
  engine::GameObject* content = RequireChild("gameContent");
  if (!content) return;
  gameContent = content->handle();
  if (content->childCount() == 0) RejectTemplate("gameContent", "no stage");
  for (size_t s = 0; s < content->childCount(); ++s) {
    engine::GameObject* stage = content->child(s);
    const std::string where = "gameContent/" + stage->name();
    // Child 2 exists from a count of three. A stage with fewer is reported and passed over,
    // because the loop below would read children it does not have.
    if (stage->childCount() <= kShapes) {
      RejectTemplate(where, "child 1 (the drop zones) and child 2 (the shapes) are needed");
      continue;
    }
    for (size_t group : {kZones, kShapes}) {
      engine::GameObject* pieces = stage->child(group);
      for (size_t i = 0; i < pieces->childCount(); ++i) {
        engine::GameObject* piece = pieces->child(i);
        const std::string at = where + "/" + pieces->name() + "/" + piece->name();
        RequireComponent<TangramItemOnClick>(piece, at);
        RequireComponent<engine::Image>(piece, at);
        RequireComponent<engine::CanvasGroup>(piece, at);
      }
    }
  }
  // Every piece of every stage is read now, so a piece left out is named when the panel is made.
  for (TangramItemOnClick* item : content->getComponentsInChildren<TangramItemOnClick>(true)) item->Setup();
  if (inert()) return;
  const int stages = static_cast<int>(content->childCount());
  gameId = TangramRules::StageToOpen(SaveManager::currentData.TangramGameId, stages);
  if (gameId != SaveManager::currentData.TangramGameId)
    engine::log::error("the saved tangram stage " + std::to_string(SaveManager::currentData.TangramGameId) +
                           " does not exist; stage " + std::to_string(gameId) + " opens",
                       gameObject()->path());
  // ShowStage indexes the stage and its two groups without checks, so the clamp and the inert()
  // test have to come before it.
  ShowStage();
}

bool Tangram::IsLastStage() const {
  const engine::GameObject* content = gameContent.get();
  // The stage number counts from 0: with 3 stages, number 2 is the last.
  return content && static_cast<int>(content->childCount()) == gameId + 1;
}

void Tangram::ShowStage() {
  engine::GameObject* content = gameContent.get();
  if (!content) return;
  engine::GameObject* stage = content->child(static_cast<size_t>(gameId));
  game = stage->handle();
  for (size_t s = 0; s < content->childCount(); ++s) content->child(s)->setActive(false);
  stage->setActive(true);
  gameItemList.clear();
  targetItemList.clear();
  stageItems_.clear();
  auto fill = [](engine::GameObject* group, int upDown, std::vector<engine::Handle<TangramItemOnClick>>& list) {
    for (size_t i = 0; i < group->childCount(); ++i) {
      TangramItemOnClick* item = group->child(i)->getComponent<TangramItemOnClick>();
      if (!item || !item->Setup()) continue;
      // This number is the item's role: PressItem picks up items marked 1, so zones, marked 2,
      // cannot be dragged.
      item->upDown = upDown;
      list.push_back(item->handleAs<TangramItemOnClick>());
    }
  };
  fill(stage->child(kShapes), 1, gameItemList);
  fill(stage->child(kZones), 2, targetItemList);
  // This list is wider than the other two: it takes in usable items anywhere under the stage, also
  // outside both groups. update goes through it on release to see whether the pointer was over
  // one.
  for (TangramItemOnClick* item : stage->getComponentsInChildren<TangramItemOnClick>(true))
    if (item->usable()) stageItems_.push_back(item->handleAs<TangramItemOnClick>());
  setLabel(TangramRules::Label(gameId));
}

void Tangram::ChangeGame() {
  // The caller has already raised gameId. The number is stored before the event goes out, so that
  // the save it asks for can include the new stage.
  SaveManager::currentData.TangramGameId = gameId;
  EventCenter::Emit(CustomType::Save_Data, true, false);
  target = {};
  ShowStage();
  ClearFinishLatch();  // each stage is an attempt of its own
}

// ---------------------------------------------------------------- dragging

void Tangram::PressItem(TangramItemOnClick& item) {
  if (inert() || item.kind == TangramRules::kReturnArea || item.upDown != 1) return;
  // A shape still held from an earlier press is let go first. Otherwise it would go on ignoring
  // the pointer and could not be picked up again.
  if (TangramItemOnClick* other = target.get(); other && other != &item) {
    other->isMove = false;
    other->SetTakesPointer(true);
  }
  target = item.handleAs<TangramItemOnClick>();
  // The dragged shape lies under the pointer, so it stops taking it; that lets the items beneath
  // be entered, the return area among them.
  item.SetTakesPointer(false);
  item.isMove = true;
}

void Tangram::EnterItem(TangramItemOnClick& item) {
  TangramItemOnClick* shape = target.get();
  if (inert() || item.kind != TangramRules::kReturnArea || !shape) return;
  // Over the return area the drag ends there: the shape goes back to its start, and no check runs.
  shape->SetTakesPointer(true);
  shape->gameObject()->setWorldPosition(shape->firstV3);
  shape->isEnter = false;
  shape->isMove = false;
  target = {};
}

void Tangram::EndDrag(TangramItemOnClick& shape) {
  shape.SetTakesPointer(true);
  shape.isEnter = false;
  shape.isMove = false;
  target = {};
}

void Tangram::update() {
  if (inert()) return;
  const engine::Input& input = world().system<engine::Input>();
  TangramItemOnClick* shape = target.get();
  if (shape && shape->isMove && input.pointerHeld())
    shape->gameObject()->setWorldPosition(PointerWorldPoint(*shape->gameObject(), input.pointerPosition()));
  if (!input.pointerWentUp()) return;
  bool overPiece = false;
  // The marks are cleared on each release, even when nothing was dragged, so an old one cannot
  // count for a later drop.
  for (const auto& handle : stageItems_) {
    TangramItemOnClick* item = handle.get();
    if (!item || !item->isEnter) continue;
    item->isEnter = false;
    item->isMove = false;
    overPiece = true;
  }
  // EnterItem may already have ended the drag and emptied target, and then this release checks
  // nothing.
  if (!(shape = target.get())) return;
  // A drop on the bare panel ends the drag too, but checks nothing: left dragging, the shape would
  // jump to the next press anywhere on the panel.
  EndDrag(*shape);
  if (overPiece) ChacketWin();
}

// ---------------------------------------------------------------- the check and the ending

std::vector<TangramRules::Piece> Tangram::Pieces(const std::vector<engine::Handle<TangramItemOnClick>>& items) {
  std::vector<TangramRules::Piece> pieces;
  for (const auto& handle : items) {
    const TangramItemOnClick* item = handle.get();
    const engine::Vec3 p = item ? item->gameObject()->worldPosition() : engine::Vec3{};
    // An item that has gone still gets an entry, with kind -1. Dropping it would shift the later
    // ones, and the indices in fitted and in the snaps would no longer match the handle lists.
    pieces.push_back({item ? item->kind : -1, p.x, p.y, p.z});
  }
  return pieces;
}

void Tangram::ChacketWin() {
  if (inert()) return;
  ReportStartOnce();
  const std::vector<TangramRules::Piece> zones = Pieces(targetItemList), shapes = Pieces(gameItemList);
  const std::vector<bool> fitted = TangramRules::FittedZones(zones, shapes);
  // The zones are marked before the test below, so a failed check still leaves each one with its
  // present state.
  for (size_t z = 0; z < targetItemList.size(); ++z)
    if (TangramItemOnClick* zone = targetItemList[z].get()) zone->isTrue = fitted[z];
  if (std::find(fitted.begin(), fitted.end(), false) != fitted.end()) return;
  // The positions were read before any move began, so the snaps under way do not affect these
  // pairs.
  for (const TangramRules::Snap& snap : TangramRules::Snaps(zones, shapes)) {
    TangramItemOnClick* shape = gameItemList[snap.shape].get();
    const TangramRules::Piece& zone = zones[snap.zone];
    if (shape) engine::tween::move(shape->gameObject(), {zone.x, zone.y, zone.z}, kSnapSeconds);
  }
  PlayEffectSound(kSnapSound);
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the shapes stay snapped
  if (IsLastStage()) {
    isGameSuccess = true;
    FinishGame();
    return;
  }
  SetMaskTrue(kStageSeconds);
  NextStageLater();
}

void Tangram::NextStageLater() {
  engine::tween::sequence(this).insertCallback(kStageSeconds, [this] {
    // The number rises when the delay is over, not before, so the finished stage stays in place
    // meanwhile. The report below goes out at once, while gameId and the label still belong to
    // that stage.
    ++gameId;
    ChangeGame();
  });
  ReportFinish();
}

void Tangram::FinishGame() {
  // The grants and the report do not wait for the timed part, which holds just the applause and
  // the leaving.
  GrantFinish();
  SetMaskTrue(kFinishMask);
  engine::tween::sequence(this)
      .insertCallback(kApplauseAt, [] { PlayEffectSound(kApplause); })
      .insertCallback(kLeaveAt, [this] {
        Leave();
        // The ending has run: a showing of the panel after it plays the last stage again.
        ClearFinishLatch();
      });
  ReportFinish();
}

void Tangram::SetToDefault() {
  if (!BeginReset()) return;
  for (const auto& handle : targetItemList) {
    if (TangramItemOnClick* zone = handle.get()) {
      // Skip shows the zones, stops them taking the pointer and hides the shapes. This loop and
      // the next undo all three, and they put the shapes back at firstV3. The stage number stays,
      // so the reset concerns the current stage.
      zone->SetAlpha(0);
      zone->SetTakesPointer(true);
      zone->isTrue = false;
    }
  }
  for (const auto& handle : gameItemList) {
    if (TangramItemOnClick* shape = handle.get()) {
      engine::tween::killTweensOf(shape->gameObject());  // a snap under way ends where the reset puts it
      shape->gameObject()->setActive(true);
      shape->SetAlpha(1);
      shape->SetTakesPointer(true);
      shape->gameObject()->setWorldPosition(shape->firstV3);
    }
  }
}

void Tangram::Skip() {
  if (!BeginSkip()) return;
  SetMaskTrue(kStageSeconds);
  // The zones themselves are shown as the solved picture and the shapes are hidden, so nothing has
  // to be moved into place. ChacketWin is not called, so neither the fit test nor its clue gate
  // applies.
  for (const auto& handle : targetItemList) {
    if (TangramItemOnClick* zone = handle.get()) {
      zone->SetAlpha(1);
      zone->SetTakesPointer(false);
    }
  }
  for (const auto& handle : gameItemList)
    if (TangramItemOnClick* shape = handle.get()) shape->gameObject()->setActive(false);
  PlayEffectSound(kSnapSound);
  if (IsLastStage()) {
    isGameSuccess = true;
    FinishGame();
    return;
  }
  NextStageLater();
}
