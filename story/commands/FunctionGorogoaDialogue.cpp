/*
 * Shows one caption, waits until it may be skipped, and builds the next row early to decide
 * whether the caption box stays open. That same row object then runs through RunCommand, so HandOn
 * is not used.
 */
#include "story/commands/FunctionGorogoaDialogue.h"

#include "core/EventCenter.h"
#include "story/AvgManager.h"
#include "story/FunctionParams.h"
#include "ui/UIManager.h"

FunctionGorogoaDialogue::FunctionGorogoaDialogue(const FunctionData& functionData)
    : FunctionBase(functionData), dialogueId(FunctionParams::Id(functionData.para1)), pos(functionData.para2) {}

engine::Routine FunctionGorogoaDialogue::CallFunc() {
  AvgManager& avg = Avg();
  Busy();
  RecordKind();
  // Reset before the new line is emitted, so a flag left by an earlier line does not carry over.
  avg.bSkipDialogue = false;
  if (engine::GameObject* view = UIManager::OpenNormalPanel("Gorogoa-texBox", UILayer::UIDialogue, {}))
    avg.gorogoaDialogueView = view->handle();
  EventCenter::Emit(CustomType::Avg_GorogoaDialogue, dialogueId, pos);
  co_await engine::wait::until([&avg] { return avg.CanSkipDialogue(); });
  Done();

  std::unique_ptr<FunctionBase> following;
  try {
    following = BuildRow(next);
  } catch (...) {
    // The check below is not reached when building throws, so the box has to be closed here.
    avg.ClearGorogoaDialogue();
    throw;
  }
  if (!following || following->type != static_cast<int>(FunctionType::GorogoaDialogue)) avg.ClearGorogoaDialogue();
  co_await RunCommand(std::move(following));
}
