/*
 * On waking, claims the single instance that survives scene loads, then points the SDK interface's
 * callbacks at log lines, with login success also sending a fixed sample role record through the
 * manager. The splash is requested only while the manager reports no login. The handlers capture
 * nothing, so they don't depend on this object still existing.
 */
#include "publisher/FirstIn.h"

#include "engine/platform/log.h"
#include "publisher/OSHUserExtraData.h"
#include "publisher/OshSDKManager.h"

namespace OshSDK {

// Only a different live instance makes this object destroy itself; a repeated call on the
// registered one just registers it again.
void FirstIn::Init() {
  if (FirstIn* existing = instance_.get(); existing && existing != this) {
    gameObject()->destroy();
    return;
  }
  instance_ = handleAs<FirstIn>();
  gameObject()->setDontDestroyOnLoad(true);
}

void FirstIn::SubmitSampleRole() {
  OSHUserExtraDataBuilder b;
  b.dataType = 2;
  b.roleID = "角色_ID";
  b.roleName = "角色名称";
  b.roleLevel = "1";
  b.serverID = 12345;
  b.serverName = "1大区";
  b.moneyNum = 100;
  b.vip = "1";
  b.roleGender = 1;
  b.professionID = "123";
  b.professionName = "圣骑士";
  b.power = "123456789";
  b.partyID = "123";
  b.partyName = "宇宙无敌超级厉害帮";
  OshSDKManager::Instance()->submitExtraData(b.builder());
}

void FirstIn::awake() {
  Init();
  OshSDKInterface* sdk = OshSDKManager::_oshSDKInterface();
  sdk->OnLoginSuccess = [](const std::string&) {
    engine::log::info("登录成功,进入游戏...");
    SubmitSampleRole();
  };
  sdk->OnLoginFail = [] { engine::log::error("登录失败！"); };
  sdk->OnLoginOut = [] { engine::log::info("用户账号登出！"); };
  sdk->OnInitSDKSuccessful = [] { engine::log::info("初始化成功，登录游戏"); };
  sdk->OnInitSDKFail = [] { engine::log::info("SDK初始化失败！"); };
  if (!OshSDKManager::Instance()->IsLogin) OshSDKManager::Instance()->ShowSplash();
  sdk->OnSwitchAccount = [] {
    engine::log::error("切换账号成功！");
    engine::log::error("Account switching succeeded");
  };
}

}  // namespace OshSDK
