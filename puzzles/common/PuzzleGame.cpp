/*
 * Controls when a puzzle may report its start, reset, skip and end, using a few private flags. A
 * solved check goes through PassClueGate and a skip through BeginSkip; both end in LatchFinish,
 * the one place that sets latched_. The finish steps refuse to run until then, so the latch must
 * come before them. Template lookups end in RejectTemplate on a fault, which sets inert_ and
 * thereby closes the start, the latch, the reset and the finish steps together.
 */
#include "puzzles/common/PuzzleGame.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/ContentError.h"
#include "core/Extension.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"

void PuzzleGame::ReportStartOnce() {
  if (inert_ || gameIsPlaying) return;
  // Doubles as the once-only mark: whatever clears gameIsPlaying lets the next action report a
  // start again.
  gameIsPlaying = true;
  ReportGameStart(label_);
}

bool PuzzleGame::ClueGateOpen() const {
  if (!miniGameData) {
    engine::log::error("clue gate: the puzzle has no MiniGame row yet; the gate stays shut", gameObject()->path());
    return false;
  }
  return NeedTasksFinished(*miniGameData);
}

bool PuzzleGame::PassClueGate(OnClueMissing followUp) {
  if (inert_ || latched_) return false;
  if (ClueGateOpen()) return LatchFinish();
  UIManager::ShowClueNotFoundTip();
  switch (followUp) {
    // The qualified call runs the base version alone. OwnReset below calls the virtual one, so the
    // puzzle's override also restores its layout; the latch is not set here, so BeginReset lets it
    // through.
    case OnClueMissing::ClearBothFlags: MiniGameBase::SetToDefault(); break;
    case OnClueMissing::ClearPlaying: gameIsPlaying = false; break;
    case OnClueMissing::Nothing: break;
    case OnClueMissing::OwnReset: SetToDefault(); break;
  }
  return false;
}

bool PuzzleGame::LatchFinish() {
  if (inert_ || latched_) return false;
  if (stageRowMissing_) {
    engine::log::error("MiniGame " + std::to_string(stageRow_) + " is missing; this stage cannot finish",
                       gameObject()->path());
    return false;
  }
  latched_ = true;
  // The records of the last ending are wiped here and not when the latch clears. In between they
  // do no harm, because the steps also demand the latch.
  std::fill(std::begin(stepsTaken_), std::end(stepsTaken_), false);
  functionsRun_.clear();
  return true;
}

void PuzzleGame::ClearFinishLatch() { latched_ = false; }

// ---------------------------------------------------------------- stages

void PuzzleGame::Init(int id) {
  // Without this, HasFinishNeedTask would go on loading the previous stage's row after the panel
  // is set up again.
  stageRow_ = 0;
  stageRowMissing_ = false;
  MiniGameBase::Init(id);
}

void PuzzleGame::UseStageRow(int rowId) {
  // Stored before the lookup, so a missing row is still remembered: HasFinishNeedTask tries it
  // again, and a later success lifts the block in LatchFinish.
  stageRow_ = rowId;
  try {
    miniGameData = JsonManager::Instance()->miniGameTable()->GetData(rowId);
    stageRowMissing_ = false;
  } catch (const MissingRowError& e) {
    engine::log::error(std::string(e.what()) + ": this stage cannot finish", gameObject()->path());
    miniGameData.reset();
    stageRowMissing_ = true;
  }
}

bool PuzzleGame::HasFinishNeedTask() {
  if (stageRow_ == 0) return MiniGameBase::HasFinishNeedTask();
  UseStageRow(stageRow_);
  return miniGameData && NeedTasksFinished(*miniGameData);
}

bool PuzzleGame::BeginReset() {
  if (inert_) return false;
  // opening_ is true only while the base's onEnable runs, so a reset from there gets past a latch
  // left by an earlier win.
  if (latched_ && !opening_) return false;
  latched_ = false;
  MiniGameBase::SetToDefault();
  return true;
}

bool PuzzleGame::BeginSkip() {
  // The latch comes first, so a refused skip never reaches the base's Skip.
  if (!LatchFinish()) return false;
  MiniGameBase::Skip();
  return true;
}

bool PuzzleGame::takeStep(Step step) {
  if (inert_ || !latched_ || stepsTaken_[step]) return false;
  // Marked before the caller does the step's work, so a call that comes back in during that work
  // is refused.
  stepsTaken_[step] = true;
  return true;
}

void PuzzleGame::RunStoryFunction(int functionId) {
  if (inert_ || !latched_) return;
  // Tracked by id and not as one Step, so an ending may run several different functions, each
  // once.
  if (std::find(functionsRun_.begin(), functionsRun_.end(), functionId) != functionsRun_.end()) return;
  functionsRun_.push_back(functionId);
  AvgManager::Instance()->ExcuteFunction(functionId, std::nullopt, std::nullopt);
}

void PuzzleGame::ReportFinish() {
  if (takeStep(kReport)) ReportGameFinish(label_);
}

void PuzzleGame::GrantFinish() {
  // The call must name the base. A virtual call would enter the puzzle's own FinishGame, and with
  // the step already taken the grants would never run.
  if (takeStep(kGrant)) MiniGameBase::FinishGame();
}

bool PuzzleGame::PuzzleShown() const {
  if (!gameObject()->activeInHierarchy()) return false;
  const std::vector<int>& stack = AvgManager::Instance()->nearScene;
  return !stack.empty() && stack.back() == sceneId;
}

void PuzzleGame::Leave(LeaveEvents events) {
  // The step is used up even when the puzzle is no longer shown, so reopening the panel does not
  // let a late second call close it.
  if (!takeStep(kLeave)) return;
  if (!PuzzleShown()) {
    engine::log::info("the puzzle was left before its ending: nothing to close", gameObject()->path());
    return;
  }
  EventCenter::Emit(CustomType::InActive_Near_Scene);
  if (events == LeaveEvents::WithReturnButton) EventCenter::Emit(CustomType::Refresh_ReturnButton);
}

void PuzzleGame::SetMaskTrue(float seconds) {
  EventCenter::Emit(CustomType::ShowAnimationMask, true);
  invoke("MaskFalse", seconds, [this] { MaskFalse(); });
}

void PuzzleGame::MaskFalse() { EventCenter::Emit(CustomType::ShowAnimationMask, false); }

void PuzzleGame::PlayEffectSound(const std::string& clip) { EventCenter::Emit(CustomType::Play_EffectSound, clip); }

void PuzzleGame::onEnable() {
  opening_ = true;
  MiniGameBase::onEnable();
  opening_ = false;
}

// ---------------------------------------------------------------- template parts

std::string PuzzleGame::objectPath(const engine::GameObject* object) const {
  return Extension::GetTransformPath(object, gameObject());
}

void PuzzleGame::RejectTemplate(const std::string& where, const std::string& what) {
  engine::log::error(gameObject()->name() + " template, " + where + ": " + what + "; the puzzle ignores input",
                     gameObject()->path());
  // Nothing sets this back to false, so one fault lasts for the object's lifetime.
  inert_ = true;
}

engine::GameObject* PuzzleGame::RequireObject(const engine::Handle<engine::GameObject>& object, const std::string& where) {
  if (engine::GameObject* o = object.get()) return o;
  RejectTemplate(where, "no object");
  return nullptr;
}

engine::GameObject* PuzzleGame::RequireChild(const std::string& path) {
  if (engine::GameObject* o = gameObject()->find(path)) return o;
  RejectTemplate("\"" + path + "\"", "no such object");
  return nullptr;
}

PuzzleGame::PictureButtons PuzzleGame::RequirePictureButtons(engine::GameObject* container, const std::string& where,
                                                             size_t count) {
  PictureButtons found;
  if (!container) return found;
  // A wrong count returns empty lists, so no index can refer to the wrong child.
  if (container->childCount() != count) {
    RejectTemplate(where, std::to_string(count) + " children are needed, " + std::to_string(container->childCount()) +
                              " found");
    return found;
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string entry = where + "[" + std::to_string(i) + "]";
    engine::GameObject* child = container->child(i);
    engine::Button* button = RequireComponent<engine::Button>(child, entry);
    engine::Image* image = RequireComponent<engine::Image>(child, entry);
    // A child lacking a component still gets an empty handle, which keeps both lists in step with
    // the child order: a fault in child 2 leaves child 3 at index 3.
    found.buttons.push_back(button ? button->handleAs<engine::Button>() : engine::Handle<engine::Button>());
    found.images.push_back(image ? image->handleAs<engine::Image>() : engine::Handle<engine::Image>());
  }
  return found;
}

// Each listener holds its own copy of press and the index, so the caller's function object may go
// out of scope; empty handles are skipped.
void PuzzleGame::PictureButtons::OnClick(const std::function<void(size_t)>& press) {
  for (size_t i = 0; i < buttons.size(); ++i)
    if (engine::Button* button = buttons[i].get()) button->onClick.addListener([press, i] { press(i); });
}
