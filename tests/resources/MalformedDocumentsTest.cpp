// Malformed answers of the game server: each is logged with the address it came from and the place
// in it that is wrong, counts as no answer, and the login loading goes on (it asks again, and ends
// normally once the server answers right).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/tables/JsonManager.h"
#include "tests/resources/ResourcesTestEnv.h"

namespace {

using test::ContentServer;
using test::LoopbackServer;
using test::templateText;
using testing::HasSubstr;

class MalformedDocuments : public test::ResourcesTest {
 protected:
  // Starts with a server whose documents are all right and a game whose base archives are loaded;
  // each test then replaces one document with a bad one.
  void SetUp() override {
    useServer(http);
    config()->_defaultABPackage = {"prefabs/ui"};
    packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
    packageArchive("config", test::configEntries());
    SaveManager::currentData.chapterId = 1;
    content.addArchive("prefabs/cp0", {{"prefabs/cp0/Well.prefab", templateText("Well")}});
    content.setPack("cp0", {"prefabs/cp0"});
    content.publish(3);
    res()->Init();
    tickUntil([&] { return res()->_setBaseRes; }, "base archives");
    JsonManager::Instance()->LoadJson();
  }

  // The warning lines that name `url`.
  std::vector<std::string> warningsAbout(const std::string& url) {
    // Matching on the whole address keeps out warnings about other documents, and lines of other
    // levels are passed over.
    std::vector<std::string> out;
    for (const auto& line : log.lines())
      if (line.level == engine::LogLevel::Warning && line.text.find(url) != std::string::npos) out.push_back(line.text);
    return out;
  }

  // Declared before the content server, which takes it in its initializer.
  LoopbackServer http;
  ContentServer content{http, 3, "com.test.game"};
};

TEST_F(MalformedDocuments, AResourceDocumentOrArchiveListIsNamedWithThePlaceAndAskedForAgain) {
  // The place is as exact as the damage allows. Text that parses but has a wrong type is named by
  // field or entry, as with the quoted "4"; text that does not parse is named by line and column,
  // and a web page fails at its very first character.
  struct Case {
    const char* what;
    std::string path;
    const char* text;
    const char* place;
  } cases[] = {
      {"wrong type", content.resourceDocPath(), R"({"appResVer": "4", "abPackages": {}})", "\"appResVer\" is not an integer"},
      {"cut short", content.resourceDocPath(), R"({"appResVer": 4, "abPack)", "line 1, column"},
      {"list entry", content.listPath(), R"({"prefabs/cp0": "abc"})", "entry \"prefabs/cp0\" is not an object"},
      {"portal page", content.listPath(), "<html><body>sign in</body></html>", "line 1, column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every round ends with a finished login, so the next one needs a new world, with the server
    // and base archives set up again.
    resetWorld();
    useServer(http);
    config()->_defaultABPackage = {"prefabs/ui"};
    res()->Init();
    tickUntil([&] { return res()->_setBaseRes; }, "base archives");
    // Two cases share each path, so old warnings and requests would otherwise count for the next
    // case.
    log.clear();
    http.clearRequests();
    http.serve(c.path, c.text);

    res()->LoadRes();
    // The request is logged before its answer has been read, so the warning has to be waited for
    // as well.
    tickUntil([&] { return !http.requests("GET", c.path).empty() && !warningsAbout(http.url(c.path)).empty(); },
              "the malformed answer is reported");
    const auto warnings = warningsAbout(http.url(c.path));
    EXPECT_THAT(warnings.front(), HasSubstr(c.place));

    content.publish(3);  // the server answers right from now on
    tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "login loading ends");
    EXPECT_TRUE(res()->_setAllRes);
    // One bad answer and at least one good one. The exact number depends on how many times the
    // loader asked before the right document was published.
    EXPECT_GE(http.requests("GET", c.path).size(), 2u);
  }
}

TEST_F(MalformedDocuments, AnAppVersionDocumentIsNamedWithThePlaceAndCountsAsNone) {
  // The first call only serves to learn the path: it is taken from the server's log instead of
  // being built here.
  res()->GetAppVerConfig();
  tickUntil([&] { return !http.requests().empty(); }, "the app-version request");
  const std::string path = http.requests().front().path;
  EXPECT_THAT(path, HasSubstr("verupdate/"));
  tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "the app-version answer");

  // In the second text the value 2 stands complete before the cut, yet it must not be used: a
  // document that fails to parse counts as a whole.
  for (const char* bad : {R"({"appVer": "2"})", R"({"appVer": 2, )"}) {
    SCOPED_TRACE(bad);
    http.serve(path, bad);
    log.clear();
    res()->GetAppVerConfig();
    tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "the app-version answer");
    const auto warnings = warningsAbout(http.url(path));
    // Exactly one, so a single call reports the bad document once.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], testing::AnyOf(HasSubstr("\"appVer\" is not an integer"), HasSubstr("line 1, column")));
    EXPECT_EQ(res()->GetAppVerUpdate().appVer, 0);  // no document
  }
  // After two bad answers a good one is taken as usual, so the failures leave nothing behind that
  // blocks it.
  http.serve(path, R"({"appVer": 2, "appStoreUrl": "https://store"})");
  res()->GetAppVerConfig();
  tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "the app-version answer");
  EXPECT_EQ(res()->GetAppVerUpdate().appVer, 2);
}

}  // namespace
