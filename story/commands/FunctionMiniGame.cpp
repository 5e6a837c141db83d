/*
 * Fades, emits the puzzle's opening and, after the delay, requests its show function. The
 * `inMiniGame` flag set here is cleared by FunctionReturn when it closes the puzzle.
 */
#include "story/commands/FunctionMiniGame.h"

#include "core/EventCenter.h"
#include "story/AvgManager.h"

FunctionMiniGame::FunctionMiniGame(const FunctionData& functionData)
    : FunctionBase(functionData),
      miniGameId(FunctionParams::Id(functionData.para1)),
      transition(SceneTransition::Parse(functionData)) {}

engine::Routine FunctionMiniGame::CallFunc() {
  Busy();
  PlayEffectSound1();
  Avg().inMiniGame = true;
  RecordKind();
  co_await transition.Fade();
  EventCenter::Emit(CustomType::Enter_MiniGame, miniGameId);
  // Done before the delay: the puzzle takes taps as soon as it shows.
  Done();
  // Resolved right after the opening and held in a local, so the delay postpones the request and
  // not the lookup.
  FunctionStruct show = ShowFunctionOf(SceneOf(miniGameId));
  co_await engine::wait::seconds(transition.delayTime);
  Request(show);
  co_await HandOn();
}
