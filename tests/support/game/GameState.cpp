/*
 * Puts static state back to its starting values so that one test's leftovers don't reach the next.
 * One function covers the bus, interface, settings and save, the other the publisher SDK, and
 * neither calls the other.
 */
#include "support/game/GameState.h"

#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "publisher/AnalyticsManager.h"
#include "publisher/FirstIn.h"
#include "publisher/MiniConfig.h"
#include "publisher/OshSDKManager.h"
#include "publisher/OshsdkUtil.h"
#include "publisher/WepControl.h"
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

void resetPublisherSdk() {
  OshSDK::OshSDKManager::Shutdown();
  // The two waits are plain statics, so a value shortened by one test would stay in force for the
  // next.
  OshSDK::OshSDKManager::rewardTimeoutSeconds = 60.0f;
  OshSDK::OshSDKManager::rewardCloseGraceSeconds = 2.0f;
  OshSDK::OshSDKManager::runsOnAndroid = false;
  OshSDK::AnalyticsManager::Reset();
  OshSDK::WepControl::Reset();
  OshSDK::MiniConfig::Current() = OshSDK::MiniConfig();
  OshSDK::FirstIn::SetInstance(nullptr);
  OshsdkUtil::ADPlaying = false;
}

}  // namespace test
