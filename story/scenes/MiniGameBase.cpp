#include "story/scenes/MiniGameBase.h"

#include "core/ContentError.h"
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
  baseAwoken_ = true;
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
  // An active panel has woken its components, so a puzzle whose awake left the base's out has no
  // start, reset or skip listener: the buttons would do nothing and nobody would know why.
  if (gameObject()->activeInHierarchy() && !baseAwoken_)
    engine::log::error(typeName() + " overrides awake without calling MiniGameBase::awake", gameObject()->path());
  GameScene::Init(id);
  miniGameData = JsonManager::Instance()->miniGameTable()->GetData(id);
  GrantCellsParse(*miniGameData);
}

bool MiniGameBase::HasFinishNeedTask() {
  // The puzzle's own id, never the interpreter's: a puzzle opened as a near scene leaves that at 0,
  // and a late callback of a puzzle already left must not read (or grant) another puzzle's row.
  if (sceneId == 0) {
    Utils::LogError("HasFinishNeedTask: the puzzle has no scene id yet", gameObject());
    return false;
  }
  miniGameData = JsonManager::Instance()->miniGameTable()->GetData(sceneId);
  return NeedTasksFinished(*miniGameData);
}

bool MiniGameBase::NeedTasksFinished(const MiniGameData& row) const {
  try {
    return SaveManager::currentData.IsTasksAllFinished(Extension::ParseString2ListInt(row.needTask));
  } catch (const FormatError& e) {
    engine::log::error("MiniGame " + std::to_string(row.index) + " needTask \"" + row.needTask +
                           "\" does not parse (" + e.what() + "); the clue gate stays shut",
                       gameObject()->path());
    return false;
  }
}

bool MiniGameBase::GrantCellsParse(const MiniGameData& row) const {
  bool ok = true;
  const std::pair<const char*, const std::string*> cells[] = {
      {"finishTask", &row.finishTask}, {"finishTip", &row.finishTip}, {"take", &row.take}, {"give", &row.give}};
  for (const auto& [column, cell] : cells) {
    try {
      (void)Extension::ParseString2ListInt(*cell);
    } catch (const FormatError& e) {
      engine::log::error("MiniGame " + std::to_string(row.index) + " " + column + " \"" + *cell +
                             "\" does not parse (" + e.what() + "); its finish grants nothing",
                         gameObject()->path());
      ok = false;
    }
  }
  return ok;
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
  // Every cell is checked before anything is emitted, so a malformed cell grants nothing at all
  // (logged at Init already; the steps a puzzle ran before this one stand).
  if (!GrantCellsParse(row)) return;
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
