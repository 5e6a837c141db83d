// The pre-login and login screens: the stay analytics, the progress bar and its label, the login
// types, the store-update check and the later visits.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "publisher/OshSDKManager.h"
#include "resources/ResourcesManager.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/LoadingTips.h"
#include "ui/views/LoginView.h"
#include "ui/views/PreLoginView.h"

namespace {

using test::ViewsTest;

// Needs no setup of its own. Tests that look at host traffic call useSdk() before the view opens.
class PreLogin : public ViewsTest {};

TEST_F(PreLogin, NextAfter150FramesSendsTheStayAndOpensTheLoginScreen) {
  useSdk();
  engine::GameObject* pre = UIManager::OpenNormalPanel("PreLoginView", UILayer::UIView);
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSoundLoop}), (std::vector<std::string>{"Play_EffectSoundLoop \"huilaoye\""}));
  // One tick is a sixtieth of a second, so 150 of them make the 2.5 seconds expected in the event.
  for (int i = 0; i < 150; ++i) tick();
  // Drops the start of the sound loop, so what is counted below was caused by the tap.
  trace.clear();

  tapPart(pre, "btnNext");

  EXPECT_EQ(analytics("ndo_leaveprelogin"), (std::vector<std::string>{R"({"ndo_leaveprelogin":"2.5"})"}));
  EXPECT_EQ(trace.count(CustomType::Stop_EffectSoundLoop), 1u);
  EXPECT_EQ(trace.lines({CustomType::Stop_EffectSoundLoop}), (std::vector<std::string>{"Stop_EffectSoundLoop \"huilaoye\""}));
  // Going on destroys this screen instead of hiding it, and the login screen is open by the time
  // the tap returns.
  EXPECT_EQ(view("PreLoginView"), nullptr);
  ASSERT_NE(view("LoginView"), nullptr);
  EXPECT_TRUE(view("LoginView")->activeSelf());
}

TEST_F(PreLogin, HidingResetsTheStayAndStopsTheLoop) {
  engine::GameObject* pre = UIManager::OpenNormalPanel("PreLoginView", UILayer::UIView);
  runFor(1.0);
  trace.clear();
  UIManager::HideNormalPanel("PreLoginView");
  // Hiding keeps the object, so the pointer is still good. Exact comparison with zero is fine,
  // because the time is reset and not counted down.
  EXPECT_EQ(pre->getComponent<PreLoginView>()->stayTime, 0.0f);
  EXPECT_EQ(trace.lines({CustomType::Stop_EffectSoundLoop}), (std::vector<std::string>{"Stop_EffectSoundLoop \"huilaoye\""}));
  // One decimal is kept, and zero still gets one: 2.449 becomes "2.4" and 0 becomes "0.0".
  EXPECT_EQ(PreLoginView::FormatStayTime(2.449f), "2.4");
  EXPECT_EQ(PreLoginView::FormatStayTime(0), "0.0");
}

TEST_F(PreLogin, WithoutThePublisherLoginNoStayIsSent) {
  auto fake = useSdk();
  // With this login type the stay event is skipped although a host is installed, and moving on to
  // the login screen still works.
  config()->loginType = LoginType::None;
  engine::GameObject* pre = UIManager::OpenNormalPanel("PreLoginView", UILayer::UIView);
  runFor(0.5);
  tapPart(pre, "btnNext");
  // No request of any kind may reach the host, which is stricter than looking for the one event.
  EXPECT_TRUE(fake->requestCodes().empty());
  EXPECT_NE(view("LoginView"), nullptr);
}

class Login : public ViewsTest {
 protected:
  // Resources start as not loaded, which holds the login button back on a first visit. Tests that
  // are about the login itself set this to true before open().
  Login() { ResourcesManager::Instance()->_setAllRes = false; }
  engine::GameObject* open() { return UIManager::OpenNormalPanel("LoginView", UILayer::UIView); }
  // This and the two helpers below look the view up on every call, so they follow a view that was
  // destroyed and opened again, but they need one to exist.
  LoginView* login() { return view("LoginView")->getComponent<LoginView>(); }
  float bar() { return part(view("LoginView"), "Slider")->getComponent<engine::Slider>()->value(); }
  std::string label() { return textAt(view("LoginView"), "SliderText"); }
};

TEST_F(Login, ProgressBarValueAndLabel) {
  open();
  struct Case {
    int text, progress, total;
    float value;
    std::string label;
    bool retry;
  };
  // The bar shows progress / total to two decimals, so 1 of 3 is 0.33. A progress or total of zero
  // gives 0.03 instead, which avoids dividing by zero and leaves a sliver visible. Row 29941 drops
  // the percentage but keeps the space after its text, and row 29933 is the network failure, which
  // swaps the bar for the retry button.
  const Case cases[] = {
      {29922, 57, 100, 0.57f, "T29922 57%", false},
      {29941, 1, 100, 0.01f, "T29941 ", false},
      {29922, 0, 0, 0.03f, "T29922 3%", false},
      {29922, 0, 100, 0.03f, "T29922 3%", false},
      {29915, 1, 3, 0.33f, "T29915 33%", false},
      {12345, 50, 100, 0.5f, " 50%", false},  // no such row: only the percentage
      {29933, 1, 100, 0.01f, "T29933", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The same view receives all the cases in turn, so each report has to replace the value and
    // label of the one before.
    EventCenter::Emit(CustomType::ShowLoginSlider, c.text, c.progress, c.total);
    EXPECT_FLOAT_EQ(bar(), c.value);
    EXPECT_EQ(label(), c.label);
    EXPECT_EQ(shown(view("LoginView"), "btn_retry"), c.retry);
    EXPECT_EQ(shown(view("LoginView"), "Slider"), !c.retry);
    EXPECT_TRUE(shown(view("LoginView"), "SliderText"));
  }
}

TEST_F(Login, HideSliderEmptiesTheBarAndAllowsTheButton) {
  open();
  // The bar is brought to 0.4 first, so that emptying it is a visible change.
  EventCenter::Emit(CustomType::ShowLoginSlider, 29922, 40, 100);
  EventCenter::Emit(CustomType::LoginSliderHide);
  EXPECT_FALSE(shown(view("LoginView"), "Slider"));
  EXPECT_EQ(bar(), 0.0f);
  EXPECT_EQ(label(), "");
  // Hiding the bar only gives permission: the flag allows the button, and other conditions can
  // still hold it back.
  EXPECT_TRUE(login()->showBtnLogin);
}

TEST_F(Login, LoginTypeNoneShowsTheButtonOnceTheResourcesAreLoadedWithoutAnySdkCall) {
  auto fake = useSdk();
  config()->loginType = LoginType::None;
  open();
  runFor(0.5);
  // Half a second passes without a button, because with no login to wait for, the unloaded
  // resources are the one thing missing.
  EXPECT_FALSE(shown(view("LoginView"), "btn_login"));
  // Once this flag is up, the view notices it in its own frames; no event has to be sent.
  ResourcesManager::Instance()->_setAllRes = true;
  runFor(0.1);
  EXPECT_TRUE(shown(view("LoginView"), "btn_login"));
  EXPECT_FALSE(shown(view("LoginView"), "Slider"));
  EXPECT_EQ(ResourcesManager::Instance()->loadRemoteABStep, LoadRemoteABStep::LoadFinish);
  // calls() must be empty, so login type None keeps away from the host altogether, even with one
  // installed.
  EXPECT_TRUE(fake->calls().empty());
}

TEST_F(Login, SdkLoginFailureShowsTheToastAndOffersARetry) {
  FakeHostConfig hostConfig;
  // The host answers, but with a failure. The host that stays silent has its own test with the
  // time-out.
  hostConfig.login = FakeHostConfig::Login::Fail;
  auto fake = useSdk(hostConfig);
  ResourcesManager::Instance()->_setAllRes = true;
  open();
  runFor(0.5);
  EXPECT_EQ(toast(), "登录失败,请稍候再试");
  EXPECT_FALSE(shown(view("LoginView"), "btn_login"));
  ASSERT_TRUE(shown(view("LoginView"), "btn_retry"));
  // One retry button serves both a failed login and a failed load, and this tells which of them a
  // click will repeat. It is false in the no-network test further down.
  EXPECT_TRUE(login()->RetryIsLogin());
  EXPECT_EQ(fake->requests(OshSDKInterfaceAndroid::kLogin).size(), 1u);

  // the host recovers: the retry asks again and the success shows the button
  fake->config().login = FakeHostConfig::Login::Ok;
  tapPart(view("LoginView"), "btn_retry");
  runFor(0.5);
  EXPECT_EQ(fake->requests(OshSDKInterfaceAndroid::kLogin).size(), 2u);
  EXPECT_TRUE(shown(view("LoginView"), "btn_login"));
  EXPECT_FALSE(shown(view("LoginView"), "btn_retry"));
}

TEST_F(Login, SdkLoginSuccessAfterTenFramesShowsTheButton) {
  FakeHostConfig hostConfig;
  // The answer is held back for ten frames, which leaves time to look at the screen in between.
  hostConfig.loginDelay = FakeHostConfig::Delay{10, std::nullopt};
  auto fake = useSdk(hostConfig);
  ResourcesManager::Instance()->_setAllRes = true;
  open();
  // Six frames are fewer than the ten of the delay, so neither the button nor the login flag may
  // be set yet.
  for (int i = 0; i < 6; ++i) tick();
  EXPECT_FALSE(shown(view("LoginView"), "btn_login"));
  EXPECT_FALSE(OshSDK::OshSDKManager::Instance()->IsLogin);
  runFor(0.5);
  EXPECT_TRUE(shown(view("LoginView"), "btn_login"));
  EXPECT_TRUE(OshSDK::OshSDKManager::Instance()->IsLogin);
  // Waiting must not send the request again, however many frames pass before the answer.
  EXPECT_EQ(fake->requests(OshSDKInterfaceAndroid::kLogin).size(), 1u);
  EXPECT_EQ(analytics("ndo_startinterface"), (std::vector<std::string>{R"({"ndo_startinterface":"0"})"}));
}

TEST_F(Login, AHostThatNeverAnswersGetsTheRetryAfterTheTimeOut) {
  FakeHostConfig hostConfig;
  hostConfig.login = FakeHostConfig::Login::Never;
  auto fake = useSdk(hostConfig);
  ResourcesManager::Instance()->_setAllRes = true;
  open();
  // The limit is read from the view, so the test keeps working when the value is changed.
  const float timeout = login()->loginTimeoutSeconds;
  // Stops half a second short of the limit; the next run of one second then ends half a second
  // past it.
  runFor(timeout - 0.5);
  EXPECT_FALSE(shown(view("LoginView"), "btn_retry"));
  runFor(1.0);
  EXPECT_TRUE(shown(view("LoginView"), "btn_retry"));
  EXPECT_EQ(toast(), "登录失败,请稍候再试");
  tapPart(view("LoginView"), "btn_retry");
  // The first request is still unanswered, yet the retry sends a new one instead of waiting for
  // it.
  EXPECT_EQ(fake->requests(OshSDKInterfaceAndroid::kLogin).size(), 2u);
}

TEST_F(Login, ALoginAnswerAfterTheViewIsGoneTouchesNothing) {
  FakeHostConfig hostConfig;
  hostConfig.loginDelay = FakeHostConfig::Delay{10, std::nullopt};
  useSdk(hostConfig);
  ResourcesManager::Instance()->_setAllRes = true;
  open();
  // Two frames let the request go out while its answer is still eight frames away, so it arrives
  // after the view has been destroyed.
  tick();
  tick();
  UIManager::DestroyNormalPanel("LoginView");
  runFor(0.5);
  EXPECT_EQ(view("LoginView"), nullptr);
  // The manager still takes the answer, so the login counts although the view that asked for it is
  // gone.
  EXPECT_TRUE(OshSDK::OshSDKManager::Instance()->IsLogin);
}

TEST_F(Login, LoginGameStartsTheStory) {
  useSdk();
  // The player is already logged in and the resources are there, so the button can appear without
  // a login round trip.
  OshSDK::OshSDKManager::Instance()->IsLogin = true;
  ResourcesManager::Instance()->_setAllRes = true;
  // the saved chapter is finished, so entering it shows its chapter end
  SaveManager::currentData.currentChapterFinish = 1;
  SaveManager::currentData.PlayChapterStartAnimation(3);
  open();
  runFor(0.2);
  ASSERT_TRUE(shown(view("LoginView"), "btn_login"));
  // Startup traffic is removed, so the first event name checked below is the first one sent by the
  // tap.
  host->clearCalls();
  trace.clear();

  tapPart(view("LoginView"), "btn_login");

  ASSERT_FALSE(analyticsNames().empty());
  // The order matters here: the start event has to go out before any that entering the story
  // sends.
  EXPECT_EQ(analyticsNames()[0], "ndo_startgame");
  EXPECT_EQ(analytics("ndo_startgame"), (std::vector<std::string>{R"({"ndo_startgame":"0"})"}));
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound}), (std::vector<std::string>{"Play_EffectSound \"Startgame\""}));
  EXPECT_TRUE(config()->userLoginTag);
  // The login view needs one more frame to go away after the tap, so its absence is checked only
  // now.
  tick();
  EXPECT_EQ(view("LoginView"), nullptr);
  EXPECT_EQ(trace.count(CustomType::ScreenFadeEffect), 1u);
  EXPECT_NE(world().findByName("ChapterEnd"), nullptr);
}

TEST_F(Login, ANewerAppVersionOpensTheStoreUpdateDialog) {
  // The installed version is 5 and the server's is 6; being lower is what triggers the dialog.
  config()->_appVer = 5;
  ResourcesManager::_appVerUpdate.appVer = 6;
  open();
  runFor(0.1);
  ASSERT_NE(view("loadingTipsView"), nullptr);
  EXPECT_EQ(view("loadingTipsView")->getComponent<LoadingTips>()->_loadinTipsType, LoadTipsViewType::StoreUpdate);
  EXPECT_TRUE(view("loadingTipsView")->activeSelf());
}

TEST_F(Login, NoAppVersionDocumentOpensNothing) {
  config()->_appVer = 5;
  // Zero stands for no version document at all, and no dialog may come of it.
  ResourcesManager::_appVerUpdate.appVer = 0;
  open();
  runFor(0.2);
  EXPECT_EQ(view("loadingTipsView"), nullptr);
}

TEST_F(Login, ALaterVisitNeverLoadsAndShowsTheButtonAtOnce) {
  // network mode with no network: a load would report 29933 and show the retry
  ResourcesManager::Instance()->_loadType = ResourcesLoadType::AB_NetWork;
  reachability.set(engine::Reachability::NotReachable);
  // This flag is set by starting the game, as the story test above shows, and it marks every
  // opening after that as a later visit.
  config()->userLoginTag = true;
  config()->_appVer = 5;
  // A newer version is on offer, which would open the dialog on a first visit, so its absence
  // proves that the check is skipped.
  ResourcesManager::_appVerUpdate.appVer = 6;
  open();
  runFor(0.2);
  EXPECT_EQ(trace.count(CustomType::ShowLoginSlider), 0u);
  EXPECT_EQ(view("loadingTipsView"), nullptr);
  // The button shows although the fixture says the resources are not loaded: a later visit does
  // not wait for them.
  EXPECT_TRUE(shown(view("LoginView"), "btn_login"));
  EXPECT_FALSE(shown(view("LoginView"), "btn_retry"));
}

TEST_F(Login, AFirstVisitWithoutNetworkOffersTheRetryWhichRestartsTheLoadingOnce) {
  ResourcesManager::Instance()->_loadType = ResourcesLoadType::AB_NetWork;
  reachability.set(engine::Reachability::NotReachable);
  open();
  runFor(0.2);
  EXPECT_EQ(trace.lines({CustomType::ShowLoginSlider}), (std::vector<std::string>{"ShowLoginSlider 29933 1 100"}));
  ASSERT_TRUE(shown(view("LoginView"), "btn_retry"));
  // False means the click repeats the loading and not the login.
  EXPECT_FALSE(login()->RetryIsLogin());
  // a second report before the click changes nothing about how often the click loads
  EventCenter::Emit(CustomType::ShowLoginSlider, 29933, 1, 100);
  trace.clear();
  tapPart(view("LoginView"), "btn_retry");
  EXPECT_EQ(trace.lines({CustomType::ShowLoginSlider}), (std::vector<std::string>{"ShowLoginSlider 29933 1 100"}));
}

TEST_F(Login, SoundsFollowShowingAndHiding) {
  open();
  // The order is part of the check: music first and then the rain when showing, but the rain stops
  // before the music when hiding.
  EXPECT_EQ(trace.lines({CustomType::Play_BgmSound, CustomType::Play_EffectSoundLoop}),
            (std::vector<std::string>{"Play_BgmSound \"BGM-Login\"", "Play_EffectSoundLoop \"Rain\""}));
  trace.clear();
  UIManager::HideNormalPanel("LoginView");
  EXPECT_EQ(trace.lines({CustomType::Stop_EffectSoundLoop, CustomType::Stop_Bgm}),
            (std::vector<std::string>{"Stop_EffectSoundLoop \"Rain\"", "Stop_Bgm"}));
}

TEST_F(Login, SettingsOpenWithTheLoginFlagAndTheAgeTipShows) {
  open();
  tapPart(view("LoginView"), "btn_set");
  ASSERT_NE(view("SettingView"), nullptr);
  // Opened from the login screen, the settings have no way back to the main screen and offer
  // clearing the data instead.
  EXPECT_FALSE(shown(view("SettingView"), "bg/btnMain"));
  EXPECT_TRUE(shown(view("SettingView"), "bg/btnClearData"));
  UIManager::HideNormalPanel("SettingView");
  EXPECT_FALSE(shown(view("LoginView"), "AgeTips"));
  tapPart(view("LoginView"), "tips");
  EXPECT_TRUE(shown(view("LoginView"), "AgeTips"));
  tapPart(view("LoginView"), "AgeTips/close");
  EXPECT_FALSE(shown(view("LoginView"), "AgeTips"));
}

TEST_F(Login, TheMoreGamesButtonIsOfferedOnlyWithAnAddress) {
  // The address is a field of the view's template, so it is changed there, before a view is built
  // from it. The template is shared, which is why the field is emptied again at the end.
  engine::TemplatePtr source = ResourcesManager::Instance()->GetAsset<engine::Template>("LoginView", "UI");
  ASSERT_NE(source, nullptr);
  // Points into the component list of the template, so it stays good only while source is held and
  // that list is not changed.
  engine::Json* fields = nullptr;
  for (engine::TemplateComponent& c : source->root().components)
    if (c.type == "LoginView") fields = &c.fields;
  ASSERT_NE(fields, nullptr);
  for (const std::string url : {"", "https://developer.example/games"}) {
    SCOPED_TRACE(url);
    (*fields)["gameMoreUrl"] = url;
    open();
    EXPECT_EQ(shown(view("LoginView"), "btn_more"), !url.empty());
    if (!url.empty()) {
      tapPart(view("LoginView"), "btn_more");
      EXPECT_EQ(browser.opened(), (std::vector<std::string>{url}));
    }
    // Hiding would keep the old view with its old address. Destroying it and letting a frame pass
    // makes the next open() build a new one from the changed template.
    UIManager::DestroyNormalPanel("LoginView");
    tick();
  }
  (*fields)["gameMoreUrl"] = "";
}

TEST_F(Login, TheIosEditionShowsTheButtonWithoutWaitingForTheLogin) {
  FakeHostConfig hostConfig;
  hostConfig.login = FakeHostConfig::Login::Never;
  auto fake = useSdk(hostConfig);
  ResourcesManager::Instance()->_setAllRes = true;
  // The package id is set after open() but before the first frame runs, which is early enough for
  // the check that shows the button.
  UIManager::OpenNormalPanel("LoginView", UILayer::UIView)->getComponent<LoginView>()->iosPackageId = "com.test.game";
  // Far below the login time-out, so the button cannot be a result of giving up on the silent
  // host.
  runFor(0.2);
  EXPECT_TRUE(shown(view("LoginView"), "btn_login"));
  EXPECT_EQ(fake->requests(OshSDKInterfaceAndroid::kLogin).size(), 1u);  // the login is still asked for
}

TEST_F(Login, TheChapterDownloadCheckAsksAndWaitsForTheAnswer) {
  useSdk();
  ResourcesManager::Instance()->_setAllRes = true;
  SaveManager::currentData.chapterId = 3;
  open();
  runFor(0.2);
  // Chapter 3's pack is made missing only after the opening has settled, so the question below
  // comes from the check started by hand. The 12 is the size shown in the dialog.
  packMissing(3, 12);
  // The routine runs up to its first wait inside this call, so the dialog is there without a tick.
  login()->startRoutine(login()->CheckDownloadChapter());
  ASSERT_NE(view("loadingTipsView"), nullptr);
  EXPECT_EQ(view("loadingTipsView")->getComponent<LoadingTips>()->_loadinTipsType, LoadTipsViewType::ChapterUpdate);
  EXPECT_EQ(textAt(view("loadingTipsView"), "bg/Content"), "T29929 12 MB");
  EXPECT_EQ(analytics("ndo_show_chapterDownload"), (std::vector<std::string>{R"({"scene":"login"})"}));
  EXPECT_EQ(ResourcesManager::Instance()->loadRemoteABStep, LoadRemoteABStep::ShowDownloadChapter);
  // Time alone must not finish the check; it waits for as long as the question is open.
  runFor(0.5);
  EXPECT_FALSE(login()->checkDownloadChapter);
  tapPart(view("loadingTipsView"), "bg/btn_yellowM");
  // The tap only stores the answer. The waiting routine sees it in the next frame, sets its flag
  // and lets the login go on.
  tick();
  EXPECT_TRUE(login()->checkDownloadChapter);
  // The dialog is gone here, not merely hidden as it is after a tap with no routine waiting.
  EXPECT_EQ(view("loadingTipsView"), nullptr);
}

TEST_F(Login, TheChapterDownloadCheckWithNothingMissingEndsAtOnce) {
  // Makes this a later visit, so that no loading runs beside the check.
  config()->userLoginTag = true;
  open();
  runFor(0.2);
  // The opening may have set this already, so it is cleared to show that the check sets it itself.
  login()->showBtnLogin = false;
  login()->startRoutine(login()->CheckDownloadChapter());
  // No frame has passed since the start, so with nothing to download the routine must finish
  // inside the call.
  EXPECT_TRUE(login()->checkDownloadChapter);
  EXPECT_TRUE(login()->showBtnLogin);
  EXPECT_EQ(view("loadingTipsView"), nullptr);
}

TEST_F(Login, ChapterDownloadStartAsksTheResourceLayer) {
  open();
  // A step other than None is needed first, because the return to None is the sign that the event
  // reached the resource layer.
  ResourcesManager::Instance()->loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapterDone;
  EventCenter::Emit(CustomType::LoginDownloadStart);
  EXPECT_EQ(ResourcesManager::Instance()->loadRemoteABStep, LoadRemoteABStep::None);
}

}  // namespace
