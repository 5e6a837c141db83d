/*
 * Checks a flag for the saved chapter, calls the score getter if it is unset, and finishes without
 * HandOn.
 */
#include "story/commands/FunctionOpenIOSComment.h"

#include "core/GameDataManager.h"
#include "core/SaveManager.h"

FunctionOpenIOSComment::FunctionOpenIOSComment(const FunctionData& functionData) : FunctionBase(functionData) {}

void FunctionOpenIOSComment::ShowAppStoreScore() {
  GameDataManager* data = GameDataManager::Instance();
  if (!data->AppStoreFakeScoreOpened(SaveManager::currentData.chapterId)) data->GetAppStoreFakeScore();
}

engine::Routine FunctionOpenIOSComment::CallFunc() {
  ShowAppStoreScore();
  // Makes the body a coroutine, which it would not be without a co_ keyword.
  co_return;
}
