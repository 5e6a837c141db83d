#pragma once
// The mini-program channel. Its platform-specific inner interfaces are not part of this program:
// MiniInterfaceFactory makes them by class name ("WXInterfaceMini", "TiTokInterfaceMini") from
// whatever a platform layer registered, and answers every other name (and, on this build, those
// two) with a stub that logs each call and answers false or 0. Analytics go to the SDK analytics
// manager; the channel number, the online flag and the clock are answered here.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "publisher/OshSDKInterface.h"

class MiniInterfaceFactory {
 public:
  using Maker = std::function<std::unique_ptr<OshSDK::OshSDKInterface>()>;
  static void Register(const std::string& className, Maker maker);
  static void Unregister(const std::string& className);
  // The registered class, or the logging stub for an unknown name.
  static std::unique_ptr<OshSDK::OshSDKInterface> Create(const std::string& className);

 private:
  static std::map<std::string, Maker>& makers();
};

class MiniGameManager : public OshSDK::OshSDKInterface {
 public:
  MiniGameManager();

  OshSDK::OshSDKInterface* inner() const { return _interface.get(); }

  void Login() override { _interface->Login(); }
  void Logout() override { _interface->Logout(); }
  void switchAccount() override { _interface->switchAccount(); }
  void submitExtraData(const OSHUserExtraData& d) override { _interface->submitExtraData(d); }
  void Exit() override { _interface->Exit(); }
  void ShowSplash() override { _interface->ShowSplash(); }
  void ShowBanner(const std::string& msg) override { _interface->ShowBanner(msg); }
  void HideBanner() override { _interface->HideBanner(); }
  bool getIntersFlag() override { return _interface->getIntersFlag(); }
  void ShowInters() override { _interface->ShowInters(); }
  bool getVideoFlag() override { return _interface->getVideoFlag(); }
  void ShowReward() override { _interface->ShowReward(); }
  bool getHiddenVideoFlag() override { return _interface->getHiddenVideoFlag(); }
  void ShowHiddenVideo() override { _interface->ShowHiddenVideo(); }
  bool getBigNativeFlag() override { return _interface->getBigNativeFlag(); }
  void showBigNative() override { _interface->showBigNative(); }
  void hideBigNative() override { _interface->hideBigNative(); }
  bool getFloatIconFlag() override { return _interface->getFloatIconFlag(); }
  void ShowFloatIcon(float x, float y) override { _interface->ShowFloatIcon(x, y); }
  void HideFloatIcon() override { _interface->HideFloatIcon(); }
  bool getNativeLucencyFlag() override { return _interface->getNativeLucencyFlag(); }
  void ShowNativeLucency(float x, float y) override { _interface->ShowNativeLucency(x, y); }
  void HideNativeLucency() override { _interface->HideNativeLucency(); }
  void CentermutualPush(int v) override { _interface->CentermutualPush(v); }
  void CrossPushAction(int t) override { _interface->CrossPushAction(t); }
  void setGameArchive(const std::string& v, const std::string& d) override { _interface->setGameArchive(v, d); }
  void getGameArchive(const std::string& v) override { _interface->getGameArchive(v); }
  void ClearGameArchive(const std::string& v) override { _interface->ClearGameArchive(v); }
  void UmCustomEvent(const std::string& eventId, const std::string& eventData) override;
  void UmRegisterEvent(const std::string& eventdata) override;
  void setUserProperty(const std::string& param) override;
  void showProtocol() override { _interface->showProtocol(); }
  void showUserAgreement() override { _interface->showUserAgreement(); }
  void getGameObbRes(const std::string& v) override { _interface->getGameObbRes(v); }
  void getBlockedWords(const std::string& w) override { _interface->getBlockedWords(w); }
  int requestChannelValue() override;
  bool isSingleGame() override;
  bool getCustomSwitch() override;
  void Openforum() override { _interface->Openforum(); }
  int64_t getNewTime() override;
  void OpenMoreGame() override { _interface->OpenMoreGame(); }
  bool isSupportExit() override { return _interface->isSupportExit(); }
  void setVibrator(int64_t ms) override { _interface->setVibrator(ms); }

 private:
  std::unique_ptr<OshSDK::OshSDKInterface> _interface;
};
