/*
 * Scans the tables for a scene's items and turns a tap on one of them into at most one function
 * request to AvgManager. Each SceneItem copies its interaction rows when built and keeps them in
 * table order, so a tap needs only those copies, the save and the held bag item. A tap first works
 * out both candidates, the matching row and the pending first-time function, and then runs one of
 * them or the fallback. The item's task and hint lists carry over from one tap to the next.
 */
#include "story/scenes/SceneInfo.h"

#include "core/Extension.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "story/AvgManager.h"

// ---------------------------------------------------------------- SceneItem

SceneItem::SceneItem(int id) : SceneItem(JsonManager::Instance()->sceneItemTable()->GetData(id)) {}

// The scan in the body filters by index, so index has to be set before it runs.
SceneItem::SceneItem(const SceneItemData& row) : index(row.index), sceneItemData(row) { GetAllInteractions(); }

void SceneItem::GetAllInteractions() {
  interactionDatas.clear();
  for (const InteractionData& row : JsonManager::Instance()->interactionTable()->Datas()) {
    if (row.sceneItem == index) interactionDatas.push_back(row);
  }
}

const InteractionData* SceneItem::MatchingInteraction() const {
  const GameData& save = SaveManager::currentData;
  const int held = GameDataManager::Instance()->selectItemId;
  // The first match wins. With item 5 held, a row with needItem 0 that stands before a row with
  // needItem 5 hides the latter.
  for (const InteractionData& row : interactionDatas) {
    if (!save.IsTasksAllFinished(Extension::ParseString2ListInt(row.needTask))) continue;
    if (row.needItem == held || row.needItem == 0) return &row;
  }
  return nullptr;
}

bool SceneItem::FirstFunctionPending() const {
  const int f = sceneItemData.firstFunc;
  return f != 0 && !SaveManager::currentData.IsFirstFunctionRun(f);
}

void SceneItem::doInteraction() {
  AvgManager* avg = AvgManager::Instance();
  if (!avg->bFunctionOver) return;
  // Points into interactionDatas, which must not change until the row has been taken.
  const InteractionData* row = MatchingInteraction();
  const bool firstPending = FirstFunctionPending();
  if (sceneItemData.first != 0) {
    if (firstPending) {
      RunFirstFunction();
    } else if (row) {
      TakeInteraction(*row);
    } else {
      RunFallback();
    }
    return;
  }
  if (row) {
    TakeInteraction(*row);
  } else if (firstPending) {
    RunFirstFunction();
  } else {
    RunFallback();
  }
}

void SceneItem::TakeInteraction(const InteractionData& row) {
  // Parse both before replacing either, so a malformed cell leaves the lists as they were.
  IntList tasks = Extension::ParseString2ListInt(row.finishTask);
  IntList tips = Extension::ParseString2ListInt(row.finishPrompt);
  tasksId = std::move(tasks);
  tipsId = std::move(tips);
  // The lists have been replaced even when function is 0, so a later fallback hands on this row's
  // lists.
  if (row.function != 0) AvgManager::Instance()->ExcuteFunction(row.function, tasksId, tipsId);
}

void SceneItem::RunFirstFunction() {
  const int f = sceneItemData.firstFunc;
  // Not recorded here: the interpreter records it when the chain actually starts, so a request
  // displaced from the pending slot, or dropped with the pending progress, is asked for again.
  AvgManager::Instance()->ExcuteFunction(f, tasksId, tipsId, f);
}

void SceneItem::RunFallback() {
  if (sceneItemData.otherFunc != 0) AvgManager::Instance()->ExcuteFunction(sceneItemData.otherFunc, tasksId, tipsId);
}

// ---------------------------------------------------------------- SceneInfo

SceneInfo::SceneInfo(int sceneId) : index(sceneId), sceneData(JsonManager::Instance()->sceneTable()->GetData(sceneId)) {
  InitScene();
}

void SceneInfo::InitScene() {
  sceneItems.clear();
  for (const SceneItemData& row : JsonManager::Instance()->sceneItemTable()->Datas()) {
    if (row.scene == index) sceneItems.push_back(std::make_shared<SceneItem>(row));
  }
}
