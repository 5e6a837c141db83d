#include "story/scenes/MiniGameBase.h"

#include "core/Extension.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "publisher/OshsdkUtil.h"
#include "story/AvgManager.h"

void MiniGameBase::reflect(engine::Reflector& r) { GameScene::reflect(r); }

void MiniGameBase::awake() {
  GameScene::awake();
  EventCenter::AddEventListener(CustomType::Reset_MiniGame, this, &MiniGameBase::ResetGame);
  EventCenter::AddEventListener(CustomType::Skip_MiniGame, this, &MiniGameBase::SkipGame);
  EventCenter::AddEventListener(CustomType::Start_MiniGame, this, &MiniGameBase::Starting);
  gameIsSkip = false;
  gameIsPlaying = false;
}

void MiniGameBase::onDestroy() {
  GameScene::onDestroy();
  gameIsSkip = false;
  gameIsPlaying = false;
}

void MiniGameBase::onEnable() {
  if (miniGameData && miniGameData->autoReset == 1) SetToDefault();
  if (!hasInit) SetToDefault();
}

void MiniGameBase::Init(int id) {
  GameScene::Init(id);
  miniGameData = JsonManager::Instance()->miniGameTable()->GetData(id);
}

bool MiniGameBase::HasFinishNeedTask() {
  // The puzzle's own id, never the interpreter's: a puzzle opened as a near scene leaves that at 0,
  // and a late callback of a puzzle already left must not read (or grant) another puzzle's row.
  if (sceneId == 0) {
    Utils::LogError("HasFinishNeedTask: the puzzle has no scene id yet", gameObject());
    return false;
  }
  miniGameData = JsonManager::Instance()->miniGameTable()->GetData(sceneId);
  return SaveManager::currentData.IsTasksAllFinished(Extension::ParseString2ListInt(miniGameData->needTask));
}

void MiniGameBase::SetToDefault() {
  gameIsSkip = false;
  gameIsPlaying = false;
}

void MiniGameBase::Skip() { gameIsSkip = true; }

void MiniGameBase::FinishGame() {
  if (!miniGameData) {
    Utils::LogError("FinishGame: the puzzle has no MiniGame row yet; nothing is granted", gameObject());
    return;
  }
  const MiniGameData& row = *miniGameData;
  // Parse every cell before emitting anything, so a malformed cell grants nothing at all.
  IntList tasks = Extension::ParseString2ListInt(row.finishTask);
  IntList tips = Extension::ParseString2ListInt(row.finishTip);
  IntList take = Extension::ParseString2ListInt(row.take);
  IntList give = Extension::ParseString2ListInt(row.give);
  const int index = row.index;
  if (tasks) EventCenter::Emit(CustomType::Finish_Tasks, tasks);
  if (tips) EventCenter::Emit(CustomType::Finish_Tips, tips);
  if (take) EventCenter::Emit(CustomType::Delete_Items, take);
  if (give) EventCenter::Emit(CustomType::Get_Items, give);
  EventCenter::Emit(CustomType::Finish_MiniGame, index);
  EventCenter::Emit(CustomType::Save_Data, true, false);
}

bool MiniGameBase::IsOpenPuzzle() const {
  const int open = AvgManager::Instance()->currentMiniGameId;
  return open != 0 && open == sceneId;
}

void MiniGameBase::ResetGame() {
  if (IsOpenPuzzle()) SetToDefault();
}

void MiniGameBase::SkipGame() {
  if (IsOpenPuzzle()) Skip();
}

void MiniGameBase::Starting() {
  if (IsOpenPuzzle()) StartGame();
}

void MiniGameBase::ReportGameStart(const std::string& label) {
  if (GameDataManager::Instance()->loginType != LoginType::OshSDK) return;
  OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_startminigame, label);
}

void MiniGameBase::ReportGameFinish(const std::string& label) {
  if (GameDataManager::Instance()->loginType == LoginType::OshSDK) {
    if (!gameIsPlaying) ReportGameStart(label);
    OshsdkUtil::Instance()->UploadMarkEvent(
        gameIsSkip ? OshSDKEventID::ndo_finishminigame_skip : OshSDKEventID::ndo_finishminigame, label);
  }
  gameIsSkip = false;
  gameIsPlaying = false;
}
