#pragma once
// The game-side facade of the publisher SDK: one persistent component through which every request
// goes, whatever the channel. Behind it stands one platform interface, made on first use from the
// build's channel (GameSetting): no-advert, mini-program, or the Android bridge.
//
//   auto* sdk = OshSDK::OshSDKManager::Instance();     // object "OshSDKManager" + receiver "OshReceive"
//   sdk->Login();                                       // "玩家已经登录" and nothing sent when logged in
//   sdk->ShowReward(onReward, onFail, {}, {}, {}, {});  // pauses the game's time while the video plays
//
// Rewarded videos: one at a time. While one is in flight another ShowReward is refused (logged,
// nothing runs). The request is settled once: by the reward answer ("1" success, "0" fail, other
// codes neither), by a show-failed status (505, runs fail), by a close status (507) with no reward
// answer within rewardCloseGraceSeconds (fail), or after rewardTimeoutSeconds of real time (fail).
// Settling puts the time scale back to 1; answers for a settled request are ignored.
//
// Destroying the facade object quits the application.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "publisher/OshSDKInterface.h"

namespace OshSDK {

class OshSDKManager : public engine::Component {
 public:
  using Action = std::function<void()>;
  using EventData = std::vector<std::pair<std::string, std::string>>;

  // The facade, made on first use (with the answer receiver).
  static OshSDKManager* Instance();
  // The facade if it exists (no creation).
  static OshSDKManager* Existing();
  // The platform interface, made on first use from GameSetting. Every read writes the log line
  // "OshSDKInterface:" with the facade's text form (empty without a facade).
  static OshSDKInterface* _oshSDKInterface();
  // Forgets the platform interface and the facade (the next use makes new ones).
  static void Shutdown();

  // ---- settings
  // Real seconds a rewarded video may stay unanswered before it counts as failed.
  static inline float rewardTimeoutSeconds = 60.0f;
  // Real seconds after a close status (507) within which the reward answer may still arrive.
  static inline float rewardCloseGraceSeconds = 2.0f;
  // The back and home keys go to Exit() only when the game runs on Android.
  static inline bool runsOnAndroid = false;

  bool IsLogin = false;

  // ---- account
  void Login();
  void LogOut();
  void SwitchAccount();
  void Exit();
  void submitExtraData(const OSHUserExtraData& userExtraData);

  // ---- adverts
  void ShowSplash(Action onAdShowSuccess = {}, Action onAdShowFailed = {}, Action onAdClicked = {}, Action OnAdClosed = {});
  void ShowBanner(const std::string& msg, Action onAdShowSuccess = {}, Action onAdShowFailed = {}, Action onAdClicked = {},
                  Action OnAdClosed = {});
  void HidenBanner();
  bool IsInterFlag();
  void ShowInters(Action onAdShowSuccess = {}, Action onAdShowFailed = {}, Action onAdClicked = {}, Action OnAdClosed = {});
  bool IsVideoFlag();
  void ShowReward(Action success, Action fail = {}, Action onAdShowSuccess = {}, Action onAdShowFailed = {},
                  Action onAdClicked = {}, Action OnAdClosed = {});
  bool IsHiddenVideoFlag();
  void ShowHidenVideo(Action success, Action fail = {}, Action onAdShowSuccess = {}, Action onAdShowFailed = {},
                      Action onAdClicked = {}, Action OnAdClosed = {});
  bool IsBigNativeFlag();
  void ShowBigNative(Action onAdShowSuccess = {}, Action onAdShowFailed = {}, Action onAdClicked = {}, Action OnAdClosed = {});
  void HidenBigNative();
  bool getFloatIconFlag();
  void ShowFloatIcon(float posx, float posy, Action onAdShowSuccess = {}, Action onAdShowFailed = {},
                     Action onAdClicked = {}, Action OnAdClosed = {});
  void HidenFloatIcon();
  bool getNativeLucencyFlag();
  void ShowNativeLucency(float posx, float posy, Action onAdShowSuccess = {}, Action onAdShowFailed = {},
                         Action onAdClicked = {}, Action OnAdClosed = {});
  void HideNativeLucency();
  void SelectmutualPush();
  void CentermutualPush();
  void HiddenMutualPush();
  void CrossPushAction(int type);
  // A rewarded (or hidden) video is waiting for its outcome.
  bool IsRewardPending() const;

  // ---- cloud archive, resources, words
  void SetGameArchive(const std::string& id, const std::string& data, std::function<void(const std::string&)> callback);
  void GetGameArchive(const std::string& id, std::function<void(const std::string&)> callback);
  void ClearGameArchive(const std::string& id, std::function<void(const std::string&)> callback);
  void getGameObbRes(const std::string& version, std::function<void(const std::string&)> callback);
  void GetBlockedWords(const std::string& str, std::function<void(bool, bool)> callback);

  // ---- analytics
  void UmCustomeEvent(const std::string& eventId);
  // data = {eventId: label}
  void UmCustomeEvents(const std::string& eventId, const std::string& label);
  // data = the entries as one JSON object, in order
  void UmCustomeEventDictionary(const std::string& eventId, const EventData& eventData);
  void UmRegisterEvent(const std::string& eventdata);
  void setUserProperty(const std::string& param);

  // ---- the rest, forwarded unchanged
  void showProtocol();
  void showUserAgreement();
  int RequestChannelValue();
  void setOpenforum();
  bool isSingleGame();
  bool getCustomSwitch();
  int64_t getNewTime();
  void OpenMoreGame();
  bool isSupportExit();
  void setVibrator(int64_t vibratorTime);
  void ShowAchievementUI();
  void SetAchievementProgress(const std::string& achievementId, float progress);
  void HideAchievementUI();
  void ShowLeaderboards();
  void SetLeaderboardsProgress(const std::string& rankingId, float progress);
  void HideLeaderboards();
  void Rate(const std::string& appId);
  void CopyCommentContent();
  void GameCenter();
  void CreateShortcut(std::function<void(bool)> csCallback);
  void FollowUserProfile(std::function<void(bool)> csCallback);
  void showGridGame(int type, int sizeType, int top, int left, Action Show, Action Close,
                    std::function<void(const std::string&)> Error, Action Click);
  void hideGridGame(int type);
  int getWidth();
  int getHeight();

  // "OshSDKManager (OshSDK.OshSDKManager)"
  std::string ToString() const;

  struct VideoRequest;

 protected:
  void update() override;
  void onDestroy() override;

 private:
  void beginVideo(bool pausesTime, Action success, Action fail, Action onAdShowSuccess, Action onAdShowFailed,
                  Action onAdClicked, Action OnAdClosed);
  void settleVideo(const std::shared_ptr<VideoRequest>& request, const char* how);

  std::shared_ptr<VideoRequest> video_;
  uint64_t nextVideoId_ = 1;

  static inline engine::Handle<OshSDKManager> instance_;
  static inline std::unique_ptr<OshSDKInterface> interface_;
};

}  // namespace OshSDK
