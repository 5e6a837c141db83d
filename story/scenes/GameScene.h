#pragma once
// The scene component of a panel: brings its scene items to life, runs the scene's show function
// and picks its music.
//
//   scene->Init(301);                          // the panel registry, at every opening
//   int f; IntList tasks, tips;
//   scene->DoSceneShowFunction(f, tasks, tips); // the show function without running it
//   AvgManager::Instance()->ExcuteFunction(f, tasks, tips);
//
// Init: rebuilds the scene records, and raises Active_Scene_Item / InActive_Scene_Item for every
// item whose object exists below the panel (by the item's `enable` and its two tasks). Only the
// first Init of a panel object binds the items' taps and hands their task fades to TaskManager;
// a tap always reaches the item record of that first Init (with the lists it holds).
//
// Bus (subscribed when the component wakes; onDestroy removes every listener of the component):
// Scene_Show_Function runs the show function when it names this scene; Finish_Task / Finish_Tasks
// switch the music when a task this scene's music depends on finishes while the scene (or its
// parent) is the open main scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/records/SceneItemData.h"
#include "engine/core/object.h"
#include "engine/ui/reflect.h"
#include "story/scenes/SceneBase.h"
#include "story/scenes/SceneInfo.h"

class GameScene : public SceneBase {
 public:
  int sceneId = 0;
  std::unique_ptr<SceneInfo> _sceneInfo;
  bool hasInit = false;
  std::vector<int> musicTasksId;
  std::optional<std::vector<int>> audioInfo;

  void Init(int sceneId) override;

  // Bus 40: runs DoSceneOpenInteraction when `id` is this scene (and the scene has been set up).
  void SceneShowFunction(int id);
  // Runs every passing "Sc-Interact" row of the scene through the interpreter, then raises
  // Play_BgmSound with the scene's music.
  void DoSceneOpenInteraction();
  // The same walk, returning the last passing row's function instead of running it (0 and empty
  // lists when none passes); each list comes from the last passing row that had one ("0" cells give
  // none). Play_BgmSound is raised as well.
  void DoSceneShowFunction(int& functionId, IntList& tasksId, IntList& promptsId);
  std::string FindMusic2Play();
  void MusicSwitchEvent(int taskId);
  void OnFinishTasks(const IntList& tasksId);

  // Steps of Init.
  void InitSceneData();
  void InitMusicTasksId();
  void ActiveItem(const SceneItemData& row);
  void RegisterClickEvent(engine::GameObject* item, const std::shared_ptr<SceneItem>& sceneItem);

  // Whether the return action may close the scene; always.
  bool ExitScene() { return true; }

  // The item records whose taps are bound (those of the first Init).
  const std::vector<std::shared_ptr<SceneItem>>& boundItems() const { return boundItems_; }

  void reflect(engine::Reflector&) {}

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  // Whether this scene, or the scene it lives in, is the interpreter's open main scene.
  bool IsInFront() const;

  std::vector<std::shared_ptr<SceneItem>> boundItems_;
};
