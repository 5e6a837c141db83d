/*
 * Turns table rows for one scene into visible items, tap handlers, a show function and background
 * music. Init must come first: it loads the records, and InitSceneData then raises a visibility
 * event per item on every call but binds taps and tasks only once, guarded by hasInit. The show
 * function and the music choice are both worked out from the current save data. Bus events start
 * the show function or cause the music to be chosen again when a relevant task finishes.
 */
#include "story/scenes/GameScene.h"

#include <algorithm>

#include "core/Extension.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "story/AvgManager.h"
#include "story/tasks/TaskManager.h"

void GameScene::awake() {
  EventCenter::AddEventListener(CustomType::Scene_Show_Function, this, &GameScene::SceneShowFunction);
  EventCenter::AddEventListener(CustomType::Finish_Task, this, &GameScene::MusicSwitchEvent);
  EventCenter::AddEventListener(CustomType::Finish_Tasks, this, &GameScene::OnFinishTasks);
}

void GameScene::onDestroy() {
  EventCenter::RemoveListenersOf(this);
}

// ---------------------------------------------------------------- Init

void GameScene::Init(int id) {
  // Build the records first: a missing "Scene" row leaves the component as it was.
  auto info = std::make_unique<SceneInfo>(id);
  sceneId = id;
  _sceneInfo = std::move(info);
  InitSceneData();
}

void GameScene::InitSceneData() {
  const bool first = !hasInit;
  // Done once per component, because InitMusicTasksId appends to musicTasksId and a repeat would
  // add the ids again.
  if (first) InitMusicTasksId();
  for (const std::shared_ptr<SceneItem>& item : _sceneInfo->sceneItems) {
    const SceneItemData& row = item->sceneItemData;
    engine::GameObject* object = gameObject()->find(row.path);
    // An item whose object is missing at the first Init is never bound later, since hasInit is set
    // whatever was found.
    if (!object) continue;
    ActiveItem(row);
    if (first) {
      RegisterClickEvent(object, item);
      TaskManager::Instance()->Binding(row, object);
    }
  }
  hasInit = true;
}

void GameScene::InitMusicTasksId() {
  SceneAudioTable* audio = JsonManager::Instance()->sceneAudioTable();
  auto it = audio->sceneAudioDic.find(sceneId);
  // Without audio rows audioInfo is empty and musicTasksId gets nothing, so no finished task
  // switches this scene's music.
  if (it == audio->sceneAudioDic.end()) {
    audioInfo.reset();
    return;
  }
  audioInfo = it->second;
  for (int rowId : it->second) {
    const SceneAudioData& row = audio->GetData(rowId);
    // "0" marks a row that depends on no task.
    if (row.taskTrue == "0") continue;
    if (IntList ids = Extension::ParseString2ListInt(row.taskTrue)) {
      musicTasksId.insert(musicTasksId.end(), ids->begin(), ids->end());
    }
  }
}

void GameScene::ActiveItem(const SceneItemData& row) {
  const GameData& save = SaveManager::currentData;
  auto finished = [&save](int task) { return save.IsTaskFinished(task); };
  bool show = false;
  switch (row.enable) {
    case 0:
      // Visible between two tasks: with task1 = 10 and task2 = 20 the item appears once 10 is
      // finished and goes once 20 is. A task2 of -1 means it never goes; a task1 of -1 keeps it
      // hidden.
      show = row.task1 != -1 && finished(row.task1) && (row.task2 == -1 || !finished(row.task2));
      break;
    case 1:
      // Visible from the start until task2 is finished, or for good when task2 is -1.
      show = row.task2 == -1 || !finished(row.task2);
      break;
    case 3:
      show = true;
      break;
    case 4:
      show = false;
      break;
    default:
      // 2 keeps whatever state the object has; other values are not modes.
      return;
  }
  // The object itself is not touched here; the event carries only the row index.
  EventCenter::Emit(show ? CustomType::Active_Scene_Item : CustomType::InActive_Scene_Item, row.index);
}

void GameScene::RegisterClickEvent(engine::GameObject* item, const std::shared_ptr<SceneItem>& sceneItem) {
  // This list keeps the first Init's records alive. A later Init replaces _sceneInfo, and without
  // this reference the weak pointer below could expire and the tap would do nothing.
  boundItems_.push_back(sceneItem);
  // An object without a button gets no tap handler.
  if (auto* button = item->getComponent<engine::Button>()) {
    std::weak_ptr<SceneItem> weak = sceneItem;
    button->onClick.addListener([weak] {
      if (std::shared_ptr<SceneItem> target = weak.lock()) target->doInteraction();
    });
  }
  // An item with its own canvas takes the pointer only through a raycaster of its own.
  try {
    if (item->getComponent<engine::Canvas>() && !item->getComponent<engine::GraphicRaycaster>()) {
      item->addComponent<engine::GraphicRaycaster>();
    }
  } catch (const std::exception& e) {
    // The failure is only logged, so InitSceneData goes on with the remaining items.
    Utils::LogWarning(std::string("scene item raycaster not added: ") + e.what(), item);
  }
}

// ---------------------------------------------------------------- show function

void GameScene::SceneShowFunction(int id) {
  // Before Init sceneId is 0, so the hasInit check also stops an event with id 0 from matching.
  if (!hasInit || id != sceneId) return;
  DoSceneOpenInteraction();
}

void GameScene::DoSceneOpenInteraction() {
  Utils::LogError("触发场景id：" + std::to_string(sceneId) + "的show事件");
  ScInteractionTable* table = JsonManager::Instance()->scInteractionTable();
  const GameData& save = SaveManager::currentData;
  auto it = table->sceneIdIndexDic.find(sceneId);
  if (it != table->sceneIdIndexDic.end()) {
    for (int rowId : it->second) {
      const ScInteractionData& row = table->GetData(rowId);
      // Logged only; the row is still checked and can still run.
      if (row.finishTask == "0") Utils::LogError("Sc-Interact表finishTask配置错误：" + std::to_string(row.index));
      // needTaskF blocks a row and needTaskT is required by it, with "0" in needTaskT meaning no
      // requirement. The save is held by reference, so tasks recorded while one row's function
      // runs count for the rows after it.
      if (save.IsTasksFinished(Extension::ParseString2ListInt(row.needTaskF))) continue;
      if (row.needTaskT != "0" && !save.IsTasksAllFinished(Extension::ParseString2ListInt(row.needTaskT))) continue;
      if (row.function != 0) {
        AvgManager::Instance()->ExcuteFunction(row.function, Extension::ParseString2ListInt(row.finishTask),
                                               Extension::ParseString2ListInt(row.finishPrompt));
      } else {
        Utils::LogError("Sc-Interact表function配置错误：" + std::to_string(row.index));
      }
    }
  }
  // Raised even when the scene has no rows or none passed.
  EventCenter::Emit(CustomType::Play_BgmSound, FindMusic2Play());
}

void GameScene::DoSceneShowFunction(int& functionId, IntList& tasksId, IntList& promptsId) {
  // Cleared first, so the caller's old values cannot survive a walk in which no row passes.
  functionId = 0;
  tasksId = std::vector<int>{};
  promptsId = std::vector<int>{};
  Utils::LogError("触发场景id：" + std::to_string(sceneId) + "的show事件");
  ScInteractionTable* table = JsonManager::Instance()->scInteractionTable();
  const GameData& save = SaveManager::currentData;
  auto it = table->sceneIdIndexDic.find(sceneId);
  if (it != table->sceneIdIndexDic.end()) {
    for (int rowId : it->second) {
      const ScInteractionData& row = table->GetData(rowId);
      if (row.finishTask == "0") Utils::LogWarning("Sc-Interact表finishTask配置错误：" + std::to_string(row.index));
      if (save.IsTasksFinished(Extension::ParseString2ListInt(row.needTaskF))) continue;
      if (row.needTaskT != "0" && !save.IsTasksAllFinished(Extension::ParseString2ListInt(row.needTaskT))) continue;
      if (row.function != 0) {
        // Later rows overwrite earlier ones, but a "0" cell keeps the earlier list. If row A has
        // function 5 and task 7, and row B has function 6 and "0", the result is function 6 with
        // task 7.
        functionId = row.function;
        if (row.finishTask != "0") tasksId = Extension::ParseString2ListInt(row.finishTask);
        if (row.finishPrompt != "0") promptsId = Extension::ParseString2ListInt(row.finishPrompt);
      } else {
        Utils::LogError("Sc-Interact表function配置错误：" + std::to_string(row.index));
      }
    }
  }
  EventCenter::Emit(CustomType::Play_BgmSound, FindMusic2Play());
}

// ---------------------------------------------------------------- music

std::string GameScene::FindMusic2Play() {
  const SceneData& scene = JsonManager::Instance()->sceneTable()->GetData(sceneId);
  const GameData& save = SaveManager::currentData;
  return JsonManager::Instance()->sceneAudioTable()->ChooseAudio(scene, [&save](int t) { return save.IsTaskFinished(t); });
}

bool GameScene::IsInFront() const {
  const int current = AvgManager::Instance()->currentSceneId;
  // 0 stands for no scene on either side, so two unset ids do not count as a match.
  if (current == 0 || sceneId == 0) return false;
  if (current == sceneId) return true;
  // Falls back to the table while Init has not yet built the records.
  const SceneData& row = _sceneInfo ? _sceneInfo->sceneData : JsonManager::Instance()->sceneTable()->GetData(sceneId);
  // A scene 301 whose parent is 300 also counts as in front while 300 is open.
  return row.parent == current;
}

void GameScene::MusicSwitchEvent(int taskId) {
  if (std::find(musicTasksId.begin(), musicTasksId.end(), taskId) == musicTasksId.end()) return;
  if (!IsInFront()) return;
  // taskId only triggers the choice. The track is picked from the save, so the task must already
  // be recorded there to affect it.
  EventCenter::Emit(CustomType::Play_BgmSound, FindMusic2Play());
}

void GameScene::OnFinishTasks(const IntList& tasksId) {
  if (!tasksId) return;
  // Each id is handled alone: two matching tasks in one list raise Play_BgmSound twice.
  for (int id : *tasksId) MusicSwitchEvent(id);
}
