/*
 * Pops the top of the near-scene stack, closes its panel either as a puzzle or as a near scene,
 * and requests the show function of what is then in front. The stack and the puzzle fields live in
 * the interpreter, so changes made here are seen by other commands.
 */
#include "story/commands/FunctionReturn.h"

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "core/records/SceneType.h"
#include "core/tables/JsonManager.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"

FunctionReturn::FunctionReturn(const FunctionData& functionData)
    : FunctionBase(functionData), transition(SceneTransition::Parse(functionData)) {}

engine::Routine FunctionReturn::CallFunc() {
  AvgManager& avg = Avg();
  if (avg.nearScene.empty()) {
    // Nothing to return from: the chain ends here, `next` is not run.
    co_await engine::wait::frame();
    co_return;
  }
  Busy();
  PlayEffectSound1();
  RecordKind();
  co_await transition.Fade();

  // Tested again because the fade suspends this coroutine and the stack may have been emptied
  // meanwhile; back() on an empty container is undefined.
  if (!avg.nearScene.empty()) {
    const int top = avg.nearScene.back();
    // Popped before the panel lookup, so the entry leaves the stack even when no panel is found.
    avg.nearScene.pop_back();
    const SceneData& row = JsonManager::Instance()->sceneTable()->GetData(top);
    // Unlike the return button, the panel is looked up under its parent and not asked whether it
    // may be left.
    auto parent = UIManager::scenePanels.find(row.parent);
    engine::GameObject* panel = nullptr;
    if (parent != UIManager::scenePanels.end() && parent->second) panel = parent->second->find(row.path);
    if (panel) {
      if (row.type == static_cast<int>(SceneType::MiniGame)) {
        panel->setActive(false);
        avg.currentMiniGameId = 0;
        avg.miniGameScript = {};
        EventCenter::Emit(CustomType::Exit_MiniGame);
        avg.inMiniGame = false;
      } else {
        Utils::HideNearScene(panel);
        EventCenter::Emit(CustomType::Refresh_ReturnButton);
      }
    }
  }
  Done();
  // With 5 and 8 on the stack, 8 is popped and 5 is in front; with 8 alone, the main scene is.
  const int front = avg.nearScene.empty() ? avg.currentSceneId : avg.nearScene.back();
  FunctionStruct show = ShowFunctionOf(SceneOf(front));
  co_await engine::wait::seconds(transition.delayTime);
  Request(show);
  co_await HandOn();
}
