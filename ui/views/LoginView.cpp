/*
 * Drives the login screen through routines and bus or SDK callbacks that meet in a few flags.
 * `awake` finds the parts and joins the bus, then `start` picks the loading routine or the short
 * one for a later visit. `showBtnLogin` is the gate: `DoshowBtnLogin` waits for it, and the login
 * type, an SDK success or the hiding of the bar opens it. `retryLogin_` tells the single retry
 * button whether to repeat the SDK login or the loading, and `loginAttempt_` lets a time-out
 * notice that its login has already been answered.
 */
#include "ui/views/LoginView.h"

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/Utils.h"
#include "engine/platform/browser.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "publisher/OshSDKManager.h"
#include "publisher/OshsdkUtil.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"
#include "ui/views/LoadTipsViewType.h"
#include "ui/views/SettingView.h"
#include "ui/views/ViewParts.h"

void LoginView::reflect(engine::Reflector& r) {
  ViewBase::reflect(r);
  r.field("loadingSlider", loadingSlider);
  r.field("loadinDesc", loadinDesc);
  r.field("btnGameMore", btnGameMore);
  r.field("iosPackageId", iosPackageId);
  r.field("gameMoreUrl", gameMoreUrl);
  r.field("loginTimeoutSeconds", loginTimeoutSeconds);
  r.method("LoginGame", [this] { LoginGame(); });
  r.method("OpenSettingView", [this] { OpenSettingView(); });
  // `awake` adds no listener to `btnGameMore`, so its click depends on this registered name.
  r.method("OnBtnGameMoreClick", [this] { OnBtnGameMoreClick(); });
}

void LoginView::findParts() {
  engine::GameObject* root = gameObject();
  btnLogin = FindPart<engine::Button>(root, "btn_login");
  btnSetting = FindPart<engine::Button>(root, "btn_set");
  loadingProgress = FindPart<engine::Slider>(root, "Slider");
  loadingProgressText = FindPart<engine::Text>(root, "SliderText");
  btnRetry = FindPart<engine::Button>(root, "btn_retry");
  ageTipBtn = FindPart<engine::Button>(root, "tips");
  ageTip = ObjectHandle(FindChildDeep(root, "AgeTips"));
  // Handles set in the template win; the search by name only fills empty ones. The label falls
  // back to `loadingProgressText`, which therefore has to be found first.
  if (!loadingSlider) loadingSlider = ObjectHandle(FindChildDeep(root, "Slider"));
  if (!loadinDesc) loadinDesc = loadingProgressText;
}

// `listening_` keeps a repeated call from adding the handlers twice. The bus is given a plain
// `this`, so the view has to leave it before it is gone; one call drops all its handlers, and a
// new event added here needs no removal of its own.
void LoginView::subscribe(bool on) {
  if (on == listening_) return;
  listening_ = on;
  if (on) {
    EventCenter::AddEventListener(CustomType::LoginDownloadStart, this, &LoginView::LoginDownloadStart);
    EventCenter::AddEventListener(CustomType::ShowLoginSlider, this, &LoginView::ShowLoadingSlider);
    EventCenter::AddEventListener(CustomType::LoginSliderHide, this, &LoginView::HideLoadingSlider);
    EventCenter::AddEventListener(CustomType::ShowStoreUpdateTip, this, &LoginView::ShowStoreUpdateTip);
  } else {
    EventCenter::RemoveListenersOf(this);
  }
}

void LoginView::awake() {
  findParts();
  // Without an address the more-games button would do nothing: it is not offered.
  SetShown(btnGameMore, !gameMoreUrl.empty());
  if (engine::Button* b = ageTipBtn.get()) b->onClick.addListener([this] { SetShown(ageTip, true); });
  SetShown(btnLogin, false);
  if (engine::Button* b = btnLogin.get()) b->onClick.addListener([this] { LoginGame(); });
  if (engine::Button* b = btnSetting.get()) b->onClick.addListener([this] { OpenSettingView(); });
  if (engine::Button* b = btnRetry.get()) b->onClick.addListener([this] { OnBtnRetryClick(); });
  // Comes before `start`, because `LoadRes` can emit ShowStoreUpdateTip through
  // `CheckAppVerUpdate`, and this view is the one that handles it.
  subscribe(true);
  if (engine::Slider* s = loadingProgress.get()) s->setValue(0);
}

void LoginView::start() {
  GameDataManager* config = GameDataManager::Instance();
  if (config->loginType == LoginType::OshSDK)
    OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_startinterface, "0");
  // `LoginGame` sets this tag, so a return from the game skips the loading.
  if (!config->userLoginTag) {
    startRoutine(LoadRes());
  } else {
    checkDownloadChapter = false;
    SetShown(btnLogin, false);
    startRoutine(SecondLogin());
  }
}

void LoginView::onEnable() {
  EventCenter::Emit(CustomType::Play_BgmSound, std::string("BGM-Login"));
  EventCenter::Emit(CustomType::Play_EffectSoundLoop, std::string("Rain"));
}

void LoginView::onDisable() {
  EventCenter::Emit(CustomType::Stop_EffectSoundLoop, std::string("Rain"));
  EventCenter::Emit(CustomType::Stop_Bgm);
}

void LoginView::onDestroy() { subscribe(false); }

// ---------------------------------------------------------------- routines

engine::Routine LoginView::LoadRes() {
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->LoadRes();
  CheckAppVerUpdate();
  for (;;) {
    // The manager is looked up again each frame with `Existing`, so no pointer is kept across the
    // suspension. If it is missing, the routine simply keeps waiting.
    ResourcesManager* m = ResourcesManager::Existing();
    if (m && m->_setAllRes) break;
    // Stopped on a failure: the retry goes on from the step that failed (the label keeps the
    // failure's text); until then the player would have no way on.
    if (m && m->LoginLoadStopped() && !retryLogin_ && !IsShown(btnRetry)) SetShown(btnRetry, true);
    co_await engine::wait::frame();
  }
  SetShown(loadingSlider, false);
  showLabel(false);
  if (ResourcesManager* m = ResourcesManager::Existing()) m->loadRemoteABStep = LoadRemoteABStep::LoadFinish;
  HandelLoginType();
  // The order with `HandelLoginType` is not critical: the routine reads a flag, so an answer that
  // came before it started still counts.
  startRoutine(DoshowBtnLogin());
}

engine::Routine LoginView::SecondLogin() {
  SetShown(loadingSlider, false);
  showLabel(false);
  showBtnLogin = true;
  startRoutine(DoshowBtnLogin());
  co_return;
}

engine::Routine LoginView::DoshowBtnLogin() {
  co_await engine::wait::until([this] { return showBtnLogin; });
  // Nothing hides the button again after this; setting `showBtnLogin` back to false later has no
  // effect on it.
  SetShown(btnLogin, true);
}

void LoginView::CheckAppVerUpdate() {
  // Whatever the pre-login request has delivered by now; a later answer is not looked at.
  const AppVerUpdateModel& update = ResourcesManager::_appVerUpdate;
  // A server number below 1 is ignored. With 5 on the server, a build at 3 gets the dialog and a
  // build at 5 does not.
  if (update.appVer >= 1 && GameDataManager::Instance()->_appVer < update.appVer)
    EventCenter::Emit(CustomType::ShowStoreUpdateTip);
}

engine::Routine LoginView::CheckDownloadChapter() {
  ResourcesManager* resources = ResourcesManager::Instance();
  const bool laterVisit = GameDataManager::Instance()->userLoginTag;
  const int n = resources->CheckIsDownloadChapter();
  // Nothing to download: the dialog is skipped, and on a later visit the login button is released
  // here.
  if (n <= 0) {
    checkDownloadChapter = true;
    if (laterVisit) showBtnLogin = true;
    co_return;
  }
  resources->loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapter;
  UIManager::OpenNormalPanel(
      "loadingTipsView", UILayer::UITip,
      {laterVisit ? LoadTipsViewType::ChapterUpdateByConfirm : LoadTipsViewType::ChapterUpdate, n});
  OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_show_chapterDownload, {{"scene", "login"}});
  co_await engine::wait::until([] {
    // A vanished manager also ends the wait, since nobody could then report the done step.
    ResourcesManager* m = ResourcesManager::Existing();
    return !m || m->loadRemoteABStep == LoadRemoteABStep::ShowDownloadChapterDone;
  });
  UIManager::DestroyNormalPanel("loadingTipsView");
  checkDownloadChapter = true;
}

// ---------------------------------------------------------------- login

void LoginView::HandelLoginType() {
  // None opens the gate at once; a type other than None and OshSDK closes it and starts no login
  // here.
  switch (GameDataManager::Instance()->loginType) {
    case LoginType::None: showBtnLogin = true; return;
    case LoginType::OshSDK: break;
    default: showBtnLogin = false; return;
  }
  OshSDK::OshSDKManager* sdk = OshSDK::OshSDKManager::Instance();
  if (sdk->IsLogin) {
    showBtnLogin = true;
    return;
  }
  OshSDK::OshSDKInterface* platform = OshSDK::OshSDKManager::_oshSDKInterface();
  // The handlers outlive this view on the platform interface, so they hold it weakly.
  engine::Handle<LoginView> self = handleAs<LoginView>();
  // The facade is marked as logged in even when the view has gone, so the next login screen finds
  // `IsLogin` set and does not log in twice. Both handlers are in place before `Login` is called,
  // so an answer given inside that call is not lost.
  platform->OnLoginSuccess = [self](const std::string&) {
    if (OshSDK::OshSDKManager* facade = OshSDK::OshSDKManager::Existing()) facade->IsLogin = true;
    if (LoginView* view = self.get()) view->OnLoginSucceeded();
  };
  platform->OnLoginFail = [self] {
    if (LoginView* view = self.get()) view->OnLoginFailed();
  };
  // The number is taken before `Login` so that an immediate answer can be recognised: attempt 1
  // failing inside the call moves the counter to 2, the comparison below fails and no time-out
  // starts. A `loginTimeoutSeconds` of 0 or less switches the time-out off.
  const int attempt = ++loginAttempt_;
  sdk->Login();
  if (!iosPackageId.empty() && engine::paths().packageId == iosPackageId) showBtnLogin = true;
  if (!showBtnLogin && attempt == loginAttempt_ && loginTimeoutSeconds > 0 && gameObject()->activeInHierarchy())
    startRoutine(LoginTimeout(attempt));
}

void LoginView::OnLoginSucceeded() {
  ++loginAttempt_;  // a running time-out no longer applies
  showBtnLogin = true;
  retryLogin_ = false;
  SetShown(btnRetry, false);
}

// Serves both the SDK's failure and the time-out. Raising the counter stops a pending time-out
// from reporting the same failure again, and a failure that comes once the button is released is
// dropped without a toast.
void LoginView::OnLoginFailed() {
  ++loginAttempt_;
  if (showBtnLogin) return;
  UIManager::ShowTip(kLoginFailTip);
  retryLogin_ = true;
  SetShown(btnRetry, true);
}

engine::Routine LoginView::LoginTimeout(int attempt) {
  co_await engine::wait::realSeconds(loginTimeoutSeconds);
  // Attempt 1 wakes to find the counter at 2 when an answer came in time, and leaves. After a
  // time-out a late success is still accepted, because `OnLoginSucceeded` does not check the
  // number; it hides the retry button and opens the gate.
  if (attempt != loginAttempt_ || showBtnLogin) co_return;
  engine::log::warning("SDK login: no answer within " + logtext::of(loginTimeoutSeconds) + " s");
  OnLoginFailed();
}

// ---------------------------------------------------------------- bus handlers

void LoginView::setLabel(const std::string& text) {
  if (engine::Text* t = loadingProgressText.get()) t->text = text;
  if (engine::Text* t = loadinDesc.get()) t->text = text;
}

void LoginView::showLabel(bool shown) {
  SetShown(loadingProgressText, shown);
  SetShown(loadinDesc, shown);
}

// A percentage of 25 puts the bar at 0.25 and "25%" behind the text; an index without a text
// leaves that part empty.
void LoginView::ShowLoadingSlider(int languageIndex, int progress, int total) {
  const std::string t = HasLanguageText(languageIndex) ? LanguageText(languageIndex) : std::string();
  const int percent = ProgressPercent(progress, total);
  if (engine::Slider* s = loadingProgress.get()) s->setValue(static_cast<float>(percent) / 100.0f);
  if (languageIndex == kNoNetworkTextId) {
    // A loading failure takes over the retry button, so a click restarts the loading and not the
    // SDK login.
    retryLogin_ = false;
    SetShown(btnRetry, true);
    SetShown(loadingSlider, false);
    setLabel(t);
  } else {
    // The request error also comes this way, without a percentage. The retry button hidden below
    // returns through the loop in `LoadRes` once the resource layer reports that it stopped.
    setLabel(t + " " + (languageIndex == kRequestErrorTextId ? std::string() : std::to_string(percent) + "%"));
    SetShown(loadingSlider, true);
    SetShown(btnRetry, false);
  }
  showLabel(true);
}

void LoginView::HideLoadingSlider() {
  SetShown(loadingSlider, false);
  if (engine::Slider* s = loadingProgress.get()) s->setValue(0);
  setLabel("");
  // During the first loading this does not show the button yet, since `DoshowBtnLogin` starts only
  // when the resources are complete.
  showBtnLogin = true;
}

void LoginView::ShowStoreUpdateTip() {
  HideLoadingSlider();
  UIManager::OpenNormalPanel("loadingTipsView", UILayer::UITip, {LoadTipsViewType::StoreUpdate, 0});
}

void LoginView::LoginDownloadStart() {
  ResourcesManager* resources = ResourcesManager::Instance();
  // A `CheckDownloadChapter` that is still waiting goes on waiting, as None is not the step it
  // looks for.
  resources->loadRemoteABStep = LoadRemoteABStep::None;
  resources->ChapterDownload(ABDownloadType::ChapterDownloadInLoginView);
}

// ---------------------------------------------------------------- buttons

void LoginView::OnBtnRetryClick() {
  SetShown(btnRetry, false);
  if (retryLogin_) {
    // Cleared before the new login, because a failure reported inside that call sets it again and
    // must not be overwritten.
    retryLogin_ = false;
    HandelLoginType();
    return;
  }
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->loadRemoteABStep = LoadRemoteABStep::None;
  resources->StopABNetwork();
  // Only the resource layer starts again. The view's own `LoadRes` routine is still in its loop
  // and picks up the result, so it must not be started a second time.
  resources->LoadRes();
}

void LoginView::LoginGame() {
  GameDataManager* config = GameDataManager::Instance();
  if (config->loginType == LoginType::OshSDK)
    OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_startgame, "0");
  EventCenter::Emit(CustomType::Play_EffectSound, std::string("Startgame"));
  // Set before the view goes, so the next login screen takes the short path.
  config->userLoginTag = true;
  // Switched off before it goes: its login music and rain stop now, not at the end of the frame,
  // after the first scene has started its own music (which a later stop would silence).
  gameObject()->setActive(false);
  UIManager::DestroyNormalPanel("LoginView");
  AvgManager::Instance()->OnResLoaded();
}

void LoginView::OpenSettingView() {
  EventCenter::Emit(CustomType::Play_EffectSound, std::string("Setting_UI2"));
  // The argument tells the settings they were opened from the login screen, which swaps the way
  // back for the clear-data button.
  UIManager::OpenNormalPanel(SettingView::PanelName(), UILayer::UITip, {true});
}

void LoginView::OnBtnGameMoreClick() {
  // `awake` hides the button in this case, but the method can also be called by its registered
  // name.
  if (gameMoreUrl.empty()) {
    engine::log::warning("LoginView: no address configured for the more-games page", gameObject()->path());
    return;
  }
  if (auto s = engine::browser().open(gameMoreUrl); !s)
    engine::log::warning("LoginView: the more-games page did not open: " + s.error(), gameObject()->path());
}
