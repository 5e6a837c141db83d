// The game's entry into the publisher services: the analytics gate, the rewarded advert path, the
// interstitial entry, the daily counter and the SDK log file.
#include <gtest/gtest.h>

#include "core/CustomType.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "publisher/OshsdkUtil.h"
#include "tests/publisher/PublisherTestEnv.h"

namespace {

using test::PublisherTest;

// Exercises the entry point through which game code reaches the SDK, with a scripted host
// recording what gets through. Analytics events pass a login gate and an id check before they
// become host requests. A rewarded advert asks for readiness, records its time in the save and
// then goes through the facade, which asks again. The daily counter and the log file keep their
// state in fake preferences and files. The host is installed in the constructor, so it is there
// before glue() is first called.
class Glue : public PublisherTest {
 protected:
  Glue() { androidHost(); }
  OshsdkUtil* glue() { return OshsdkUtil::Instance(); }
  std::vector<std::string> eventNames() {
    std::vector<std::string> out;
    for (const auto& e : host->analyticsEvents()) out.push_back(e.eventId);
    return out;
  }
};

TEST_F(Glue, WithoutThePublisherLoginNothingIsSentButTheLineIsWritten) {
  loginType(LoginType::None);
  engine::LogCapture log;
  glue()->UploadMarkEvent(OshSDKEventID::ndo_startgame, "0");
  glue()->UploadEventWithDict(OshSDKEventID::ndo_useitem, {{"itemid", "1"}, {"sceneid", "2"}});
  // The line is logged before the login gate is checked, so it shows that an event was raised, not
  // that it was sent.
  EXPECT_TRUE(log.contains("OshsdkUtil-UploadEvent: ndo_startgame & label: 0"));
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kUmCustomEvent).empty());
}

TEST_F(Glue, UndefinedIdsAreNeverSent) {
  loginType(LoginType::OshSDK);
  engine::LogCapture log;
  // The casts make ids that have no name in the enum. They are dropped even under the publisher
  // login, and the log shows the number where a name would stand.
  glue()->UploadMarkEvent(static_cast<OshSDKEventID>(99), "x");
  glue()->UploadMarkEvent(static_cast<OshSDKEventID>(-1), "x");
  glue()->UploadEventWithDict(static_cast<OshSDKEventID>(41), {{"a", "b"}});
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kUmCustomEvent).empty());
  EXPECT_TRUE(log.contains("OshsdkUtil-UploadEvent: 99 & label: x"));
}

TEST_F(Glue, LabelledAndDictionaryEventsReachTheHostUnderThePublisherLogin) {
  loginType(LoginType::OshSDK);
  glue()->UploadMarkEvent(OshSDKEventID::ndo_chaptershow, "chapter2");
  glue()->UploadEventWithDict(OshSDKEventID::ndo_hint_ad, {{"act_type", "3"}, {"act_id", "4"}});
  auto events = host->analyticsEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].eventId, "ndo_chaptershow");
  // A single label is wrapped under the event's own name, while the dictionary below is passed on
  // with its own keys and order.
  EXPECT_EQ(events[0].data.dump(), R"({"ndo_chaptershow":"chapter2"})");
  EXPECT_EQ(events[1].data.dump(), R"({"act_type":"3","act_id":"4"})");
}

TEST_F(Glue, GuideStepNamesStopAtFourteen) {
  OshSDKEventID id{};
  EXPECT_TRUE(ParseOshSDKEventID("ndo_guide_step14", id));
  // The parsed id comes back through the second argument, and the return value tells whether the
  // name is known.
  EXPECT_EQ(static_cast<int>(id), 19);
  EXPECT_FALSE(ParseOshSDKEventID("ndo_guide_step15", id));
}

TEST_F(Glue, CoreItemEventsGoThroughTheInstalledHooks) {
  loginType(LoginType::OshSDK);
  OshsdkUtil::InstallLayerHooks();
  SaveManager::currentData.GetItem(3001, false);
  SaveManager::currentData.DeleteItem(3002);
  // The login type is read when an event fires, not when the hooks are installed. Item 3003 is
  // therefore dropped, although 3001 and 3002 went out through the same hooks.
  loginType(LoginType::None);
  SaveManager::currentData.GetItem(3003, false);
  auto events = host->analyticsEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].eventId, "ndo_pickupitem");
  EXPECT_EQ(events[0].data.dump(), R"({"ndo_pickupitem":"3001"})");
  EXPECT_EQ(events[1].eventId, "ndo_useitem");
  EXPECT_EQ(events[1].data.dump(), R"({"itemid":"3002","sceneid":"0"})");
}

TEST_F(Glue, RewardedAdvertWithNoVideoShowsTheToastAndRecordsNothing) {
  host->config().videoReady = false;
  int runs = 0;
  glue()->ShowRewardAD([&] { ++runs; });
  // This text differs from the facade's own toast, so it shows which layer refused: the glue
  // stopped before the facade was asked to show anything.
  EXPECT_EQ(tips, (std::vector<std::string>{"暂无可播放的视频"}));
  EXPECT_EQ(runs, 0);
  // The time of the advert is stored only once a video is ready, so a refused attempt leaves the
  // slot empty.
  EXPECT_TRUE(SaveManager::currentData.reserveList1[0].IsEmpty());
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Glue, RewardedAdvertWithNoVideoAndNoTextRowShowsAnEmptyToastAndLogsTheRow) {
  host->config().videoReady = false;
  texts.set("language", "[]");
  // With the text source emptied and a new table installed, the row for the toast cannot be found.
  // The lookup has to log the row and give an empty text, so that the refusal still completes.
  JsonManager::Instance()->setLanguageTable(std::make_shared<LanguageTable>());
  engine::LogCapture log;
  int runs = 0;
  glue()->ShowRewardAD([&] { ++runs; });
  EXPECT_EQ(tips, (std::vector<std::string>{""}));
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(log.contains("languageTable未正确配置index29946", engine::LogLevel::Error));
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
}

TEST_F(Glue, RewardedAdvertRecordsItsTimeBeforeAskingForTheVideo) {
  // Looks at the save at the moment the show request reaches the host.
  class Watching : public HostActivity {
   public:
    explicit Watching(std::shared_ptr<FakeHostActivity> inner) : inner_(std::move(inner)) {}
    engine::Status ReciveMessageFromFennet(int code, const std::string& text) override {
      if (code == OshSDKInterfaceAndroid::kShowReward)
        recordedBeforeShow = SaveManager::currentData.reserveList1[0].kind == ReserveValue::Kind::DateTime;
      return inner_->ReciveMessageFromFennet(code, text);
    }
    engine::Result<bool> CallBool(const std::string& m) override { return inner_->CallBool(m); }
    engine::Result<int> CallInt(const std::string& m) override { return inner_->CallInt(m); }
    engine::Result<int64_t> CallLong(const std::string& m) override { return inner_->CallLong(m); }
    bool recordedBeforeShow = false;

   private:
    std::shared_ptr<FakeHostActivity> inner_;
  };
  // The SDK made so far may still be tied to the first host, so it is reset before the wrapper
  // takes over. The wrapper forwards to that same host, so the requests and queries can still be
  // read from it below.
  resetSdk();
  auto watching = std::make_shared<Watching>(host);
  HostActivity::SetCurrent(watching);
  ASSERT_TRUE(SaveManager::currentData.reserveList1[0].IsEmpty());
  int runs = 0;
  glue()->ShowRewardAD([&] { ++runs; });
  EXPECT_TRUE(watching->recordedBeforeShow);
  // Only the first ten characters, the date, are compared, which leaves the time of day out of the
  // test.
  EXPECT_EQ(SaveManager::currentData.reserveList1[0].dateTime.ToString().substr(0, 10), "2024-05-01");
  EXPECT_EQ(host->queryNames(), (std::vector<std::string>{"getVideoFlag", "getVideoFlag"}))
      << "the glue and the facade each ask once";
  EXPECT_EQ(host->requestCodes(), (std::vector<int>{OshSDKInterfaceAndroid::kShowReward}));
  EXPECT_EQ(timeScale(), 0.0f);
  frames(3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Glue, AVideoThatBecomesUnavailableBetweenTheTwoChecksShowsTheSdkToast) {
  // The first answer goes to the glue and lets it continue, the second goes to the facade and
  // stops it. The toast is therefore the facade's, and no show request is sent.
  host->config().videoReadySequence = {true, false};
  int runs = 0;
  glue()->ShowRewardAD([&] { ++runs; });
  EXPECT_EQ(tips, (std::vector<std::string>{"暂时没有广告！"}));
  EXPECT_TRUE(host->requests(OshSDKInterfaceAndroid::kShowReward).empty());
  frames(3);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Glue, ADoubleTapRunsTheRewardOnce) {
  host->config().duplicateReward = true;
  int runs = 0;
  glue()->ShowRewardAD([&] { ++runs; });
  // The playing state holds from the request until the answer. It stops the second tap, so one
  // request goes out, and the repeated answer cannot run the reward again.
  EXPECT_TRUE(glue()->GetAdPlaying());
  glue()->ShowRewardAD([&] { ++runs; });
  EXPECT_EQ(host->requests(OshSDKInterfaceAndroid::kShowReward).size(), 1u);
  frames(3);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(glue()->GetAdPlaying());
}

TEST_F(Glue, NoActionMeansNoAdvert) {
  glue()->ShowRewardAD(nullptr);
  // The list of calls includes queries, so an empty list shows that a missing action is caught
  // before the readiness check.
  EXPECT_TRUE(host->calls().empty());
}

TEST_F(Glue, InterstitialEntryRunsItsActionBeforeReturning) {
  engine::LogCapture log;
  bool ran = false;
  glue()->ShowInterAD([&] { ran = true; });
  // The action runs inside the call and the host is not contacted at all, so the caller may rely
  // on its effects as soon as the call returns.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log.contains("ShowInnderAD finished start:"));
  EXPECT_TRUE(host->calls().empty());
  EXPECT_NO_THROW(glue()->ShowInterAD(nullptr));
}

TEST_F(Glue, DailyCounterCountsTodayAndStopsAtSix) {
  struct Case {
    std::string stored;
    int before, after;
  };
  // The stored text is the day, a dash and the count. "20240430-4" is from another day, so it
  // reads as 0 and becomes 1. "20240501-2" goes from 2 to 3, and 6 is the ceiling and stays 6. A
  // text with no count, or with one that is not a number, also reads as 0.
  for (const Case& c : {Case{"", 0, 1}, Case{"20240430-4", 0, 1}, Case{"20240501-2", 2, 3}, Case{"20240501-6", 6, 6},
                        Case{"20240501", 0, 1}, Case{"20240501-x", 0, 1}}) {
    SCOPED_TRACE(c.stored);
    prefs.setString("dailyADKey", c.stored);
    EXPECT_EQ(glue()->GetDailyADCnt(), c.before);
    glue()->SetDailyADCnt();
    EXPECT_EQ(prefs.getString("dailyADKey"), "20240501-" + std::to_string(c.after));
    // Looks at the saved copy as well as the live value, because a count that was set but not
    // saved would be lost on restart.
    EXPECT_EQ(std::get<std::string>(prefs.saved().at("dailyADKey")), "20240501-" + std::to_string(c.after));
  }
}

TEST_F(Glue, LogFileIsCreatedEmptyAndWrittenEverySecondLine) {
  glue();
  EXPECT_EQ(fileText("/data/oshsdkrun.log"), "");
  glue()->AddLog("a", "1");
  // Lines are written in pairs: the first waits in memory and the second writes both, in order.
  // The file content therefore trails the calls by up to one line.
  EXPECT_EQ(fileText("/data/oshsdkrun.log"), "") << "the first line waits in the queue";
  glue()->AddLog("b", "2");
  EXPECT_EQ(fileText("/data/oshsdkrun.log"), "a-1\nb-2\n");
  glue()->AddLog("c", "3");
  glue()->AddLog("d", "4");
  EXPECT_EQ(fileText("/data/oshsdkrun.log"), "a-1\nb-2\nc-3\nd-4\n");
}

TEST_F(Glue, AnExistingLogFileIsKept) {
  // The old file must be there before glue() is first called, because that call creates the log
  // file and must not empty an existing one.
  ASSERT_TRUE(files.writeAll("/data/oshsdkrun.log", "old\n").ok());
  glue();
  EXPECT_EQ(fileText("/data/oshsdkrun.log"), "old\n");
}

TEST_F(Glue, UploadEventSendsWithoutTheLoginGate) {
  loginType(LoginType::None);
  // The routine runs up to its first wait as soon as it starts, so a defined id is sent before
  // this line returns, and without the login check.
  glue()->startRoutine(glue()->UploadEvent(OshSDKEventID::ndo_ending, "0"));
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"ndo_ending"}));
  glue()->startRoutine(glue()->UploadEvent(static_cast<OshSDKEventID>(77), "0"));
  EXPECT_EQ(eventNames().size(), 1u) << "an undefined id waits a frame first";
  // Unlike UploadMarkEvent, this path does not drop an undefined id. After the wait it is sent
  // with its number, "77", as the name.
  frames(2);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"ndo_ending", "77"}));
}

}  // namespace
