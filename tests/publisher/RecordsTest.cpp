// The SDK's records and the mini-program advert machinery: the role builder, the advert
// configuration, ad units and the ad control, and the analytics manager's optional backend.
#include <gtest/gtest.h>

#include <algorithm>

#include "publisher/MiniGameManager.h"
#include "publisher/OshSDKInterfaceNoAd.h"
#include "publisher/WepAdInterface.h"
#include "publisher/WepControl.h"
#include "support/common/scripted_random.h"
#include "tests/publisher/PublisherTestEnv.h"

namespace {

using test::PublisherTest;
using AP = OshSDK::AdParams;
namespace Kind = OshSDK::WepAdType;

// A unit whose platform side is driven by the test: it records what it was asked to load.
class FakeUnit : public OshSDK::WepAdInterface {
 public:
  // Only notes the request. No result comes back by itself, so each test plays the platform and
  // reports success or failure through OnLoad.
  void load(const std::string& id) override { loads.push_back(id); }
  void hide() override { ++hides; }
  void show() override { ++shows; }
  std::vector<std::string> loads;
  int hides = 0, shows = 0;
};

// The keys of `made` show which kinds the control asked for. As a std::map it iterates in the
// order of the kind values, not in the order of creation.
class FakeProvider : public OshSDK::WepManageAdInterface {
 public:
  std::shared_ptr<OshSDK::WepAdInterface> WepAd(int type) override {
    // The map keeps a second reference next to the one handed to the caller, so a test can still
    // drive the unit and read it. Asking for the same kind again replaces the earlier entry.
    auto u = std::make_shared<FakeUnit>();
    made[type] = u;
    return u;
  }
  std::map<int, std::shared_ptr<FakeUnit>> made;
};

class RecordingBackend : public OshSDK::AnalyticsInterface {
 public:
  // Holds a reference to the test's vector, because the manager owns the backend and the test
  // needs the lines from outside. The vector must outlive the last call to the backend.
  explicit RecordingBackend(std::vector<std::string>& seen) : seen_(seen) {}
  void Init() override { seen_.push_back("init"); }
  void setRegister(const std::string& m) override { seen_.push_back("register:" + m); }
  void Login(const std::string& m) override { seen_.push_back("login:" + m); }
  void setCustom(const std::string& id, const std::string& d) override { seen_.push_back("custom:" + id + " " + d); }
  void TrackAdEvent(const AP& p) override {
    // Type and status are written as their numbers: a click on a native lucency advert with code n
    // becomes "ad:weixin n 7 506".
    seen_.push_back("ad:" + p.platform + " " + p.adCode + " " + std::to_string(p.adType) + " " + std::to_string(p.adStatus));
  }
  void setUserProperty(const std::string& u) override { seen_.push_back("user:" + u); }

 private:
  std::vector<std::string>& seen_;
};

class Records : public PublisherTest {};

TEST_F(Records, BuilderFillsEmptyTextsAndZeroTimes) {
  OSHUserExtraDataBuilder b;
  OSHUserExtraData r = b.builder();
  EXPECT_EQ(r.vip, "0");
  for (const std::string* f : {&r.professionID, &r.professionName, &r.power, &r.partyID, &r.partyName}) EXPECT_EQ(*f, "1");
  EXPECT_EQ(r.roleID, "") << "fields without a default stay as set";
  // 10:00 local on 2024-05-01 at +08:00, counted from 1970-01-01 00:00 local.
  const int64_t localMs = kNowMs + int64_t{kOffsetMinutes} * 60000;
  // The offset of 480 minutes is 28800000 ms, so both times are 1714557600000. This is local wall
  // time counted in milliseconds, not the epoch value that getNewTime returns further down.
  EXPECT_EQ(r.roleCreateTime, localMs);
  EXPECT_EQ(r.roleLevelUpTime, localMs);
  EXPECT_EQ(b.vip, "0") << "the defaults are applied to the builder too";

  // Values already set survive. Empty and zero are what mark a field as unset, so a creation time
  // of 0 cannot be passed through the builder.
  OSHUserExtraDataBuilder set;
  set.vip = "3";
  set.roleCreateTime = 42;
  OSHUserExtraData kept = set.builder();
  EXPECT_EQ(kept.vip, "3");
  EXPECT_EQ(kept.roleCreateTime, 42);
}

TEST_F(Records, AdvertConfigurationReadsWhatItCanAndKeepsDefaults) {
  auto p = OshSDK::AdvertParams::Parse(R"({"advertSwitch":true,"ip":"1.2.3.4",
      "adSwitch":{"videoSwitch":true,"bannerSwitch":"yes"},
      "adCombineControl":{"intersRatio":3,"intersVideoRatio":"7"},
      "advertIdMini":{"incentiveVideoAdvertId":"a;b;c"},
      "adBannerControl":[1,2]})");
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(p->advertSwitch);
  EXPECT_EQ(p->ip, "1.2.3.4");
  EXPECT_TRUE(p->adSwitch.videoSwitch);
  EXPECT_FALSE(p->adSwitch.bannerSwitch) << "a value of the wrong type keeps the default";
  EXPECT_EQ(p->adCombineControl.intersRatio, 3);
  // The text "7" is not converted to a number; the ratio stays at its default of 0.
  EXPECT_EQ(p->adCombineControl.intersVideoRatio, 0);
  EXPECT_EQ(p->advertIdMini.incentiveVideoAdvertId, "a;b;c");
  // An array where an object is expected leaves the whole section at its defaults and does not
  // fail the parse.
  EXPECT_EQ(p->adBannerControl.refreshRate, 0);
  // The root has to be an object: an array is valid JSON and is still refused, just like text that
  // breaks off.
  EXPECT_FALSE(OshSDK::AdvertParams::Parse("[]").ok());
  EXPECT_FALSE(OshSDK::AdvertParams::Parse("{").ok());
}

TEST_F(Records, UnitRotatesThroughItsIdsAndTheHiddenTwinStartsOneLater) {
  // The ids go into the control before Init, because the units take their list from there and Init
  // already makes the first load.
  OshSDK::WepControl::Instance()->incentiveVideoAdvertId = {"a", "b", "c"};
  auto video = std::make_shared<FakeUnit>();
  auto hidden = std::make_shared<FakeUnit>();
  video->Init(Kind::Reward);
  hidden->Init(Kind::HiddenVideo);
  // Init loaded "a", and the three rounds load "b", "c" and then "a" again as the index wraps. No
  // frame runs in between, so the retry timer adds nothing to the list.
  for (int i = 0; i < 3; ++i) {
    video->OnLoad(false, "no fill");
    video->loadAD(Kind::Reward);
  }
  EXPECT_EQ(video->loads, (std::vector<std::string>{"a", "b", "c", "a"}));
  EXPECT_EQ(hidden->loads, (std::vector<std::string>{"b"}));
}

TEST_F(Records, UnitReloadsEveryFiveSecondsUntilLoaded) {
  OshSDK::WepControl::Instance()->bannerAdvertId = {"x"};
  auto unit = std::make_shared<FakeUnit>();
  unit->Init(Kind::Banner);
  EXPECT_EQ(unit->loads.size(), 1u);
  unit->OnLoad(false, "");
  // 302 frames at 60 a second are just over 5 s: long enough for one retry, too short for a
  // second.
  frames(60 * 5 + 2);
  EXPECT_EQ(unit->loads.size(), 2u);
  unit->OnLoad(true, "");
  // Ten seconds would leave room for two more retries if success had not ended them.
  frames(60 * 10);
  EXPECT_EQ(unit->loads.size(), 2u) << "a loaded unit is not loaded again";
  // This drops the test's reference while time goes on. There is no expectation after it: a timer
  // still calling into the unit would touch freed memory during the run.
  unit.reset();
  frames(60 * 6);  // the timer does not outlive the unit
}

TEST_F(Records, TenFailuresInARowStopLoadingUntilShownOrClosed) {
  OshSDK::WepControl::Instance()->intersAdvertId = {"i"};
  FakeUnit unit;
  // The kind is set by hand because Init is not called here; Init would make a load of its own and
  // blur the counting.
  unit.adtype = Kind::Interst;
  for (int i = 0; i < 10; ++i) {
    unit.loadAD(Kind::Interst);
    unit.OnLoad(false, "");
  }
  // With an id in the unit's own list, the missing load below comes from the failure count and not
  // from an empty list.
  unit.intersAdvertId = {"i"};
  const size_t before = unit.loads.size();
  unit.loadAD(Kind::Interst);
  EXPECT_EQ(unit.loads.size(), before) << "stopped after ten failures";
  // A successful show clears the count, so the next loadAD reaches the platform again.
  unit.OnShow(true, "");
  unit.loadAD(Kind::Interst);
  EXPECT_EQ(unit.loads.size(), before + 1);
  // Ten more failures, reported without loads between them, bring the unit back to the stopped
  // state before the close.
  for (int i = 0; i < 10; ++i) unit.OnLoad(false, "");
  unit.OnClose();
  // One of the two loads is the loadAD after the show; the other is made by OnClose itself.
  EXPECT_EQ(unit.loads.size(), before + 2) << "a close clears the count and loads at once";
}

TEST_F(Records, UnitCallbacksBecomeStatusRecordsForTheFacadeAndAnalytics) {
  // Channel and analytics type have to be in place before the first platform() call, which builds
  // the mini-program manager and with it the analytics manager.
  channel(GameSetting::ChannelType::TiKTok)->analyticsType = GameSetting::AnalyticsType::GravityEngine;
  std::vector<std::string> seen;
  // Registered before platform() for the same reason. The factory captures the local `seen` by
  // reference, hence the unregistering at the end of the test.
  OshSDK::AnalyticsManager::RegisterBackend("OshGravityEngine", [&] { return std::make_unique<RecordingBackend>(seen); });
  std::vector<AP> videos;
  std::vector<std::string> rewards;
  platform()->OnVideoResult = [&](const AP& p) { videos.push_back(p); };
  platform()->OnRewardVideo = [&](const std::string& c) { rewards.push_back(c); };
  int banners = 0, lucency = 0;
  platform()->OnBannerResult = [&](const AP&) { ++banners; };
  platform()->OnNativeLucencyResult = [&](const AP&) { ++lucency; };

  FakeUnit video;
  video.adtype = Kind::Reward;
  video.AdCallback("vid-1", AP::AD_SHOW_SUCCESS, AP::AD_TYPE_VIDEO);
  // A reward travels on its own path: it reaches OnRewardVideo and adds no record to `videos`,
  // which stays at one.
  video.RewardCallBack("1");
  FakeUnit banner;
  banner.adtype = Kind::Banner;
  banner.AdCallback("ban-1", AP::AD_CLOSE, AP::AD_TYPE_BANNER);
  banner.AdCallback("ban-1", AP::AD_SHOW_SUCCESS, AP::AD_TYPE_BANNER);
  FakeUnit native;
  // No adtype is set on this unit; the type passed to AdCallback decides which handler gets the
  // record.
  native.AdCallback("n", AP::AD_CLICK, AP::AD_TYPE_NATIVE_LUCENCY);

  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].platform, "weixin");
  EXPECT_EQ(videos[0].adCode, "vid-1");
  EXPECT_EQ(videos[0].adSource, "3");
  EXPECT_EQ(rewards, (std::vector<std::string>{"1"}));
  // The close and the show both reach the banner handler, while bannerCloseNum counts just the
  // close.
  EXPECT_EQ(banners, 2);
  EXPECT_EQ(OshSDK::WepControl::Instance()->bannerCloseNum, 1);
  EXPECT_EQ(lucency, 1);
  EXPECT_EQ(seen.back(), "ad:weixin n 7 506");
  OshSDK::AnalyticsManager::UnregisterBackend("OshGravityEngine");
}

TEST_F(Records, ConfigurationCreatesOneUnitPerSwitchedOnKind) {
  auto provider = std::make_shared<FakeProvider>();
  auto* control = OshSDK::WepControl::Instance();
  // The provider must be set first, since the units are created while the configuration is being
  // analysed.
  control->setWepManageAdInterface(provider);
  control->analysisWepControlData(R"({"advertSwitch":true,
      "adSwitch":{"videoSwitch":true,"bannerSwitch":true,"customSwitch":true},
      "adIncentiveVideoControl":{"enableSwitch":true,"limitNum":5},
      "adBannerControl":{"refreshRate":45},
      "advertIdMini":{"incentiveVideoAdvertId":"v1","bannerAdvertId":"b1;b2"}})");
  std::vector<int> kinds;
  for (const auto& [k, u] : provider->made) kinds.push_back(k);
  // The custom switch is on as well but makes no unit here; it is merely carried over to the
  // control's customSwitch.
  EXPECT_EQ(kinds, (std::vector<int>{Kind::Banner, Kind::Reward, Kind::HiddenVideo}));
  EXPECT_EQ(control->refreshRate, 45);
  EXPECT_EQ(control->videolimitNum, 5);
  EXPECT_TRUE(control->customSwitch);
  // Sorted on a copy, so the test does not depend on the order in which the control keeps the ids.
  // The text "b1;b2" is split at the semicolon.
  std::vector<std::string> banners = control->bannerAdvertId;
  std::sort(banners.begin(), banners.end());
  EXPECT_EQ(banners, (std::vector<std::string>{"b1", "b2"}));
  // The single load shows that a unit is initialised as part of the configuration, without a
  // further call.
  EXPECT_EQ(provider->made[Kind::Reward]->loads, (std::vector<std::string>{"v1"}));

  // Having a unit is not enough: the flag stays false until the platform reports a load. The log
  // capture starts after this call, so the line found below belongs to the second one.
  EXPECT_FALSE(control->getVideoFlag());
  provider->made[Kind::Reward]->OnLoad(true, "");
  engine::LogCapture log;
  EXPECT_TRUE(control->getVideoFlag());
  EXPECT_TRUE(log.contains("getVideoFlag--------->True"));
  control->showReward();
  control->showInterst();  // no interstitial unit: nothing
  EXPECT_EQ(provider->made[Kind::Reward]->shows, 1);
}

TEST_F(Records, SwitchedOffAdvertsCreateNoUnit) {
  auto provider = std::make_shared<FakeProvider>();
  auto* control = OshSDK::WepControl::Instance();
  control->setWepManageAdInterface(provider);
  engine::LogCapture log;
  // The overall switch wins over the video switch beneath it.
  control->analysisWepControlData(R"({"advertSwitch":false,"adSwitch":{"videoSwitch":true}})");
  EXPECT_TRUE(log.contains("Adall--------No"));
  EXPECT_TRUE(provider->made.empty());
  // Neither empty nor malformed text may throw or create units.
  control->analysisWepControlData("");
  control->analysisWepControlData("{broken");
  EXPECT_TRUE(provider->made.empty());
  // The switched-off configuration was valid and its own rate parses as 0, yet it did not
  // overwrite the 30.
  EXPECT_EQ(control->refreshRate, 30) << "30 until configured";
}

TEST_F(Records, InterstitialKindFollowsTheRatios) {
  auto* c = OshSDK::WepControl::Instance();
  EXPECT_EQ(c->getInterstControl(), "inters") << "all ratios 0";
  c->intersVideoRatio = 5;
  // Twenty unscripted draws: with one weight above 0 the result cannot depend on the draw.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(c->getInterstControl(), "intersVideo");

  c->intersRatio = 2;
  c->intersVideoRatio = 3;
  c->splashAdvertRatio = 1;  // weights in order: inters 2, intersVideo 3, splashAdvert 1 (sum 6)
  test::ScriptedRandom scripted;
  engine::ScopedLogicRandom scope(scripted);
  std::vector<std::string> picked;
  // The running sums are 2, 5 and 6. Draws 0 and 1 fall below 2, draws 2 and 4 below 5, and draw 5
  // below 6, so both edges of the middle range are covered.
  for (int draw : {0, 1, 2, 4, 5}) {
    scripted.queueInt(draw);
    picked.push_back(c->getInterstControl());
  }
  EXPECT_EQ(picked, (std::vector<std::string>{"inters", "inters", "intersVideo", "intersVideo", "splashAdvert"}));
}

TEST_F(Records, AnalyticsBackendOnlyUnderGravityEngineAndFailuresAreLogged) {
  std::vector<std::string> seen;
  OshSDK::AnalyticsManager::RegisterBackend("OshGravityEngine", [&] { return std::make_unique<RecordingBackend>(seen); });
  GameSetting* s = channel(GameSetting::ChannelType::TiKTok);
  OshSDK::AnalyticsManager::Instance()->setCustom("e", "{}");
  EXPECT_TRUE(seen.empty()) << "NoAnalytics makes no backend";

  // The manager settles on its backend when it is created. Without the reset the instance made
  // under NoAnalytics would stay, and the changed setting would have no effect.
  OshSDK::AnalyticsManager::Reset();
  s->analyticsType = GameSetting::AnalyticsType::GravityEngine;
  platform();  // the mini-program manager starts the analytics manager
  OshSDK::AnalyticsManager::Instance()->setCustom("e", "{}");
  // One "init" although the manager is reached twice: platform() creates it and Instance() then
  // returns the same one.
  EXPECT_EQ(seen, (std::vector<std::string>{"init", "custom:e {}"}));

  OshSDK::AnalyticsManager::Reset();
  // Registering under the same name replaces the recording factory. The throw happens while the
  // manager is being created, so the capture must start before Instance() is called.
  OshSDK::AnalyticsManager::RegisterBackend("OshGravityEngine", []() -> std::unique_ptr<OshSDK::AnalyticsInterface> {
    throw std::runtime_error("backend broke");
  });
  engine::LogCapture log;
  // The exception is caught and logged, and the manager goes on without a backend, so the call
  // itself has no effect.
  EXPECT_NO_THROW(OshSDK::AnalyticsManager::Instance()->setRegister("x"));
  EXPECT_TRUE(log.contains("OSHSDK AnalyticsManager _analyticsInterface Exception:backend broke", engine::LogLevel::Error));
  OshSDK::AnalyticsManager::UnregisterBackend("OshGravityEngine");
}

TEST_F(Records, MiniProgramChannelAnswersLocallyAndStubsTheMissingInterface) {
  channel(GameSetting::ChannelType::TiKTok);
  // Capturing starts before platform(), because the version line and the error are written while
  // the manager is built.
  engine::LogCapture log;
  auto* mini = dynamic_cast<MiniGameManager*>(platform());
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(log.contains("MiniGameManager.........1.0.4"));
  EXPECT_TRUE(log.contains("mini-program interface TiTokInterfaceMini is not available", engine::LogLevel::Error));
  // Changed after the manager was built: the channel id and onlineGame are read from the current
  // configuration at the time of the call.
  OshSDK::MiniConfig::Current().channelId = 17;
  EXPECT_EQ(mini->requestChannelValue(), 17);
  EXPECT_TRUE(mini->isSingleGame());
  OshSDK::MiniConfig::Current().onlineGame = true;
  EXPECT_FALSE(mini->isSingleGame());
  // The plain epoch time of the fixed clock, without the +08:00 offset that the role builder adds.
  EXPECT_EQ(mini->getNewTime(), kNowMs);
  EXPECT_FALSE(mini->getVideoFlag());
  // The stub takes the call and leaves a warning with the method's name, so a missing interface
  // does not crash the game.
  mini->Login();
  EXPECT_TRUE(log.contains("TiTokInterfaceMini missing: Login", engine::LogLevel::Warning));
}

TEST_F(Records, MiniInterfaceFactoryMakesRegisteredClassesByName) {
  // The class has to be registered before platform() builds the manager, which creates its inner
  // interface by this name.
  MiniInterfaceFactory::Register("TiTokInterfaceMini", [] { return std::make_unique<OshSDKInterfaceNoAd>(); });
  channel(GameSetting::ChannelType::TiKTok);
  auto* mini = dynamic_cast<MiniGameManager*>(platform());
  ASSERT_NE(mini, nullptr);
  EXPECT_NE(dynamic_cast<OshSDKInterfaceNoAd*>(mini->inner()), nullptr);
  // With the stub in the previous test the same call answers false, so true can only come from the
  // registered class.
  EXPECT_TRUE(mini->getVideoFlag()) << "forwarded to the inner interface";
  MiniInterfaceFactory::Unregister("TiTokInterfaceMini");
  // The cast is also null when Create returns null, so this proves no more than that the
  // unregistered class is no longer made.
  EXPECT_EQ(dynamic_cast<OshSDKInterfaceNoAd*>(MiniInterfaceFactory::Create("TiTokInterfaceMini").get()), nullptr);
}

}  // namespace
