#include "story/commands/FunctionChapterEnd.h"

#include "core/SaveManager.h"
#include "core/Utils.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"

FunctionChapterEnd::FunctionChapterEnd(const FunctionData& functionData) : FunctionBase(functionData) {}

engine::Routine FunctionChapterEnd::CallFunc() {
  Utils::Log(index);
  engine::GameObject* panel = UIManager::OpenChapterEnd(SaveManager::currentData.chapterId);
  // The panel belongs to whoever drives the next chapter from it; the chain only waits for its clip.
  co_await engine::wait::seconds(AvgManager::FirstClipLength(panel));
}
