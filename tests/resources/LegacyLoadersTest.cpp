// The older loaders kept beside the live resource layer: ResManager, the build-tool loader and path
// helpers, and the older network login loading of ResourcesManager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/tables/JsonManager.h"
#include "resources/ABCenter.h"
#include "resources/ResManager.h"
#include "tests/resources/ResourcesTestEnv.h"

namespace {

using test::ContentServer;
using test::LoopbackServer;
using test::templateText;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Fault = LoopbackServer::Fault;

// ---------------------------------------------------------------- ResManager

class OlderResourceLoader : public test::ResourcesTest {
 protected:
  ResManager* older() { return ResManager::Instance(); }
  // Zips the entries in memory and opens the result under the given archive path, so these tests
  // hand the loader an archive without touching the disk. The opened result is dereferenced
  // unchecked, so the entries must form a valid archive.
  std::shared_ptr<LoadedArchive> open(const std::string& abPath, const test::Entries& entries) {
    return std::make_shared<LoadedArchive>(abPath, *engine::Archive::openMemory(test::zipOf(entries), abPath));
  }
};

TEST_F(OlderResourceLoader, SliderDataShowsWholePercentages) {
  auto* host = world().createObject("bar");
  auto* bar = host->addComponent<engine::Slider>();
  auto* label = host->addComponent<engine::Text>();
  // A limit of zero gives an empty bar and "0%" instead of a division by zero. Percentages are
  // cut, not rounded: 2 of 3 is 0.666, shown as "66%", and the bar takes the cut value 0.66 too,
  // so that bar and label agree.
  struct Case {
    int progress, limit;
    float bar;
    const char* label;
  } cases[] = {{0, 0, 0.0f, "0%"}, {1, 3, 0.33f, "33%"}, {3, 3, 1.0f, "100%"}, {2, 3, 0.66f, "66%"}};
  for (const auto& c : cases) {
    ResManager::SetSliderData(bar, label, c.progress, c.limit);
    EXPECT_FLOAT_EQ(bar->value(), c.bar) << c.progress << "/" << c.limit;
    EXPECT_EQ(label->text, c.label);
  }
}

// Chapters 1 and 2 both answer "cp2"; from the third on the answer is the chapter's number plus
// one, so 3 gives "cp4".
TEST_F(OlderResourceLoader, TheNextChapterPackSkipsTheFirstTwoChapters) {
  EXPECT_EQ(ResManager::NextChapterPack(1), "cp2");
  EXPECT_EQ(ResManager::NextChapterPack(2), "cp2");
  EXPECT_EQ(ResManager::NextChapterPack(3), "cp4");
  EXPECT_EQ(ResManager::NextChapterPack(5), "cp6");
}

TEST_F(OlderResourceLoader, ConfigFillsOnlyTheTextsAndTheFirstOfANameStays) {
  auto first = open("config", {{"config/chapter.json", "first"}, {"config/Scene.json", "[]"}});
  older()->LoadResFromAB("config", *first);
  // Repeats "chapter" and adds "item". The repeated name must be passed over by itself: the rest
  // of the second archive is still taken in.
  auto second = open("config", {{"config/chapter.json", "second"}, {"config/item.json", "[]"}});
  older()->LoadResFromAB("config", *second);
  EXPECT_EQ(older()->GetTextAsset("chapter")->text(), "first");
  EXPECT_NE(older()->GetTextAsset("item"), nullptr);
  // Loading "config" fills the text table but leaves no mark in _LoadedAB, even after two loads,
  // so that list cannot tell whether the config has been read.
  EXPECT_TRUE(older()->_LoadedAB.empty());

  config()->_spritedirs = {"sprites/ui"};
  auto ui = open("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
  older()->LoadResFromAB("prefabs/ui", *ui);
  auto pictures = open("sprites/ui", {{"sprites/ui/Icon.png", test::tinyPng()}});
  older()->LoadResFromAB("sprites/ui", *pictures);
  // The same archive goes in twice on purpose: _LoadedAB must still name it once, in the order of
  // first loading.
  older()->LoadResFromAB("sprites/ui", *pictures);
  EXPECT_THAT(older()->_LoadedAB, ElementsAre("prefabs/ui", "sprites/ui"));
  EXPECT_NE(older()->GetPrefab("LoginView"), nullptr);
  // The folder part of a picture lookup ignores case, the picture name does not: "SPRITES/UI"
  // finds the folder, while "icon" does not find "Icon".
  EXPECT_NE(older()->GetSprite("SPRITES/UI", "Icon"), nullptr);
  EXPECT_EQ(older()->GetSprite("sprites/ui", "icon"), nullptr);
}

TEST_F(OlderResourceLoader, RecomputingTheMd5ListDropsMissingFilesFromTheFileOnly) {
  older()->Init();
  // The three bytes "abc" have a well-known MD5, the one expected in the written list below, so
  // the hash is checked against a fixed value and not against the loader's own result.
  writeFile(data("AssetBundle/sound/cp1"), "abc");
  older()->_abList.set("sound/cp1", "old");
  // There is no file behind this entry, so it has to be absent from abList.json after the hashes
  // are taken again.
  older()->_abList.set("prefabs/gone", "0123");
  older()->SetAbMd5();
  EXPECT_EQ(readFile(data("abList.json")), R"({"sound/cp1":"900150983cd24fb0d6963f7d28e17f72"})");
  // The list in memory is not brought up to date: it keeps both entries and the old hash of
  // "sound/cp1". Code that reads _abList after SetAbMd5 must not expect the values just written to
  // disk.
  EXPECT_EQ(older()->_abList.size(), 2u);
  EXPECT_EQ(*older()->_abList.find("sound/cp1"), "old");
}

TEST_F(OlderResourceLoader, BaseArchivesLoadIntoTheTablesAndAMissingOneQuits) {
  packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
  config()->loadType = ResourcesLoadType::AB_NetWork;
  config()->_defaultABPackage = {"prefabs/ui"};
  older()->Init();
  // Checked right after Init with no frames run in between: this loader opens the base archives
  // before Init returns, unlike the live layer, whose tests tick until its flag is set.
  EXPECT_TRUE(older()->_setBaseRes);
  EXPECT_NE(older()->GetPrefab("LoginView"), nullptr);
  EXPECT_FALSE(world().quitRequested());

  // One absent archive is enough to fail, though the other one is still there. The second Init
  // must also take back the flag that the first one set to true.
  config()->_defaultABPackage = {"prefabs/ui", "prefabs/missing"};
  older()->Init();
  EXPECT_FALSE(older()->_setBaseRes);
  EXPECT_TRUE(world().quitRequested());
}

TEST_F(OlderResourceLoader, DownloadsAreVerifiedBeforeTheyAreInstalled) {
  LoopbackServer http;
  ContentServer content(http, 3, "com.test.game");
  useServer(http);
  older()->Init();
  const std::string good = content.addArchive("sound/cp2", {{"sound/cp2/Rain.mp3", "ID3"}});
  const std::string domain = http.base() + "/files";

  // The fault is limited to one request, so the first download gets an error page and the second,
  // for the same address, gets the real archive.
  http.fault(ContentServer::filePath("sound/cp2"), Fault::HtmlPage, 1);
  older()->startRoutine(older()->DownLoadAB("sound/cp2", domain, content.md5Of("sound/cp2"), ChapterDownloadType::None));
  tickUntil([&] { return world().routines().runningOf(older()) == 0; }, "download of an error page");
  EXPECT_FALSE(hasFile(data("AssetBundle/sound/cp2")));
  EXPECT_FALSE(older()->_abList.contains("sound/cp2"));
  // The counter is static and counts installed archives, not attempts: it stays at 0 after the
  // rejected page and becomes 1 after the good download.
  EXPECT_EQ(ResManager::updateABCnt, 0);

  older()->startRoutine(older()->DownLoadAB("sound/cp2", domain, content.md5Of("sound/cp2"), ChapterDownloadType::None));
  tickUntil([&] { return world().routines().runningOf(older()) == 0; }, "download");
  EXPECT_EQ(readFile(data("AssetBundle/sound/cp2")), good);
  EXPECT_EQ(*older()->_abList.find("sound/cp2"), content.md5Of("sound/cp2"));
  EXPECT_EQ(ResManager::updateABCnt, 1);
}

TEST_F(OlderResourceLoader, AnArchiveLoadedInTheBackgroundFillsTheTablesButNotThePictures) {
  older()->Init();
  // One archive with a template, a picture and a text, to show which kinds the background load
  // takes over: the template and the text are found afterwards, the picture is not.
  writeFile(data("AssetBundle/prefabs/cp2"), test::zipOf({{"prefabs/cp2/Bell.prefab", templateText("Bell")},
                                                           {"prefabs/cp2/b.png", test::tinyPng()},
                                                           {"prefabs/cp2/notes.txt", "text"}}));
  older()->startRoutine(older()->LoadResFromABAsync("prefabs/cp2", data("AssetBundle/prefabs/cp2")));
  // The name shows up in _LoadedAB while the routine is still alive, so waiting for the routine to
  // end would skip past the moment checked here.
  tickUntil([&] { return !older()->_LoadedAB.empty(); }, "background load");
  EXPECT_NE(older()->GetPrefab("Bell"), nullptr);
  EXPECT_NE(older()->GetTextAsset("notes"), nullptr);
  EXPECT_TRUE(older()->_sprites.empty());
  // A little more than the second for which the routine keeps the archive open, so that its end
  // falls inside this wait.
  runSeconds(1.1f);
  EXPECT_EQ(world().routines().runningOf(older()), 0u);  // the archive was let go after a second
  EXPECT_NE(older()->GetPrefab("Bell"), nullptr);      // what was taken from it stays
}

TEST_F(OlderResourceLoader, TheNetworkLoginRecordsNewChapterPacksAndLoadsWhatTheMd5ListHolds) {
  LoopbackServer http;
  ContentServer content(http, 3, "com.test.game");
  useServer(http);
  content.addArchive("config", test::configEntries());
  content.addArchive("prefabs/init", {{"prefabs/init/Fade.prefab", templateText("Fade")}});
  content.addArchive("prefabs/cp1", {{"prefabs/cp1/Bell.prefab", templateText("Bell")}});
  content.setPack("base", {"config"});
  content.setPack("init", {"prefabs/init"});
  content.setPack("cp1", {"prefabs/cp1"});
  // This loader asks for its two documents right below the server's base address.
  content.publish(3, "/com.test.game", "/archiveList.json");
  packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
  config()->_defaultABPackage = {"prefabs/ui"};
  older()->Init();
  ASSERT_TRUE(older()->_setBaseRes);
  // Both arguments are null, so the outcome is read from the loader's own fields.
  older()->LoadRes(nullptr, nullptr);
  // Waiting for the flag alone would be too early for the checks on "config", whose download goes
  // on in the background; the wait is for every routine of this loader.
  tickUntil([&] { return world().routines().runningOf(older()) == 0; }, "older login loading and its background downloads");

  EXPECT_TRUE(older()->_setAllRes);
  EXPECT_FALSE(older()->_StoreUpdate);
  // The mark exists and is false: the pack is known from now on but its archives have not been
  // fetched. An absent mark would mean a pack never seen, and find is dereferenced here, so the
  // entry must be there.
  EXPECT_FALSE(*older()->_DownloadChapter.find("cp1"));
  EXPECT_NE(older()->GetPrefab("Fade"), nullptr);
  EXPECT_EQ(older()->GetPrefab("Bell"), nullptr);  // a pack seen for the first time is not fetched
  // The base pack's archive is put on this list instead of holding up the login, and is fetched
  // afterwards.
  EXPECT_THAT(older()->_baseNeedUpdate, ElementsAre("config"));
  EXPECT_EQ(*older()->_abList.find("config"), content.md5Of("config"));  // fetched in the background
  EXPECT_EQ(readFile(data("AssetBundle/prefabs/init")).size(), engine::fs().length(data("AssetBundle/prefabs/init")));
  // Hashes the installed file itself, so this holds only if the bytes on disk are those the server
  // published.
  EXPECT_EQ(ResManager::GetMD5ByHashAlgorithm(data("AssetBundle/prefabs/init")), content.md5Of("prefabs/init"));
}

// ---------------------------------------------------------------- build-tool loader and paths

class BuildToolLoader : public test::ResourcesTest {
 protected:
  // Two archives without dependencies, both holding a "Gate" with different root names, so a
  // lookup shows which archive it was answered from. InitABRes is left to the tests, which change
  // the package or the load mode before it.
  void SetUp() override {
    packageManifest({{"prefabs/a", {}}, {"prefabs/b", {}}});
    packageArchive("prefabs/a", {{"x/door.open.png", test::tinyPng()}, {"x/Gate.prefab", templateText("fromA")}});
    packageArchive("prefabs/b", {{"y/Gate.prefab", templateText("fromB")}, {"y/Well.prefab", templateText("Well")}});
    config()->loadType = ResourcesLoadType::AB_NetWork;
  }
  ABBuild::ABCenter* center() { return ABBuild::ABCenter::Instance(); }
};

TEST_F(BuildToolLoader, IndexesByBareKeyAndTheFirstArchiveOfAKeyWins) {
  // A key is the file name up to its first dot, without folders: "a/b/door.open.png" becomes
  // "door", not "door.open". Files in different folders can therefore share a key.
  EXPECT_EQ(ABBuild::ABCenter::KeyOf("a/b/door.open.png"), "door");
  center()->InitABRes();
  EXPECT_NE(center()->LoadAsset<engine::Sprite>("door"), nullptr);
  // Both archives have a "Gate"; the one in "prefabs/a", listed first in the manifest, is kept and
  // the later one is ignored.
  EXPECT_EQ(center()->LoadAsset<engine::Template>("Gate")->root().name, "fromA");
  EXPECT_EQ(center()->LoadAsset<engine::Template>("Well")->root().name, "Well");
  // A known key asked for as the wrong type gives null, whereas an unknown key throws; callers
  // have to handle both.
  EXPECT_EQ(center()->LoadAsset<engine::Sprite>("Gate"), nullptr);  // that archive has no such picture
  // Caught by hand so that the exact message can be compared as well as the type.
  try {
    center()->LoadAsset<engine::Template>("Nowhere");
    ADD_FAILURE() << "an unknown key must raise";
  } catch (const ABBuild::AssetNotFoundError& e) {
    EXPECT_STREQ(e.what(), "未在AB包中找到相应的资源");
  }
  // Copied into the persistent folder on the first start.
  EXPECT_TRUE(hasFile(data("prefabs/a")));
  EXPECT_TRUE(hasFile(data("Android")));
}

TEST_F(BuildToolLoader, ALaterStartUsesTheCopiesAndABrokenCopyIsReplaced) {
  center()->InitABRes();
  // Changed only in the package. The copy made by the first start must still answer, so a readable
  // copy is not compared with the package again.
  packageArchive("prefabs/b", {{"y/Well.prefab", templateText("changed in the package")}});
  // Stands for a restart of the game: the load mode is set and the index built anew, while the
  // files in the persistent folder stay.
  resetWorld();
  config()->loadType = ResourcesLoadType::AB_NetWork;
  center()->InitABRes();
  EXPECT_EQ(center()->LoadAsset<engine::Template>("Well")->root().name, "Well");

  // The file exists but is no archive. Its presence is not enough for the loader, which has to
  // find it unreadable and copy the package's version over it; that version is by now the changed
  // one.
  writeFile(data("prefabs/b"), "half a copy");
  resetWorld();
  config()->loadType = ResourcesLoadType::AB_NetWork;
  center()->InitABRes();
  EXPECT_EQ(center()->LoadAsset<engine::Template>("Well")->root().name, "changed in the package");
}

// In the local mode InitABRes must leave the index empty and copy nothing to the persistent
// folder.
TEST_F(BuildToolLoader, OnlyTheNetworkModeBuildsAnIndex) {
  config()->loadType = ResourcesLoadType::AB_Local;
  center()->InitABRes();
  EXPECT_TRUE(center()->resABDic.empty());
  EXPECT_FALSE(hasFile(data("Android")));
}

TEST(PathTools, FoldersAndAddressesPerPlatform) {
  engine::ScopedPaths paths(engine::Paths{"/data", "/pkg", "com.test.game"});
  using P = ABBuild::PathTools::Platform;
  // Windows reads straight from the package folder, the two phone platforms from the persistent
  // folder. An unlisted platform has an empty name, which leaves a bare "/" as the output path and
  // an empty address.
  struct Case {
    P platform;
    const char* name;
    const char* out;
    const char* www;
  } cases[] = {
      {P::WindowsDesktop, "Windows", "/pkg/Windows", "file:///pkg/Windows"},
      {P::IPhone, "IPhone", "/data/IPhone", "/data/IPhone/Raw/"},
      {P::Android, "Android", "/data/Android", "jar:file:///data/Android"},
      {P::Other, "", "/", ""},
  };
  for (const auto& c : cases) {
    // The platform is a static setting, so each round changes it for the whole process.
    ABBuild::PathTools::platform = c.platform;
    EXPECT_EQ(ABBuild::PathTools::GetPlatformName(), c.name);
    EXPECT_EQ(ABBuild::PathTools::GetABOutPath(), c.out);
    EXPECT_EQ(ABBuild::PathTools::GetWWWAssetBundlePath(), c.www);
    EXPECT_EQ(ABBuild::PathTools::GetABResourcesPath(), "/pkg/AB_Resources");
  }
  // Puts the setting back for tests that run later in this process; the build-tool tests above
  // expect a file named "Android".
  ABBuild::PathTools::platform = P::Android;
}

// ---------------------------------------------------------------- older network login loading

class OlderNetworkLogin : public test::ResourcesTest {
 protected:
  void SetUp() override {
    useServer(http);
    config()->_defaultABPackage = {"prefabs/ui"};
    packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
    packageArchive("config", test::configEntries());
    // Chapter 1 makes "cp0" the login chapter's pack, which leaves "cp1" as the pack that is
    // merely new.
    SaveManager::currentData.chapterId = 1;
    // The server's table sends chapter 1 on to 11, so a test can tell from this number that the
    // downloaded config has replaced the packaged one.
    content.addArchive("config", test::configEntries(R"([{"index": 1, "next": 11}])"));
    content.addArchive("prefabs/init", {{"prefabs/init/Fade.prefab", templateText("Fade")}});
    content.addArchive("prefabs/cp0", {{"prefabs/cp0/Well.prefab", templateText("Well")}});
    content.addArchive("prefabs/cp1", {{"prefabs/cp1/Bell.prefab", templateText("Bell")}});
    // This pack also names "prefabs/ui", for which the server has no archive; the first run must
    // not ask for it.
    content.setPack("base", {"config", "prefabs/ui"});
    content.setPack("init", {"prefabs/init"});
    content.setPack("cp0", {"prefabs/cp0"});
    content.setPack("cp1", {"prefabs/cp1"});
    content.publish(3);
    res()->Init();
    tickUntil([&] { return res()->_setBaseRes; }, "base archives");
    JsonManager::Instance()->LoadJson();
  }

  // Runs the whole login loading once. The request log is emptied first, so gets() afterwards
  // reports this run alone.
  void run() {
    http.clearRequests();
    res()->startRoutine(res()->ABNetworkStart());
    tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "older login loading");
  }
  // Gives the loader the archive list without running the login loading, for tests that start a
  // single step themselves. The log is emptied at the end so that counting starts with that step.
  void fetchList() {
    auto list = engine::HttpRequest::get(http.url(content.listPath()));
    list->allowPlainHttp().send();
    tickUntil([&] { return list->isDone(); }, "archive list");
    res()->SetRemoteABListConfig(*ParseABList(list->body()));
    http.clearRequests();
  }
  // The archives asked for, in order of request. Only paths below "/files/" count, which leaves
  // out the documents, and those seven characters are cut off: "/files/prefabs/cp1" gives
  // "prefabs/cp1".
  std::vector<std::string> gets() {
    std::vector<std::string> out;
    for (const auto& r : http.requests())
      if (r.method == "GET" && r.path.rfind("/files/", 0) == 0) out.push_back(r.path.substr(7));
    return out;
  }

  // Must stay declared before the content server, which is built from it; members are initialized
  // in the order of declaration.
  LoopbackServer http;
  ContentServer content{http, 3, "com.test.game"};
};

TEST_F(OlderNetworkLogin, AChapterPackSeenForTheFirstTimeIsRecordedAndComparedOnTheNextRun) {
  run();
  EXPECT_TRUE(res()->_setAllRes);
  // Compared in any order. "prefabs/cp1" is absent because its pack was seen for the first time.
  EXPECT_THAT(gets(), UnorderedElementsAre("config", "prefabs/init", "prefabs/cp0"));
  EXPECT_FALSE(*res()->_downloadedChapter.find("cp1"));
  // "config" came in: the tables were built again from it.
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 11);
  // The "config" download is not waited for and may end after the loading saved its state; the
  // state in memory is what the next run should find. The recorded packs go to disk as the older
  // loader keeps them.
  res()->SaveLocalABConfig();
  ASSERT_TRUE(ResourcesManager::SaveJsonFile(data("downloadChapter.json"), ChapterMarksToJson(res()->_downloadedChapter)).ok());

  // Other bytes give the archive another MD5, and publishing again puts that MD5 into the served
  // list; without both steps the second run would find nothing to fetch.
  content.addArchive("prefabs/cp1", {{"prefabs/cp1/Bell.prefab", templateText("Bell 2")}});
  content.publish(3);
  // Cleared so that the check after the second run cannot pass on the first run's result.
  res()->_setAllRes = false;
  run();
  EXPECT_TRUE(res()->_setAllRes);
  // Only the changed archive is fetched; the others match the MD5s recorded by the first run.
  EXPECT_THAT(gets(), ElementsAre("prefabs/cp1"));
}

TEST_F(OlderNetworkLogin, AnInitArchiveThatIsNotThereStopsTheLoading) {
  http.fault(ContentServer::filePath("prefabs/init"), Fault::Fail500);
  run();
  EXPECT_FALSE(res()->_setAllRes);
  EXPECT_EQ(eventsOf("89").back(), "89 29933 10 1");
  // A loading that stops early must not save the resource document, so no trace of the failed run
  // is left to be taken for a finished one.
  EXPECT_FALSE(hasFile(data("appResConfig.json")));
}

TEST_F(OlderNetworkLogin, DownloadsInProgressAreSkippedAndForgottenWhenStopped) {
  res()->LoadLocalABConfig();
  // The held answer keeps the first download in progress while the second one is started.
  http.fault(ContentServer::filePath("prefabs/cp1"), Fault::Stall);
  const std::string domain = http.base() + "/files";
  res()->startRoutine(res()->DownLoadAB("prefabs/cp1", domain, ABDownloadType::None));
  // No frame has run since startRoutine: the name is recorded before the routine first waits,
  // which is what lets a second start in the same frame see it.
  EXPECT_THAT(res()->_downloadingABName, ElementsAre("prefabs/cp1"));
  res()->startRoutine(res()->DownLoadAB("prefabs/cp1", domain, ABDownloadType::None));  // returns at once
  tickUntil([&] { return !http.requests("GET", ContentServer::filePath("prefabs/cp1")).empty(); }, "request sent");
  // A few more frames, so that a second request, if one were made, would have reached the server
  // before the count.
  world().runFrames(5);
  EXPECT_EQ(http.requests("GET", ContentServer::filePath("prefabs/cp1")).size(), 1u);

  // Stopping has to empty the list of names, because a name left in it would make each later
  // download of that archive return at once.
  res()->StopLoadNetworkAB();
  EXPECT_TRUE(res()->_downloadingABName.empty());
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::None);
  http.releaseStalls();
}

TEST_F(OlderNetworkLogin, AMismatchedDownloadIsNotInstalledAndKeepsItsTemporaryFile) {
  // The served archive matches neither this MD5 nor the one put in the local list below. As the
  // two differ, the check on the local entry also shows that the listed value was not written over
  // it.
  res()->SetRemoteABListConfig(*ParseABList(R"({"prefabs/cp1": {"abMD5": "00000000000000000000000000000000", "abSize": 1}})"));
  res()->_abList.set("prefabs/cp1", "11111111111111111111111111111111");
  res()->startRoutine(res()->DownLoadAB("prefabs/cp1", http.base() + "/files", ABDownloadType::None));
  tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "download");
  EXPECT_FALSE(hasFile(data("AssetBundle/prefabs/cp1")));
  EXPECT_EQ(*res()->_abList.find("prefabs/cp1"), "11111111111111111111111111111111");
  EXPECT_TRUE(hasFile(data("tmp/prefabs/cp1")));
  // The name is released after a failure too, so the archive can be tried again.
  EXPECT_TRUE(res()->_downloadingABName.empty());
}

TEST_F(OlderNetworkLogin, SmallOperations) {
  // AddAB: cached is true without touching a file; missing is false.
  res()->GetAssetBundle("prefabs/ui");
  EXPECT_TRUE(res()->AddAB("prefabs/ui"));
  EXPECT_FALSE(res()->AddAB("prefabs/cp0"));
  // With the file now in the persistent folder, the call that just returned false succeeds.
  writeFile(data("AssetBundle/prefabs/cp0"), test::zipOf({{"prefabs/cp0/Well.prefab", templateText("Well")}}));
  EXPECT_TRUE(res()->AddAB("prefabs/cp0"));
  // Templates are indexed in lower case, so "Well.prefab" is found as "well".
  EXPECT_EQ(res()->_prefabPathInfo.at("well"), "prefabs/cp0");
  // AddAB only notes which archive holds the template; it leaves no entry for the archive in
  // _assets.
  EXPECT_FALSE(res()->_assets.count("prefabs/cp0"));

  // CheckLoginChapter: a pack the document does not list is false.
  ResourcesManager::_appRemoteConfig = *AppResConfigModel::FromJson(R"({"abPackages": {"cp0": ["prefabs/cp0"]}})");
  // Chapter 3 does not belong to "cp0", the only pack in the document, while chapter 1 does.
  EXPECT_FALSE(res()->CheckLoginChapter(3));
  EXPECT_TRUE(res()->CheckLoginChapter(1));

  res()->DownloadChapterRetry(ABDownloadType::DownloadInLogin);
  // Set by hand so that the check below can show the second retry clearing it.
  res()->_isBackendDownload = true;
  res()->DownloadChapterRetry(ABDownloadType::ChapterDownloadInChapterEnd);
  // The event depends on the kind of download that is retried: "90" for the login, "85" for the
  // chapter end.
  EXPECT_THAT(events(), ElementsAre("90", "85"));
  EXPECT_FALSE(res()->_isBackendDownload);

  res()->resLoadScene = ResLoadScene::Login;
  res()->ResetResLoadState();
  EXPECT_EQ(res()->resLoadScene, ResLoadScene::None);
  // Set to false first, since this static may still be true from an earlier test.
  ResourcesManager::ConfigUpdateFinished = false;
  ResourcesManager::SetConfigUpdate();
  EXPECT_TRUE(ResourcesManager::ConfigUpdateFinished);
}

TEST_F(OlderNetworkLogin, TheLoginChapterPackOfChapterOneIsCp0) {
  res()->LoadLocalABConfig();
  // The raw string is split to insert the loopback server's base address, known only at run time.
  // The document holds just the download address and one pack.
  ResourcesManager::_appRemoteConfig = *AppResConfigModel::FromJson(
      R"({"appResDownloadDomain": ")" + http.base() + R"(/files", "abPackages": {"cp0": ["prefabs/cp0"]}})");
  fetchList();
  res()->startRoutine(res()->LoadLoginChapterAB(1));
  // Waits for the flag, not for the routines: it has to be set once the login chapter's archive is
  // in.
  tickUntil([&] { return res()->_setAllRes; }, "login chapter");
  EXPECT_THAT(gets(), ElementsAre("prefabs/cp0"));
  EXPECT_EQ(res()->_prefabPathInfo.at("well"), "prefabs/cp0");
}

}  // namespace
