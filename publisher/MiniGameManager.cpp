/*
 * Carries the mini-program channel's SDK calls to an inner interface chosen once, when the manager
 * is constructed. The constructor turns the platform flags of GameSetting into a class name, and
 * the factory looks that name up in a registry shared by the whole process. If the lookup yields
 * no object, a logging stub takes its place, so the forwarding methods need no null test.
 * Analytics events, the channel number, the online flag, the custom switch and the clock bypass
 * the inner object. A maker must therefore be registered before the manager is built; registering
 * later does not change an existing manager.
 */
#include "publisher/MiniGameManager.h"

#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "publisher/AnalyticsManager.h"
#include "publisher/GameSetting.h"
#include "publisher/MiniConfig.h"
#include "publisher/WepControl.h"

namespace {

// Stands in for an inner interface this build does not have: logs each call, does nothing,
// answers false or 0.
class MissingMiniInterface final : public OshSDK::OshSDKInterface {
 public:
  // An empty name is logged as "(none)", which is what the manager passes when neither platform
  // flag is set. Creation logs one error; later calls log warnings.
  explicit MissingMiniInterface(std::string className) : name_(className.empty() ? "(none)" : std::move(className)) {
    engine::log::error("mini-program interface " + name_ + " is not available; its calls do nothing");
  }
  // OpenMoreGame, isSupportExit and setVibrator have no override here, so those calls run the base
  // class's versions.
  void Login() override { note("Login"); }
  void Logout() override { note("Logout"); }
  void switchAccount() override { note("switchAccount"); }
  void submitExtraData(const OSHUserExtraData&) override { note("submitExtraData"); }
  void Exit() override { note("Exit"); }
  void ShowSplash() override { note("ShowSplash"); }
  void ShowBanner(const std::string&) override { note("ShowBanner"); }
  void HideBanner() override { note("HideBanner"); }
  bool getIntersFlag() override { return answer("getIntersFlag"); }
  void ShowInters() override { note("ShowInters"); }
  bool getVideoFlag() override { return answer("getVideoFlag"); }
  void ShowReward() override { note("ShowReward"); }
  bool getHiddenVideoFlag() override { return answer("getHiddenVideoFlag"); }
  void ShowHiddenVideo() override { note("ShowHiddenVideo"); }
  bool getBigNativeFlag() override { return answer("getBigNativeFlag"); }
  void showBigNative() override { note("showBigNative"); }
  void hideBigNative() override { note("hideBigNative"); }
  bool getFloatIconFlag() override { return answer("getFloatIconFlag"); }
  void ShowFloatIcon(float, float) override { note("ShowFloatIcon"); }
  void HideFloatIcon() override { note("HideFloatIcon"); }
  bool getNativeLucencyFlag() override { return answer("getNativeLucencyFlag"); }
  void ShowNativeLucency(float, float) override { note("ShowNativeLucency"); }
  void HideNativeLucency() override { note("HideNativeLucency"); }
  void CentermutualPush(int) override { note("CentermutualPush"); }
  void CrossPushAction(int) override { note("CrossPushAction"); }
  void setGameArchive(const std::string&, const std::string&) override { note("setGameArchive"); }
  void getGameArchive(const std::string&) override { note("getGameArchive"); }
  void ClearGameArchive(const std::string&) override { note("ClearGameArchive"); }
  void UmCustomEvent(const std::string&, const std::string&) override { note("UmCustomEvent"); }
  void UmRegisterEvent(const std::string&) override { note("UmRegisterEvent"); }
  void setUserProperty(const std::string&) override { note("setUserProperty"); }
  void showProtocol() override { note("showProtocol"); }
  void showUserAgreement() override { note("showUserAgreement"); }
  void getGameObbRes(const std::string&) override { note("getGameObbRes"); }
  void getBlockedWords(const std::string&) override { note("getBlockedWords"); }
  int requestChannelValue() override { return answer("requestChannelValue"); }
  bool isSingleGame() override { return answer("isSingleGame"); }
  bool getCustomSwitch() override { return answer("getCustomSwitch"); }
  void Openforum() override { note("Openforum"); }
  int64_t getNewTime() override { return answer("getNewTime"); }

 private:
  void note(const char* op) const { engine::log::warning("mini-program interface " + name_ + " missing: " + op); }
  // One int helper serves the bool, int and int64_t methods alike, because 0 converts to false or
  // to a 64-bit 0.
  int answer(const char* op) const {
    note(op);
    return 0;
  }
  std::string name_;
};

}  // namespace

// The map is built on the first call, so Register also works from the static initializers of other
// source files. Access takes no lock.
std::map<std::string, MiniInterfaceFactory::Maker>& MiniInterfaceFactory::makers() {
  static std::map<std::string, Maker> m;
  return m;
}

// A second registration under the same name replaces the first. The maker must be callable, since
// Create invokes it without testing it.
void MiniInterfaceFactory::Register(const std::string& className, Maker maker) { makers()[className] = std::move(maker); }

// Unknown names are ignored. Interfaces already made are unaffected, since their callers own them.
void MiniInterfaceFactory::Unregister(const std::string& className) { makers().erase(className); }

// Never returns null: a maker that gives back null is treated like an unregistered name and ends
// in the stub.
std::unique_ptr<OshSDK::OshSDKInterface> MiniInterfaceFactory::Create(const std::string& className) {
  auto it = makers().find(className);
  if (it != makers().end()) {
    if (auto made = it->second()) return made;
  }
  return std::make_unique<MissingMiniInterface>(className);
}

MiniGameManager::MiniGameManager() {
  engine::log::info("MiniGameManager.........1.0.4");
  GameSetting* setting = GameSetting::Instance();
  std::string name;
  // The names must match the registered keys letter for letter. If both flags were true, this
  // first test would win.
  if (setting->IsWeiXin()) name = "WXInterfaceMini";
  else if (setting->IsTiKTok()) name = "TiTokInterfaceMini";
  _interface = MiniInterfaceFactory::Create(name);
  OshSDK::AnalyticsManager::Instance()->Init();
}

void MiniGameManager::UmCustomEvent(const std::string& eventId, const std::string& eventData) {
  OshSDK::AnalyticsManager::Instance()->setCustom(eventId, eventData);
}

void MiniGameManager::UmRegisterEvent(const std::string& eventdata) {
  OshSDK::AnalyticsManager::Instance()->setRegister(eventdata);
}

void MiniGameManager::setUserProperty(const std::string& param) {
  OshSDK::AnalyticsManager::Instance()->setUserProperty(param);
}

int MiniGameManager::requestChannelValue() { return OshSDK::MiniConfig::Current().channelId; }

// onlineGame starts as false, so this answers true until the configuration says otherwise.
bool MiniGameManager::isSingleGame() { return !OshSDK::MiniConfig::Current().onlineGame; }

bool MiniGameManager::getCustomSwitch() { return OshSDK::WepControl::Instance()->customSwitch; }

// Read from the wall clock without a network request, so the value can jump when that clock is
// changed.
int64_t MiniGameManager::getNewTime() { return engine::wallClock().millisSinceEpoch(); }
