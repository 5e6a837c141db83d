#pragma once
// The task service: the only writer of finished tasks in answer to the bus, and the player of what
// a finished task does to the open scene.
//
//   EventCenter::Emit(CustomType::Finish_Task, 7);        // destroys task 7's scenes, then fades
//   EventCenter::Emit(CustomType::Finish_Tasks, IntList{{7, 8}});  // per id: fades, then destroys
//   EventCenter::Emit(CustomType::Cancel_Tasks, IntList{{7}});     // forgotten; nothing fades
//
// Finishing a task records it (pending until the next save with tasks), fades in the scene items
// bound to it through their task1 and fades out (then deactivates) those bound through task2, with
// the interface root's fade mask raised meanwhile; the mask drops when the longest fade ends (at
// once when nothing fades). Only bindings whose object still exists and whose scene is the open main
// scene or a child of it play; others get their state from the show/hide pass of their next Init.
// Scenes naming the task in their `destory` cell are destroyed (UIManager::DestroyScenePanel keeps
// the active ones). Bindings are made once per panel object at its first Init and forgotten only
// when all scene panels are destroyed (ClearTaskDic).
#include <map>
#include <vector>

#include "core/EventCenter.h"
#include "core/Singleton.h"
#include "core/records/SceneItemData.h"
#include "story/scenes/SceneInfo.h"

class TaskManager : public Singleton<TaskManager> {
 public:
  std::map<int, std::vector<SceneItemFadeAniData>> TaskEventActiveDic;
  std::map<int, std::vector<SceneItemFadeAniData>> TaskEventInActiveDic;

  void TasksFinish(const IntList& tasksId);
  void NewTaskFinishAction(int taskId);
  void TaskFinishAction(int taskID);
  void DestoryScene(int tasksId);
  void TasksCancel(const IntList& tasksId);
  void TaskCancelAction(int taskID);

  void Binding(const SceneItemData& row, engine::GameObject* item);
  void ClearTaskDic();

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  bool IsLive(const SceneItemFadeAniData& binding) const;
  bool listening_ = false;
};

// The hint service: forwards hint events to the save.
class TipsManager : public Singleton<TipsManager> {
 public:
  void FinishTips(const IntList& tipsLists);
  void FinishTip(int tipsId);
  void UnlockTips(int tipsId);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  bool listening_ = false;
};
