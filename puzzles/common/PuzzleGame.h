#pragma once
// What every puzzle shares on top of MiniGameBase: the start report, the clue gate, the finishing
// latch, the finish steps (each at most once per attempt), leaving, the input mask, effect sounds and
// the check of the template's parts at creation. A puzzle derives from PuzzleGame, names its
// analytics label once, and its handlers read: the latch (or its win flag), the rule step, the
// redraw, the win check.
//
//   class GameLock58 : public PuzzleGame {
//    public:
//     GameLock58() : PuzzleGame(MiniGameList::Game_Lock58) {}
//     void Step(int i) {
//       if (inert() || isWin) return;
//       ... rule step, redraw ...
//       ReportStartOnce();
//       if (!rules_.Matches()) return;
//       if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;
//       isWin = true;
//       FinishGame();
//     }
//     void FinishGame() override { RunStoryFunction(1107); ReportFinish(); GrantFinish(); }
//     void SetToDefault() override { if (!BeginReset()) return; ... start layout ... }
//     void Skip() override { if (!BeginSkip()) return; ... solved layout, isWin ...; FinishGame(); }
//   };
//
// Attempt and latch: an attempt runs from the start of play to its finish. The latch is set when the
// clue gate passes (PassClueGate, LatchFinish) or a skip starts (BeginSkip); while it is set a second
// skip or check starts no second ending and a reset does nothing, and each finish step (the story
// function, the finish report, the grants, the leave) runs at most once: a stale second call does
// nothing. Callbacks the ending scheduled still run. Without the latch the finish steps do nothing,
// so an ending can only run for a passed gate or a skip. The latch clears when play restarts: a reset
// before the win, an opening that resets (the base's enable step with autoReset 1) and, for a puzzle
// played in stages on one panel, ClearFinishLatch at the next stage.
//
// Stages: a puzzle played in stages on one panel may run a later stage under a "MiniGame" row of its
// own (UseStageRow, again after every Init): its grants and the clue cells the game view's skip
// button reads are then that row's. The panel stays the scene it was opened as (sceneId and the
// interpreter's open puzzle keep that id: the scene's music, show function and the base's listeners
// go by it, and the stage row has no "Scene" row of its own).
//
// Inert: a template fault found at creation (RequireObject, RequireComponent, RejectTemplate) is
// logged naming the template and the object, and the puzzle then ignores its input and never
// finishes: every helper here refuses, and each handler returns on inert().
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "engine/ui/registry.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/MiniGameList.h"

// What a puzzle does after the clue-missing toast, as its rules say.
// Which leave events a puzzle sends, as its rules say.
enum class LeaveEvents {
  WithReturnButton,  // InActive_Near_Scene, then Refresh_ReturnButton
  NearSceneOnly,     // InActive_Near_Scene alone
};

enum class OnClueMissing {
  ClearBothFlags,  // the base's SetToDefault: the next action reports the start again
  ClearPlaying,    // only gameIsPlaying: the next action reports the start again
  Nothing,         // the attempt goes on as it is
  OwnReset,        // the puzzle's own SetToDefault (its start layout, both flags)
};

// The base of every puzzle: a template never names it, only the puzzles over it.
class PuzzleGame : public MiniGameBase {
 protected:
  explicit PuzzleGame(MiniGameList label) : label_(MiniGameListName(label)) {}
  // A label the puzzle formats itself ("Game_Tangram1").
  explicit PuzzleGame(std::string label) : label_(std::move(label)) {}

 public:
  // The analytics label of the start and finish reports.
  const std::string& label() const { return label_; }
  void setLabel(std::string label) { label_ = std::move(label); }

  // ---- start report
  // The only way a puzzle reports its start: once per attempt, at the place its rules name.
  void ReportStartOnce();

  // ---- clue gate
  // Whether the loaded row's needTask is all finished (pending tasks count; an empty cell passes; a
  // malformed cell is logged and keeps the gate shut; no row yet keeps it shut).
  bool ClueGateOpen() const;
  // On a solved state: the gate passes -> the latch is set, true; a clue is missing -> the
  // clue-missing toast and the follow-up, false. While an ending is pending (or the puzzle is inert)
  // false at once, with no toast and no follow-up: a second check starts nothing.
  bool PassClueGate(OnClueMissing followUp);

  // Whether every task of the loaded row's finishTask is finished (pending ones count): a puzzle that
  // opens done. An empty cell counts as done and is logged; a malformed cell (logged at Init) or no
  // row counts as not done, so the puzzle opens unsolved.
  bool FinishTasksDone() const;

  // ---- finishing latch
  bool finishLatched() const { return latched_; }
  // Sets the latch for an ending that passed the gate some other way; false when already set, when
  // inert, or when the stage's own row is missing (UseStageRow).
  bool LatchFinish();
  // A reset's first step: refused (false) while an ending is pending, except for the reset of an
  // opening; otherwise clears the latch and both flags (the base's SetToDefault) and answers true.
  bool BeginReset();
  // A skip's first step: refused (false) while an ending is pending or when inert; otherwise sets
  // the latch and gameIsSkip and answers true. A skip the puzzle refuses must return before it.
  bool BeginSkip();

  // ---- finish steps, each at most once per latch (see above); call them in the order of the rules
  // AvgManager::ExcuteFunction(id, none, none): runs now or waits in the single pending slot.
  void RunStoryFunction(int functionId);
  // ReportGameFinish(label): the start first when none was sent, the skip form after a skip.
  void ReportFinish();
  // MiniGameBase::FinishGame: the grants, Finish_MiniGame, Save_Data(true, false).
  void GrantFinish();
  // InActive_Near_Scene, then Refresh_ReturnButton (unless the rules send the first alone), only while
  // this puzzle is still the shown, front-most panel: an ending that runs after the player left
  // grants but pops nothing.
  void Leave(LeaveEvents events = LeaveEvents::WithReturnButton);

  // ---- input mask and sounds
  // ShowAnimationMask(true), and the delayed call "MaskFalse" after `seconds`.
  void SetMaskTrue(float seconds);
  void MaskFalse();
  // Play_EffectSound with the clip's name.
  static void PlayEffectSound(const std::string& clip);

  // ---- stages
  // The row of the scene again (the base's Init); a staged puzzle then applies its stage's row.
  void Init(int sceneId) override;
  // The stage's own row is the clue gate of the game view's skip button (reloaded, as the base's is).
  bool HasFinishNeedTask() override;
  // UseStageRow found no row for the stage: it cannot finish.
  bool StageRowMissing() const { return stageRowMissing_; }

  // ---- template parts
  bool inert() const { return inert_; }
  // Whether the puzzle's panel is shown and is the front-most near scene.
  bool PuzzleShown() const;

 protected:
  // The base's enable step, marked as an opening: a reset it runs restarts play even after a win.
  void onEnable() override;

  // For a puzzle played in stages on one panel: the next stage is a new attempt.
  void ClearFinishLatch();
  // For a puzzle played in stages on one panel: until the next Init the stage runs under its own
  // "MiniGame" row (miniGameData, the grants, the skip button's clue gate). A missing row is logged
  // and leaves miniGameData none: the stage can then never finish (LatchFinish refuses), while what
  // the puzzle saved of its progress stands.
  void UseStageRow(int rowId);

  // Template checks, at creation. Each fault logs "<template> template, <where>: <what>" and makes
  // the puzzle inert; the lookups answer null then. `where` names the field or list entry.
  engine::GameObject* RequireObject(const engine::Handle<engine::GameObject>& object, const std::string& where);
  engine::GameObject* RequireChild(const std::string& path);
  template <class T>
  T* RequireComponent(engine::GameObject* object, const std::string& where) {
    if (!object) return nullptr;
    if (T* found = object->getComponent<T>()) return found;
    RejectTemplate(where + " (" + objectPath(object) + ")", "no " + componentName<T>() + " component");
    return nullptr;
  }
  void RejectTemplate(const std::string& where, const std::string& what);
  // The children of `container` that are buttons showing a picture (wheels, tiles), in child order:
  // exactly `count` children, each with a Button and an Image, or a template fault naming `where`
  // (then whatever was found). Null `container` (already rejected) gives none.
  struct PictureButtons {
    std::vector<engine::Handle<engine::Button>> buttons;
    std::vector<engine::Handle<engine::Image>> images;
    // Binds each button's click to `press` with the button's index.
    void OnClick(const std::function<void(size_t)>& press);
  };
  PictureButtons RequirePictureButtons(engine::GameObject* container, const std::string& where, size_t count);

 private:
  enum Step { kReport, kGrant, kLeave, kStepCount };
  bool takeStep(Step step);
  std::string objectPath(const engine::GameObject* object) const;
  template <class T>
  static std::string componentName();

  std::string label_;
  bool latched_ = false;
  bool opening_ = false;
  bool inert_ = false;
  int stageRow_ = 0;  // 0: the scene's own row
  bool stageRowMissing_ = false;
  bool stepsTaken_[kStepCount] = {};
  std::vector<int> functionsRun_;
};

template <class T>
std::string PuzzleGame::componentName() {
  const engine::ComponentRegistry::Entry* entry = engine::ComponentRegistry::global().find(std::type_index(typeid(T)));
  return entry ? entry->name : typeid(T).name();
}
