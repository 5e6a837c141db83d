/*
 * Parses the text id at construction, looks it up when run and shows the result as a tip, then
 * waits 0.1 s before handing on. A failed lookup does not stop the chain.
 */
#include "story/commands/FunctionTip.h"

#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "story/FunctionParams.h"
#include "ui/UIManager.h"

FunctionTip::FunctionTip(const FunctionData& functionData)
    : FunctionBase(functionData), tipsId(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionTip::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  std::string text;
  if (const LanguageData* row = FunctionParams::FindRow(*JsonManager::Instance()->languageTable(), tipsId)) {
    text = row->cn;
  } else {
    Utils::LogError("提示方法:" + std::to_string(index) + "未找到文本id" + std::to_string(tipsId));
  }
  UIManager::ShowTip(text);
  co_await engine::wait::seconds(0.1f);
  Done();
  co_await HandOn();
}
