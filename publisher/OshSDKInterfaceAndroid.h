#pragma once
// The Android channel: every request is the host activity's "ReciveMessageFromFennet"(code, text)
// and every readiness query the host method of the same name; answers come back later through
// OshSDKCallback. A failing call (no activity, an error on the host side) is logged as an error and
// otherwise ignored; a failed query answers false or 0.
#include <memory>

#include "publisher/HostActivity.h"
#include "publisher/OshSDKInterface.h"

class OshSDKInterfaceAndroid : public OshSDK::OshSDKInterface {
 public:
  // Request codes of the bridge.
  enum Code : int {
    kLogin = 1,
    kShowInters = 3,
    kShowBanner = 4,
    kShowReward = 5,
    kExit = 8,
    kShowSplash = 11,
    kGetGameObbRes = 12,
    kOpenforum = 13,
    kHideBanner = 14,
    kHideBigNative = 16,
    kOpenMoreGame = 18,
    kShowBigNative = 19,
    kUmCustomEvent = 20,
    kSwitchAccount = 22,
    kLogout = 23,
    kUmRegisterEvent = 24,
    kSetGameArchive = 25,
    kGetGameArchive = 26,
    kSetVibrator = 28,
    kGetBlockedWords = 30,
    kClearGameArchive = 31,
    kShowHiddenVideo = 32,
    kShowFloatIcon = 34,
    kHideFloatIcon = 35,
    kCentermutualPush = 37,
    kSetUserProperty = 38,
    kSubmitExtraData = 39,
    kShowProtocol = 40,
    kShowUserAgreement = 41,
    kShowNativeLucency = 42,
    kHideNativeLucency = 43,
    kCrossPushAction = 44,
  };

  // Takes the current host activity (HostActivity::Current()); without one every call fails.
  OshSDKInterfaceAndroid();
  explicit OshSDKInterfaceAndroid(std::shared_ptr<HostActivity> activity) : jo(std::move(activity)) {}

  // The text of request 20: {"eventId": id, "data": <eventData parsed>}, "data" left out when
  // eventData is empty (and sent as a string when it is not JSON).
  static std::string EventText(const std::string& eventId, const std::string& eventData);
  // {"PosX": x, "PosY": y}
  static std::string PositionText(float posx, float posy);

  void Login() override { request(kLogin, ""); }
  void Logout() override { request(kLogout, ""); }
  void switchAccount() override { request(kSwitchAccount, ""); }
  void submitExtraData(const OSHUserExtraData& userExtraData) override { request(kSubmitExtraData, userExtraData.ToJson()); }
  void Exit() override { request(kExit, ""); }
  void ShowSplash() override { request(kShowSplash, ""); }
  void ShowBanner(const std::string& msg) override { request(kShowBanner, msg); }
  void HideBanner() override { request(kHideBanner, ""); }
  bool getIntersFlag() override { return queryBool("getIntersFlag"); }
  void ShowInters() override { request(kShowInters, ""); }
  bool getVideoFlag() override { return queryBool("getVideoFlag"); }
  void ShowReward() override { request(kShowReward, ""); }
  bool getHiddenVideoFlag() override { return queryBool("getHiddenVideoFlag"); }
  void ShowHiddenVideo() override { request(kShowHiddenVideo, ""); }
  bool getBigNativeFlag() override { return queryBool("getBigNativeFlag"); }
  void showBigNative() override { request(kShowBigNative, ""); }
  void hideBigNative() override { request(kHideBigNative, ""); }
  bool getFloatIconFlag() override { return queryBool("getFloatIconFlag"); }
  void ShowFloatIcon(float posx, float posy) override { request(kShowFloatIcon, PositionText(posx, posy)); }
  void HideFloatIcon() override { request(kHideFloatIcon, ""); }
  bool getNativeLucencyFlag() override { return queryBool("getNativeLucencyFlag"); }
  void ShowNativeLucency(float posx, float posy) override { request(kShowNativeLucency, PositionText(posx, posy)); }
  void HideNativeLucency() override { request(kHideNativeLucency, ""); }
  void CentermutualPush(int valueType) override { request(kCentermutualPush, std::to_string(valueType)); }
  void CrossPushAction(int type) override { request(kCrossPushAction, std::to_string(type)); }
  void setGameArchive(const std::string& version, const std::string& data) override {
    request(kSetGameArchive, version + "_" + data);
  }
  void getGameArchive(const std::string& version) override { request(kGetGameArchive, version); }
  void ClearGameArchive(const std::string& version) override { request(kClearGameArchive, version); }
  void UmCustomEvent(const std::string& eventId, const std::string& eventData) override {
    request(kUmCustomEvent, EventText(eventId, eventData));
  }
  void UmRegisterEvent(const std::string& eventdata) override { request(kUmRegisterEvent, eventdata); }
  void setUserProperty(const std::string& param) override { request(kSetUserProperty, param); }
  void showProtocol() override { request(kShowProtocol, ""); }
  void showUserAgreement() override { request(kShowUserAgreement, ""); }
  void getGameObbRes(const std::string& version) override { request(kGetGameObbRes, version); }
  void getBlockedWords(const std::string& words) override { request(kGetBlockedWords, words); }
  int requestChannelValue() override;
  bool isSingleGame() override { return queryBool("isSingleGame"); }
  bool getCustomSwitch() override { return queryBool("getCustomSwitch"); }
  void Openforum() override { request(kOpenforum, ""); }
  int64_t getNewTime() override;
  void OpenMoreGame() override { request(kOpenMoreGame, ""); }
  bool isSupportExit() override { return queryBool("isSupportExit"); }
  void setVibrator(int64_t vibratorTime) override { request(kSetVibrator, std::to_string(vibratorTime)); }

  // The host activity handle taken when this object was made (null: none).
  std::shared_ptr<HostActivity> jo;

 private:
  void request(int code, const std::string& text);
  bool queryBool(const std::string& method);
};
