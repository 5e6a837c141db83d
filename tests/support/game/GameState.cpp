#include "support/game/GameState.h"

#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "ui/UIManager.h"

namespace test {

void resetGameState() {
  EventCenter::Clear();
  LayerHooks::Reset();
  UIManager::Reset();
  GameConfig::SetCurrent(GameConfig());
  Utils::SetLogType(LogType::All);
  SaveManager::currentData = GameData();
  SaveManager::settingData = SettingData();
  SaveManager::ResetWriteState();
}

}  // namespace test
