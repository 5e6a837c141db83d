/*
 * Triggers an animation on a loaded scene panel and holds the chain for the clip's length. A
 * missing panel or animator is logged and skipped, so the chain goes on.
 */
#include "story/commands/FunctionAnimation.h"

#include "core/EventCenter.h"
#include "core/Utils.h"
#include "engine/anim/animator.h"
#include "story/AvgManager.h"
#include "story/FunctionParams.h"

FunctionAnimation::FunctionAnimation(const FunctionData& functionData)
    : FunctionBase(functionData),
      triggerName(functionData.para1),
      sceneID(FunctionParams::Id(functionData.para2)),
      animatorPath(functionData.para3) {}

engine::Routine FunctionAnimation::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  EventCenter::Emit(CustomType::ShowAnimationMask, true);

  engine::GameObject* panel = LoadedPanel(sceneID);
  if (!panel) {
    Utils::LogError("未找到动画状态机所在Scene" + std::to_string(sceneID));
    // Each early exit lifts the mask and calls Done itself, since co_return bypasses the closing
    // steps below.
    EventCenter::Emit(CustomType::ShowAnimationMask, false);
    Done();
    co_await HandOn();
    co_return;
  }
  engine::GameObject* holder = animatorPath.empty() ? panel : panel->find(animatorPath);
  engine::Animator* animator = holder ? holder->getComponent<engine::Animator>() : nullptr;
  if (!animator) {
    Utils::LogError("未找到动画状态机" + animatorPath);
    EventCenter::Emit(CustomType::ShowAnimationMask, false);
    Done();
    co_await HandOn();
    co_return;
  }

  animator->setEnabled(true);
  animator->setTrigger(triggerName);
  Utils::LogError(triggerName);
  // The wait follows the clip's length, not the animator's state; 1 s stands when no clip matches.
  float duration = 1;
  if (const engine::AnimationClip* clip = animator->findClip(triggerName)) duration = clip->duration();
  Utils::LogError("动画时长:" + logtext::of(duration));
  co_await engine::wait::seconds(duration);

  EventCenter::Emit(CustomType::ShowAnimationMask, false);
  // Comes before HandOn, which returns only after the rest of the chain has ended.
  Done();
  co_await HandOn();
}
