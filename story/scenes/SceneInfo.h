#pragma once
// The records a scene component builds from the tables at every Init: the scene's row and its
// scene items, each with its "SI-Interact" rows; and the binding of a scene item to a task's fade.
//
//   SceneInfo info(301);                       // "Scene" row 301, its "SceneItem" rows in table order
//   for (auto& item : info.sceneItems) item->sceneItemData.path;
//   item->doInteraction();                     // the tap rules (see SceneItem)
//
// Rows are copied, so a record never depends on the table that produced it.
#include <memory>
#include <vector>

#include "core/EventCenter.h"
#include "core/records/InteractionData.h"
#include "core/records/SceneData.h"
#include "core/records/SceneItemData.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

// One tappable or task-driven object of a scene.
//
// Tap rules (doInteraction), in order:
//  1. While a story command is still working (AvgManager::bFunctionOver false) the tap is ignored.
//  2. The matching row is the first "SI-Interact" row whose needTask is all finished (an empty cell
//     counts as finished) and whose needItem is 0 or the held bag item.
//  3. The first-time function (firstFunc, not 0 and not yet run) comes first when `first` is not 0;
//     otherwise only when no row matches. It counts as run once its chain has started (the
//     interpreter records it then), so a request that never started is asked for again later.
//  4. Taking a row replaces the item's lists with the row's finishTask / finishPrompt and runs its
//     function (unless 0). Without a row and without a pending first-time function, otherFunc runs
//     (unless 0). First-time and fallback functions are handed the item's present lists.
class SceneItem {
 public:
  explicit SceneItem(int id);
  // For a row already at hand (the scene's scan of the table).
  explicit SceneItem(const SceneItemData& row);

  int index = 0;
  SceneItemData sceneItemData;
  std::vector<InteractionData> interactionDatas;
  // Handed to the story interpreter with the item's function; empty lists until a row is taken.
  IntList tasksId = std::vector<int>{};
  IntList tipsId = std::vector<int>{};

  void doInteraction();

  // The first matching "SI-Interact" row, or null.
  const InteractionData* MatchingInteraction() const;
  // firstFunc is set and its chain has not started yet (saved or pending progress).
  bool FirstFunctionPending() const;

 private:
  void GetAllInteractions();
  void TakeInteraction(const InteractionData& row);
  void RunFirstFunction();
  void RunFallback();
};

class SceneInfo {
 public:
  // Takes the "Scene" row (a missing row raises the table's error) and builds the items.
  explicit SceneInfo(int sceneId);

  int index = 0;
  SceneData sceneData;
  std::vector<std::shared_ptr<SceneItem>> sceneItems;

 private:
  void InitScene();
};

// A scene item bound to a task: it fades in (task1) or out (task2) over `time` seconds when that
// task finishes while its scene is in front. The object is held weakly.
struct SceneItemFadeAniData {
  SceneItemFadeAniData() = default;
  SceneItemFadeAniData(engine::GameObject* item, float fadeTime, int scene)
      : go(item ? item->handle() : engine::Handle<engine::GameObject>()), time(fadeTime), sceneId(scene) {}

  engine::Handle<engine::GameObject> go;
  float time = 0;
  int sceneId = 0;
};
