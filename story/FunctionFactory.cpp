/*
 * Maps a row's kind number to a newly built command. The overload taking an id finds the row and
 * passes it to the overload taking a row, whose switch picks the class. Nothing is run or
 * remembered here: the caller owns the result and awaits its Run later. Since an empty pointer can
 * mean a missing row or an unbuilt kind, FunctionBase::BuildRow looks the row up again to tell
 * which.
 */
#include "story/FunctionFactory.h"

#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "story/FunctionParams.h"
#include "story/commands/FunctionActiveItem.h"
#include "story/commands/FunctionAnimation.h"
#include "story/commands/FunctionAudio.h"
#include "story/commands/FunctionChapterEnd.h"
#include "story/commands/FunctionColor.h"
#include "story/commands/FunctionConditionJudge.h"
#include "story/commands/FunctionDelay.h"
#include "story/commands/FunctionDeleteItem.h"
#include "story/commands/FunctionDialogue.h"
#include "story/commands/FunctionGameViev.h"
#include "story/commands/FunctionGetItem.h"
#include "story/commands/FunctionGorogoa.h"
#include "story/commands/FunctionGorogoaDialogue.h"
#include "story/commands/FunctionGorogoaGuide.h"
#include "story/commands/FunctionGuide.h"
#include "story/commands/FunctionInactiveItem.h"
#include "story/commands/FunctionMiniGame.h"
#include "story/commands/FunctionMove.h"
#include "story/commands/FunctionNearScene.h"
#include "story/commands/FunctionNearSceneLoad.h"
#include "story/commands/FunctionNoSave.h"
#include "story/commands/FunctionOS.h"
#include "story/commands/FunctionOpenIOSComment.h"
#include "story/commands/FunctionPreLoadScenePanel.h"
#include "story/commands/FunctionReturn.h"
#include "story/commands/FunctionSceneLoad.h"
#include "story/commands/FunctionScreenFade.h"
#include "story/commands/FunctionShowInnerAD.h"
#include "story/commands/FunctionShowInnerADTip.h"
#include "story/commands/FunctionStory.h"
#include "story/commands/FunctionTask.h"
#include "story/commands/FunctionTip.h"

std::unique_ptr<FunctionBase> FunctionFactory::CreateFunction(int functionID) {
  // FindRow is used because it reports a missing id as nullptr, which lets the error be logged
  // here instead of surfacing as an exception.
  const FunctionData* row = FunctionParams::FindRow(*JsonManager::Instance()->functionTable(), functionID);
  if (!row) {
    Utils::LogError("未正确配置方法id" + std::to_string(functionID));
    return nullptr;
  }
  // Passing a reference into the table is enough, because the FunctionBase constructor copies the
  // row into the command.
  return CreateFunction(*row);
}

std::unique_ptr<FunctionBase> FunctionFactory::CreateFunction(const FunctionData& row) {
  // The enum has a fixed underlying type, so casting a number without an enumerator is well
  // defined; 120, for example, matches no case and drops to the final return. A new kind needs its
  // enumerator, a case here and an entry in the name table of FunctionType.cpp.
  switch (static_cast<FunctionType>(row.function)) {
    // With function 101 the constructor parses para2 as the scene id. If that throws, make_unique
    // frees the memory and the exception leaves through this call, so no half-built command
    // reaches the caller.
    case FunctionType::Animation: return std::make_unique<FunctionAnimation>(row);
    case FunctionType::Dialogue: return std::make_unique<FunctionDialogue>(row);
    case FunctionType::Tip: return std::make_unique<FunctionTip>(row);
    case FunctionType::Story: return std::make_unique<FunctionStory>(row);
    case FunctionType::Task: return std::make_unique<FunctionTask>(row);
    case FunctionType::Audio: return std::make_unique<FunctionAudio>(row);
    case FunctionType::Delay: return std::make_unique<FunctionDelay>(row);
    case FunctionType::Guide: return std::make_unique<FunctionGuide>(row);
    case FunctionType::ChapterEnd: return std::make_unique<FunctionChapterEnd>(row);
    case FunctionType::NoSave: return std::make_unique<FunctionNoSave>(row);
    case FunctionType::GetItem: return std::make_unique<FunctionGetItem>(row);
    case FunctionType::DeleteItem: return std::make_unique<FunctionDeleteItem>(row);
    case FunctionType::OS: return std::make_unique<FunctionOS>(row);
    case FunctionType::ActiveItem: return std::make_unique<FunctionActiveItem>(row);
    // The enumerator and the class differ in capitalisation (InActiveItem, FunctionInactiveItem);
    // both belong to kind 122.
    case FunctionType::InActiveItem: return std::make_unique<FunctionInactiveItem>(row);
    case FunctionType::ConditionJudge: return std::make_unique<FunctionConditionJudge>(row);
    case FunctionType::SceneLoad: return std::make_unique<FunctionSceneLoad>(row);
    case FunctionType::NearScene: return std::make_unique<FunctionNearScene>(row);
    case FunctionType::MiniGame: return std::make_unique<FunctionMiniGame>(row);
    case FunctionType::Move: return std::make_unique<FunctionMove>(row);
    // Kind 135 is separate from NearScene (132) and SceneLoad (131) despite the similar names, and
    // each builds its own class.
    case FunctionType::NearSceneLoad: return std::make_unique<FunctionNearSceneLoad>(row);
    case FunctionType::PreLoadScenePanel: return std::make_unique<FunctionPreLoadScenePanel>(row);
    case FunctionType::ScreenFade: return std::make_unique<FunctionScreenFade>(row);
    case FunctionType::Color: return std::make_unique<FunctionColor>(row);
    case FunctionType::Return: return std::make_unique<FunctionReturn>(row);
    case FunctionType::GameViev: return std::make_unique<FunctionGameViev>(row);
    case FunctionType::GorogoaDialogue: return std::make_unique<FunctionGorogoaDialogue>(row);
    case FunctionType::Gorogoa: return std::make_unique<FunctionGorogoa>(row);
    case FunctionType::GorogoaGuide: return std::make_unique<FunctionGorogoaGuide>(row);
    case FunctionType::OpenIOSComment: return std::make_unique<FunctionOpenIOSComment>(row);
    case FunctionType::ShowInnerADTip: return std::make_unique<FunctionShowInnerADTip>(row);
    case FunctionType::ShowInnerAD: return std::make_unique<FunctionShowInnerAD>(row);
    // Listed instead of a default label, so a compiler that checks enum switches can point out a
    // new kind that has no case.
    case FunctionType::None: break;
  }
  // Reached for 0 and for numbers outside the enum. BuildRow turns this into a ChainFailure, so
  // such a row ends the chain.
  return nullptr;
}
