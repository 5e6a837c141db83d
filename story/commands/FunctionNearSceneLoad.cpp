/*
 * Awaits the fade, emits the swap, sits out the delay and then requests the target's show
 * function.
 */
#include "story/commands/FunctionNearSceneLoad.h"

#include "core/EventCenter.h"

FunctionNearSceneLoad::FunctionNearSceneLoad(const FunctionData& functionData)
    : FunctionBase(functionData),
      nearSceneId(FunctionParams::Id(functionData.para1)),
      transition(SceneTransition::Parse(functionData)) {}

engine::Routine FunctionNearSceneLoad::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  co_await transition.Fade();
  EventCenter::Emit(CustomType::Change_NearScene, nearSceneId);
  FunctionStruct show = ShowFunctionOf(NearSceneOf(nearSceneId));
  co_await engine::wait::seconds(transition.delayTime);
  // Comes after the delay, unlike in FunctionMiniGame, so the row stays busy for the whole wait.
  Done();
  Request(show);
  co_await HandOn();
}
