#include "story/commands/FunctionDialogue.h"

#include "core/EventCenter.h"
#include "story/AvgManager.h"
#include "story/FunctionParams.h"
#include "ui/UIManager.h"

FunctionDialogue::FunctionDialogue(const FunctionData& functionData)
    : FunctionBase(functionData), dialogueId(FunctionParams::Id(functionData.para1)) {}

engine::Routine FunctionDialogue::CallFunc() {
  AvgManager& avg = Avg();
  Busy();
  PlayEffectSound1();
  RecordKind();
  avg.bSkipDialogue = false;
  // Kept in the interpreter's field so the box that is hidden later is the one shown now.
  if (engine::GameObject* view = UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue, {}))
    avg.dialogueView = view->handle();
  EventCenter::Emit(CustomType::Avg_Dialogue, dialogueId);
  co_await engine::wait::until([&avg] { return avg.CanSkipDialogue(); });
  Done();

  // The box stays open only for a following Dialogue row; anything else (the chain's end, a row
  // that is missing or fails to build) closes it first.
  std::unique_ptr<FunctionBase> following;
  try {
    following = BuildRow(next);
  } catch (...) {
    EventCenter::Emit(CustomType::Stop_DubSound);
    avg.ClearDialogue();
    throw;
  }
  if (!following || following->type != static_cast<int>(FunctionType::Dialogue)) {
    EventCenter::Emit(CustomType::Stop_DubSound);
    avg.ClearDialogue();
  }
  co_await RunCommand(std::move(following));
}
