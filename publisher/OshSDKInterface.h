#pragma once
// The platform side of the publisher SDK: one implementation per channel (Android bridge, no-advert,
// mini-program), chosen once by OshSDKManager. It holds one answer delegate per kind of answer; the
// answer receiver (OshSDKCallback) and the mini-program ad units run them, the facade and the game
// assign them. Assigning replaces; a delegate that is empty is simply not run.
//
//   auto* sdk = OshSDK::OshSDKManager::_oshSDKInterface();
//   sdk->OnLoginSuccess = [](const std::string& msg) { ... };
//   OshSDK::OshSDKManager::Instance()->Login();
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "publisher/AdParams.h"
#include "publisher/OSHUserExtraData.h"

namespace OshSDK {

// Runs a copy of an answer delegate when one is installed: a delegate may replace itself (a new
// request installs new handlers) while it runs.
template <class F, class... A>
void FireDelegate(const F& delegate, A&&... args) {
  F copy = delegate;
  if (copy) copy(std::forward<A>(args)...);
}

class OshSDKInterface {
 public:
  using InitSDKSuccessful = std::function<void()>;
  using InitSDKFail = std::function<void()>;
  using LoginSuccess = std::function<void(const std::string& msg)>;
  using LoginFail = std::function<void()>;
  using LoginOut = std::function<void()>;
  using SwitchAccount = std::function<void()>;
  using ResourceResult = std::function<void(const std::string& msg)>;
  using GameArchiveResult = std::function<void(const std::string& msg)>;
  using BlockedWordsResult = std::function<void(bool reqSuccess, bool isContain)>;
  using ThirdPartyResult = std::function<void(const std::string& msg)>;
  using AdResult = std::function<void(const AdParams& adParams)>;
  using SplashResult = AdResult;
  using BannerResult = AdResult;
  using IntersResult = AdResult;
  using RewardVideo = std::function<void(const std::string& code)>;
  using VideoResult = AdResult;
  using NativeResult = AdResult;
  using FloatIconResult = AdResult;
  using NativeLucencyResult = AdResult;

  virtual ~OshSDKInterface() = default;

  InitSDKSuccessful OnInitSDKSuccessful;
  InitSDKFail OnInitSDKFail;
  LoginSuccess OnLoginSuccess;
  LoginFail OnLoginFail;
  LoginOut OnLoginOut;
  SwitchAccount OnSwitchAccount;
  ResourceResult OnResourceResult;
  GameArchiveResult OnGameArchiveResult;
  BlockedWordsResult OnBlockedWordsResult;
  ThirdPartyResult OnThirdPartyResult;
  SplashResult OnSplashResult;
  BannerResult OnBannerResult;
  IntersResult OnIntersResult;
  RewardVideo OnRewardVideo;
  VideoResult OnVideoResult;
  NativeResult OnNativeResult;
  FloatIconResult OnFloatIconResult;
  NativeLucencyResult OnNativeLucencyResult;

  // ---- every platform implements these
  virtual void Login() = 0;
  virtual void Logout() = 0;
  virtual void switchAccount() = 0;
  virtual void submitExtraData(const OSHUserExtraData& userExtraData) = 0;
  virtual void Exit() = 0;
  virtual void ShowSplash() = 0;
  virtual void ShowBanner(const std::string& msg) = 0;
  virtual void HideBanner() = 0;
  virtual bool getIntersFlag() = 0;
  virtual void ShowInters() = 0;
  virtual bool getVideoFlag() = 0;
  virtual void ShowReward() = 0;
  virtual bool getHiddenVideoFlag() = 0;
  virtual void ShowHiddenVideo() = 0;
  virtual bool getBigNativeFlag() = 0;
  virtual void showBigNative() = 0;
  virtual void hideBigNative() = 0;
  virtual bool getFloatIconFlag() = 0;
  virtual void ShowFloatIcon(float posx, float posy) = 0;
  virtual void HideFloatIcon() = 0;
  virtual bool getNativeLucencyFlag() = 0;
  virtual void ShowNativeLucency(float posx, float posy) = 0;
  virtual void HideNativeLucency() = 0;
  virtual void CentermutualPush(int valueType) = 0;
  virtual void CrossPushAction(int type) = 0;
  virtual void setGameArchive(const std::string& GameArchiveVersion, const std::string& data) = 0;
  virtual void getGameArchive(const std::string& GameArchiveVersion) = 0;
  virtual void ClearGameArchive(const std::string& gameArchiveVersion) = 0;
  // `eventData` is a JSON text, or empty for an event without data.
  virtual void UmCustomEvent(const std::string& eventId, const std::string& eventData) = 0;
  virtual void UmRegisterEvent(const std::string& eventdata) = 0;
  virtual void setUserProperty(const std::string& param) = 0;
  virtual void showProtocol() = 0;
  virtual void showUserAgreement() = 0;
  virtual void getGameObbRes(const std::string& version) = 0;
  virtual void getBlockedWords(const std::string& words) = 0;
  virtual int requestChannelValue() = 0;
  virtual bool isSingleGame() = 0;
  virtual bool getCustomSwitch() = 0;
  virtual void Openforum() = 0;
  virtual int64_t getNewTime() = 0;

  // ---- optional; nothing by default
  virtual void OpenMoreGame() {}
  virtual bool isSupportExit() { return false; }
  virtual void setVibrator(int64_t /*vibratorTime*/) {}
  virtual void ShowAchievementUI() {}
  virtual void SetAchievementProgress(const std::string& /*achievementId*/, float /*progress*/) {}
  virtual void HideAchievementUI() {}
  virtual void ShowLeaderboards() {}
  virtual void SetLeaderboardsProgress(const std::string& /*rankingId*/, float /*progress*/) {}
  virtual void HideLeaderboards() {}
  virtual void Rate(const std::string& /*appId*/) {}
  virtual void CopyCommentContent() {}
  virtual void GameCenter() {}
  virtual void CreateShortcut(std::function<void(bool)> /*csCallback*/) {}
  virtual void FollowUserProfile(std::function<void(bool)> /*csCallback*/) {}
  virtual void showGridGame(int /*type*/, int /*sizeType*/, int /*top*/, int /*left*/, std::function<void()> /*Show*/,
                            std::function<void()> /*Close*/, std::function<void(const std::string&)> /*Error*/,
                            std::function<void()> /*Click*/) {}
  virtual void hideGridGame(int /*type*/) {}
};

}  // namespace OshSDK
