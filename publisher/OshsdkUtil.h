#pragma once
// The game's one entry into the publisher's services: analytics events, rewarded adverts and the
// story's interstitial entry. (Login goes through OshSDK::OshSDKManager directly.)
//
//   OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_startminigame, "GameLock56");
//   OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_hint_ad, {{"act_type", "2"}, {"act_id", "1203"}});
//   OshsdkUtil::Instance()->ShowRewardAD([] { /* runs only when the video was watched to its reward */ });
//   OshsdkUtil::Instance()->ShowInterAD([] { /* runs at once */ });
//
// Events are sent only when the id is defined and GameDataManager's loginType is OshSDK; the
// labelled form always writes "OshsdkUtil-UploadEvent: {name} & label: {label}" to the log. An
// event raised before the SDK is ready (the story interpreter's first start comes before the
// publisher layer has set the channel and the host) is queued and sent, in order, once it is.
// A rewarded advert asked for while another is in flight is refused (its action never runs).
#include <deque>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/routine.h"
#include "core/OshSDKEventID.h"

class OshsdkUtil : public Singleton<OshsdkUtil> {
 public:
  using Action = std::function<void()>;
  using EventData = std::vector<std::pair<std::string, std::string>>;

  static constexpr const char* kLogFileName = "oshsdkrun.log";
  // Language rows of the advert toasts.
  static constexpr int kNoVideoTextId = 29946;
  static constexpr int kNoNetworkTextId = 29934;

  static inline bool ADPlaying = false;
  static inline int dailyLimit = 5;
  static inline const char* dailyADKey = "dailyADKey";

  void UploadMarkEvent(OshSDKEventID _event, const std::string& label);
  void UploadEventWithDict(OshSDKEventID _event, const EventData& _eventData);
  // Sends the labelled event without the login gate (waits one frame first for an undefined id).
  engine::Routine UploadEvent(OshSDKEventID _event, std::string label);

  // Whether analytics can reach the platform: the channel is set and, on the channels that talk to
  // a host activity, the host is there.
  static bool SdkReady();
  // Sends the events queued while the SDK was not ready, in the order they were raised (nothing
  // while it still is not). The publisher set-up calls it once it has made the SDK ready.
  void SendQueuedEvents();
  // At most this many events wait for the SDK; beyond it the oldest is dropped (logged).
  static constexpr size_t kMaxQueuedEvents = 256;

  void ShowRewardAD(Action _act);
  void ShowInterAD(Action act);

  int GetDailyADCnt();
  void SetDailyADCnt();
  // The playing flag, or a rewarded video still in flight at the facade.
  bool GetAdPlaying();
  void SetADPlaying(bool playing);
  bool GetCustomSwitch();
  void OpenAppComment() {}

  void InitLogUtil();
  void AddLog(const std::string& type, const std::string& label);
  void WriteLogLocal();
  const std::string& LogFilePath() const { return fileLogPath; }

  // Installs the analytics operations into core's layer hooks (GameData's item events).
  static void InstallLayerHooks();

 protected:
  void awake() override;
  void start() override;

 private:
  // An analytics call waiting for the SDK: a labelled event, or one with data.
  struct QueuedEvent {
    std::string name;
    std::string label;
    EventData data;
    bool withData = false;
  };
  void send(QueuedEvent event);
  static void dispatch(const QueuedEvent& event);

  std::deque<QueuedEvent> queuedEvents_;
  std::string logPath;
  std::string fileLogPath;
  std::queue<std::string> queueLogs;
  std::mutex queueLock_;
  int maxCount = 1;
};
