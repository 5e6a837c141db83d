#pragma once
// The story interpreter and scene switcher: runs one chain of "SI-Function" rows at a time, keeps a
// single pending slot for a chain asked for meanwhile, applies the chain-end rules, enters the
// saved chapter and keeps the bookkeeping of the open main scene, the near scenes and puzzles
// stacked above it and the open puzzle.
//
//   AvgManager::Instance()->ExcuteFunction(1000, IntList{{7}}, std::nullopt);  // now, or pending
//   AvgManager::Instance()->OnResLoaded();                                      // (re)enter the story
//
// Timing: the chain's first command runs inside ExcuteFunction, before it returns; a pending
// request starts in the per-frame step of a later frame, once the running chain has ended. Each
// chain ends with, in order: bInteracting false, Finish_Tasks, Finish_Tips, Save_Data (unless the
// path says otherwise or a NoSave row ran), current none, Finish_Func(first row id). A chain that
// fails (a missing row, a row met twice, a cell that does not parse, a failed step) logs an error
// naming the row and ends with the same rules, so the interpreter never stays busy.
//
// Main thread only. Persistent singleton, created at launch.
#include <optional>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/Singleton.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "story/FunctionStruct.h"
#include "story/FunctionType.h"

class MiniGameBase;

class AvgManager : public Singleton<AvgManager> {
 public:
  // ---- fields read and written by commands, scenes and views
  engine::Handle<engine::GameObject> dialogueView;         // "DialogueView"
  engine::Handle<engine::GameObject> gorogoaDialogueView;  // "Gorogoa-texBox"
  engine::Handle<engine::GameObject> GamePanel;            // "GameView"
  // False while a command does its own work (scene item taps are refused), true once done; the
  // dialogue views set it when a line is fully shown.
  bool bFunctionOver = true;
  // A tap arrived after the dialogue line was fully shown.
  bool bSkipDialogue = false;
  // The running chain routine; reads as none once it ended or was stopped.
  engine::RoutineHandle current;
  int currentSceneId = 0;
  int currentMiniGameId = 0;
  engine::Handle<MiniGameBase> miniGameScript;
  // Ids of the open near scenes and puzzles above the main scene; back() is the front-most.
  std::vector<int> nearScene;
  FunctionType fType = FunctionType::None;
  bool inMiniGame = false;
  FunctionStruct nextFunction;
  bool bCloseItemDetail = false;
  bool bSave = true;
  bool bInteracting = false;

  // ---- chains
  // 0 is ignored. While a chain runs the request replaces whatever the pending slot held.
  // `firstFunction` (not 0): a scene item's first-time function, recorded as run (with the pending
  // progress) when this chain starts, not when it is asked for.
  void ExcuteFunction(int functionId, IntList tasksId, IntList prompts, int firstFunction = 0);
  // The chain routine, not started.
  engine::Routine CallFunc(int functionId, IntList tasksId, IntList prompts, int firstFunction = 0);
  // Row ids from `functionID` along `next` until 0; stops before a missing row or a row met again.
  std::vector<int> TraverseTotalPath(int functionID);
  // Stops the running chain before it ends (the next chapter, a new session): the grants of its end
  // rules still apply (Finish_Tasks, Finish_Tips and the save, as the chain would have had them);
  // nothing else of it runs, and it announces no Finish_Func. Nothing when no chain runs.
  void StopChain();
  // The save decision of a path. A cell that does not parse throws ChainFailure for its row.
  void EnsureSaveCondition(const std::vector<int>& functionList, bool& save, bool& saveScenes,
                           std::vector<int>& sceneLists);
  bool CanSkipDialogue() const { return bFunctionOver && bSkipDialogue; }
  void ClearDialogue();
  void ClearGorogoaDialogue();

  // ---- story and chapters
  // Resets the interpreter and enters the saved chapter (login, next chapter). A chain or chapter
  // entry of the previous session still running is stopped first (the chain through StopChain).
  void OnResLoaded();
  void StartGame();
  engine::Routine EnterChapter(int index);
  void EnterNextChapter();
  void OpenFirstScene();
  void InitPanel();

  // ---- bus listeners (registered at creation)
  void OpenScene(int sceneId);           // Change_Scene
  void OpenNearScene(int sceneId);       // Change_NearScene
  void ShowItemDetail(int itemId);       // Item_Detail
  void ActiveItem(int sceneItemId);      // Active_Scene_Item
  void InActiveItem(int sceneItemId);    // InActive_Scene_Item
  void ActiveNearScene(int nearSceneId); // Active_Near_Scene
  void InActiveNearScene();              // InActive_Near_Scene
  void EnterMiniGame(int miniGameId);    // Enter_MiniGame
  // Scene_Show_Function for the front-most scene.
  void CallSceneShowFunction();

  // How many times ShowItemDetail opened the item detail view (the GetItem command compares it
  // around its Get_Item to know whether a view opened that it may wait for).
  int ItemDetailOpenings() const { return itemDetailOpenings_; }

  // ---- chain bookkeeping used by FunctionBase
  // Records that the running chain reached row `id`; false when it already did (a cycle).
  bool EnterRow(int id);

  // Seconds of the first clip of the animator on a chapter panel (the panel itself, else the first
  // one below it); 0 without an animator or clip.
  static float FirstClipLength(engine::GameObject* panel);

  // Installs the interpreter's operations in core's LayerHooks (the open main scene).
  static void InstallLayerHooks();

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void RegisterEventListener();
  void UnRegisterEventListener();
  bool IsMiniGame(int sceneId);
  void LeaveMiniGame(engine::GameObject* panel);  // deactivates it and clears the open puzzle
  // What the end rules of the running chain need: the request and the save decision of its path.
  struct ChainEnd {
    int functionId = 0;
    IntList tasksId;
    IntList prompts;
    bool save = false;
    bool saveScenes = false;
    std::vector<int> sceneLists;
  };
  void ApplyEndRules(const ChainEnd& end, bool failed);
  // Finish_Tasks, Finish_Tips and the save; a failing listener does not stop the next step.
  void ApplyGrants(const ChainEnd& end);

  engine::RoutineHandle enterChapter_;
  // The end-rule state of the chain in `current`; kept here so that a chain stopped from outside
  // can still apply its grants.
  std::optional<ChainEnd> runningChain_;
  std::vector<int> chainRows_;
  int itemDetailOpenings_ = 0;
  bool listening_ = false;
};
