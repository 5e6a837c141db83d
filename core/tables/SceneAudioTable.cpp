/*
 * Groups the conditional music rows by scene at construction, then picks the first whose task
 * conditions hold, asking the caller's predicate about each task.
 */
#include "core/tables/SceneAudioTable.h"

#include "core/Extension.h"

SceneAudioTable::SceneAudioTable() {
  for (const SceneAudioData& row : Datas()) sceneAudioDic[row.scene].push_back(row.index);
}

bool SceneAudioTable::Applies(const SceneAudioData& row, const std::function<bool(int)>& isTaskFinished) {
  // "0" means no required task, so the cell is not parsed; taskFalse has no such shortcut.
  if (row.taskTrue != "0") {
    // All of no list counts as finished.
    const IntList all = Extension::ParseString2ListInt(row.taskTrue);
    if (all) {
      for (int task : *all) {
        if (!isTaskFinished(task)) return false;
      }
    }
  }
  // Any of no list counts as not finished.
  const IntList none = Extension::ParseString2ListInt(row.taskFalse);
  if (none) {
    for (int task : *none) {
      if (isTaskFinished(task)) return false;
    }
  }
  return true;
}

std::string SceneAudioTable::ChooseAudio(const SceneData& scene, const std::function<bool(int)>& isTaskFinished) {
  auto it = sceneAudioDic.find(scene.index);
  if (it != sceneAudioDic.end()) {
    for (int id : it->second) {
      // Looks the row up by id, so rows sharing an id all resolve to the first of them.
      const SceneAudioData& row = GetData(id);
      if (Applies(row, isTaskFinished)) return row.audio;
    }
  }
  return scene.audio;
}
