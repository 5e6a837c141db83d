#include "story/commands/FunctionShowInnerAD.h"

#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "publisher/OshsdkUtil.h"
#include "story/FunctionParams.h"

FunctionShowInnerAD::FunctionShowInnerAD(const FunctionData& functionData)
    : FunctionBase(functionData),
      taskID(FunctionParams::Id(functionData.para1)),
      nextFuncID(FunctionParams::Id(functionData.para2)) {}

engine::Routine FunctionShowInnerAD::CallFunc() {
  isFinishAD = false;
  co_await ShowInnderAD();
}

engine::Routine FunctionShowInnerAD::ShowInnderAD() {
  const std::string ids = "任务:" + std::to_string(taskID) + " && 下一个Func:" + std::to_string(nextFuncID) + " ";
  engine::log::info("播放插屏广告," + ids);
  if (taskID == 0 || nextFuncID == 0) co_return;
  if (SaveManager::currentData.IsTaskFinished(taskID)) {
    engine::log::info("播放插屏广告已播放过," + ids);
  } else {
    // The completion action may come after this command is gone (the chain stopped from outside):
    // it only touches a flag it shares with the command.
    OshsdkUtil::Instance()->ShowInterAD([flag = advertFinished_] { *flag = true; });
    co_await engine::wait::until([this] { return *advertFinished_; });
    isFinishAD = true;
    SaveManager::currentData.FinishTask(taskID);
  }
  co_await RunRow(nextFuncID);
}
