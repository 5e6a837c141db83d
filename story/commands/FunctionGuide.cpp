#include "story/commands/FunctionGuide.h"

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "story/FunctionParams.h"
#include "story/guides/GuideManager.h"

FunctionGuide::FunctionGuide(const FunctionData& functionData)
    : FunctionBase(functionData),
      guideId(FunctionParams::Id(functionData.para1)),
      functionId(FunctionParams::Id(functionData.para2)),
      bMain(FunctionParams::Id(functionData.para3) == 0) {}

engine::Routine FunctionGuide::CallFunc() {
  if (!bMain && GameDataManager::Instance()->language_Type == Language_Type::Simplified) {
    co_await HandOn();
    co_return;
  }
  Busy();
  PlayEffectSound1();
  RecordKind();
  EventCenter::Emit(CustomType::Guide, guideId, functionId);
  if (functionId != 0) {
    // The hand runs the function itself when tapped, as a chain of its own.
    if (GuideManager* guide = GuideManager::Existing()) guide->clickGuide = false;
    co_await engine::wait::frame();
  } else {
    // Without a guide overlay, or with one nobody can see (the last step hides it), there is no
    // hand to tap: do not wait for one.
    co_await engine::wait::until([] {
      GuideManager* guide = GuideManager::Existing();
      return !guide || !guide->gameObject()->activeInHierarchy() || guide->clickGuide;
    });
    if (GuideManager* guide = GuideManager::Existing()) guide->clickGuide = false;
    co_await engine::wait::frame();
  }
  Done();
  co_await HandOn();
}
