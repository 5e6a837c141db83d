#pragma once
// The no-advert channel: no SDK behind it; everything answers locally and at once. Login and the
// rewarded video answer inside the call (success, reward "1"); adverts are always "ready" and show
// nothing; analytics go nowhere.
#include "publisher/OshSDKInterface.h"

class OshSDKInterfaceNoAd : public OshSDK::OshSDKInterface {
 public:
  void Login() override;
  void Logout() override;
  void switchAccount() override {}
  void submitExtraData(const OSHUserExtraData& userExtraData) override;
  void Exit() override {}
  void ShowSplash() override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner() override {}
  bool getIntersFlag() override { return true; }
  void ShowInters() override {}
  bool getVideoFlag() override { return true; }
  void ShowReward() override;
  bool getHiddenVideoFlag() override { return true; }
  void ShowHiddenVideo() override {}
  bool getBigNativeFlag() override { return true; }
  void showBigNative() override {}
  void hideBigNative() override {}
  bool getFloatIconFlag() override { return false; }
  void ShowFloatIcon(float, float) override {}
  void HideFloatIcon() override {}
  bool getNativeLucencyFlag() override { return false; }
  void ShowNativeLucency(float, float) override {}
  void HideNativeLucency() override {}
  void CentermutualPush(int) override {}
  // Nothing to push to without an SDK.
  void CrossPushAction(int) override {}
  void setGameArchive(const std::string&, const std::string&) override {}
  void getGameArchive(const std::string&) override {}
  void ClearGameArchive(const std::string&) override {}
  void UmCustomEvent(const std::string&, const std::string&) override {}
  void UmRegisterEvent(const std::string&) override {}
  void setUserProperty(const std::string&) override {}
  void showProtocol() override {}
  void showUserAgreement() override {}
  void getGameObbRes(const std::string&) override {}
  void getBlockedWords(const std::string&) override {}
  int requestChannelValue() override { return 0; }
  bool isSingleGame() override { return true; }
  bool getCustomSwitch() override { return false; }
  void Openforum() override {}
  // The local wall clock, in milliseconds since 1970 (UTC).
  int64_t getNewTime() override;
  void OpenMoreGame() override {}
  bool isSupportExit() override { return true; }
};
