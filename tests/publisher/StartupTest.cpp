// The channel settings and the SDK's start-up entry, and the publisher layer's start-up step.
#include <gtest/gtest.h>

#include "publisher/OshSDKInterfaceAndroid.h"
#include "publisher/OshSDKInterfaceNoAd.h"
#include "publisher/OshsdkUtil.h"
#include "publisher/PublisherSetup.h"
#include "tests/publisher/PublisherTestEnv.h"

namespace {

using test::PublisherTest;
using Code = OshSDKInterfaceAndroid::Code;

class Startup : public PublisherTest {
 protected:
  // Adding the component runs the entry's start-up at once, so tests find the splash request at
  // the host before a frame has passed. Host and login state must therefore be set up earlier.
  OshSDK::FirstIn* entry() { return world().createObject("FirstIn")->addComponent<OshSDK::FirstIn>(); }
};

TEST_F(Startup, ConfigurationNamesTheChannelAndAnalytics) {
  GameConfig config;
  config.appChannelType = "WeiXin";
  config.analyticsType = "GravityEngine";
  GameSetting* s = channel(GameSetting::ChannelType::Android);
  s->ApplyConfig(config);
  EXPECT_TRUE(s->IsWeiXin());
  EXPECT_FALSE(s->IsAndroid());
  EXPECT_TRUE(s->isGravityEngine());
  // The WeiXin channel is served by the Android interface too, so the channel name alone does not
  // tell which class is behind platform().
  EXPECT_NE(dynamic_cast<OshSDKInterfaceAndroid*>(platform()), nullptr);
  GameSetting* unset = channel(GameSetting::ChannelType::NoAd);
  // An empty configuration leaves its channel text unset, which must not be read as a channel of
  // its own.
  unset->ApplyConfig(GameConfig());
  EXPECT_TRUE(unset->IsNoAd()) << "an unset value keeps the field";
}

TEST_F(Startup, EntryInstallsItsHandlersAndAsksForTheSplashWhenLoggedOut) {
  androidHost();
  // The capture has to be running before the messages arrive, as their handlers show their effect
  // here through log lines.
  engine::LogCapture log;
  OshSDK::FirstIn* first = entry();
  EXPECT_EQ(OshSDK::FirstIn::Instance(), first);
  EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{Code::kShowSplash}));
  host->inject(R"({"type":0,"msg":""})");
  host->inject(R"({"type":1,"msg":""})");
  host->inject(R"({"type":3,"msg":""})");
  host->inject(R"({"type":10,"msg":""})");
  host->inject(R"({"type":9,"msg":""})");
  // The injected messages get a frame to reach the handlers. Five messages give six lines, because
  // an account switch is logged twice.
  frames(1);
  EXPECT_TRUE(log.contains("初始化成功，登录游戏"));
  EXPECT_TRUE(log.contains("SDK初始化失败！"));
  EXPECT_TRUE(log.contains("登录失败！", engine::LogLevel::Error));
  // A successful switch is logged at Error level as well, so the level does not tell success from
  // failure.
  EXPECT_TRUE(log.contains("切换账号成功！", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("Account switching succeeded", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("用户账号登出！"));
}

TEST_F(Startup, AnEarlyLoginSubmitsTheSampleRoleRecord) {
  FakeHostConfig config;
  config.earlyLogin = true;
  androidHost(config);
  entry();
  // The host logs in by itself here; the test makes no Login call. Launching comes after entry()
  // so that the entry's handlers are already in place.
  host->Launch();
  engine::LogCapture log;
  frames(3);
  EXPECT_TRUE(log.contains("登录成功,进入游戏..."));
  EXPECT_TRUE(sdk()->IsLogin);
  auto records = host->roleRecords();
  ASSERT_EQ(records.size(), 1u);
  // The sample leaves both role times unset, so the builder fills in the local time: the epoch
  // value plus 480 minutes.
  const int64_t localMs = kNowMs + int64_t{kOffsetMinutes} * 60000;
  // Ordered JSON keeps the order of the keys, so comparing the dumps checks the field order along
  // with the values. The vip of "1" is set by the sample, since the builder's default would be
  // "0".
  EXPECT_EQ(records[0].dump(),
            engine::OrderedJson::parse(R"({"dataType":2,"roleID":"角色_ID","roleName":"角色名称","roleLevel":"1",
              "serverID":12345,"serverName":"1大区","moneyNum":100,"roleCreateTime":)" + std::to_string(localMs) +
                                       R"(,"roleLevelUpTime":)" + std::to_string(localMs) +
                                       R"(,"vip":"1","roleGender":1,"professionID":"123","professionName":"圣骑士",
              "power":"123456789","partyID":"123","partyName":"宇宙无敌超级厉害帮"})")
                .dump());
}

TEST_F(Startup, NoSplashWhenAlreadyLoggedIn) {
  androidHost();
  // Has to be set before entry(), which decides about the splash while the component is being
  // added.
  sdk()->IsLogin = true;
  entry();
  EXPECT_TRUE(host->requestCodes().empty());
}

TEST_F(Startup, ASecondEntryDestroysItselfButStillAsksForTheSplash) {
  androidHost();
  OshSDK::FirstIn* first = entry();
  OshSDK::FirstIn* second = entry();
  // The second object is removed by the time this frame is over; until then both entries exist.
  frames(1);
  EXPECT_EQ(OshSDK::FirstIn::Instance(), first);
  EXPECT_EQ(world().findByName("FirstIn"), first->gameObject());
  (void)second;
  // Two requests: the second entry still runs the rest of its start-up after giving itself up for
  // destruction.
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{Code::kShowSplash, Code::kShowSplash}));
}

TEST_F(Startup, TheLoginScreenReplacesTheEntryHandlers) {
  androidHost();
  entry();
  int screen = 0;
  // The handler is a single slot, so assigning it drops the entry's handler. That one would have
  // submitted the sample role record, which is why the host must end up with none.
  platform()->OnLoginSuccess = [&](const std::string&) { ++screen; };
  sdk()->Login();
  frames(3);
  EXPECT_EQ(screen, 1);
  EXPECT_TRUE(host->roleRecords().empty());
}

TEST_F(Startup, StartStepBuildsSettingStandInHostHooksAndEntry) {
  GameConfig config;
  config.appChannelType = "Android";
  ASSERT_TRUE(config.Overlay(R"({"fakeHost":{"startup":{"init":"ok"},"pretendAndroid":true,"advert":{"ready":false}}})",
                             "test")
                  .ok());
  HostActivity::SetCurrent(nullptr);
  engine::LogCapture log;
  StartPublisher(world(), config);
  auto fake = std::dynamic_pointer_cast<FakeHostActivity>(HostActivity::Current());
  ASSERT_NE(fake, nullptr);
  EXPECT_TRUE(OshSDK::OshSDKManager::runsOnAndroid);
  // The key advert.ready of the section ends up in videoReady.
  EXPECT_FALSE(fake->config().videoReady);
  EXPECT_NE(world().findByName("GameSetting"), nullptr);
  EXPECT_NE(world().findByName("FirstIn"), nullptr);
  EXPECT_NE(world().findByName("OshsdkUtil"), nullptr);
  EXPECT_TRUE(static_cast<bool>(LayerHooks::uploadMarkEvent));
  EXPECT_EQ(fake->requestCodes(), (std::vector<int>{Code::kShowSplash}));
  // The empty text means that the file exists, because fileText gives "<missing>" for a file it
  // cannot read.
  EXPECT_EQ(fileText("/data/oshsdkrun.log"), "");
  // The init result reaches the entry through later frames, not within StartPublisher.
  frames(3);
  EXPECT_TRUE(log.contains("初始化成功，登录游戏"));
}

// The story interpreter reports its first start before the publisher layer has set the channel and
// the host: such events wait and go out in the order they were raised once the SDK is ready.
TEST_F(Startup, AnalyticsRaisedBeforeTheSdkIsReadyAreSentInOrderOnceItIs) {
  loginType(LoginType::OshSDK);
  // Without channel and host the SDK is not ready, so the two events below have to be held back.
  HostActivity::SetCurrent(nullptr);
  OshsdkUtil* glue = OshsdkUtil::Instance();
  glue->UploadMarkEvent(OshSDKEventID::ndo_firststart, "0");
  glue->UploadEventWithDict(OshSDKEventID::ndo_useitem, {{"itemid", "1"}, {"sceneid", "2"}});
  EXPECT_FALSE(OshsdkUtil::SdkReady());
  EXPECT_EQ(world().findByName("GameSetting"), nullptr) << "nothing was sent, so no channel was guessed";

  GameConfig config;
  config.appChannelType = "Android";
  StartPublisher(world(), config);
  EXPECT_TRUE(OshsdkUtil::SdkReady());
  // Raised once the SDK is ready, this one must still come after the two that were waiting.
  glue->UploadMarkEvent(OshSDKEventID::ndo_startgame, "0");
  auto fake = std::dynamic_pointer_cast<FakeHostActivity>(HostActivity::Current());
  ASSERT_NE(fake, nullptr);
  // Events are compared as id plus data. A mark event wraps its value under its own id, as in
  // {"ndo_firststart":"0"}, while a dictionary goes out as it was given.
  std::vector<std::string> sent;
  for (const auto& e : fake->analyticsEvents()) sent.push_back(e.eventId + " " + e.data.dump());
  EXPECT_EQ(sent, (std::vector<std::string>{R"(ndo_firststart {"ndo_firststart":"0"})",
                                            R"(ndo_useitem {"itemid":"1","sceneid":"2"})",
                                            R"(ndo_startgame {"ndo_startgame":"0"})"}));
}

TEST_F(Startup, ABadStandInConfigurationFallsBackToDefaultsWithAnError) {
  GameConfig config;
  ASSERT_TRUE(config.Overlay(R"({"fakeHost":{"login":{"outcome":"maybe"}}})", "test").ok());
  HostActivity::SetCurrent(nullptr);
  engine::LogCapture log;
  StartPublisher(world(), config);
  EXPECT_TRUE(log.contains("fakeHost.login.outcome", engine::LogLevel::Error));
  auto fake = std::dynamic_pointer_cast<FakeHostActivity>(HostActivity::Current());
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->config().login, FakeHostConfig::Login::Ok);
}

TEST_F(Startup, ARealHostIsKeptAndAnEarlierStandInIsReplaced) {
  FakeHostConfig config;
  config.activity = false;
  auto earlier = std::make_shared<FakeHostActivity>(config);
  HostActivity::SetCurrent(earlier);
  StartPublisher(world(), GameConfig());
  auto now = std::dynamic_pointer_cast<FakeHostActivity>(HostActivity::Current());
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, earlier);
  EXPECT_TRUE(now->config().activity);

  // A host that is not a FakeHostActivity counts as real. It notes the codes it receives and
  // answers the queries with plain values.
  class RealHost : public HostActivity {
   public:
    engine::Status ReciveMessageFromFennet(int code, const std::string&) override {
      codes.push_back(code);
      return {};
    }
    engine::Result<bool> CallBool(const std::string&) override { return false; }
    engine::Result<int> CallInt(const std::string&) override { return 0; }
    engine::Result<int64_t> CallLong(const std::string&) override { return int64_t{0}; }
    std::vector<int> codes;
  };
  auto real = std::make_shared<RealHost>();
  HostActivity::SetCurrent(real);
  // Clears the entry left by the first start, so that the one made by the second start meets no
  // earlier instance.
  OshSDK::FirstIn::SetInstance(nullptr);
  StartPublisher(world(), GameConfig());
  EXPECT_EQ(HostActivity::Current(), real);
  EXPECT_EQ(real->codes, (std::vector<int>{Code::kShowSplash}));
}

}  // namespace
