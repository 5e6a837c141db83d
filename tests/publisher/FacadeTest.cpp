// The SDK facade over its platform interfaces: the channel choice, login, rewarded videos with their
// time pause and its bounds, advert status routing, and the exit keys.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "publisher/MiniGameManager.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "publisher/OshSDKInterfaceNoAd.h"
#include "tests/publisher/PublisherTestEnv.h"

namespace {

using test::PublisherTest;
using Channel = GameSetting::ChannelType;
using AP = OshSDK::AdParams;

// Drives the SDK facade end to end against a scripted host and checks what comes out: request
// codes, callbacks, toasts, log lines and the engine's time scale. A test first picks a channel or
// installs a host, because the platform interface is made on first use and then kept. It then acts
// through sdk(), reads the requests that went out at once, and steps frames so that queued answers
// can come back. Rewarded videos share one pending state and one pause, so those tests check both
// the outcome and the restored time scale.
class Facade : public PublisherTest {
 protected:
  // Counts runs instead of setting flags, so an action run twice by a repeated answer shows as 2.
  struct Outcome {
    int success = 0, fail = 0;
  };
  // The callbacks hold a reference to the outcome, so it has to stay alive while frames are
  // stepped for the answer.
  void showReward(Outcome& o) {
    sdk()->ShowReward([&o] { ++o.success; }, [&o] { ++o.fail; });
  }
  // Returns one entry per matching request, so its size is the number of times that code was sent,
  // whatever else was requested in between.
  std::vector<int> requestsOf(int code) {
    std::vector<int> out;
    for (int c : host->requestCodes())
      if (c == code) out.push_back(c);
    return out;
  }
};

TEST_F(Facade, TheChannelChoosesThePlatformInterfaceOnce) {
  struct Case {
    Channel channel;
    bool noAd, android, mini;
  };
  for (const Case& c : {Case{Channel::NoAd, true, false, false}, Case{Channel::Android, false, true, false},
                        Case{Channel::Ios, false, true, false}, Case{Channel::WeiXin, false, true, false},
                        Case{Channel::TiKTok, false, false, true}}) {
    SCOPED_TRACE(GameSetting::ChannelName(c.channel));
    // The interface is kept once made, so each case needs a fresh SDK. The previous GameSetting
    // must go too, or its channel could still be found. A frame is stepped because destruction
    // completes in a frame, not inside destroy().
    resetSdk();
    for (auto* old : world().roots())
      if (old->name() == "GameSetting") old->destroy();
    frames(1);
    channel(c.channel);
    OshSDK::OshSDKInterface* made = platform();
    // Each cast is compared with its expected flag, so a case checks the two types it must not get
    // as well as the one it must. Ios and WeiXin both land on the Android interface.
    EXPECT_EQ(dynamic_cast<OshSDKInterfaceNoAd*>(made) != nullptr, c.noAd);
    EXPECT_EQ(dynamic_cast<OshSDKInterfaceAndroid*>(made) != nullptr, c.android);
    EXPECT_EQ(dynamic_cast<MiniGameManager*>(made) != nullptr, c.mini);
    EXPECT_EQ(platform(), made) << "made once and kept";
  }
}

TEST_F(Facade, EveryReadOfThePlatformInterfaceIsLogged) {
  channel(Channel::NoAd);
  engine::LogCapture log;
  platform();
  EXPECT_TRUE(log.contains("OshSDKInterface:"));
  // Making the facade before the log is cleared keeps lines from its creation out of the count, so
  // the 2 below belongs to the two reads alone.
  sdk();
  log.clear();
  platform();
  platform();
  size_t lines = 0;
  for (const auto& l : log.lines())
    if (l.text.find("OshSDKInterface:OshSDKManager") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(Facade, MissingGameSettingGivesAndroidWithAnError) {
  engine::LogCapture log;
  // No channel was set, so there is no GameSetting to ask. The read still has to give a usable
  // interface, and the error in the log is the only sign of the fallback.
  EXPECT_NE(dynamic_cast<OshSDKInterfaceAndroid*>(platform()), nullptr);
  EXPECT_TRUE(log.contains("GameSettingis nothing", engine::LogLevel::Error));
}

TEST_F(Facade, InstanceMakesTheFacadeAndTheReceiverThatSurviveSceneLoads) {
  channel(Channel::NoAd);
  OshSDK::OshSDKManager* m = sdk();
  EXPECT_EQ(m->gameObject()->name(), "OshSDKManager");
  EXPECT_EQ(sdk(), m);
  engine::GameObject* receiver = world().findByName("OshReceive");
  ASSERT_NE(receiver, nullptr);
  world().unloadScene();
  frames(1);
  // Existing() is asked because sdk() makes a facade when there is none, which would hide a loss
  // during the unload. The receiver is looked up again by name, since the earlier pointer would
  // dangle if the object had gone.
  EXPECT_EQ(OshSDK::OshSDKManager::Existing(), m);
  EXPECT_NE(world().findByName("OshReceive"), nullptr);
}

TEST_F(Facade, DestroyingTheFacadeQuitsTheApplication) {
  channel(Channel::NoAd);
  sdk()->gameObject()->destroy();
  // destroy() only marks the object. The quit request follows when the next frame tears the facade
  // down.
  EXPECT_FALSE(world().quitRequested());
  frames(1);
  EXPECT_TRUE(world().quitRequested());
}

// ---------------------------------------------------------------- no-advert channel

TEST_F(Facade, NoAdAnswersLoginAndRewardInsideTheCall) {
  channel(Channel::NoAd);
  std::vector<std::string> seen;
  // The handler reads IsLogin while it runs, which pins the order: the flag is set first, then the
  // handler is called. No frame is stepped in this test, because this channel answers before the
  // call returns.
  platform()->OnLoginSuccess = [&](const std::string& msg) {
    seen.push_back("login:" + msg + (sdk()->IsLogin ? " logged-in" : " not-yet"));
  };
  sdk()->Login();
  EXPECT_EQ(seen, (std::vector<std::string>{"login: logged-in"}));

  Outcome o;
  showReward(o);
  EXPECT_EQ(o.success, 1);
  EXPECT_EQ(o.fail, 0);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(sdk()->IsRewardPending());

  // Same order on the way out: the flag is already cleared when the logout handler looks at it.
  platform()->OnLoginOut = [&] { seen.push_back(sdk()->IsLogin ? "out:still" : "out:cleared"); };
  sdk()->LogOut();
  EXPECT_EQ(seen.back(), "out:cleared");
}

TEST_F(Facade, NoAdFixedAnswersAndTheCallsThatUsedToThrow) {
  channel(Channel::NoAd);
  OshSDK::OshSDKInterface* p = platform();
  EXPECT_TRUE(p->getIntersFlag());
  EXPECT_TRUE(p->getVideoFlag());
  EXPECT_TRUE(p->getHiddenVideoFlag());
  EXPECT_TRUE(p->getBigNativeFlag());
  EXPECT_TRUE(p->isSupportExit());
  EXPECT_TRUE(p->isSingleGame());
  EXPECT_FALSE(p->getFloatIconFlag());
  EXPECT_FALSE(p->getNativeLucencyFlag());
  EXPECT_FALSE(p->getCustomSwitch());
  EXPECT_EQ(p->requestChannelValue(), 0);
  EXPECT_NO_THROW(p->CrossPushAction(3));
  EXPECT_EQ(p->getNewTime(), kNowMs);
}

TEST_F(Facade, NoAdLogsTheSubmittedRoleRecord) {
  channel(Channel::NoAd);
  engine::LogCapture log;
  // Only roleID is filled in. The expected text stops after the second member, so it fixes the
  // start of the record, with dataType defaulting to 0, and leaves the later members free.
  OSHUserExtraDataBuilder b;
  b.roleID = "r1";
  sdk()->submitExtraData(b.builder());
  EXPECT_TRUE(log.contains("提交游戏中角色数据：{\"dataType\":0,\"roleID\":\"r1\""));
}

// ---------------------------------------------------------------- login on Android

TEST_F(Facade, LoginSendsOneRequestAndTheAnswerSetsLoginBeforeTheHandler) {
  androidHost();
  std::vector<std::string> seen;
  platform()->OnLoginSuccess = [&](const std::string& msg) { seen.push_back(msg + (sdk()->IsLogin ? "+in" : "+out")); };
  engine::LogCapture log;
  sdk()->Login();
  EXPECT_TRUE(log.contains("Oshvane FennetSDK版本号：1.4.0"));
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{OshSDKInterfaceAndroid::kLogin}));
  EXPECT_TRUE(seen.empty()) << "the answer never comes inside the request";
  // A host answer is posted at the end of one frame and handled at the start of a later one. Three
  // frames cover that handover with the default delay.
  frames(3);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::string(host->config().loginMsg) + "+in");

  log.clear();
  // IsLogin is now true, so the facade stops this call itself: the request count stays at 1 and
  // only the log line is added.
  sdk()->Login();
  EXPECT_EQ(requestsOf(OshSDKInterfaceAndroid::kLogin).size(), 1u);
  EXPECT_TRUE(log.contains("玩家已经登录"));
}

TEST_F(Facade, LoginFailureRunsTheFailHandlerAndLeavesLoggedOut) {
  FakeHostConfig c;
  c.login = FakeHostConfig::Login::Fail;
  androidHost(c);
  int fails = 0;
  platform()->OnLoginFail = [&] { ++fails; };
  sdk()->Login();
  frames(3);
  EXPECT_EQ(fails, 1);
  EXPECT_FALSE(sdk()->IsLogin);
}

TEST_F(Facade, LogoutAndSwitchActOnlyWhileLoggedIn) {
  androidHost();
  engine::LogCapture log;
  sdk()->LogOut();
  sdk()->SwitchAccount();
  EXPECT_TRUE(host->requestCodes().empty());
  EXPECT_TRUE(log.contains("玩家未登录，请直接登录账号，无需切换账号"));

  // Setting the flag directly skips the login request, so the list checked below holds just the
  // switch and the logout.
  sdk()->IsLogin = true;
  int switched = 0;
  platform()->OnSwitchAccount = [&] { ++switched; };
  // Both requests go out because IsLogin stays true until an answer is handled. If sending a
  // switch cleared the flag at once, the logout after it would be refused.
  sdk()->SwitchAccount();
  sdk()->LogOut();
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{OshSDKInterfaceAndroid::kSwitchAccount, OshSDKInterfaceAndroid::kLogout}));
  frames(3);
  EXPECT_EQ(switched, 1);
  EXPECT_FALSE(sdk()->IsLogin) << "answer 9 logs out";
}

// ---------------------------------------------------------------- rewarded video on Android

TEST_F(Facade, RewardAnswersRunTheirActionAndAlwaysRestoreTime) {
  struct Case {
    FakeHostConfig::Reward reward;
    const char* code;
    int success, fail;
  };
  // Code "1" runs the success action and "0" the fail action. Code "2" runs neither, yet it still
  // has to end the pause and clear the pending state, or the game would stay frozen.
  for (const Case& c : {Case{FakeHostConfig::Reward::Earned, "1", 1, 0}, Case{FakeHostConfig::Reward::Declined, "0", 0, 1},
                        Case{FakeHostConfig::Reward::Other, "2", 0, 0}}) {
    SCOPED_TRACE(c.code);
    resetSdk();
    FakeHostConfig config;
    config.reward = c.reward;
    config.delay.frames = 3;
    androidHost(config);
    Outcome o;
    showReward(o);
    EXPECT_EQ(host->requestCodes().back(), OshSDKInterfaceAndroid::kShowReward);
    EXPECT_EQ(timeScale(), 0.0f);
    // With a delay of 3 frames the answer has not been handled after the third frame, so time is
    // still 0. Two more frames cover the handover, and time is back at 1 by the fifth.
    frames(3);
    EXPECT_EQ(timeScale(), 0.0f) << "paused until the answer is handled";
    frames(2);
    EXPECT_EQ(o.success, c.success);
    EXPECT_EQ(o.fail, c.fail);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(sdk()->IsRewardPending());
  }
}

TEST_F(Facade, NoVideoReadyRunsShowFailedToastAndFailWithoutPausing) {
  FakeHostConfig config;
  config.videoReady = false;
  androidHost(config);
  std::vector<std::string> order;
  // The show-failed callback records how many toasts exist when it runs. "showFailed:0" therefore
  // proves it comes before the toast, and "fail" after it proves the order of the two callbacks.
  sdk()->ShowReward([&] { order.push_back("success"); }, [&] { order.push_back("fail"); }, nullptr,
                    [&] { order.push_back("showFailed:" + std::to_string(tips.size())); });
  EXPECT_EQ(order, (std::vector<std::string>{"showFailed:0", "fail"}));
  EXPECT_EQ(tips, (std::vector<std::string>{"暂时没有广告！"}));
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_TRUE(requestsOf(OshSDKInterfaceAndroid::kShowReward).empty());
}

TEST_F(Facade, VideoStatusesReachOnlyTheVideoCallbacks) {
  FakeHostConfig config;
  config.rewardStatuses = {AP::AD_SHOW_SUCCESS, AP::AD_CLICK, AP::AD_LOAD_FAILED, AP::AD_CLOSE};
  androidHost(config);
  std::vector<std::string> order;
  // Builds a callback that appends its label. The label is copied because the parameter is gone by
  // the time the callback runs, while the list is shared by reference and must outlive the stepped
  // frames.
  auto note = [&](const char* what) { return [&order, what] { order.push_back(what); }; };
  sdk()->ShowReward(note("success"), note("fail"), note("shown"), note("showFailed"), note("clicked"), note("closed"));
  // The statuses arrive before the reward answer. A close does not settle the video, it only
  // starts the wait for a reward, so "success" may still follow "closed".
  frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"shown", "clicked", "closed", "success"}))
      << "502 reaches no video callback; the reward after the close still counts";
}

TEST_F(Facade, SplashStatusesRunTheSplashCallbacks) {
  FakeHostConfig config;
  config.splashStatuses = {AP::AD_LOAD_FAILED, AP::AD_SHOW_SUCCESS, AP::AD_SHOW_FAILED, AP::AD_CLICK, AP::AD_CLOSE};
  androidHost(config);
  std::vector<std::string> order;
  auto note = [&](const char* what) { return [&order, what] { order.push_back(what); }; };
  sdk()->ShowSplash(note("shown"), note("failed"), note("clicked"), note("closed"));
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{OshSDKInterfaceAndroid::kShowSplash}));
  frames(3);
  // Five statuses give five calls. Unlike the rewarded video, a splash treats a failed load as a
  // failed show, so "failed" appears twice.
  EXPECT_EQ(order, (std::vector<std::string>{"failed", "shown", "failed", "clicked", "closed"}));
}

// A host that reports a failed show, closes without a reward, or never answers must not leave the
// game paused for ever, and an answer for a settled video must not run anything.
TEST_F(Facade, AFailedShowSettlesAsFailureAndRestoresTime) {
  FakeHostConfig config;
  config.rewardStatuses = {AP::AD_SHOW_FAILED};
  // With no reward answer coming, the failed-show status alone has to settle the video, without
  // waiting for the timeout.
  config.reward = FakeHostConfig::Reward::Never;
  androidHost(config);
  Outcome o;
  showReward(o);
  frames(3);
  EXPECT_EQ(o.fail, 1);
  EXPECT_EQ(o.success, 0);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(sdk()->IsRewardPending());
}

TEST_F(Facade, ACloseWithoutRewardFailsAfterTheGracePeriod) {
  FakeHostConfig config;
  config.rewardStatuses = {AP::AD_SHOW_SUCCESS, AP::AD_CLOSE};
  config.reward = FakeHostConfig::Reward::Never;
  androidHost(config);
  OshSDK::OshSDKManager::rewardCloseGraceSeconds = 1.0f;
  Outcome o;
  showReward(o);
  frames(3);
  EXPECT_EQ(timeScale(), 0.0f) << "the reward may still follow the close";
  // At 60 frames a second the grace of 1 second is about 60 frames. After 3 + 30 = 33 frames,
  // about 0.55 s, the close is still within it. After 40 more, 73 frames or about 1.2 s, it has
  // run out and the video counts as failed.
  frames(30);
  EXPECT_EQ(o.fail, 0);
  frames(40);
  EXPECT_EQ(o.fail, 1);
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Facade, NoAnswerTimesOutInRealTimeAndALateRewardIsIgnored) {
  FakeHostConfig config;
  config.reward = FakeHostConfig::Reward::Never;
  config.lateReward = FakeHostConfig::Delay{0, 3.0f};
  androidHost(config);
  OshSDK::OshSDKManager::rewardTimeoutSeconds = 2.0f;
  Outcome o;
  showReward(o);
  frames(110);  // under 2 s at 60 frames a second: the time scale 0 does not stop the real-time bound
  EXPECT_EQ(timeScale(), 0.0f);
  // 110 + 20 = 130 frames is about 2.17 s, just past the bound of 2 s, so the video fails and time
  // resumes. The 70 frames below bring the total to 200, about 3.3 s, which takes in the late
  // answer.
  frames(20);
  EXPECT_EQ(o.fail, 1);
  EXPECT_EQ(timeScale(), 1.0f);
  engine::LogCapture log;
  frames(70);  // the late "1" arrives at 3 s
  EXPECT_EQ(o.success, 0);
  EXPECT_TRUE(log.contains("for a finished video is ignored"));
}

TEST_F(Facade, ASecondRewardRequestWhileOneIsInFlightIsRefused) {
  FakeHostConfig config;
  config.duplicateReward = true;
  config.delay.frames = 5;
  androidHost(config);
  Outcome first, second;
  showReward(first);
  engine::LogCapture log;
  showReward(second);  // a double tap before the video covers the screen
  EXPECT_TRUE(log.contains("already in progress", engine::LogLevel::Warning));
  EXPECT_EQ(requestsOf(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
  // Seven frames cover the delay of 5, the handover and the repeated answer. The first answer
  // settles the video, so the repeat finds nothing pending.
  frames(7);
  EXPECT_EQ(first.success, 1) << "the duplicate reward answer does not run the action again";
  // A refused request runs neither of its callbacks. A caller that waits for one of them hears
  // nothing.
  EXPECT_EQ(second.success + second.fail, 0);
  EXPECT_EQ(timeScale(), 1.0f);

  showReward(second);  // once settled, the next request goes out
  EXPECT_EQ(requestsOf(OshSDKInterfaceAndroid::kShowReward).size(), 2u);
}

TEST_F(Facade, AnActionThatAsksForTheNextVideoGetsIt) {
  androidHost();
  Outcome second;
  int firstRuns = 0;
  // The pending state has to be cleared before the success action runs. Otherwise the request made
  // inside the action would be refused as already in progress, and the second show would never
  // reach the host.
  sdk()->ShowReward([&] {
    ++firstRuns;
    showReward(second);
  });
  frames(3);
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(requestsOf(OshSDKInterfaceAndroid::kShowReward).size(), 2u);
  frames(3);
  EXPECT_EQ(second.success, 1);
  EXPECT_EQ(firstRuns, 1);
}

// ---------------------------------------------------------------- other operations

TEST_F(Facade, InterstitialChecksReadinessFirst) {
  androidHost();
  int failed = 0;
  // The readiness query answers false here, so the failure callback runs inside the call and no
  // show request is sent. The query itself is still recorded.
  sdk()->ShowInters(nullptr, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(host->queryNames().back(), "getIntersFlag");
  host->setQuery("getIntersFlag", true);
  sdk()->ShowInters();
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{OshSDKInterfaceAndroid::kShowInters}));
}

TEST_F(Facade, ForwardedRequestsCarryTheirTexts) {
  androidHost();
  std::vector<std::string> archive;
  sdk()->SetGameArchive("v2", "payload", [&](const std::string& m) { archive.push_back(m); });
  sdk()->GetBlockedWords("", nullptr);
  sdk()->SelectmutualPush();
  sdk()->CentermutualPush();
  sdk()->HiddenMutualPush();
  sdk()->setVibrator(250);
  sdk()->ShowFloatIcon(1.5f, 2.0f);
  auto texts = [&](int code) {
    std::vector<std::string> out;
    for (const auto& c : host->requests(code)) out.push_back(c.text);
    return out;
  };
  // The version and the payload travel as one text joined by an underscore, while the answer hands
  // back the payload alone.
  EXPECT_EQ(texts(OshSDKInterfaceAndroid::kSetGameArchive), (std::vector<std::string>{"v2_payload"}));
  EXPECT_EQ(texts(OshSDKInterfaceAndroid::kGetBlockedWords), (std::vector<std::string>{"default"}));
  // The three push calls share one request code, and only the text tells them apart: 2 for select,
  // 1 for center and 3 for hidden, in the order they were called.
  EXPECT_EQ(texts(OshSDKInterfaceAndroid::kCentermutualPush), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(texts(OshSDKInterfaceAndroid::kSetVibrator), (std::vector<std::string>{"250"}));
  EXPECT_EQ(texts(OshSDKInterfaceAndroid::kShowFloatIcon), (std::vector<std::string>{R"({"PosX":1.5,"PosY":2.0})"}));
  frames(3);
  EXPECT_EQ(archive, (std::vector<std::string>{"payload"}));
}

TEST_F(Facade, BackAndHomeKeysExitOnlyOnAndroid) {
  androidHost();
  // The facade has to exist before the keys are injected, because it is what reacts to them while
  // frames run.
  sdk();
  auto& input = world().system<engine::Input>();
  input.injectKey(engine::Key::Back);
  frames(1);
  input.injectKey(engine::Key::Home);
  frames(1);
  EXPECT_TRUE(host->requestCodes().empty());

  // The channel is Android in both halves, so this flag alone decides whether the keys count. Each
  // key gets a frame of its own, which gives two separate exit requests.
  OshSDK::OshSDKManager::runsOnAndroid = true;
  input.injectKey(engine::Key::Back);
  frames(1);
  input.injectKey(engine::Key::Home);
  frames(1);
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{OshSDKInterfaceAndroid::kExit, OshSDKInterfaceAndroid::kExit}));
}

TEST_F(Facade, WithoutAnActivityCallsFailWithAnErrorAndQueriesAnswerNothing) {
  FakeHostConfig config;
  config.activity = false;
  androidHost(config);
  // The scripted 7 makes the 0 below meaningful: it shows that the query failed and fell back, not
  // that the host answered 0.
  host->setQuery("requestChannelValue", 7);
  engine::LogCapture log;
  EXPECT_FALSE(sdk()->IsVideoFlag());
  EXPECT_EQ(sdk()->RequestChannelValue(), 0);
  EXPECT_EQ(sdk()->getNewTime(), 0);
  sdk()->Login();
  EXPECT_TRUE(log.contains("ReciveMessageFromFennet 1 failed", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("getVideoFlag failed", engine::LogLevel::Error));
  frames(3);
  EXPECT_FALSE(sdk()->IsLogin);
  // A failed request must not queue an answer either, or a login could still arrive after the
  // error.
  EXPECT_EQ(host->pendingAnswers(), 0u);
}

TEST_F(Facade, NoHostAtAllBehavesLikeAFailingActivity) {
  // The channel is set without installing a host, so the interface exists but has nothing to call.
  // Queries fall back to false and requests end in a logged error.
  channel(Channel::Android);
  engine::LogCapture log;
  EXPECT_FALSE(sdk()->IsVideoFlag());
  sdk()->Exit();
  EXPECT_TRUE(log.contains("no host activity", engine::LogLevel::Error));
}

}  // namespace
