// The host bridge: request texts, and how the receiver reads and dispatches the host's answers.
#include <gtest/gtest.h>

#include "publisher/OshSDKCallback.h"
#include "publisher/OshSDKInterfaceAndroid.h"
#include "tests/publisher/PublisherTestEnv.h"

namespace {

using test::PublisherTest;
using AP = OshSDK::AdParams;

// Fixture that sets up the Android host first and then the SDK, so each test can begin by
// assigning handlers. Tests either push an answer in through `answer` and watch which handler
// runs, or call the SDK and read back what the host recorded.
class Bridge : public PublisherTest {
 protected:
  Bridge() {
    androidHost();
    sdk();
  }
  // Delivers one raw answer as the host would.
  void answer(const std::string& text) {
    // The frame after the injection lets the receiver dispatch, so a test can check its handlers
    // as soon as `answer` returns.
    host->inject(text);
    frames(1);
  }
};

// Type 7 reaches `OnRewardVideo` with `msg` unchanged, whether the type is the number 7 or the
// text "7".
TEST_F(Bridge, TypeAsNumberOrDigitTextIsTheSame) {
  std::vector<std::string> codes;
  platform()->OnRewardVideo = [&](const std::string& c) { codes.push_back(c); };
  answer(R"({"type":7,"msg":"1"})");
  answer(R"({"type":"7","msg":"1"})");
  EXPECT_EQ(codes, (std::vector<std::string>{"1", "1"}));
}

// Sets a counting handler for each type the bad inputs name (7, 2, 13 and 14), so a half-accepted
// answer shows up as a run. "7a" and 7.5 would pass as 7 if the type were read by prefix or
// truncated; "true" lacks its second half, and "yes_no" has two halves that are not booleans.
TEST_F(Bridge, MalformedAnswersOnlyLog) {
  int runs = 0;
  platform()->OnRewardVideo = [&](const std::string&) { ++runs; };
  platform()->OnLoginSuccess = [&](const std::string&) { ++runs; };
  platform()->OnBlockedWordsResult = [&](bool, bool) { ++runs; };
  platform()->OnVideoResult = [&](const AP&) { ++runs; };
  for (const char* bad : {
           "{not json",
           R"(["type",7])",
           R"({"msg":"1"})",
           R"({"type":7})",
           R"({"type":"x","msg":"1"})",
           R"({"type":"7a","msg":"1"})",
           R"({"type":7.5,"msg":"1"})",
           R"({"type":true,"msg":"1"})",
           R"({"type":2,"msg":5})",
           R"({"type":13,"msg":"true"})",
           R"({"type":13,"msg":"yes_no"})",
           R"({"type":14,"msg":"not an object"})",
           R"({"type":14,"msg":"{\"adType\":\"video\",\"adStatus\":504}"})",
       }) {
    SCOPED_TRACE(bad);
    // A fresh capture per input, so an error logged for an earlier one cannot satisfy the count.
    engine::LogCapture log;
    answer(bad);
    EXPECT_GE(log.count(engine::LogLevel::Error), 1u);
  }
  EXPECT_EQ(runs, 0);
  // The type 2 answer with a numeric `msg` has to be rejected before the login flag is set, not
  // just before its handler is called.
  EXPECT_FALSE(sdk()->IsLogin);
}

// The handlers record `IsLogin` at the moment they run, so this fixes the order: the flag changes
// first, then the handler is called. Code inside a handler can rely on the new value.
TEST_F(Bridge, LoginAnswerSetsLoginBeforeItsHandlerAndLogoutClearsIt) {
  std::vector<bool> seen;
  platform()->OnLoginSuccess = [&](const std::string&) { seen.push_back(sdk()->IsLogin); };
  platform()->OnLoginOut = [&] { seen.push_back(sdk()->IsLogin); };
  answer(R"({"type":2,"msg":"x"})");
  answer(R"({"type":9,"msg":""})");
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(Bridge, AnswersWithoutAHandlerChangeOnlyTheLoginFlag) {
  // Cleared explicitly, so the flag must be set by the receiver itself and not as a side effect of
  // a handler.
  platform()->OnLoginSuccess = nullptr;
  answer(R"({"type":2,"msg":"x"})");
  EXPECT_TRUE(sdk()->IsLogin);
  for (const char* t : {R"({"type":0,"msg":""})", R"({"type":1,"msg":""})", R"({"type":3,"msg":""})",
                        R"({"type":7,"msg":"1"})", R"({"type":8,"msg":"r"})", R"({"type":10,"msg":""})",
                        R"({"type":12,"msg":"a"})", R"({"type":15,"msg":"t"})"}) {
    EXPECT_NO_THROW(answer(t)) << t;
  }
}

// The `msg` of type 14 is itself JSON text, so it is parsed a second time, and its `adType` picks
// the handler: 4 goes to video and 1 to splash.
TEST_F(Bridge, StatusRecordIsBuiltFromItsTextAndRoutedByAdvertType) {
  std::vector<AP> video, splash, banner, inters, native, icon;
  platform()->OnVideoResult = [&](const AP& p) { video.push_back(p); };
  platform()->OnSplashResult = [&](const AP& p) { splash.push_back(p); };
  platform()->OnBannerResult = [&](const AP& p) { banner.push_back(p); };
  platform()->OnIntersResult = [&](const AP& p) { inters.push_back(p); };
  platform()->OnNativeResult = [&](const AP& p) { native.push_back(p); };
  platform()->OnFloatIconResult = [&](const AP& p) { icon.push_back(p); };
  int lucency = 0;
  platform()->OnNativeLucencyResult = [&](const AP&) { ++lucency; };

  // The smallest record: `adCode` is absent and reads as empty, while `platform` is "android"
  // although the text never mentions it.
  answer(R"({"type":14,"msg":"{\"adType\":4,\"adStatus\":507}"})");
  ASSERT_EQ(video.size(), 1u);
  EXPECT_EQ(video[0].platform, "android");
  EXPECT_EQ(video[0].adCode, "");
  EXPECT_EQ(video[0].adStatus, 507);

  // Here `adType` and `adStatus` are digit text, which must read the same as numbers.
  answer(R"({"type":14,"msg":"{\"adCode\":\"u-9\",\"adSource\":\"net\",\"adType\":\"1\",\"adStatus\":\"504\",\"error\":\"\"}"})");
  ASSERT_EQ(splash.size(), 1u);
  EXPECT_EQ(splash[0].adCode, "u-9");
  EXPECT_EQ(splash[0].adSource, "net");
  EXPECT_EQ(splash[0].adStatus, 504);
  EXPECT_EQ(splash[0].error, "");

  // Types 2, 3, 5 and 6 must give banner, inters, native and icon one record each, while 7, 0 and
  // 9 reach no handler. The counts do not pin which of the four numbers belongs to which handler.
  for (int type : {2, 3, 5, 6, 7, 0, 9}) {
    answer(R"({"type":14,"msg":"{\"adType\":)" + std::to_string(type) + R"(,\"adStatus\":505,\"error\":\"no fill\"}"})");
  }
  EXPECT_EQ(banner.size(), 1u);
  EXPECT_EQ(inters.size(), 1u);
  EXPECT_EQ(native.size(), 1u);
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0].error, "no fill");
  EXPECT_EQ(lucency, 0) << "the bridge routes type 7 nowhere";
  EXPECT_EQ(video.size(), 1u);
  EXPECT_EQ(splash.size(), 1u);
}

// The two words around the underscore become the two arguments in order, so "FALSE_True" arrives
// as false, true.
TEST_F(Bridge, BlockedWordsAnswerReadsTwoBooleansInAnyCase) {
  std::vector<std::pair<bool, bool>> seen;
  platform()->OnBlockedWordsResult = [&](bool a, bool b) { seen.emplace_back(a, b); };
  answer(R"({"type":13,"msg":"true_false"})");
  answer(R"({"type":13,"msg":"FALSE_True"})");
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

// Unlike a malformed answer, a readable type with no handler to call logs no error.
TEST_F(Bridge, OtherTypesOnlyWriteTheLogLine) {
  for (int type : {4, 11, 16}) {
    engine::LogCapture log;
    answer(R"({"type":)" + std::to_string(type) + R"(,"msg":"m"})");
    EXPECT_TRUE(log.contains("Fennet ======== OSHSDK ======== 回调  type" + std::to_string(type)));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
  }
}

// Login, archive and third-party texts can carry account data: only their length is logged.
TEST_F(Bridge, AccountAndArchiveTextsAreNotLoggedInTheClear) {
  std::string seenLogin, seenArchive;
  platform()->OnLoginSuccess = [&](const std::string& m) { seenLogin = m; };
  platform()->OnGameArchiveResult = [&](const std::string& m) { seenArchive = m; };
  engine::LogCapture log;
  answer(R"({"type":2,"msg":"{\"token\":\"SECRET-TOKEN-1\"}"})");
  answer(R"({"type":12,"msg":"SECRET-SAVE"})");
  answer(R"({"type":15,"msg":"SECRET-THIRD"})");
  // The contrast case: a reward code is not account data, so its text does appear in the log.
  answer(R"({"type":7,"msg":"1"})");
  // Only the log is shortened; the handlers still get the whole text.
  EXPECT_EQ(seenLogin, R"({"token":"SECRET-TOKEN-1"})");
  EXPECT_EQ(seenArchive, "SECRET-SAVE");
  for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("SECRET"), std::string::npos) << l.text;
  // The length is that of the unescaped message: {"token":"SECRET-TOKEN-1"} is 26 bytes, without
  // the backslashes of the outer JSON.
  EXPECT_TRUE(log.contains("回调  type2  msg:(26 bytes)"));
  EXPECT_TRUE(log.contains("msg::::::::::存档(11 bytes)"));
  EXPECT_TRUE(log.contains("回调  type7  msg:1"));
}

// With a single value, the event id doubles as the key inside `data`. The dictionary keeps the
// order it was given: `act_type` stays ahead of `act_id`, which sorting would reverse.
TEST_F(Bridge, AnalyticsRequestTextHasTheEventAndItsDataOnlyWhenThereIsData) {
  sdk()->UmCustomeEvent("ndo_ending");
  sdk()->UmCustomeEvents("ndo_chaptershow", "chapter2");
  sdk()->UmCustomeEventDictionary("ndo_hint_ad", {{"act_type", "2"}, {"act_id", "1203"}});
  auto texts = host->requests(OshSDKInterfaceAndroid::kUmCustomEvent);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, R"({"eventId":"ndo_ending"})");
  EXPECT_EQ(texts[1].text, R"({"eventId":"ndo_chaptershow","data":{"ndo_chaptershow":"chapter2"}})");
  EXPECT_EQ(texts[2].text, R"({"eventId":"ndo_hint_ad","data":{"act_type":"2","act_id":"1203"}})");
}

// Sets only four members, so the rest must still be sent, with their default values and the right
// type. The expected key order is not alphabetical, so the record has to keep insertion order.
TEST_F(Bridge, RoleRecordHasItsSixteenMembersInOrderWithTheirTypes) {
  OSHUserExtraDataBuilder b;
  b.dataType = 2;
  b.serverID = 12345;
  b.moneyNum = 100;
  b.roleGender = 1;
  sdk()->submitExtraData(b.builder());
  auto records = host->roleRecords();
  ASSERT_EQ(records.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : records[0].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"dataType", "roleID", "roleName", "roleLevel", "serverID", "serverName",
                                            "moneyNum", "roleCreateTime", "roleLevelUpTime", "vip", "roleGender",
                                            "professionID", "professionName", "power", "partyID", "partyName"}));
  // Six numbers and ten texts make up the sixteen. `roleLevel` and `vip` are texts despite how
  // they read.
  for (const char* number : {"dataType", "serverID", "moneyNum", "roleCreateTime", "roleLevelUpTime", "roleGender"})
    EXPECT_TRUE(records[0][number].is_number_integer()) << number;
  for (const char* text : {"roleID", "roleName", "roleLevel", "serverName", "vip", "professionID", "professionName",
                           "power", "partyID", "partyName"})
    EXPECT_TRUE(records[0][text].is_string()) << text;
}

TEST_F(Bridge, AThrowingHostIsLoggedNotPropagated) {
  class Throwing : public HostActivity {
   public:
    engine::Status ReciveMessageFromFennet(int, const std::string&) override { throw std::runtime_error("boom"); }
    engine::Result<bool> CallBool(const std::string&) override { throw std::runtime_error("boom"); }
    // Throws an int, which a handler for `std::exception` would miss; this covers the catch-all
    // path and its "unknown exception" text.
    engine::Result<int> CallInt(const std::string&) override { throw 3; }
    engine::Result<int64_t> CallLong(const std::string&) override { throw std::runtime_error("boom"); }
  };
  // Built directly around the throwing host, bypassing the fixture's own. Each call must swallow
  // the exception, log it and return false or 0.
  OshSDKInterfaceAndroid android(std::make_shared<Throwing>());
  engine::LogCapture log;
  EXPECT_NO_THROW(android.Login());
  EXPECT_FALSE(android.getVideoFlag());
  EXPECT_EQ(android.requestChannelValue(), 0);
  EXPECT_EQ(android.getNewTime(), 0);
  EXPECT_TRUE(log.contains("ReciveMessageFromFennet 1 failed: boom", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("requestChannelValue failed: unknown exception", engine::LogLevel::Error));
}

}  // namespace
