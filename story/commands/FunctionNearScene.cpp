/*
 * Runs fade, open event, delay and show request in that order, holding Done back until the delay
 * is over.
 */
#include "story/commands/FunctionNearScene.h"

#include "core/EventCenter.h"


FunctionNearScene::FunctionNearScene(const FunctionData& functionData)
    : FunctionBase(functionData),
      nearSceneId(FunctionParams::Id(functionData.para1)),
      transition(SceneTransition::Parse(functionData)) {}

engine::Routine FunctionNearScene::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  // Awaited before the event, so the scene change starts after the fade step has finished.
  co_await transition.Fade();
  EventCenter::Emit(CustomType::Active_Near_Scene, nearSceneId);
  FunctionStruct show = ShowFunctionOf(NearSceneOf(nearSceneId));
  co_await engine::wait::seconds(transition.delayTime);
  Done();
  Request(show);
  co_await HandOn();
}
