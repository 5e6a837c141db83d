#include "publisher/OshSDKInterfaceNoAd.h"

#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "publisher/OshSDKManager.h"

void OshSDKInterfaceNoAd::Login() {
  engine::log::info("登录");
  OshSDK::OshSDKManager::Instance()->IsLogin = true;
  if (OnLoginSuccess) OnLoginSuccess("");
}

void OshSDKInterfaceNoAd::Logout() {
  engine::log::info("登出");
  OshSDK::OshSDKManager::Instance()->IsLogin = false;
  if (OnLoginOut) OnLoginOut();
}

void OshSDKInterfaceNoAd::submitExtraData(const OSHUserExtraData& userExtraData) {
  engine::log::info("提交游戏中角色数据：" + userExtraData.ToJson());
}

void OshSDKInterfaceNoAd::ShowReward() {
  if (OnRewardVideo) OnRewardVideo("1");
}

int64_t OshSDKInterfaceNoAd::getNewTime() { return engine::wallClock().millisSinceEpoch(); }
