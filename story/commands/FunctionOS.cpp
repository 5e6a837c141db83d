#include "story/commands/FunctionOS.h"

#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "story/FunctionParams.h"
#include "ui/UIManager.h"

FunctionOS::FunctionOS(const FunctionData& functionData)
    : FunctionBase(functionData), OSid(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionOS::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  int length = 0;
  if (const LanguageData* row = FunctionParams::FindRow(*JsonManager::Instance()->languageTable(), OSid)) {
    length = FunctionParams::Utf16Length(row->cn);
    UIManager::OpenNormalPanel("OSView", UILayer::UITip, {OSid});
  } else {
    // The caption would have nothing to type; the chain still takes the time of an empty text.
    Utils::LogError("独白方法:" + std::to_string(index) + "未找到文本id" + std::to_string(OSid));
  }
  co_await engine::wait::seconds(static_cast<float>(length) * 0.15f + 5.0f);
  Done();
  co_await HandOn();
}
