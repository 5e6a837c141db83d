/*
 * Swaps the main scene after the fade: second sound, save data, change event, delay, then the show
 * request.
 */
#include "story/commands/FunctionSceneLoad.h"

#include "core/EventCenter.h"
#include "core/SaveManager.h"

FunctionSceneLoad::FunctionSceneLoad(const FunctionData& functionData)
    : FunctionBase(functionData),
      sceneID(FunctionParams::Id(functionData.para1)),
      transition(SceneTransition::Parse(functionData)) {}

engine::Routine FunctionSceneLoad::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  co_await transition.Fade();
  PlayEffectSound2();
  // Runs before Change_Scene goes out, so a listener that reads the save finds the load already
  // applied.
  SaveManager::currentData.LoadScene(sceneID);
  EventCenter::Emit(CustomType::Change_Scene, sceneID);
  FunctionStruct show = ShowFunctionOf(SceneOf(sceneID));
  co_await engine::wait::seconds(transition.delayTime);
  Done();
  Request(show);
  co_await HandOn();
}
