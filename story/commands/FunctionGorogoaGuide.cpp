/*
 * Opens the guide panel, emits the step, and either waits for a click or goes on after one frame.
 * The guide manager's `clickGuide` flag carries the click and is cleared here.
 */
#include "story/commands/FunctionGorogoaGuide.h"

#include "core/EventCenter.h"
#include "story/FunctionParams.h"
#include "story/guides/GuideManager.h"
#include "ui/UIManager.h"

FunctionGorogoaGuide::FunctionGorogoaGuide(const FunctionData& functionData)
    : FunctionBase(functionData),
      guideId(FunctionParams::Id(functionData.para1)),
      functionId(FunctionParams::Id(functionData.para2)) {}

engine::Routine FunctionGorogoaGuide::CallFunc() {
  Busy();
  RecordKind();
  UIManager::OpenNormalPanel("GorogoaGuideView", UILayer::UIGuide, {});
  EventCenter::Emit(CustomType::GorogoaGuide, guideId, functionId);
  if (functionId == 0) {
    // Without the overlay nothing can close it: do not wait for that.
    co_await engine::wait::until([] {
      // Looked up again on each poll, because the overlay can disappear during the wait and a
      // stored pointer would then dangle.
      GorogoaGuideManager* guide = GorogoaGuideManager::Existing();
      return !guide || guide->clickGuide;
    });
  }
  // A flag left true would end the next guide row's wait at once.
  if (GorogoaGuideManager* guide = GorogoaGuideManager::Existing()) guide->clickGuide = false;
  co_await engine::wait::frame();
  Done();
  co_await HandOn();
}
