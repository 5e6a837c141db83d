#pragma once
// The login screen (template "LoginView", layer UIView, no arguments).
//
// First visit of a run (GameDataManager::userLoginTag false): the resource layer loads or updates the
// login-time resources behind the progress bar (bus 89/90), the app version is compared with the
// server's (store-update dialog, bus 91), then the login type is handled: None shows the login button
// at once, OshSDK logs in through the SDK facade and shows it on success. Later visits show the button
// at once. The login button starts the story (AvgManager::OnResLoaded).
//
//   first frame ─ LoadRes: ResourcesManager::LoadRes, CheckAppVerUpdate, wait _setAllRes,
//                 hide bar, HandelLoginType, DoshowBtnLogin (waits for showBtnLogin)
//               └ SecondLogin (later visit): showBtnLogin, DoshowBtnLogin
//
// The retry button serves two failures: a stop of the loading (no network, text 29933, or a server
// document or a needed archive that did not arrive, text 29941: it goes on from the step that
// failed) and a failed or unanswered SDK login (it asks the SDK to log in again; the toast
// "登录失败,请稍候再试" is shown first), so the player is never left on a dead screen.
//
// Bus handled (added when the view wakes, removed when it is destroyed): 88 LoginDownloadStart,
// 89 ShowLoginSlider, 90 LoginSliderHide, 91 ShowStoreUpdateTip. Shown: BGM-Login and the Rain loop;
// hidden or destroyed: both stopped. The SDK answer handlers hold the view weakly.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "ui/ViewBase.h"

class LoginView : public ViewBase {
 public:
  // ---- parts (children found by name when the view wakes)
  engine::Handle<engine::Button> btnLogin;              // "btn_login"
  engine::Handle<engine::Button> btnSetting;            // "btn_set"
  engine::Handle<engine::Slider> loadingProgress;       // "Slider"
  engine::Handle<engine::Text> loadingProgressText;     // "SliderText"
  engine::Handle<engine::Button> btnRetry;              // "btn_retry"
  engine::Handle<engine::Button> ageTipBtn;             // "tips"
  engine::Handle<engine::GameObject> ageTip;            // "AgeTips"
  // ---- set in the template
  engine::Handle<engine::GameObject> loadingSlider;     // the bar's object ("Slider")
  engine::Handle<engine::Text> loadinDesc;              // the bar's label ("SliderText")
  engine::Handle<engine::GameObject> btnGameMore;       // its click calls OnBtnGameMoreClick; hidden without gameMoreUrl
  // ---- configuration of the build, set in the template
  std::string iosPackageId;       // with this application identifier the login button shows at once
  std::string gameMoreUrl;        // the publisher's developer page of the app store
  float loginTimeoutSeconds = 15; // real seconds without an SDK login answer before the retry shows

  // ---- state
  bool checkDownloadChapter = false;  // the chapter-download check has ended
  bool showBtnLogin = false;          // the login button may be shown

  static constexpr int kNoNetworkTextId = 29933;
  static constexpr int kRequestErrorTextId = 29941;
  static constexpr const char* kLoginFailTip = "登录失败,请稍候再试";

  // ---- routines
  engine::Routine LoadRes();
  engine::Routine SecondLogin();
  engine::Routine DoshowBtnLogin();
  void CheckAppVerUpdate();
  // The login screen's chapter-download check (the first-frame steps do not start it).
  engine::Routine CheckDownloadChapter();

  void HandelLoginType();

  // ---- bus handlers
  void ShowLoadingSlider(int languageIndex, int progress, int total);
  void HideLoadingSlider();
  void ShowStoreUpdateTip();
  void LoginDownloadStart();

  // ---- buttons
  void LoginGame();
  void OpenSettingView();
  void OnBtnRetryClick();
  void OnBtnGameMoreClick();

  // Whether the retry button would ask for the SDK login again (true) or restart the loading.
  bool RetryIsLogin() const { return retryLogin_; }

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void findParts();
  void subscribe(bool on);
  void OnLoginSucceeded();
  void OnLoginFailed();
  engine::Routine LoginTimeout(int attempt);
  void setLabel(const std::string& text);
  void showLabel(bool shown);

  bool listening_ = false;
  bool retryLogin_ = false;
  int loginAttempt_ = 0;
};
