/*
 * Tests two task lists against the current save and either resumes the chain or lets it stop.
 */
#include "story/commands/FunctionConditionJudge.h"

#include "core/SaveManager.h"
#include "story/FunctionParams.h"

FunctionConditionJudge::FunctionConditionJudge(const FunctionData& functionData)
    : FunctionBase(functionData),
      trueLists(FunctionParams::IdList(functionData.para1)),
      falseLists(FunctionParams::IdList(functionData.para2)) {}

engine::Routine FunctionConditionJudge::CallFunc() {
  Busy();
  RecordKind();
  PlayEffectSound1();
  const GameData& save = SaveManager::currentData;
  const bool holds = save.IsTasksAllFinished(trueLists) && !save.IsTasksFinished(falseLists);
  // Called before the branch so that it runs on both outcomes, including the one where the chain
  // ends.
  Done();
  if (holds) co_await HandOn();
}
