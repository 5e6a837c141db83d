/*
 * Turns two colour cells into colours at construction, emits them with the fade time and waits
 * that long before the next row.
 */
#include "story/commands/FunctionScreenFade.h"

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "core/Utils.h"
#include "story/FunctionParams.h"

namespace {
// Falls back to opaque black instead of failing the row. An empty cell or "0" is also logged with
// the row id, while a wrong count, such as three numbers, gives black silently.
engine::Color FadeColor(const std::string& cell, int rowId) {
  const engine::Color black{0, 0, 0, 1};
  if (cell.empty() || cell == "0") {
    Utils::LogError("黑屏方法:" + std::to_string(rowId) + "颜色参数配置错误");
    return black;
  }
  try {
    auto numbers = FunctionParams::Numbers(cell);
    if (numbers && numbers->size() == 4) return {(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
  } catch (const FormatError&) {
    // Malformed colours fall back to black without a message.
  }
  return black;
}
}  // namespace

FunctionScreenFade::FunctionScreenFade(const FunctionData& functionData)
    : FunctionBase(functionData),
      fadeTime(FunctionParams::Number(functionData.para1)),
      originColor(FadeColor(functionData.para2, functionData.index)),
      endColor(FadeColor(functionData.para3, functionData.index)) {}

engine::Routine FunctionScreenFade::CallFunc() {
  Busy();
  PlayEffectSound1();
  RecordKind();
  EventCenter::Emit(CustomType::ScreenFadeEffect, originColor, endColor, fadeTime);
  // The event gives back nothing to await, so the chain keeps pace by waiting the same `fadeTime`
  // it sent.
  co_await engine::wait::seconds(fadeTime);
  Done();
  co_await HandOn();
}
