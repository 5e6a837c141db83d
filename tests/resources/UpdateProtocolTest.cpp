// The network-mode login loading against a real content server on loopback: documents, retries,
// downloads verified by MD5, the local state files and network errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/tables/JsonManager.h"
#include "tests/resources/ResourcesTestEnv.h"

namespace {

using test::ContentServer;
using test::LoopbackServer;
using test::templateText;
using testing::ElementsAre;
using testing::HasSubstr;
using Fault = LoopbackServer::Fault;

// Runs the launch and the login loading against a loopback content server and judges them by the
// requests the server saw, the slider events on the bus and the files left on disk. SetUp packages
// two archives and publishes five, so a test can break something first, through a server fault or
// a changed listing, and then call login(). That helper returns when the loading has ended,
// whether it succeeded or stopped, so the test must look at the outcome itself. restart() swaps
// the world but keeps the folders and the server, which is how state carried from one run to the
// next is tested.
class UpdateProtocol : public test::ResourcesTest {
 protected:
  // Kept apart from the rest of SetUp because restart() has to apply the same settings to the new
  // world, while archives and server content outlive it.
  void configure() {
    useServer(http);
    config()->_defaultABPackage = {"prefabs/ui"};
  }

  void SetUp() override {
    configure();
    // Only "prefabs/ui" and "config" have a packaged copy. The other served archives have none, so
    // a failed download of one of them stops the login unless the test packages it first.
    packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
    packageArchive("config", test::configEntries());
    // With chapter 1 saved, the login pack is "cp0"; no other chapter pack is published.
    SaveManager::currentData.chapterId = 1;

    // The served config gives chapter 1 a next of 9, while the packaged one gives 5. Reading that
    // one number tells a test which of the two configs is in use.
    content.addArchive("config", test::configEntries(R"([{"index": 1, "next": 9}])"));
    content.addArchive("prefabs/cp0", {{"prefabs/cp0/Well.prefab", templateText("Well")}}, 40.5);
    content.addArchive("sound/cp0", {{"sound/cp0/Rain.mp3", "ID3 rain"}}, 12.7);
    content.addArchive("sprites/ui/tips_pic/cp0", {{"sprites/ui/tips_pic/cp0/t.png", test::tinyPng()}}, 3.9);
    content.addArchive("prefabs/common", {{"prefabs/common/Fade.prefab", templateText("Fade")}});
    content.setPack("cp0", {"prefabs/cp0", "sound/cp0", "sprites/ui/tips_pic/cp0"});
    // "sound/cp0" is in this pack and in "cp0" as well, so the request lists of the tests also
    // show that a shared archive is fetched once.
    content.setPack("init", {"sound/cp0", "prefabs/common"});
    content.publish(3);
  }

  // Launch, then the login loading until it has ended one way or the other.
  void login() {
    // The order matters: the tables live in the config archive, so LoadJson has to wait for the
    // base archives. The events are cleared just before LoadRes to leave only those of the login
    // loading.
    res()->Init();
    tickUntil([&] { return res()->_setBaseRes; }, "base archives");
    JsonManager::Instance()->LoadJson();
    clearEvents();
    res()->LoadRes();
    // No routine left on the manager is the one sign that success and failure share. Waiting for
    // _setAllRes instead would time out in each test where the loading is meant to stop.
    tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "login loading ends");
  }

  // A fresh process: new world, same folders.
  void restart() {
    resetWorld();
    configure();
    // From here on the request lists describe the new run alone.
    http.clearRequests();
  }

  std::vector<std::string> fileRequests(const std::string& method) {
    std::vector<std::string> out;
    // Gives "<archive> <range>", with the 7 characters of "/files/" cut off. A download from the
    // start reads "config bytes=0-"; a HEAD carries no range, so its text ends in the space:
    // "config ".
    for (const auto& r : http.requests())
      if (r.method == method && r.path.rfind("/files/", 0) == 0) out.push_back(r.path.substr(7) + " " + r.range);
    return out;
  }

  std::vector<std::string> keysOf(const std::string& path) {
    // The ordered parser keeps the keys as they stand in the file, which is what the caller
    // compares. A missing or broken file, or one that is not an object, gives an empty list.
    auto doc = engine::parseOrderedJson(readFile(path));
    std::vector<std::string> keys;
    if (doc && doc->is_object())
      for (auto it = doc->begin(); it != doc->end(); ++it) keys.push_back(it.key());
    return keys;
  }

  // The server must be declared before the content, which holds a reference to it and is given it
  // at construction. Version 3 and the package id become part of the served addresses, such as
  // "/3/com.test.game".
  LoopbackServer http;
  ContentServer content{http, 3, "com.test.game"};
  const std::vector<std::string> all = {"config", "prefabs/cp0", "sound/cp0", "sprites/ui/tips_pic/cp0", "prefabs/common"};
};

TEST_F(UpdateProtocol, FirstRunDownloadsConfigTheLoginPackAndInitOnceAndStoresTheState) {
  login();
  ASSERT_TRUE(res()->_setAllRes);
  // The last two numbers are progress and total. After the documents come two passes over the five
  // archives, each opening with "1 100" and then counting from "1 5" to "5 5".
  EXPECT_THAT(eventsOf("89"),
              ElementsAre("89 29922 10 100", "89 29922 60 100", "89 29918 80 100", "89 29918 100 100", "89 29923 1 100",
                          "89 29916 1 100", "89 29916 1 5", "89 29916 2 5", "89 29916 3 5", "89 29916 4 5",
                          "89 29916 5 5", "89 29915 1 100", "89 29915 1 5", "89 29915 2 5", "89 29915 3 5",
                          "89 29915 4 5", "89 29915 5 5"));
  EXPECT_THAT(fileRequests("HEAD"), ElementsAre("config ", "prefabs/cp0 ", "sound/cp0 ", "sprites/ui/tips_pic/cp0 ",
                                                "prefabs/common "));
  EXPECT_THAT(fileRequests("GET"),
              ElementsAre("config bytes=0-", "prefabs/cp0 bytes=0-", "sound/cp0 bytes=0-",
                          "sprites/ui/tips_pic/cp0 bytes=0-", "prefabs/common bytes=0-"));

  auto md5s = ReadStateFile<MD5List>(data("abList.json"), &ParseMD5List);
  ASSERT_TRUE(md5s.has_value());
  ASSERT_EQ(md5s->size(), all.size());
  // The recorded MD5 and the hash of the installed file are both held against what the server
  // built, so neither a stale record nor a damaged file can pass.
  for (const auto& a : all) {
    EXPECT_EQ(*md5s->find(a), content.md5Of(a)) << a;
    EXPECT_EQ(ResourcesManager::GetMD5ByHashAlgorithm(data("AssetBundle/" + a)), content.md5Of(a)) << a;
  }
  EXPECT_THAT(keysOf(data("appResConfig.json")), ElementsAre("appName", "appResVer", "appResDownloadDomain", "appStoreUrl",
                                                             "abDownloadConfig", "abPackages", "updateDesc"));
  EXPECT_THAT(readFile(data("appResConfig.json")), HasSubstr("\"updateDesc\":null"));
  // Indexed from the downloads; the new config's tables are the ones in use.
  EXPECT_EQ(res()->_prefabPathInfo.at("well"), "prefabs/cp0");
  // The index holds names in lower case without folder or extension: "Rain.mp3" is found as
  // "rain", "Well.prefab" as "well".
  EXPECT_EQ(res()->_audioClipPathInfo.at("rain"), "sound/cp0");
  EXPECT_NE(res()->GetAsset<engine::Template>("Well", ""), nullptr);
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 9);
  // Nothing half-done is left in the temporary folder.
  EXPECT_FALSE(hasFile(data("tmp/prefabs/cp0")));
}

TEST_F(UpdateProtocol, ASecondRunWithEverythingCurrentFetchesNoArchive) {
  login();
  ASSERT_TRUE(res()->_setAllRes);
  restart();
  login();
  EXPECT_TRUE(res()->_setAllRes);
  // Not even a HEAD goes out: the stored MD5 list and the files on disk are enough to see that
  // nothing changed.
  EXPECT_TRUE(fileRequests("HEAD").empty());
  EXPECT_TRUE(fileRequests("GET").empty());
  // The launch already reads the verified config of the last update.
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 9);
}

TEST_F(UpdateProtocol, ARecordedArchiveWhoseFileWasDeletedIsDownloadedAgainFromByteZero) {
  login();
  // Just the file goes; its entry in abList.json stays. A record without its file must not count
  // as installed.
  ASSERT_TRUE(engine::fs().remove(data("AssetBundle/sound/cp0")).ok());
  restart();
  login();
  EXPECT_TRUE(res()->_setAllRes);
  EXPECT_THAT(fileRequests("GET"), ElementsAre("sound/cp0 bytes=0-"));
  EXPECT_EQ(ResourcesManager::GetMD5ByHashAlgorithm(data("AssetBundle/sound/cp0")), content.md5Of("sound/cp0"));
}

TEST_F(UpdateProtocol, ANewerServerResourceVersionStopsForTheStoreUpdateAndStoresNothing) {
  // SetUp published resource version 3, the same as the app version. With 4 the loading ends in
  // event 91 before it stores a document or asks for an archive.
  content.publish(4);
  login();
  EXPECT_THAT(eventsOf("91"), ElementsAre("91"));
  EXPECT_FALSE(res()->_setAllRes);
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::None);
  EXPECT_FALSE(hasFile(data("appResConfig.json")));
  EXPECT_FALSE(hasFile(data("abList.json")));
  EXPECT_TRUE(fileRequests("GET").empty());
}

TEST_F(UpdateProtocol, ADocumentThatKeepsFailingIsTried101TimesHalfASecondApart) {
  http.fault(content.resourceDocPath(), Fault::Fail500);
  login();
  // 101 is the first try plus 100 repeats, and each failed try sends one 29941 event. The fault is
  // set without a count, so it lasts until the tries run out.
  EXPECT_EQ(http.requests("GET", content.resourceDocPath()).size(), 101u);
  EXPECT_EQ(eventsOf("89 29941 1 100").size(), 101u);
  EXPECT_EQ(eventsOf("89").back(), "89 29941 1 100");
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::NetworkError);
  EXPECT_FALSE(res()->_setAllRes);
  // 100 pauses of 0.5 s of game time between the tries (plus the frames the transfers took).
  EXPECT_GE(world().time().time(), 50.0);
}

TEST_F(UpdateProtocol, AnAnswerThatIsNotTheDocumentCountsAsAFailedTry) {
  http.fault(content.resourceDocPath(), Fault::HtmlPage, 2);
  http.fault(content.listPath(), Fault::HtmlPage, 1);
  login();
  EXPECT_TRUE(res()->_setAllRes);
  // Two bad answers and one good make 3 requests, one bad and one good make 2. The 2 + 1 failures
  // appear as 3 events.
  EXPECT_EQ(http.requests("GET", content.resourceDocPath()).size(), 3u);
  EXPECT_EQ(http.requests("GET", content.listPath()).size(), 2u);
  EXPECT_EQ(eventsOf("89 29941").size(), 3u);
}

TEST_F(UpdateProtocol, NoNetworkAtTheStartReportsItAndStopsEveryRoutine) {
  res()->Init();
  tickUntil([&] { return res()->_setBaseRes; }, "base archives");
  reachability.set(engine::Reachability::NotReachable);
  // Gives the manager a routine that has nothing to do with the login. The count of 0 below is
  // read without a single tick, so LoadRes itself must have stopped this one too.
  res()->startRoutine(res()->LoadBaseAB());  // something else running on the manager
  res()->LoadRes();
  EXPECT_THAT(eventsOf("89"), ElementsAre("89 29933 1 100"));
  EXPECT_EQ(ResourcesManager::_networkErrorType, NetworkErrorType::ConnectErrorInLogin);
  EXPECT_EQ(world().routines().runningOf(res()), 0u);
  EXPECT_TRUE(http.requests().empty());
}

// Whatever stops the login loading, it waits for the retry, and the retry goes on from the step
// that failed: what the steps before it fetched is not asked for again.
TEST_F(UpdateProtocol, ARetryAfterAStopGoesOnFromTheStepThatFailed) {
  using Step = ResourcesManager::LoginLoadStep;
  // The three counts are the GET requests of the retry alone, for the app-resource document, the
  // archive list and the archive files.
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    std::function<void()> mendIt;
    Step failedAt;
    size_t documentsAfter, listsAfter, archivesAfter;
  };
  const std::string archive = ContentServer::filePath("prefabs/cp0");  // no packaged copy
  bool cutBeforeDownloads = false;
  // The event with text 29916 comes after both documents have been read and before the first
  // archive GET, so cutting the network there stops the loading exactly between the two. The flag
  // is captured by reference, which leaves the listener idle until the last case sets it.
  EventCenter::AddEventListener(CustomType::ShowLoginSlider,
                                EventCenter::Action<int, int, int>(ListenerOwner(), OperationKey::named("cut"),
                                                                   [&](int text, int, int) {
                                                                     if (cutBeforeDownloads && text == 29916)
                                                                       reachability.set(engine::Reachability::NotReachable);
                                                                   }));
  // A failed document leaves everything from there on to fetch: 1, 1, 5. A failed list keeps the
  // document: 0, 1, 5. When one archive fails once, the other four are already installed and
  // recorded, so the retry fetches 1. With the network cut before the downloads all 5 remain.
  const Case cases[] = {
      {"the app-resource document used up its tries", [&] { http.fault(content.resourceDocPath(), Fault::Fail500); },
       [&] { http.fault(content.resourceDocPath(), Fault::None); }, Step::AppResConfig, 1, 1, 5},
      {"the archive list used up its tries", [&] { http.fault(content.listPath(), Fault::Fail500); },
       [&] { http.fault(content.listPath(), Fault::None); }, Step::ABList, 0, 1, 5},
      {"an archive without a packaged copy did not arrive", [&] { http.fault(archive, Fault::Fail500, 1); }, [] {},
       Step::Archives, 0, 0, 1},
      {"the network went away before the downloads", [&] { cutBeforeDownloads = true; },
       [&] {
         cutBeforeDownloads = false;
         reachability.set(engine::Reachability::LocalArea);
       },
       Step::Archives, 0, 0, 5},
  };
  // Each case ends with everything installed. Without wiping the archives, the temporary files and
  // the MD5 list, the next case would find nothing to download and its counts would be wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)engine::fs().removeAll(data("AssetBundle"));
    (void)engine::fs().removeAll(data("tmp"));
    (void)engine::fs().remove(data("abList.json"));
    restart();
    c.breakIt();
    login();
    ASSERT_FALSE(res()->_setAllRes);
    EXPECT_TRUE(res()->LoginLoadStopped());
    EXPECT_EQ(res()->LoginResumeStep(), c.failedAt);
    // A stopped loading leaves nothing running that could retry on its own; only the next LoadRes
    // call carries on.
    EXPECT_EQ(world().routines().runningOf(res()), 0u);

    c.mendIt();
    http.clearRequests();
    res()->LoadRes();
    // Read before any tick: the stopped state ends with the call to LoadRes, not when the retry
    // succeeds.
    EXPECT_FALSE(res()->LoginLoadStopped());
    tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "the retried loading ends");
    EXPECT_TRUE(res()->_setAllRes);
    EXPECT_FALSE(res()->LoginLoadStopped());
    EXPECT_EQ(http.requests("GET", content.resourceDocPath()).size(), c.documentsAfter);
    EXPECT_EQ(http.requests("GET", content.listPath()).size(), c.listsAfter);
    EXPECT_EQ(fileRequests("GET").size(), c.archivesAfter);
    EXPECT_EQ(res()->LoginResumeStep(), Step::AppResConfig);  // a later loading starts afresh
    EXPECT_TRUE(hasFile(data("AssetBundle/prefabs/cp0")));
  }
}

// Covers a tiny file, a longer one of 40000 bytes and a missing one. A file that cannot be read
// hashes to an empty text instead of raising an error.
TEST_F(UpdateProtocol, Md5OfFiles) {
  writeFile(data("abc"), "abc");
  std::string pattern(40000, '\0');
  // Makes repeatable content without storing it: the bytes run 7, 38, 69 and so on, wrap at 251 (i
  // = 8 gives 255 % 251 = 4) and repeat every 251 bytes.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>((i * 31 + 7) % 251);
  writeFile(data("pattern"), pattern);
  EXPECT_EQ(ResourcesManager::GetMD5ByHashAlgorithm(data("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ResourcesManager::GetMD5ByHashAlgorithm(data("pattern")), "21aecd69d0b117daecf9faa95935719c");
  EXPECT_EQ(ResourcesManager::GetMD5ByHashAlgorithm(data("missing")), "");
}

TEST_F(UpdateProtocol, AWrongBodyIsNeverInstalledAndAMissingPackOnlyArchiveStopsTheLogin) {
  // Changes only the listing, so publish has to follow before the server shows it.
  content.listWithWrongMd5("prefabs/cp0");  // no packaged copy of it
  content.publish(3);
  login();
  EXPECT_FALSE(res()->_setAllRes);
  EXPECT_EQ(eventsOf("89").back(), "89 29941 1 100");
  EXPECT_EQ(ResourcesManager::_networkErrorType, NetworkErrorType::ConnectErrorInLogin);
  EXPECT_FALSE(res()->_abList.contains("prefabs/cp0"));
  EXPECT_FALSE(hasFile(data("AssetBundle/prefabs/cp0")));
  // A complete body with the wrong MD5 is removed from the temporary folder as well. A download
  // that was cut off is treated differently: its bytes stay there for resuming.
  EXPECT_FALSE(hasFile(data("tmp/prefabs/cp0")));
  EXPECT_TRUE(log.contains("MD5", engine::LogLevel::Error));
  EXPECT_FALSE(hasFile(data("appResConfig.json")));
}

TEST_F(UpdateProtocol, AFailedArchiveWithAPackagedCopyLetsTheLoginGoOn) {
  packageArchive("prefabs/common", {{"prefabs/common/Fade.prefab", templateText("packaged")}});
  // The bad body is served on each request, so the archive can never be verified and the packaged
  // copy is the only one left to use.
  http.fault(ContentServer::filePath("prefabs/common"), Fault::WrongBody);
  login();
  EXPECT_TRUE(res()->_setAllRes);
  EXPECT_FALSE(res()->_abList.contains("prefabs/common"));
  auto fade = res()->GetAsset<engine::Template>("Fade", "");
  ASSERT_NE(fade, nullptr);
  // The packaged prefab has the root name "packaged", the served one "Fade", so the name proves
  // where the asset came from.
  EXPECT_EQ(fade->root().name, "packaged");
}

// "abc" the HTTP client refuses itself; a length of 0 it takes, and only the loader can tell that an
// archive is never empty.
TEST_F(UpdateProtocol, UnusableContentLengthsSkipTheArchiveWithoutAGet) {
  packageArchive("prefabs/common", {{"prefabs/common/Fade.prefab", templateText("packaged")}});
  for (Fault f : {Fault::NoContentLength, Fault::ZeroLength}) {
    SCOPED_TRACE(static_cast<int>(f));
    http.fault(ContentServer::filePath("prefabs/common"), f);
    // Cleared for each fault, or messages of the first round would satisfy the checks of the
    // second.
    log.clear();
    login();
    EXPECT_TRUE(res()->_setAllRes);
    EXPECT_TRUE(log.contains("获取下载的文件大小失败", engine::LogLevel::Error));
    // An MD5 error would mean that a body had been fetched and hashed; the loader has to give up
    // at the length.
    EXPECT_FALSE(log.contains("MD5", engine::LogLevel::Error));
    for (const auto& get : fileRequests("GET")) EXPECT_THAT(get, testing::Not(HasSubstr("prefabs/common")));
    EXPECT_FALSE(hasFile(data("AssetBundle/prefabs/common")));
    restart();
  }
}

TEST_F(UpdateProtocol, PathsThatWouldLeaveTheDownloadFolderAreRefused) {
  content.setPack("init", {"sound/cp0", "../../etc/x", "/abs", "prefabs/common"});
  // The archive really is served and listed under this path, so its absence on disk is due to the
  // refusal and not to a failed download. The two good archives of the pack still arrive and the
  // login succeeds.
  content.addArchive("../../etc/x", {{"x", "x"}});
  content.publish(3);
  login();
  EXPECT_TRUE(res()->_setAllRes);
  EXPECT_TRUE(log.contains("../../etc/x", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("/abs", engine::LogLevel::Error));
  // The spots the path could reach by climbing out of the download folder, two levels up or one.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("etc/x")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("data/etc/x")));
  for (const auto& get : fileRequests("GET")) EXPECT_THAT(get, testing::Not(HasSubstr("etc")));
}

TEST_F(UpdateProtocol, AnInterruptedConfigDownloadLeavesTheNextLaunchOnThePackagedConfig) {
  // Set without a count, so each try for the config is cut and no whole file ever arrives.
  http.fault(ContentServer::filePath("config"), Fault::CutHalfway);
  login();
  EXPECT_FALSE(hasFile(data("AssetBundle/config")));
  EXPECT_FALSE(res()->_abList.contains("config"));

  restart();
  res()->Init();
  tickUntil([&] { return res()->_setBaseRes; }, "base archives");
  ASSERT_NO_THROW(JsonManager::Instance()->LoadJson());
  // 5 is the packaged value. Had the cut download been installed or recorded, this launch would
  // have tried to read it.
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 5);
}

TEST_F(UpdateProtocol, AnInterruptedDownloadResumesFromTheBytesOnDisk) {
  // One cut only: the first run stops on it, and the run after the restart gets a normal server.
  http.fault(ContentServer::filePath("sound/cp0"), Fault::CutHalfway, 1);
  login();
  EXPECT_FALSE(res()->_setAllRes);  // sound/cp0 has no packaged copy
  // The length of the partial file is the offset the next run must ask for: with N bytes on disk
  // the request reads "bytes=N-".
  const int64_t partial = engine::fs().length(data("tmp/sound/cp0"));
  ASSERT_GT(partial, 0);

  restart();
  login();
  EXPECT_TRUE(res()->_setAllRes);
  // The archives verified before the stop were recorded then: only the cut one is asked for again.
  EXPECT_THAT(fileRequests("GET"), ElementsAre("sound/cp0 bytes=" + std::to_string(partial) + "-"));
  EXPECT_EQ(ResourcesManager::GetMD5ByHashAlgorithm(data("AssetBundle/sound/cp0")), content.md5Of("sound/cp0"));
}

TEST_F(UpdateProtocol, ResumingWorksWithServersThatIgnoreTheRangeOrRefuseIt) {
  // One server answers a resume request with the whole file, the other with status 416. In both
  // cases the loader must drop what it has and start from byte zero.
  for (Fault f : {Fault::IgnoreRange, Fault::Answer416}) {
    SCOPED_TRACE(static_cast<int>(f));
    (void)engine::fs().removeAll(data("AssetBundle"));
    (void)engine::fs().remove(data("abList.json"));
    // A partial download of the right file sits in the temporary folder.
    writeFile(data("tmp/sound/cp0.md5"), content.md5Of("sound/cp0"));
    writeFile(data("tmp/sound/cp0"), "ID3");  // the wrong first bytes, so only a restart ends right
    // Adding a full body to the 3 bytes on disk would give a file with the wrong MD5. The fault
    // lasts for one request, so a second one is answered normally.
    http.fault(ContentServer::filePath("sound/cp0"), f, 1);
    restart();
    login();
    EXPECT_TRUE(res()->_setAllRes);
    EXPECT_EQ(ResourcesManager::GetMD5ByHashAlgorithm(data("AssetBundle/sound/cp0")), content.md5Of("sound/cp0"));
  }
}

TEST_F(UpdateProtocol, TheAppVersionDocumentIsReadWhenItIsOne) {
  http.serve("/verupdate/com.test.game", R"({"appName": "x", "appVer": 5, "appStoreUrl": "https://store", "updateDesc": "new"})");
  res()->Init();
  res()->GetAppVerConfig();
  tickUntil([&] { return res()->GetAppVerUpdate().appVer != 0; }, "app-version document");
  EXPECT_EQ(res()->GetAppVerUpdate().updateDesc, std::optional<std::string>("new"));

  http.fault("/verupdate/com.test.game", Fault::HtmlPage);
  res()->GetAppVerConfig();
  // Checked before any tick: asking again resets the earlier answer (version 5) at once. The page
  // that follows is no document, so the version is still 0 when the request has ended.
  EXPECT_EQ(res()->GetAppVerUpdate().appVer, 0);
  tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "request ends");
  EXPECT_EQ(res()->GetAppVerUpdate().appVer, 0);
}

}  // namespace
