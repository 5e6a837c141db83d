/*
 * Checks how a GameConfig is filled from JSON text and files, written back out and shared. Overlay
 * reads one document into a config, Load lays an optional second file over the content folder's
 * game.json, and ToJson gives back the values that are set. The tests run against an in-memory
 * file system, so the paths in them touch no disk. The central rule is that a rejected document
 * leaves the config as it was, with an error that names the source and the key.
 */
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "support/common/memory_file_system.h"

namespace {

class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(files.createDirectories("/content")); }
  // A failed ASSERT in a helper returns from the helper alone, so the calling test would still go
  // on to its next line.
  void write(const std::string& path, const std::string& text) { ASSERT_TRUE(files.writeAll(path, text)); }

  test::MemoryFileSystem files;
  // Declared after files, so it is destroyed first and its reference to files stays valid for its
  // whole life.
  engine::ScopedFileSystem scope{files};
};

TEST_F(GameConfigTest, EveryKeyIsReadByItsFieldName) {
  GameConfig c;
  // The second argument is just a label for error messages; no file of that name is opened here.
  ASSERT_TRUE(c.Overlay(R"({
    "logType": "LogAndError", "loadType": "AB_NetWork", "adType": "AD", "loginType": "OshSDK",
    "language_Type": "Korean", "_appDomain": "OshSDK", "_defaultABPackage": ["base", "ui"],
    "_appVer": 12, "_ADCoolTime": 300, "_spritedirs": ["sprites/a"],
    "lanAppDomain": "", "oshSDKAppDomain": "https://game.example.com/",
    "appChannelType": "TiKTok", "analyticsType": "GravityEngine",
    "pageStorageUrl": "https://pages.example.com/", "videoSiteUrl": "https://video.example.com/maker",
    "chatGroupUrl": "", "shortVideoUrl": "http://short.example.com/m?id=1", "microBlogUrl": "https://blog.example.com/m",
    "fakeHost": {"login": "fail", "delayFrames": 3}
  })", "game.json"));
  EXPECT_EQ(c.pageStorageUrl, "https://pages.example.com/");
  EXPECT_EQ(c.videoSiteUrl, "https://video.example.com/maker");
  // An empty address is accepted and kept as a set value, which differs from a key that is absent.
  EXPECT_EQ(c.chatGroupUrl, "");
  EXPECT_EQ(c.shortVideoUrl, "http://short.example.com/m?id=1");
  EXPECT_EQ(c.microBlogUrl, "https://blog.example.com/m");
  EXPECT_EQ(c.lanAppDomain, "");
  EXPECT_EQ(c.oshSDKAppDomain, "https://game.example.com/");
  EXPECT_EQ(c.logType, LogType::LogAndError);
  EXPECT_EQ(c.loadType, ResourcesLoadType::AB_NetWork);
  EXPECT_EQ(c.adType, AdType::AD);
  EXPECT_EQ(c.loginType, LoginType::OshSDK);
  EXPECT_EQ(c.language_Type, Language_Type::Korean);
  EXPECT_EQ(c._appDomain, App_Domain_Type::OshSDK);
  EXPECT_EQ(c._defaultABPackage, (std::vector<std::string>{"base", "ui"}));
  EXPECT_EQ(c._appVer, 12);
  EXPECT_EQ(c._ADCoolTime, 300);
  EXPECT_EQ(c._spritedirs, (std::vector<std::string>{"sprites/a"}));
  EXPECT_EQ(c.appChannelType, "TiKTok");
  EXPECT_EQ(c.analyticsType, "GravityEngine");
  EXPECT_EQ(c.fakeHost.at("login"), "fail");

  // The object form reads back to the same values.
  GameConfig again;
  // The dump goes into an empty config, so a field that ToJson left out or wrote in a form Overlay
  // refuses would show up in the comparison below.
  ASSERT_TRUE(again.Overlay(engine::dumpJson(c.ToJson()), "dump"));
  EXPECT_EQ(again.ToJson(), c.ToJson());
}

TEST_F(GameConfigTest, AbsentKeysStayUnset) {
  GameConfig c;
  ASSERT_TRUE(c.Overlay("{}", "game.json"));
  EXPECT_FALSE(c.logType.has_value());
  EXPECT_FALSE(c._appVer.has_value());
  EXPECT_TRUE(c.fakeHost.empty());
  // ToJson writes no key for an unset field, not even a null, so an empty config becomes an empty
  // object.
  EXPECT_EQ(c.ToJson(), engine::Json::object());
}

TEST_F(GameConfigTest, TheOverlayFileIsLaidOverTheContentFile) {
  write("/content/game.json",
        R"({"logType":"All","_appVer":3,"adType":"CD","fakeHost":{"login":"ok","reward":{"outcome":"earned","delay":2}}})");
  write("/tmp-over.json", R"({"_appVer":4,"fakeHost":{"reward":{"delay":5}}})");
  // Top-level keys are replaced one by one: _appVer goes from 3 to 4 while logType and adType
  // stay. The fakeHost object is merged in depth, so delay goes from 2 to 5 but outcome and login
  // survive.
  auto c = GameConfig::Load("/content", "/tmp-over.json");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->logType, LogType::All);
  EXPECT_EQ(c->adType, AdType::CD);
  EXPECT_EQ(c->_appVer, 4);
  EXPECT_EQ(c->fakeHost, engine::Json::parse(R"({"login":"ok","reward":{"outcome":"earned","delay":5}})"));
}

TEST_F(GameConfigTest, MissingFiles) {
  auto none = GameConfig::Load("/content", "");  // no game.json: every value unset
  ASSERT_TRUE(none);
  EXPECT_EQ(none->ToJson(), engine::Json::object());
  // An empty overlay path means that no overlay is wanted, but a path that is given must exist.
  auto missingOverlay = GameConfig::Load("/content", "/nope.json");
  ASSERT_FALSE(missingOverlay);
  EXPECT_NE(missingOverlay.error().find("/nope.json"), std::string::npos);
}

TEST_F(GameConfigTest, BadValuesAreErrorsNamingTheFileAndKeyAndChangeNothing) {
  struct Case {
    const char* text;
    // Text the error must contain besides the file label: usually the key, otherwise what is wrong
    // with the document itself.
    const char* mentions;
  };
  // Keys and enum names are case-sensitive, numbers are not taken from texts, and _appVer must be
  // whole and fit its type. Some addresses need a closing slash: pageStorageUrl fails without one,
  // while microBlogUrl passes without one in the first test.
  const Case cases[] = {
      {R"({"logtype":"All"})", "logtype: unknown key"},
      {R"({"logType":"Everything"})", "logType"},
      {R"({"logType":1})", "logType"},
      {R"({"adType":"cd"})", "adType"},
      {R"({"_appVer":"3"})", "_appVer"},
      {R"({"_appVer":1.5})", "_appVer"},
      {R"({"_appVer":99999999999})", "_appVer"},
      {R"({"_defaultABPackage":"base"})", "_defaultABPackage"},
      {R"({"_spritedirs":[1]})", "_spritedirs"},
      {R"({"appChannelType":"iOS"})", "appChannelType"},
      {R"({"lanAppDomain":"ftp://host/"})", "lanAppDomain"},
      {R"({"lanAppDomain":"http://host:8080"})", "lanAppDomain"},
      {R"({"oshSDKAppDomain":8080})", "oshSDKAppDomain"},
      {R"({"pageStorageUrl":"https://pages.example.com"})", "pageStorageUrl"},
      {R"({"videoSiteUrl":"ftp://video.example.com/maker"})", "videoSiteUrl"},
      {R"({"microBlogUrl":7})", "microBlogUrl"},
      {R"({"fakeHost":[]})", "fakeHost"},
      {R"([])", "one JSON object"},
      {R"({"logType":)", "over.json"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    GameConfig c;
    // Starts from two known values, so a rejected document that still wrote something would be
    // noticed.
    ASSERT_TRUE(c.Overlay(R"({"logType":"Error","_appVer":7})", "base"));
    auto s = c.Overlay(k.text, "over.json");
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("over.json"), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(k.mentions), std::string::npos) << s.error();
    EXPECT_EQ(c.logType, LogType::Error);
    EXPECT_EQ(c._appVer, 7);
  }
  // A bad key after good ones: none of the document is applied.
  GameConfig c;
  // adType is valid and comes first, so it would be set if values were applied while the keys are
  // still being checked.
  ASSERT_FALSE(c.Overlay(R"({"adType":"AD","bogus":1})", "over.json"));
  EXPECT_FALSE(c.adType.has_value());
}

TEST_F(GameConfigTest, CurrentIsWhatWasSet) {
  GameConfig c;
  ASSERT_TRUE(c.Overlay(R"({"_ADCoolTime":45})", "x"));
  GameConfig::SetCurrent(c);
  EXPECT_EQ(GameConfig::Current()._ADCoolTime, 45);
  // SetCurrent replaces the whole config instead of overlaying it, so the 45 is gone. It also
  // keeps that value from reaching later tests through the shared state.
  GameConfig::SetCurrent(GameConfig{});
  EXPECT_FALSE(GameConfig::Current()._ADCoolTime.has_value());
}

}  // namespace
