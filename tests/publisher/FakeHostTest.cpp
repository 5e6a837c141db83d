// The desktop stand-in host: its configuration, its timing, its modes and what it records.
#include <gtest/gtest.h>

#include "publisher/OshSDKInterfaceAndroid.h"
#include "publisher/OshsdkUtil.h"
#include "tests/publisher/PublisherTestEnv.h"

namespace {

using test::PublisherTest;
using Code = OshSDKInterfaceAndroid::Code;

// Checks the scripted host that the other publisher tests depend on. A configuration is parsed
// from JSON or filled in directly, installed, and then exercised through the facade or by calling
// the host itself. Requests are recorded at once, while their answers wait in a queue measured in
// frames or unscaled seconds, unless synchronous mode is on. Tests that expect an answer therefore
// make the receiver first and step frames afterwards.
class FakeHost : public PublisherTest {};

TEST_F(FakeHost, ConfigurationReadsEveryMember) {
  auto c = FakeHostConfig::FromJson(engine::Json::parse(R"({
      "activity": true, "synchronous": false, "delay": {"frames": 4},
      "startup": {"init": "fail", "earlyLogin": true},
      "login": {"outcome": "never", "msg": "m", "delay": {"seconds": 1.5}},
      "advert": {"ready": false, "readySequence": [true, false], "outcome": "other", "code": "9",
                 "statuses": [504, 507], "delay": {"frames": 2}, "duplicate": true, "late": {"seconds": 70}},
      "splash": {"statuses": [502]},
      "queries": {"isSupportExit": true, "requestChannelValue": 3},
      "blockedWords": "false_false", "resourceAnswer": "obb", "exit": "quit",
      "analyticsLog": "events.jsonl", "pretendAndroid": true})"));
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->delay.frames, 4);
  EXPECT_EQ(c->init, FakeHostConfig::Init::Fail);
  EXPECT_TRUE(c->earlyLogin);
  EXPECT_EQ(c->login, FakeHostConfig::Login::Never);
  // Login has its own delay beside the shared one of 4 frames. Both that delay and its seconds are
  // optional, hence the two dereferences.
  EXPECT_FLOAT_EQ(*c->loginDelay->seconds, 1.5f);
  EXPECT_FALSE(c->videoReady);
  EXPECT_EQ(c->videoReadySequence, (std::vector<bool>{true, false}));
  // The "advert" object fills the video and reward fields: its outcome becomes reward, code
  // becomes otherCode, duplicate becomes duplicateReward and late becomes lateReward.
  EXPECT_EQ(c->reward, FakeHostConfig::Reward::Other);
  EXPECT_EQ(c->otherCode, "9");
  EXPECT_EQ(c->rewardStatuses, (std::vector<int>{504, 507}));
  EXPECT_TRUE(c->duplicateReward);
  EXPECT_FLOAT_EQ(*c->lateReward->seconds, 70.0f);
  EXPECT_EQ(c->splashStatuses, (std::vector<int>{502}));
  EXPECT_EQ(c->queries.at("requestChannelValue"), 3);
  EXPECT_EQ(c->blockedWords, "false_false");
  EXPECT_EQ(*c->resourceAnswer, "obb");
  EXPECT_TRUE(c->exitQuits);
  EXPECT_EQ(c->analyticsLog, "events.jsonl");
  EXPECT_TRUE(c->pretendAndroid);

  // An empty object is a valid configuration. Its defaults follow the path of success, with login
  // accepted and the reward earned, so a test scripts only what it wants to go wrong.
  auto defaults = FakeHostConfig::FromJson(engine::Json::object());
  ASSERT_TRUE(defaults.ok());
  EXPECT_EQ(defaults->analyticsLog, "fake_analytics.jsonl");
  EXPECT_EQ(defaults->login, FakeHostConfig::Login::Ok);
  EXPECT_EQ(defaults->reward, FakeHostConfig::Reward::Earned);
}

TEST_F(FakeHost, ConfigurationErrorsNameTheMember) {
  struct Case {
    const char* json;
    const char* names;
  };
  // Each case breaks one rule: an unknown member, a wrong type, a bad list element, a negative
  // count, an unknown unit, a text as a query answer, a path that leaves its folder, an unknown
  // word, and a list in place of an object. Errors inside a list or a delay are reported under the
  // name of that list or delay. Only the member path is matched, so the rest of the wording may
  // change.
  for (const Case& c : {Case{R"({"logn": {}})", "fakeHost.logn"},
                        Case{R"({"login": {"outcome": 1}})", "fakeHost.login.outcome"},
                        Case{R"({"advert": {"statuses": [504, "x"]}})", "fakeHost.advert.statuses"},
                        Case{R"({"advert": {"delay": {"frames": -1}}})", "fakeHost.advert.delay"},
                        Case{R"({"advert": {"delay": {"minutes": 1}}})", "fakeHost.advert.delay"},
                        Case{R"({"queries": {"getVideoFlag": "yes"}})", "fakeHost.queries.getVideoFlag"},
                        Case{R"({"analyticsLog": "../outside.jsonl"})", "fakeHost.analyticsLog"},
                        Case{R"({"exit": "later"})", "fakeHost.exit"},
                        Case{R"({"startup": []})", "fakeHost.startup"}}) {
    SCOPED_TRACE(c.json);
    auto r = FakeHostConfig::FromJson(engine::Json::parse(c.json));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.names), std::string::npos) << r.error();
  }
}

TEST_F(FakeHost, AnswersArriveAfterTheirFramesOrSecondsNeverInsideTheCall) {
  FakeHostConfig config;
  config.delay.frames = 0;
  config.loginDelay = FakeHostConfig::Delay{0, 0.5f};
  androidHost(config);
  sdk();  // the receiver
  int logins = 0, rewards = 0;
  platform()->OnLoginSuccess = [&](const std::string&) { ++logins; };
  platform()->OnRewardVideo = [&](const std::string&) { ++rewards; };
  // Calling the host directly bypasses the facade's reward handling, so nothing is paused and the
  // counter sees the raw answer. Even with a delay of 0 it takes two frames: one to post it and
  // one to handle it.
  EXPECT_TRUE(host->ReciveMessageFromFennet(Code::kShowReward, "").ok());
  EXPECT_EQ(rewards, 0);
  frames(1);
  EXPECT_EQ(rewards, 0) << "posted at the end of the frame, handled at the start of the next";
  frames(1);
  EXPECT_EQ(rewards, 1);

  world().time().setTimeScale(0);  // seconds run on the unscaled clock
  EXPECT_TRUE(host->ReciveMessageFromFennet(Code::kLogin, "").ok());
  // Half a second is 30 frames at 60 a second. After 29 the login is still waiting, and after 32
  // it has been handled, although the time scale is 0.
  frames(29);
  EXPECT_EQ(logins, 0);
  frames(3);
  EXPECT_EQ(logins, 1);
}

TEST_F(FakeHost, SynchronousModeAnswersInsideTheCall) {
  FakeHostConfig config;
  config.synchronous = true;
  androidHost(config);
  int success = 0;
  // The answer comes back while the show request is still being sent, with no frame in between.
  // The facade must have its callbacks in place before it sends, and must not leave time at 0 once
  // the call returns.
  sdk()->ShowReward([&] { ++success; });
  EXPECT_EQ(success, 1);
  EXPECT_EQ(timeScale(), 1.0f);
  sdk()->Login();
  EXPECT_TRUE(sdk()->IsLogin);
}

TEST_F(FakeHost, RecordsEveryCallInOrderWithItsFrame) {
  androidHost();
  frames(2);
  // Stepping frames first moves the counter on from its start, so a record that never stored the
  // frame would be less likely to match by chance.
  const int64_t frame = world().time().frameCount();
  sdk()->IsVideoFlag();
  sdk()->UmCustomeEvents("ndo_startgame", "0");
  ASSERT_EQ(host->calls().size(), 2u);
  EXPECT_EQ(host->calls()[0].kind, FakeHostActivity::Call::Kind::Query);
  EXPECT_EQ(host->calls()[0].name, "getVideoFlag");
  EXPECT_EQ(host->calls()[1].code, Code::kUmCustomEvent);
  EXPECT_EQ(host->calls()[1].frame, frame);
}

TEST_F(FakeHost, QueriesAnswerFromTheTableWithTheRightType) {
  androidHost();
  host->setQuery("requestChannelValue", 5);
  host->setQuery("isSupportExit", true);
  // Answers are not converted between types. This 1 is not taken as true: the call fails, logs an
  // error and yields false.
  host->setQuery("getCustomSwitch", 1);
  EXPECT_EQ(sdk()->RequestChannelValue(), 5);
  EXPECT_TRUE(sdk()->isSupportExit());
  engine::LogCapture log;
  EXPECT_FALSE(sdk()->getCustomSwitch()) << "a number where a boolean is asked is a failed call";
  EXPECT_TRUE(log.contains("getCustomSwitch failed", engine::LogLevel::Error));
  EXPECT_EQ(sdk()->getNewTime(), kNowMs);
}

TEST_F(FakeHost, RequestsWithScriptedAnswers) {
  androidHost();
  sdk();
  std::vector<std::string> seen;
  platform()->OnGameArchiveResult = [&](const std::string& m) { seen.push_back("archive:" + m); };
  platform()->OnResourceResult = [&](const std::string& m) { seen.push_back("resource:" + m); };
  platform()->OnBlockedWordsResult = [&](bool a, bool b) { seen.push_back(std::string("words:") + (a ? "1" : "0") + (b ? "1" : "0")); };
  // The version and the save are joined by an underscore, so the host has to split at the first
  // one only: "v1_save_with_underscore" gives back "save_with_underscore". A version that contains
  // an underscore would be cut in the wrong place.
  platform()->setGameArchive("v1", "save_with_underscore");
  platform()->getGameArchive("v1");
  platform()->ClearGameArchive("v1");
  platform()->getGameArchive("v1");
  platform()->getGameObbRes("3");
  platform()->getBlockedWords("default");
  // Five of the calls above are archive or resource requests and one asks for blocked words, which
  // makes six answers in request order. This one adds none, so the queue ends empty.
  platform()->UmRegisterEvent("r");  // recorded only
  frames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"archive:save_with_underscore", "archive:save_with_underscore", "archive:",
                                            "archive:", "resource:3", "words:10"}));
  EXPECT_EQ(host->pendingAnswers(), 0u);
}

TEST_F(FakeHost, ExitRunsItsCallbackAndMayQuit) {
  FakeHostConfig config;
  config.exitQuits = true;
  androidHost(config);
  int exits = 0;
  host->setOnExit([&] { ++exits; });
  // Exit acts inside the call, so both the callback and the quit request can be checked without
  // stepping a frame.
  sdk()->Exit();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(FakeHost, AnalyticsRequestsAreAppendedAsJsonLines) {
  FakeHostConfig config;
  config.analyticsLog = "events.jsonl";
  androidHost(config);
  // The analytics gate lets events through only under this login type. Without it the log would
  // get no lines.
  loginType(LoginType::OshSDK);
  OshsdkUtil::Instance()->UploadMarkEvent(OshSDKEventID::ndo_startgame, "0");
  OshsdkUtil::Instance()->UploadEventWithDict(OshSDKEventID::ndo_select_chapterDownload,
                                              {{"scene", "login"}, {"result", "yes"}});
  // A labelled event puts its label under the event's own name, while a dictionary is written as
  // given. Each event is one object that ends in a newline, added after the earlier ones.
  EXPECT_EQ(fileText("/data/events.jsonl"),
            "{\"eventId\":\"ndo_startgame\",\"data\":{\"ndo_startgame\":\"0\"}}\n"
            "{\"eventId\":\"ndo_select_chapterDownload\",\"data\":{\"scene\":\"login\",\"result\":\"yes\"}}\n");
}

TEST_F(FakeHost, StartupAnswersFollowTheConfiguration) {
  FakeHostConfig config;
  config.init = FakeHostConfig::Init::Fail;
  androidHost(config);
  sdk();
  int ok = 0, failed = 0;
  platform()->OnInitSDKSuccessful = [&] { ++ok; };
  platform()->OnInitSDKFail = [&] { ++failed; };
  // The handlers and the receiver have to be in place before the launch, because the startup
  // answer is queued here and delivered in the frames that follow.
  host->Launch();
  frames(3);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(failed, 1);
}

}  // namespace
