/*
 * Answers task and hint events from the bus by updating the save, and plays the visible result of
 * a finished task. Binding files scene items under the tasks that show or hide them;
 * TaskFinishAction looks the task up in both maps, skips bindings that IsLive rejects and starts
 * the fades. DestoryScene removes the panels listed for the task. Cancelling a task and all hint
 * events change the save alone.
 */
#include "story/tasks/TaskManager.h"

#include <algorithm>

#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- TaskManager

void TaskManager::awake() {
  Singleton<TaskManager>::awake();
  // Returning here leaves listening_ false, so the duplicate's onDestroy has no listeners to
  // remove.
  if (Existing() != this) return;  // a duplicate goes with its object
  EventCenter::AddEventListener(CustomType::Finish_Tasks, this, &TaskManager::TasksFinish);
  EventCenter::AddEventListener(CustomType::Finish_Task, this, &TaskManager::NewTaskFinishAction);
  EventCenter::AddEventListener(CustomType::Cancel_Tasks, this, &TaskManager::TasksCancel);
  EventCenter::AddEventListener(CustomType::Cancel_Task, this, &TaskManager::TaskCancelAction);
  listening_ = true;
}

void TaskManager::onDestroy() {
  if (!listening_) return;
  EventCenter::RemoveListenersOf(this);
  listening_ = false;
}

void TaskManager::TasksFinish(const IntList& tasksId) {
  // A list without a value counts as nothing to do.
  if (!tasksId) return;
  for (int id : *tasksId) {
    TaskFinishAction(id);
    DestoryScene(id);
  }
}

void TaskManager::NewTaskFinishAction(int taskId) {
  DestoryScene(taskId);
  TaskFinishAction(taskId);
}

bool TaskManager::IsLive(const SceneItemFadeAniData& binding) const {
  if (!binding.go) return false;
  const int current = AvgManager::Instance()->currentSceneId;
  // Scene 0 means that no main scene is open, so nothing can play.
  if (current == 0) return false;
  if (binding.sceneId == current) return true;
  const SceneData& row = JsonManager::Instance()->sceneTable()->GetData(binding.sceneId);
  // Only a direct child counts. With scene 101 open, a binding in scene 301 plays if 301's parent
  // is 101, but one in a child of 301 does not.
  return row.parent == current;
}

namespace {

std::vector<engine::Image*> picturesOf(engine::GameObject* item) {
  std::vector<engine::Image*> out;
  for (engine::Image* image : item->getComponentsInChildren<engine::Image>(false)) {
    // Images without a sprite are left out, so a fade never changes their alpha.
    if (image->sprite) out.push_back(image);
  }
  return out;
}

}  // namespace

void TaskManager::TaskFinishAction(int taskID) {
  // Recorded before any event goes out, so listeners reached from here already find the task
  // finished.
  SaveManager::currentData.FinishTask(taskID);
  float longest = 0;

  if (auto it = TaskEventActiveDic.find(taskID); it != TaskEventActiveDic.end()) {
    // An entry for the task is enough to raise the mask. If every binding is then skipped, longest
    // stays 0 and the mask drops without a wait.
    EventCenter::Emit(CustomType::ShowFadeMask, true);
    // Copied: a listener reached from here may bind new items to the same task.
    const std::vector<SceneItemFadeAniData> bindings = it->second;
    for (const SceneItemFadeAniData& binding : bindings) {
      if (!IsLive(binding)) continue;
      engine::GameObject* item = binding.go.get();
      if (auto* button = item->getComponent<engine::Button>()) button->interactable = true;
      // Activated before the pictures are collected: items hidden by the show/hide pass are
      // inactive, and collecting first would find nothing to fade.
      item->setActive(true);
      std::vector<engine::Image*> pictures = picturesOf(item);
      engine::tween::Sequence fade = engine::tween::sequence();
      for (engine::Image* image : pictures) {
        // Starts from transparent, since the item is already active. Every fade is inserted at
        // time 0, so the pictures appear together.
        image->color.a = 0;
        fade.insert(0, engine::tween::alpha(image, 1, binding.time));
      }
      fade.link(item);
      longest = std::max(longest, binding.time);
    }
  }

  if (auto it = TaskEventInActiveDic.find(taskID); it != TaskEventInActiveDic.end()) {
    EventCenter::Emit(CustomType::ShowFadeMask, true);
    const std::vector<SceneItemFadeAniData> bindings = it->second;
    for (const SceneItemFadeAniData& binding : bindings) {
      if (!IsLive(binding)) continue;
      engine::GameObject* item = binding.go.get();
      // Switched off before the fade begins, so the button does not react while it disappears.
      if (auto* button = item->getComponent<engine::Button>()) button->interactable = false;
      engine::tween::Sequence fade = engine::tween::sequence();
      for (engine::Image* image : picturesOf(item)) fade.insert(0, engine::tween::alpha(image, 0, binding.time));
      // A handle is captured because the object may be gone when the callback is due. The callback
      // sits at the binding's time, so an item without pictures is deactivated then too.
      engine::Handle<engine::GameObject> target = binding.go;
      fade.insertCallback(binding.time, [target] {
        if (engine::GameObject* o = target.get()) o->setActive(false);
      });
      fade.link(item);
      longest = std::max(longest, binding.time);
    }
  }

  // longest covers both maps: with a fade-in of 1 s and a fade-out of 2 s the mask drops after 2
  // s. The sequence is linked to this manager, so losing a faded item does not keep the mask up.
  engine::tween::sequence()
      .insertCallback(longest, [] { EventCenter::Emit(CustomType::ShowFadeMask, false); })
      .link(this);
}

void TaskManager::DestoryScene(int tasksId) {
  SceneTable* scenes = JsonManager::Instance()->sceneTable();
  auto it = scenes->sceneTableDis.find(tasksId);
  if (it == scenes->sceneTableDis.end()) return;
  UIManager::DestroyScenePanel(it->second);
}

void TaskManager::TasksCancel(const IntList& tasksId) {
  if (!tasksId) return;
  for (int id : *tasksId) TaskCancelAction(id);
}

// Items already shown or hidden by the task stay as they are.
void TaskManager::TaskCancelAction(int taskID) { SaveManager::currentData.CancelTask(taskID); }

void TaskManager::Binding(const SceneItemData& row, engine::GameObject* item) {
  // A task of -1 means no binding. One item may be filed in both maps, and calling this twice for
  // the same item files it twice, so call it once per object.
  if (row.task1 != -1) TaskEventActiveDic[row.task1].emplace_back(item, row.time1, row.scene);
  if (row.task2 != -1) TaskEventInActiveDic[row.task2].emplace_back(item, row.time2, row.scene);
}

void TaskManager::ClearTaskDic() {
  TaskEventActiveDic.clear();
  TaskEventInActiveDic.clear();
}

// ---------------------------------------------------------------- TipsManager

void TipsManager::awake() {
  Singleton<TipsManager>::awake();
  if (Existing() != this) return;
  EventCenter::AddEventListener(CustomType::Finish_Tips, this, &TipsManager::FinishTips);
  EventCenter::AddEventListener(CustomType::Finish_Tip, this, &TipsManager::FinishTip);
  EventCenter::AddEventListener(CustomType::Unlock_Tips, this, &TipsManager::UnlockTips);
  listening_ = true;
}

void TipsManager::onDestroy() {
  if (!listening_) return;
  EventCenter::RemoveListenersOf(this);
  listening_ = false;
}

void TipsManager::FinishTips(const IntList& tipsLists) {
  if (!tipsLists) return;
  for (int id : *tipsLists) SaveManager::currentData.FinishTips(id);
}

void TipsManager::FinishTip(int tipsId) { SaveManager::currentData.FinishTips(tipsId); }

void TipsManager::UnlockTips(int tipsId) { SaveManager::currentData.UnlockTips(tipsId); }
