/*
 * Parses a target position leniently, then slides a panel there while the chain waits the same
 * time under a mask. A missing panel or unusable position drops the slide but keeps the mask and
 * the wait.
 */
#include "story/commands/FunctionMove.h"

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "core/Utils.h"
#include "engine/anim/animator.h"
#include "engine/tween/tween.h"
#include "story/FunctionParams.h"

FunctionMove::FunctionMove(const FunctionData& functionData)
    : FunctionBase(functionData),
      time(FunctionParams::Number(functionData.para2)),
      sceneId(FunctionParams::Id(functionData.para3)) {
  // Caught here so that a malformed cell costs the slide and not the construction of the whole
  // row.
  try {
    movePos = FunctionParams::Numbers(functionData.para1);
  } catch (const FormatError&) {
    movePos.reset();
  }
  if (!movePos) Utils::LogError("FunctionMove para1填写错误");
}

engine::Routine FunctionMove::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  EventCenter::Emit(CustomType::ShowFadeMask, true);

  engine::GameObject* panel = LoadedPanel(sceneId);
  if (panel) {
    // Only the panel object's own animators: they would otherwise keep writing its position.
    for (engine::Animator* animator : panel->getComponents<engine::Animator>()) animator->setEnabled(false);
    // A list of one or three numbers was parsed without a log message; here it leaves the panel
    // where it is.
    if (movePos && movePos->size() == 2)
      engine::tween::localMove(panel, engine::Vec3{(*movePos)[0], (*movePos)[1], 0}, time);
  }
  // The tween is started and not awaited, so this equal wait is what keeps the mask up during the
  // slide.
  co_await engine::wait::seconds(time);

  EventCenter::Emit(CustomType::ShowFadeMask, false);
  Done();
  co_await HandOn();
}
