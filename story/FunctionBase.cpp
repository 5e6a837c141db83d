/*
 * Turns a row id into a running command and carries errors back up the chain. RunRow has BuildRow
 * enter the id with the shared interpreter and construct the command, then RunCommand awaits Run,
 * which guards CallFunc. A command's CallFunc reaches the next row through HandOn, so later rows
 * run inside earlier ones and a failure unwinds through each Run on its way out. The other helpers
 * set interpreter flags or find scene components on loaded panels.
 */
#include "story/FunctionBase.h"

#include <exception>

#include "core/EventCenter.h"
#include "core/records/SceneType.h"
#include "core/tables/JsonManager.h"
#include "story/AvgManager.h"
#include "story/FunctionFactory.h"
#include "story/FunctionParams.h"
#include "story/scenes/GameScene.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/NearScene.h"
#include "ui/UIManager.h"

FunctionBase::FunctionBase(const FunctionData& functionData)
    : data(functionData),
      index(functionData.index),
      type(functionData.function),
      next(functionData.next),
      audio1(functionData.audio1),
      audio2(functionData.audio2) {}

void FunctionBase::PlayEffectSound1() const {
  if (!audio1.empty()) EventCenter::Emit(CustomType::Play_EffectSound, audio1);
}

void FunctionBase::PlayEffectSound2() const {
  if (!audio2.empty()) EventCenter::Emit(CustomType::Play_EffectSound, audio2);
}

engine::Routine FunctionBase::Run() {
  try {
    co_await CallFunc();
  } catch (const ChainFailure&) {
    // Has to precede the broader handlers, which would replace the id with this row's. If row 1000
    // hands on to 1001 and that one fails, the Run of 1000 passes on a failure that still names
    // 1001.
    throw;
  } catch (const std::exception& e) {
    throw ChainFailure(index, e.what());
  } catch (...) {
    throw ChainFailure(index, "unknown error");
  }
}

std::unique_ptr<FunctionBase> FunctionBase::BuildRow(int functionId) {
  if (functionId == 0) return nullptr;
  // Entering comes before construction, so a repeated row is refused before its cells are parsed
  // again.
  if (!Avg().EnterRow(functionId)) throw ChainFailure(functionId, "方法链循环,方法id" + std::to_string(functionId) + "已执行过");
  try {
    std::unique_ptr<FunctionBase> command = FunctionFactory::CreateFunction(functionId);
    // An empty result has two causes, and the second lookup tells them apart: a row that exists
    // must have a kind the factory does not build.
    if (command) return command;
    // A missing row was logged by the factory; a row of a kind without a command ends the chain.
    if (const FunctionData* row = FunctionParams::FindRow(*JsonManager::Instance()->functionTable(), functionId))
      throw ChainFailure(functionId, "未知的方法类型" + std::to_string(row->function));
    return nullptr;
  } catch (const ChainFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw ChainFailure(functionId, e.what());
  }
}

engine::Routine FunctionBase::RunCommand(std::unique_ptr<FunctionBase> command) {
  // The parameter sits in the coroutine frame, which keeps the command valid while its nested
  // routines are suspended.
  if (command) co_await command->Run();
}

engine::Routine FunctionBase::RunRow(int functionId) {
  // Built inside the routine, so the row is reached (and its cells parsed) when the chain gets there.
  co_await RunCommand(BuildRow(functionId));
}

AvgManager& FunctionBase::Avg() { return *AvgManager::Instance(); }

void FunctionBase::Busy() { Avg().bFunctionOver = false; }

void FunctionBase::Done() { Avg().bFunctionOver = true; }

void FunctionBase::RecordKind() const { Avg().fType = static_cast<FunctionType>(type); }

FunctionStruct FunctionBase::ShowFunctionOf(GameScene* scene) {
  FunctionStruct show(0, std::vector<int>{}, std::vector<int>{});
  if (scene) scene->DoSceneShowFunction(show.functionID, show.tasksID, show.promptsID);
  return show;
}

void FunctionBase::Request(const FunctionStruct& request) {
  Avg().ExcuteFunction(request.functionID, request.tasksID, request.promptsID);
}

engine::GameObject* FunctionBase::LoadedPanel(int sceneId) {
  if (sceneId == 0) return nullptr;
  try {
    // Only a missing row becomes nullptr; other exceptions pass on to the caller.
    return UIManager::GetScenePanel(sceneId);
  } catch (const MissingRowError&) {
    return nullptr;
  }
}

GameScene* FunctionBase::SceneOf(int sceneId) {
  engine::GameObject* panel = LoadedPanel(sceneId);
  return panel ? panel->getComponent<GameScene>() : nullptr;
}

GameScene* FunctionBase::NearSceneOf(int sceneId) {
  engine::GameObject* panel = LoadedPanel(sceneId);
  if (!panel) return nullptr;
  // Reached only with a loaded panel, so id 0 and unloaded scenes never get to this lookup.
  const SceneData& row = JsonManager::Instance()->sceneTable()->GetData(sceneId);
  if (row.type == static_cast<int>(SceneType::MiniGame)) return panel->getComponent<MiniGameBase>();
  return panel->getComponent<NearScene>();
}
