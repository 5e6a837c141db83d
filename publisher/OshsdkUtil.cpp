/*
 * Passes analytics events and advert requests from the game to the SDK facade, and keeps a daily
 * counter in preferences and a small log file. UploadMarkEvent and UploadEventWithDict go through
 * the login gate into send, which dispatches at once when nothing waits and SdkReady holds;
 * otherwise the event joins queuedEvents_ until SendQueuedEvents drains it. UploadEvent bypasses
 * both the gate and the queue. The log lines sit in queueLogs under queueLock_, whereas the event
 * queue has no lock.
 */
#include "publisher/OshsdkUtil.h"

#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/tables/LanguageText.h"
#include "engine/platform/clock.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "publisher/GameSetting.h"
#include "publisher/HostActivity.h"
#include "publisher/OshSDKManager.h"
#include "publisher/PublisherTip.h"

namespace {
// Evaluated when the event is raised and not again at dispatch, so an event refused here is gone
// even if the login type changes later.
bool sendsAnalytics(OshSDKEventID id) {
  return IsDefined(id) && GameDataManager::Instance()->loginType == LoginType::OshSDK;
}

// Local calendar day as eight digits. It contains no '-', which lets GetDailyADCnt take the first
// '-' as the separator.
std::string today() { return engine::formatDateTime(engine::wallClock().localNow(), "yyyyMMdd"); }
}  // namespace

void OshsdkUtil::awake() {
  Singleton<OshsdkUtil>::awake();
  InitLogUtil();
}

// ADPlaying is static and outlives the component, so a value left by an earlier run is cleared
// here.
void OshsdkUtil::start() { ADPlaying = false; }

void OshsdkUtil::InstallLayerHooks() {
  // The hooks capture nothing and look the singleton up on each call, so they hold no pointer that
  // could go stale.
  LayerHooks::uploadMarkEvent = [](OshSDKEventID id, const std::string& label) {
    OshsdkUtil::Instance()->UploadMarkEvent(id, label);
  };
  LayerHooks::uploadEventWithDict = [](OshSDKEventID id, const LayerHooks::EventData& data) {
    OshsdkUtil::Instance()->UploadEventWithDict(id, data);
  };
}

// ---------------------------------------------------------------- analytics

void OshsdkUtil::UploadMarkEvent(OshSDKEventID _event, const std::string& label) {
  const std::string name = OshSDKEventName(_event);
  engine::log::info("OshsdkUtil-UploadEvent: " + name + " & label: " + label);
  if (!sendsAnalytics(_event)) return;
  send({name, label, {}, false});
}

void OshsdkUtil::UploadEventWithDict(OshSDKEventID _event, const EventData& _eventData) {
  if (!sendsAnalytics(_event)) return;
  send({OshSDKEventName(_event), {}, _eventData, true});
}

bool OshsdkUtil::SdkReady() {
  // The facade makes its platform interface from GameSetting on first use, so nothing may be
  // dispatched before the setting exists.
  const GameSetting* setting = GameSetting::Existing();
  if (!setting) return false;
  if (setting->IsNoAd() || setting->IsTiKTok()) return true;
  return HostActivity::Current() != nullptr;
}

void OshsdkUtil::send(QueuedEvent event) {
  // The empty test keeps the order: while older events wait, a new one must not overtake them even
  // if the SDK has just become ready.
  if (queuedEvents_.empty() && SdkReady()) {
    dispatch(event);
    return;
  }
  // With 256 waiting, the front one goes and the new one is appended, so the size stays at 256.
  if (queuedEvents_.size() >= kMaxQueuedEvents) {
    engine::log::warning("analytics event " + queuedEvents_.front().name + " dropped: the SDK is still not ready");
    queuedEvents_.pop_front();
  }
  queuedEvents_.push_back(std::move(event));
  // Covers an SDK that became ready while events were waiting; otherwise the loop ends at once.
  SendQueuedEvents();
}

void OshsdkUtil::dispatch(const QueuedEvent& event) {
  OshSDK::OshSDKManager* sdk = OshSDK::OshSDKManager::Instance();
  if (event.withData) {
    sdk->UmCustomeEventDictionary(event.name, event.data);
  } else {
    sdk->UmCustomeEvents(event.name, event.label);
  }
}

void OshsdkUtil::SendQueuedEvents() {
  // One at a time from the front: an event raised while these are sent goes behind them.
  while (!queuedEvents_.empty() && SdkReady()) {
    // The event leaves the deque before dispatch, because a nested send may push to or drain the
    // same deque and a reference to its front would not survive the pop.
    QueuedEvent event = std::move(queuedEvents_.front());
    queuedEvents_.pop_front();
    dispatch(event);
  }
}

// The label is taken by value because a coroutine may resume after the caller's string is gone.
engine::Routine OshsdkUtil::UploadEvent(OshSDKEventID _event, std::string label) {
  const std::string name = OshSDKEventName(_event);
  engine::log::info("OshsdkUtil-UploadEvent: " + name + " & label: " + label);
  if (!IsDefined(_event)) co_await engine::wait::frame();
  OshSDK::OshSDKManager::Instance()->UmCustomeEvents(name, label);
}

// ---------------------------------------------------------------- adverts

void OshsdkUtil::ShowRewardAD(Action _act) {
  if (!_act) return;
  OshSDK::OshSDKManager* sdk = OshSDK::OshSDKManager::Instance();
  if (sdk->IsRewardPending()) {
    engine::log::warning("ShowRewardAD: an advert is already playing; this one is ignored");
    return;
  }
  if (!sdk->IsVideoFlag()) {
    ShowPublisherTip(LanguageText(kNoVideoTextId));
    return;
  }
  // Runs before the video is requested, so it also counts for one that later fails. The empty
  // callbacks after the action mean that a failure runs nothing here.
  SaveManager::currentData.SetADLastWatch();
  sdk->ShowReward(std::move(_act), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// No advert is requested; the action runs synchronously before this returns, so the caller's flow
// continues.
void OshsdkUtil::ShowInterAD(Action act) {
  engine::log::info("ShowInnderAD finished start:");
  if (act) act();
}

bool OshsdkUtil::GetAdPlaying() {
  if (ADPlaying) return true;
  // Existing() keeps a mere query from creating the facade.
  OshSDK::OshSDKManager* sdk = OshSDK::OshSDKManager::Existing();
  return sdk && sdk->IsRewardPending();
}

void OshsdkUtil::SetADPlaying(bool playing) { ADPlaying = playing; }

bool OshsdkUtil::GetCustomSwitch() {
  engine::log::info(std::string("GetCustomSwitch ") + (OshSDK::OshSDKManager::Instance()->getCustomSwitch() ? "True" : "False"));
  return OshSDK::OshSDKManager::Instance()->getCustomSwitch();
}

// ---------------------------------------------------------------- daily counter

int OshsdkUtil::GetDailyADCnt() {
  // The stored form is "yyyyMMdd-n". With today's date in front, "-3" gives 3; another day, a
  // missing separator or a malformed count gives 0.
  const std::string stored = engine::preferences().getString(dailyADKey);
  if (stored.empty()) return 0;
  const size_t cut = stored.find('-');
  if (cut == std::string::npos) return 0;
  if (stored.substr(0, cut) != today()) return 0;
  // Without a second '-' the length wraps to a huge value and substr stops at the end of the text.
  // A negative count such as "--3" yields an empty string, which stoi rejects.
  const std::string count = stored.substr(cut + 1, stored.find('-', cut + 1) - cut - 1);
  try {
    size_t used = 0;
    const int n = std::stoi(count, &used);
    // stoi accepts "3x" as 3, so the consumed length must match the whole text.
    return used == count.size() ? n : 0;
  } catch (...) {
    return 0;
  }
}

void OshsdkUtil::SetDailyADCnt() {
  // Reading through GetDailyADCnt restarts the count at 1 on a new day. The value saturates: 5
  // becomes 6, and 6 stays 6.
  const int count = GetDailyADCnt();
  const int next = count < 6 ? count + 1 : 6;
  engine::preferences().setString(dailyADKey, today() + "-" + std::to_string(next));
  if (auto saved = engine::preferences().save(); !saved)
    engine::log::warning("daily advert count not stored: " + saved.error());
}

// ---------------------------------------------------------------- SDK log file

void OshsdkUtil::InitLogUtil() {
  fileLogPath = engine::paths().inPersistentData(kLogFileName);
  {
    std::lock_guard lock(queueLock_);
    queueLogs = {};
  }
  engine::FileSystem& files = engine::fs();
  // An existing file is left alone, so lines from earlier runs stay and new ones are appended.
  if (!files.exists(fileLogPath)) {
    if (auto made = files.writeAll(fileLogPath, ""); !made)
      engine::log::warning("SDK log file not created: " + made.error(), fileLogPath);
  }
}

void OshsdkUtil::AddLog(const std::string& type, const std::string& label) {
  std::lock_guard lock(queueLock_);
  queueLogs.push(type + "-" + label);
  // With maxCount at 1, the first line only waits; the second makes the size 2 and both are
  // written. A single leftover line stays in memory until the next call.
  if (static_cast<int>(queueLogs.size()) > maxCount) WriteLogLocal();
}

// Called with queueLock_ held. A failure loses the lines taken from the queue.
void OshsdkUtil::WriteLogLocal() {
  std::string text;
  while (!queueLogs.empty()) {
    text += queueLogs.front();
    text += '\n';
    queueLogs.pop();
  }
  auto writer = engine::fs().openWrite(fileLogPath, engine::WriteMode::Append);
  if (!writer) {
    engine::log::warning("SDK log not written: " + writer.error(), fileLogPath);
    return;
  }
  engine::Status s = (*writer)->write(text);
  // The close runs even after a failed write and its result counts too, since buffered text may
  // fail only then. If both fail, the write error is reported.
  engine::Status c = (*writer)->close();
  if (!s || !c) engine::log::warning("SDK log not written: " + (!s ? s.error() : c.error()), fileLogPath);
}
