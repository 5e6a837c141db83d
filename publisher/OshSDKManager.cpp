/*
 * Puts one component between the game and the chosen channel: an advert call installs its answer
 * delegate on the interface, then sends the request, and the answer may arrive before that request
 * returns. The channel is created on first use and lives apart from the component, so delegates
 * can outlast it. Rewarded and hidden videos share one pending slot: beginVideo() opens a request,
 * and a reward, failure, close or timeout settles it once. Settling puts the game time back before
 * the success or fail callback runs.
 */
#include "publisher/OshSDKManager.h"

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "publisher/GameSetting.h"
#include "publisher/MiniGameManager.h"
#include "publisher/OshSDKCallback.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "publisher/OshSDKInterfaceNoAd.h"
#include "publisher/PublisherTip.h"

namespace OshSDK {

namespace {
constexpr const char* kNoAdvert = "暂时没有广告！";
// settleVideo() cancels the timers by the same names beginVideo() starts them with, so both places
// must use these constants.
constexpr const char* kTimeoutName = "RewardTimeout";
constexpr const char* kCloseGraceName = "RewardCloseGrace";

void run(const OshSDKManager::Action& a) {
  if (a) a();
}

// Status handler of one advert kind: show success, show failed, clicked, closed. `failedStatuses`
// lists the statuses that count as a failed show for that kind.
OshSDKInterface::AdResult statusHandler(int adType, std::vector<int> failedStatuses, OshSDKManager::Action onShow,
                                         OshSDKManager::Action onShowFailed, OshSDKManager::Action onClick,
                                         OshSDKManager::Action onClose) {
  // Everything is captured by copy, because the handler stays installed after the Show call has
  // returned. The list is checked first: splash and banner pass both load and show failures, while
  // an interstitial lists only AD_SHOW_FAILED, so AD_LOAD_FAILED runs none of its callbacks.
  return [=](const AdParams& p) {
    if (p.adType != adType) return;
    for (int s : failedStatuses)
      if (p.adStatus == s) return run(onShowFailed);
    if (p.adStatus == AdParams::AD_SHOW_SUCCESS) run(onShow);
    else if (p.adStatus == AdParams::AD_CLICK) run(onClick);
    else if (p.adStatus == AdParams::AD_CLOSE) run(onClose);
  };
}
}  // namespace

// One video request, shared by both delegates and the timers so that they see the same `settled`.
// That flag goes from false to true once, which keeps success and fail from running twice.
struct OshSDKManager::VideoRequest {
  uint64_t id = 0;
  bool pausesTime = false;
  bool settled = false;
  Action success, fail, onShow, onShowFailed, onClick, onClose;
};

namespace {
// Marks the request settled and puts the time back; true when it was still open. Works without the
// facade too (its timers then died with it).
bool closeRequest(OshSDKManager::VideoRequest& r) {
  if (r.settled) return false;
  r.settled = true;
  // The scale is set to 1, not to a remembered value, and only for a request that stopped it.
  // Without a current world there is no time to put back.
  if (r.pausesTime && engine::World::hasCurrent()) engine::World::current().time().setTimeScale(1);
  return true;
}
}  // namespace

// ---------------------------------------------------------------- creation

OshSDKManager* OshSDKManager::Instance() {
  if (OshSDKManager* m = instance_.get()) return m;
  engine::GameObject* host = engine::World::current().createObject("OshSDKManager");
  OshSDKManager* created = host->addComponent<OshSDKManager>();
  // Stored before InitCallback(), so an Instance() call made from there on finds this component
  // instead of creating a second one.
  instance_ = created->handleAs<OshSDKManager>();
  OshSDKCallback::InitCallback();
  host->setDontDestroyOnLoad(true);
  return created;
}

OshSDKManager* OshSDKManager::Existing() { return instance_.get(); }

OshSDKInterface* OshSDKManager::_oshSDKInterface() {
  OshSDKManager* facade = instance_.get();
  engine::log::info(std::string("OshSDKInterface:") + (facade ? facade->ToString() : std::string()));
  // The settings are read once, on creation; a later change has no effect until Shutdown() drops
  // the channel. IsNoAd() is asked first and wins when both flags are true.
  if (!interface_) {
    GameSetting* setting = GameSetting::Instance();
    if (setting->IsNoAd()) {
      interface_ = std::make_unique<OshSDKInterfaceNoAd>();
    } else if (setting->IsTiKTok()) {
      interface_ = std::make_unique<MiniGameManager>();
    } else {
      interface_ = std::make_unique<OshSDKInterfaceAndroid>();
    }
  }
  return interface_.get();
}

void OshSDKManager::Shutdown() {
  // Deletes the channel with its delegates, so pointers got from _oshSDKInterface() must not be
  // used afterwards. The component itself is not destroyed here; only the handle to it is cleared.
  interface_.reset();
  instance_.reset();
  OshSDKCallback::Forget();
}

std::string OshSDKManager::ToString() const {
  return (gameObject() ? gameObject()->name() : std::string()) + " (OshSDK.OshSDKManager)";
}

// ---------------------------------------------------------------- frame and lifetime

void OshSDKManager::update() {
  if (!runsOnAndroid) return;
  auto& input = world().system<engine::Input>();
  if (input.keyPressed(engine::Key::Back)) Exit();
  if (input.keyPressed(engine::Key::Home)) Exit();
}

void OshSDKManager::onDestroy() {
  // An open video is closed without running success or fail, so that the game time runs again. The
  // delegates still hold the request and find it settled when a late answer comes.
  if (video_) closeRequest(*video_);
  video_.reset();
  world().requestQuit();
}

// ---------------------------------------------------------------- account

void OshSDKManager::Login() {
  engine::log::info("Oshvane FennetSDK版本号：1.4.0");
  // A second login only logs; OnLoginSuccess is not run for it. The flag is not set here: the
  // no-advert channel, for one, sets it in its own Login() before it answers.
  if (IsLogin) {
    engine::log::info("玩家已经登录");
    return;
  }
  _oshSDKInterface()->Login();
}

void OshSDKManager::LogOut() {
  if (IsLogin) _oshSDKInterface()->Logout();
}

void OshSDKManager::SwitchAccount() {
  if (IsLogin) {
    _oshSDKInterface()->switchAccount();
  } else {
    engine::log::info("玩家未登录，请直接登录账号，无需切换账号");
  }
}

void OshSDKManager::Exit() { _oshSDKInterface()->Exit(); }

void OshSDKManager::submitExtraData(const OSHUserExtraData& userExtraData) {
  _oshSDKInterface()->submitExtraData(userExtraData);
}

// ---------------------------------------------------------------- adverts

void OshSDKManager::ShowSplash(Action onAdShowSuccess, Action onAdShowFailed, Action onAdClicked, Action OnAdClosed) {
  OshSDKInterface* sdk = _oshSDKInterface();
  // The handler goes in before the request, here and in the other Show methods, since a channel
  // may answer inside the call. It replaces the handler of an earlier splash, whose later answers
  // then reach these callbacks.
  sdk->OnSplashResult = statusHandler(AdParams::AD_TYPE_SPLASH, {AdParams::AD_LOAD_FAILED, AdParams::AD_SHOW_FAILED},
                                      onAdShowSuccess, onAdShowFailed, onAdClicked, OnAdClosed);
  sdk->ShowSplash();
}

void OshSDKManager::ShowBanner(const std::string& msg, Action onAdShowSuccess, Action onAdShowFailed, Action onAdClicked,
                               Action OnAdClosed) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnBannerResult = statusHandler(AdParams::AD_TYPE_BANNER, {AdParams::AD_LOAD_FAILED, AdParams::AD_SHOW_FAILED},
                                      onAdShowSuccess, onAdShowFailed, onAdClicked, OnAdClosed);
  sdk->ShowBanner(msg);
}

void OshSDKManager::HidenBanner() { _oshSDKInterface()->HideBanner(); }

bool OshSDKManager::IsInterFlag() { return _oshSDKInterface()->getIntersFlag(); }

void OshSDKManager::ShowInters(Action onAdShowSuccess, Action onAdShowFailed, Action onAdClicked, Action OnAdClosed) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnIntersResult = statusHandler(AdParams::AD_TYPE_INTERSTITIAL, {AdParams::AD_SHOW_FAILED}, onAdShowSuccess,
                                      onAdShowFailed, onAdClicked, OnAdClosed);
  // The only non-video advert that checks readiness itself: when not ready, nothing is sent and
  // onAdShowFailed runs before this method returns.
  if (sdk->getIntersFlag()) {
    sdk->ShowInters();
  } else {
    run(onAdShowFailed);
  }
}

bool OshSDKManager::IsVideoFlag() { return _oshSDKInterface()->getVideoFlag(); }

bool OshSDKManager::IsRewardPending() const { return video_ && !video_->settled; }

void OshSDKManager::ShowReward(Action success, Action fail, Action onAdShowSuccess, Action onAdShowFailed,
                               Action onAdClicked, Action OnAdClosed) {
  // The leading true stops the game time until the request settles. At most one of success and
  // fail runs, and neither does when the request is ignored.
  beginVideo(true, std::move(success), std::move(fail), std::move(onAdShowSuccess), std::move(onAdShowFailed),
             std::move(onAdClicked), std::move(OnAdClosed));
}

bool OshSDKManager::IsHiddenVideoFlag() { return _oshSDKInterface()->getHiddenVideoFlag(); }

void OshSDKManager::ShowHidenVideo(Action success, Action fail, Action onAdShowSuccess, Action onAdShowFailed,
                                   Action onAdClicked, Action OnAdClosed) {
  // Takes the same pending slot as ShowReward() but leaves the game time running.
  beginVideo(false, std::move(success), std::move(fail), std::move(onAdShowSuccess), std::move(onAdShowFailed),
             std::move(onAdClicked), std::move(OnAdClosed));
}

void OshSDKManager::beginVideo(bool pausesTime, Action success, Action fail, Action onAdShowSuccess,
                               Action onAdShowFailed, Action onAdClicked, Action OnAdClosed) {
  // The refused call runs none of its callbacks, and leaving here keeps the delegates of the open
  // video in place.
  if (IsRewardPending()) {
    engine::log::warning("a rewarded video is already in progress; this request is ignored");
    return;
  }
  auto req = std::make_shared<VideoRequest>();
  req->id = nextVideoId_++;
  req->pausesTime = pausesTime;
  req->success = std::move(success);
  req->fail = std::move(fail);
  req->onShow = std::move(onAdShowSuccess);
  req->onShowFailed = std::move(onAdShowFailed);
  req->onClick = std::move(onAdClicked);
  req->onClose = std::move(OnAdClosed);

  OshSDKInterface* sdk = _oshSDKInterface();
  // The delegates live in the channel and can outlast this component, so they keep a handle and
  // ask it each time instead of holding `this`.
  engine::Handle<OshSDKManager> self = handleAs<OshSDKManager>();
  sdk->OnVideoResult = [self, req](const AdParams& p) {
    if (p.adType != AdParams::AD_TYPE_VIDEO) return;
    switch (p.adStatus) {
      case AdParams::AD_SHOW_SUCCESS:
        run(req->onShow);
        break;
      case AdParams::AD_SHOW_FAILED:
        run(req->onShowFailed);
        // onShowFailed has run in any case; fail is left out when the request is already settled,
        // say by the timeout.
        if (req->settled) break;
        if (OshSDKManager* m = self.get()) {
          m->settleVideo(req, "the video failed to show");
        } else {
          closeRequest(*req);
        }
        // Runs after settling, so IsRewardPending() is false again and fail may start a new video.
        run(req->fail);
        break;
      case AdParams::AD_CLICK:
        run(req->onClick);
        break;
      case AdParams::AD_CLOSE:
        run(req->onClose);
        if (req->settled) break;
        if (OshSDKManager* m = self.get()) {
          // The reward answer may follow the close; give it a moment before counting a failure.
          m->invoke(
              kCloseGraceName, rewardCloseGraceSeconds,
              [m, req] {
                if (req->settled) return;
                m->settleVideo(req, "closed without a reward");
                run(req->fail);
              },
              true);
        } else if (closeRequest(*req)) {
          // Without the component there is no timer to wait with, so the close counts as a failure
          // at once.
          run(req->fail);
        }
        break;
      default:
        break;
    }
  };
  sdk->OnRewardVideo = [self, req](const std::string& code) {
    // A request gets one outcome: if the timeout ran fail and "1" comes afterwards, success is not
    // run.
    if (req->settled) {
      engine::log::warning("reward answer " + code + " for a finished video is ignored");
      return;
    }
    if (OshSDKManager* m = self.get()) {
      m->settleVideo(req, nullptr);
    } else {
      closeRequest(*req);
    }
    // Any other code settles the request, with the time put back, but runs neither callback.
    if (code == "1") {
      run(req->success);
    } else if (code == "0") {
      run(req->fail);
    }
  };

  const bool ready = pausesTime ? sdk->getVideoFlag() : sdk->getHiddenVideoFlag();
  if (!ready) {
    // Marked directly instead of through settleVideo(): the time is not stopped, no timer runs and
    // video_ is not set yet. onShowFailed and fail both run before this method returns.
    req->settled = true;
    run(req->onShowFailed);
    ShowPublisherTip(kNoAdvert);
    run(req->fail);
    return;
  }
  // The slot, the stopped time and the timeout must be in place before the channel is called. The
  // no-advert ShowReward() answers "1" inside the call: the scale is 0, the answer sets it to 1,
  // cancels the timer and runs success, all before sdk->ShowReward() returns. Stopping the time
  // afterwards would leave the game frozen.
  video_ = req;
  if (pausesTime) world().time().setTimeScale(0);
  // Ends a request that the channel does not answer; otherwise the slot would stay taken and, for
  // ShowReward(), the game time stopped.
  invoke(
      kTimeoutName, rewardTimeoutSeconds,
      [this, req] {
        if (req->settled) return;
        settleVideo(req, "no answer in time");
        run(req->fail);
      },
      true);
  if (pausesTime) {
    sdk->ShowReward();
  } else {
    sdk->ShowHiddenVideo();
  }
}

void OshSDKManager::settleVideo(const std::shared_ptr<VideoRequest>& request, const char* how) {
  // Only the first call has an effect; a later one returns before touching timers that might
  // belong to a newer video.
  if (!closeRequest(*request)) return;
  if (video_ == request) video_.reset();
  cancelInvoke(kTimeoutName);
  cancelInvoke(kCloseGraceName);
  if (how) engine::log::warning(std::string("rewarded video settled: ") + how);
}

bool OshSDKManager::IsBigNativeFlag() { return _oshSDKInterface()->getBigNativeFlag(); }

void OshSDKManager::ShowBigNative(Action onAdShowSuccess, Action onAdShowFailed, Action onAdClicked, Action OnAdClosed) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnNativeResult = statusHandler(AdParams::AD_TYPE_NATIVEBIG, {AdParams::AD_SHOW_FAILED}, onAdShowSuccess,
                                      onAdShowFailed, onAdClicked, OnAdClosed);
  sdk->showBigNative();
}

void OshSDKManager::HidenBigNative() { _oshSDKInterface()->hideBigNative(); }

bool OshSDKManager::getFloatIconFlag() { return _oshSDKInterface()->getFloatIconFlag(); }

void OshSDKManager::ShowFloatIcon(float posx, float posy, Action onAdShowSuccess, Action onAdShowFailed,
                                  Action onAdClicked, Action OnAdClosed) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnFloatIconResult = statusHandler(AdParams::AD_TYPE_FLOAT_ICON, {AdParams::AD_SHOW_FAILED}, onAdShowSuccess,
                                         onAdShowFailed, onAdClicked, OnAdClosed);
  sdk->ShowFloatIcon(posx, posy);
}

void OshSDKManager::HidenFloatIcon() { _oshSDKInterface()->HideFloatIcon(); }

bool OshSDKManager::getNativeLucencyFlag() { return _oshSDKInterface()->getNativeLucencyFlag(); }

void OshSDKManager::ShowNativeLucency(float posx, float posy, Action onAdShowSuccess, Action onAdShowFailed,
                                      Action onAdClicked, Action OnAdClosed) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnNativeLucencyResult = statusHandler(AdParams::AD_TYPE_NATIVE_LUCENCY, {AdParams::AD_SHOW_FAILED},
                                             onAdShowSuccess, onAdShowFailed, onAdClicked, OnAdClosed);
  sdk->ShowNativeLucency(posx, posy);
}

void OshSDKManager::HideNativeLucency() { _oshSDKInterface()->HideNativeLucency(); }

// The three calls differ only in the number they pass; the Android channel sends it as text, here
// "2", with request 37.
void OshSDKManager::SelectmutualPush() { _oshSDKInterface()->CentermutualPush(2); }
void OshSDKManager::CentermutualPush() { _oshSDKInterface()->CentermutualPush(1); }
void OshSDKManager::HiddenMutualPush() { _oshSDKInterface()->CentermutualPush(3); }
void OshSDKManager::CrossPushAction(int type) { _oshSDKInterface()->CrossPushAction(type); }

// ---------------------------------------------------------------- archive, resources, words

void OshSDKManager::SetGameArchive(const std::string& id, const std::string& data,
                                   std::function<void(const std::string&)> callback) {
  OshSDKInterface* sdk = _oshSDKInterface();
  // Setting, getting and clearing an archive share this one delegate, and the answer holds only a
  // message. A new archive request takes over the answers of the one before, so wait for an answer
  // before starting the next.
  sdk->OnGameArchiveResult = std::move(callback);
  // The Android channel joins the two: id "v1" and data "abc" go out as "v1_abc".
  sdk->setGameArchive(id, data);
}

void OshSDKManager::GetGameArchive(const std::string& id, std::function<void(const std::string&)> callback) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnGameArchiveResult = std::move(callback);
  sdk->getGameArchive(id);
}

void OshSDKManager::ClearGameArchive(const std::string& id, std::function<void(const std::string&)> callback) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnGameArchiveResult = std::move(callback);
  sdk->ClearGameArchive(id);
}

void OshSDKManager::getGameObbRes(const std::string& version, std::function<void(const std::string&)> callback) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnResourceResult = std::move(callback);
  sdk->getGameObbRes(version);
}

void OshSDKManager::GetBlockedWords(const std::string& str, std::function<void(bool, bool)> callback) {
  OshSDKInterface* sdk = _oshSDKInterface();
  sdk->OnBlockedWordsResult = std::move(callback);
  // An empty text is sent as the word "default".
  sdk->getBlockedWords(str.empty() ? std::string("default") : str);
}

// ---------------------------------------------------------------- analytics

void OshSDKManager::UmCustomeEvent(const std::string& eventId) { _oshSDKInterface()->UmCustomEvent(eventId, ""); }

void OshSDKManager::UmCustomeEvents(const std::string& eventId, const std::string& label) {
  engine::OrderedJson data = engine::OrderedJson::object();
  // The event id is also the key: UmCustomeEvents("level", "3") passes {"level":"3"} as the data.
  data[eventId] = label;
  _oshSDKInterface()->UmCustomEvent(eventId, engine::dumpJson(data));
}

void OshSDKManager::UmCustomeEventDictionary(const std::string& eventId, const EventData& eventData) {
  engine::OrderedJson data = engine::OrderedJson::object();
  // An empty dictionary still gives "{}", so unlike with UmCustomeEvent() the event carries a data
  // object.
  for (const auto& [k, v] : eventData) data[k] = v;
  _oshSDKInterface()->UmCustomEvent(eventId, engine::dumpJson(data));
}

void OshSDKManager::UmRegisterEvent(const std::string& eventdata) { _oshSDKInterface()->UmRegisterEvent(eventdata); }
void OshSDKManager::setUserProperty(const std::string& param) { _oshSDKInterface()->setUserProperty(param); }

// ---------------------------------------------------------------- forwarded

void OshSDKManager::showProtocol() { _oshSDKInterface()->showProtocol(); }
void OshSDKManager::showUserAgreement() { _oshSDKInterface()->showUserAgreement(); }
int OshSDKManager::RequestChannelValue() { return _oshSDKInterface()->requestChannelValue(); }
void OshSDKManager::setOpenforum() { _oshSDKInterface()->Openforum(); }
bool OshSDKManager::isSingleGame() { return _oshSDKInterface()->isSingleGame(); }
bool OshSDKManager::getCustomSwitch() { return _oshSDKInterface()->getCustomSwitch(); }
int64_t OshSDKManager::getNewTime() { return _oshSDKInterface()->getNewTime(); }
void OshSDKManager::OpenMoreGame() { _oshSDKInterface()->OpenMoreGame(); }
bool OshSDKManager::isSupportExit() { return _oshSDKInterface()->isSupportExit(); }
void OshSDKManager::setVibrator(int64_t vibratorTime) { _oshSDKInterface()->setVibrator(vibratorTime); }
// From here to hideGridGame() the interface has empty default bodies that neither the Android nor
// the no-advert channel overrides, so on both of them these calls do nothing and the callbacks
// given to them are not run.
void OshSDKManager::ShowAchievementUI() { _oshSDKInterface()->ShowAchievementUI(); }
void OshSDKManager::SetAchievementProgress(const std::string& achievementId, float progress) {
  _oshSDKInterface()->SetAchievementProgress(achievementId, progress);
}
void OshSDKManager::HideAchievementUI() { _oshSDKInterface()->HideAchievementUI(); }
void OshSDKManager::ShowLeaderboards() { _oshSDKInterface()->ShowLeaderboards(); }
void OshSDKManager::SetLeaderboardsProgress(const std::string& rankingId, float progress) {
  _oshSDKInterface()->SetLeaderboardsProgress(rankingId, progress);
}
void OshSDKManager::HideLeaderboards() { _oshSDKInterface()->HideLeaderboards(); }
void OshSDKManager::Rate(const std::string& appId) { _oshSDKInterface()->Rate(appId); }
void OshSDKManager::CopyCommentContent() { _oshSDKInterface()->CopyCommentContent(); }
void OshSDKManager::GameCenter() { _oshSDKInterface()->GameCenter(); }
void OshSDKManager::CreateShortcut(std::function<void(bool)> csCallback) {
  _oshSDKInterface()->CreateShortcut(std::move(csCallback));
}
void OshSDKManager::FollowUserProfile(std::function<void(bool)> csCallback) {
  _oshSDKInterface()->FollowUserProfile(std::move(csCallback));
}
void OshSDKManager::showGridGame(int type, int sizeType, int top, int left, Action Show, Action Close,
                                 std::function<void(const std::string&)> Error, Action Click) {
  _oshSDKInterface()->showGridGame(type, sizeType, top, left, std::move(Show), std::move(Close), std::move(Error),
                                   std::move(Click));
}
void OshSDKManager::hideGridGame(int type) { _oshSDKInterface()->hideGridGame(type); }
int OshSDKManager::getWidth() { return world().time().screenWidth(); }
int OshSDKManager::getHeight() { return world().time().screenHeight(); }

}  // namespace OshSDK
