/*
 * Answers login, logout and the rewarded video inside the call itself by running the installed
 * delegate, so handlers must be assigned before the request.
 */
#include "publisher/OshSDKInterfaceNoAd.h"

#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "publisher/OshSDKManager.h"

void OshSDKInterfaceNoAd::Login() {
  engine::log::info("登录");
  // Set before the delegate runs, so a handler reading IsLogin sees the new state.
  OshSDK::OshSDKManager::Instance()->IsLogin = true;
  OshSDK::FireDelegate(OnLoginSuccess, std::string());
}

void OshSDKInterfaceNoAd::Logout() {
  engine::log::info("登出");
  OshSDK::OshSDKManager::Instance()->IsLogin = false;
  OshSDK::FireDelegate(OnLoginOut);
}

void OshSDKInterfaceNoAd::submitExtraData(const OSHUserExtraData& userExtraData) {
  engine::log::info("提交游戏中角色数据：" + userExtraData.ToJson());
}

void OshSDKInterfaceNoAd::ShowReward() {
  OshSDK::FireDelegate(OnRewardVideo, std::string("1"));
}

int64_t OshSDKInterfaceNoAd::getNewTime() { return engine::wallClock().millisSinceEpoch(); }
