// Chapter packs: the size still to download, the download with its progress and bookkeeping, and
// what a failure leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "core/tables/JsonManager.h"
#include "tests/resources/ResourcesTestEnv.h"

namespace {

using test::ContentServer;
using test::LoopbackServer;
using test::templateText;
using testing::ElementsAre;
using Fault = LoopbackServer::Fault;

class ChapterDownload : public test::ResourcesTest {
 protected:
  // The order matters: the server, the base package and the archives are in place before Init, and
  // the tables are loaded only once the base archives have arrived, since the chapter list comes
  // from the config archive. Chapter 3 has a successor, while 5 has next 0 and serves as the last
  // chapter.
  void SetUp() override {
    useServer(http);
    config()->_defaultABPackage = {"prefabs/ui"};
    packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
    packageArchive("config", test::configEntries(R"([{"index": 3, "next": 4}, {"index": 5, "next": 0}])"));
    SaveManager::currentData.chapterId = 3;
    res()->Init();
    tickUntil([&] { return res()->_setBaseRes; }, "base archives");
    JsonManager::Instance()->LoadJson();

    // A thousand varied bytes make the sound archive long enough to arrive in many pieces and to
    // be cut off partway.
    std::string bigPattern(1000, '\0');
    for (size_t i = 0; i < bigPattern.size(); ++i) bigPattern[i] = static_cast<char>(i * 13);
    // The listed sizes have fractions on purpose. They add up to 40.5 + 12.7 + 3.9 = 57.1,
    // reported as 57; dropping the fractions before adding would give 55.
    bytes["prefabs/cp3"] = content.addArchive("prefabs/cp3", {{"prefabs/cp3/Well.prefab", templateText("Well")}}, 40.5);
    bytes["sound/cp3"] = content.addArchive("sound/cp3", {{"sound/cp3/Rain.mp3", "ID3" + bigPattern}}, 12.7);
    bytes["sprites/ui/tips_pic/cp3"] =
        content.addArchive("sprites/ui/tips_pic/cp3", {{"sprites/ui/tips_pic/cp3/t.png", test::tinyPng()}}, 3.9);
    content.setPack("cp3", pack);
    content.publish(3);
    fetchDocuments();
  }

  // The two documents as the login loading would have left them.
  void fetchDocuments() {
    auto doc = engine::HttpRequest::get(http.url(content.resourceDocPath()));
    doc->allowPlainHttp().send();
    auto list = engine::HttpRequest::get(http.url(content.listPath()));
    list->allowPlainHttp().send();
    tickUntil([&] { return doc->isDone() && list->isDone(); }, "documents");
    res()->SetRemoteConfig(*AppResConfigModel::FromJson(doc->body()));
    res()->SetRemoteABListConfig(*ParseABList(list->body()));
    // The log is emptied so that the tests see only the requests made by the download itself.
    http.clearRequests();
  }

  // A verified copy of an archive as an earlier download would have left it.
  void alreadyDownloaded(const std::string& path) {
    // Both halves are needed for an archive to count as current: the file in its place and its
    // checksum in the list.
    writeFile(data("AssetBundle/" + path), bytes[path]);
    res()->_abList.set(path, content.md5Of(path));
  }

  void download(DownloadABScene scene) {
    res()->DoChapterDownload(scene);
    // Waits for the routines to end, whether the pack succeeded or failed, so each test has to
    // check the outcome for itself.
    tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "pack download ends");
  }

  LoopbackServer http;
  ContentServer content{http, 3, "com.test.game"};
  const std::vector<std::string> pack = {"prefabs/cp3", "sound/cp3", "sprites/ui/tips_pic/cp3"};
  std::map<std::string, std::string> bytes;
};

TEST_F(ChapterDownload, TheSizeCountsOnlyWhatIsNotOnDiskAndOpensWhatIs) {
  EXPECT_EQ(res()->CheckIsDownloadChapter(), 57);
  alreadyDownloaded("sound/cp3");
  // Without the sounds 40.5 + 3.9 = 44.4 is left, reported as 44.
  EXPECT_EQ(res()->CheckIsDownloadChapter(), 44);
  // Asking for the size has a side effect: an archive found on disk is opened and its clips are
  // indexed, Rain.mp3 under the lower-case name "rain".
  EXPECT_TRUE(res()->_assets.count("sound/cp3"));
  EXPECT_EQ(res()->_audioClipPathInfo.at("rain"), "sound/cp3");
  EXPECT_TRUE(http.requests().empty());
}

TEST_F(ChapterDownload, NothingToDownloadInTheseCases) {
  struct Case {
    const char* why;
    std::function<void()> arrange;
  } cases[] = {
      {"last chapter", [&] { SaveManager::currentData.chapterId = 5; }},
      {"package mode", [&] { res()->_loadType = ResourcesLoadType::AB_Local; }},
      {"a base pack", [&] { config()->_defaultABPackage = {"prefabs/ui", "prefabs/cp3"}; }},
      {"a download runs", [&] { res()->_isBackendDownload = true; }},
      {"pack not listed", [&] { res()->_appRemoteConfig->abPackages->erase("cp3"); }},
  };
  for (const auto& c : cases) {
    // Each case changes shared state, which is put back by hand after the check so that the next
    // one starts from a pack that does need downloading. The 57 after the loop proves the
    // restoring, and with it that each zero came from its own case.
    auto savedRemote = *ResourcesManager::_appRemoteConfig;
    c.arrange();
    EXPECT_EQ(res()->CheckIsDownloadChapter(), 0) << c.why;
    SaveManager::currentData.chapterId = 3;
    res()->_loadType = ResourcesLoadType::AB_NetWork;
    config()->_defaultABPackage = {"prefabs/ui"};
    res()->_isBackendDownload = false;
    ResourcesManager::_appRemoteConfig = savedRemote;
  }
  EXPECT_EQ(res()->CheckIsDownloadChapter(), 57);
}

TEST_F(ChapterDownload, APackWhoseArchivesAreAllCurrentIsMarkedAndSavedWithoutProgress) {
  for (const auto& a : pack) alreadyDownloaded(a);
  res()->DoChapterDownload(DownloadABScene::GameEnd);
  EXPECT_EQ(res()->loadRemoteABStep, LoadRemoteABStep::ShowDownloadChapterDone);
  EXPECT_TRUE(res()->IsChapterDownloaded(3));
  // Only the closing 85 may appear; an 84 would mean that progress was shown for a pack with
  // nothing to fetch.
  EXPECT_THAT(events(), ElementsAre("85"));
  EXPECT_FALSE(res()->_isBackendDownload);
  // The list is written with a delay: not yet there after 0.25 s, there by 0.35 s.
  runSeconds(0.25f);
  EXPECT_FALSE(hasFile(data("abList.json")));
  runSeconds(0.1f);
  EXPECT_TRUE(hasFile(data("abList.json")));
  EXPECT_TRUE(http.requests().empty());
}

TEST_F(ChapterDownload, AChapterEndDownloadReportsEachArchivesProgressFromZero) {
  http.throttle(ContentServer::filePath("sound/cp3"), 100, 15);
  alreadyDownloaded("prefabs/cp3");
  download(DownloadABScene::GameEnd);
  ASSERT_TRUE(res()->IsChapterDownloaded(3));
  EXPECT_EQ(events().back(), "85");

  // Per archive: "84 p 100" with p = floor(100 * received / length), never falling, from 0.
  std::vector<std::vector<int>> runs;
  // Above any percentage, so the first value always opens a run and runs.back() is never called on
  // an empty vector. After that a fall marks the next archive: 0, 40, 100, 0, 100 splits into two
  // runs.
  int last = 101;
  for (const auto& e : eventsOf("84 ")) {
    int p = 0, total = 0;
    ASSERT_EQ(std::sscanf(e.c_str(), "84 %d %d", &p, &total), 2) << e;
    EXPECT_EQ(total, 100);
    if (p < last) runs.emplace_back();
    runs.back().push_back(p);
    last = p;
  }
  ASSERT_EQ(runs.size(), 2u);  // sound/cp3, then the tips pictures; prefabs/cp3 was current
  EXPECT_EQ(runs[0].front(), 0);
  EXPECT_EQ(runs[1].front(), 0);
  const double length = static_cast<double>(bytes["sound/cp3"].size());
  std::set<int> possible;
  // Collects the percentages that can be seen at multiples of 100 bytes. The final piece is
  // usually shorter than that, so 100 is added separately.
  for (size_t got = 0; got <= bytes["sound/cp3"].size(); got += 100) possible.insert(static_cast<int>(100 * got / length));
  possible.insert(100);
  for (int p : runs[0]) EXPECT_TRUE(possible.count(p)) << p;  // arrived in whole pieces of 100 bytes
  // Three different values mean that at least one lies between the start and the end, so the
  // progress really moved while the file was arriving.
  EXPECT_GE(std::set<int>(runs[0].begin(), runs[0].end()).size(), 3u);
}

TEST_F(ChapterDownload, LosingTheNetworkBeforeTheNextArchiveStopsWithAChapterEndError) {
  bool flipped = false;
  EventCenter::AddEventListener(CustomType::ShowLoadingSlider,
                                EventCenter::Action<int, int>(ListenerOwner(), OperationKey::named("cut"), [&](int, int) {
                                  // The first progress report cuts the network, so the loss falls
                                  // inside the download of the first archive and must be noticed
                                  // before the second is requested.
                                  if (!flipped) reachability.set(engine::Reachability::NotReachable);
                                  flipped = true;
                                }));
  download(DownloadABScene::GameEnd);
  EXPECT_EQ(ResourcesManager::_networkErrorType, NetworkErrorType::ConnectErrorInGameEnd);
  EXPECT_TRUE(eventsOf("85").empty());
  EXPECT_FALSE(res()->_isBackendDownload);
  EXPECT_FALSE(res()->IsChapterDownloaded(3));
  EXPECT_EQ(http.requests("GET", ContentServer::filePath("sound/cp3")).size(), 0u);
}

TEST_F(ChapterDownload, APackWithAFailedArchiveIsNotMarkedAndTheFailureIsVisible) {
  http.fault(ContentServer::filePath("sound/cp3"), Fault::Fail500);
  download(DownloadABScene::GameView);
  EXPECT_FALSE(res()->IsChapterDownloaded(3));
  EXPECT_TRUE(res()->LastChapterDownloadFailed());
  EXPECT_TRUE(eventsOf("85").empty());
  EXPECT_FALSE(res()->_isBackendDownload);
  // 12.7 reported as 12: only the sounds are missing, so the archives before and after the failed
  // one were both fetched and kept.
  EXPECT_EQ(res()->CheckIsDownloadChapter(), 12);  // the chapter end offers what is still missing

  download(DownloadABScene::GameEnd);
  EXPECT_FALSE(res()->IsChapterDownloaded(3));
  // At the chapter end the closing 85 is sent even though the pack failed, and the failure shows
  // in the error type. The attempt from the game view sent none, so there is exactly one in the
  // log.
  EXPECT_THAT(eventsOf("85"), ElementsAre("85"));
  EXPECT_EQ(ResourcesManager::_networkErrorType, NetworkErrorType::ConnectErrorInGameEnd);

  http.fault(ContentServer::filePath("sound/cp3"), Fault::None);
  download(DownloadABScene::GameEnd);
  EXPECT_TRUE(res()->IsChapterDownloaded(3));
  EXPECT_FALSE(res()->LastChapterDownloadFailed());
}

TEST_F(ChapterDownload, AnInterruptedArchiveResumesWithARangeAndEndsWithTheRightFile) {
  // The fault applies once, so the second download meets a healthy server and can only differ by
  // what the first left in tmp.
  http.fault(ContentServer::filePath("sound/cp3"), Fault::CutHalfway, 1);
  download(DownloadABScene::GameView);
  ASSERT_FALSE(res()->IsChapterDownloaded(3));
  const int64_t partial = engine::fs().length(data("tmp/sound/cp3"));
  ASSERT_GT(partial, 0);
  http.clearRequests();

  download(DownloadABScene::GameView);
  EXPECT_TRUE(res()->IsChapterDownloaded(3));
  auto gets = http.requests("GET", ContentServer::filePath("sound/cp3"));
  ASSERT_EQ(gets.size(), 1u);
  // The range starts at the exact length of the partial file. One byte off would spoil the joined
  // archive, which the comparison with the original bytes would catch.
  EXPECT_EQ(gets[0].range, "bytes=" + std::to_string(partial) + "-");
  EXPECT_EQ(readFile(data("AssetBundle/sound/cp3")), bytes["sound/cp3"]);
  EXPECT_EQ(*res()->_abList.find("sound/cp3"), content.md5Of("sound/cp3"));
}

// The game quits while the pack is still downloading (the last archive hangs): what was verified
// before is recorded already, so the next run asks only for the rest, and the archive cut off
// halfway goes on from the bytes on disk.
TEST_F(ChapterDownload, AfterAQuitMidPackOnlyWhatIsMissingIsFetchedAndThePartialArchiveResumes) {
  http.fault(ContentServer::filePath("sound/cp3"), Fault::CutHalfway, 1);
  // The pictures come last in the pack. Their request shows that the first archive is finished and
  // the second has already failed, which is the moment the test quits.
  http.faultAt(ContentServer::filePath("sprites/ui/tips_pic/cp3"), Fault::StallAt, 10, 1);
  res()->DoChapterDownload(DownloadABScene::GameView);
  tickUntil([&] { return !http.requests("GET", ContentServer::filePath("sprites/ui/tips_pic/cp3")).empty(); },
            "the last archive is being fetched");
  const int64_t partial = engine::fs().length(data("tmp/sound/cp3"));
  ASSERT_GT(partial, 0);
  auto recorded = ReadStateFile<MD5List>(data("abList.json"), &ParseMD5List);
  ASSERT_TRUE(recorded.has_value()) << "nothing was recorded before the quit";
  // Only the verified archive may be recorded. An entry for the sounds or the pictures would make
  // the next run take an unfinished file for a current one.
  EXPECT_EQ(recorded->size(), 1u);
  EXPECT_EQ(*recorded->find("prefabs/cp3"), content.md5Of("prefabs/cp3"));

  // quit, and launch again
  http.releaseStalls();
  // The new world has to learn from disk what was downloaded: the recorded list and the partial
  // file in tmp. The server and its content belong to the fixture and carry on.
  resetWorld();
  useServer(http);
  config()->_defaultABPackage = {"prefabs/ui"};
  res()->Init();
  tickUntil([&] { return res()->_setBaseRes; }, "base archives");
  JsonManager::Instance()->LoadJson();
  fetchDocuments();
  // 12.7 + 3.9 = 16.6, reported as 16.
  EXPECT_EQ(res()->CheckIsDownloadChapter(), 16);  // the sounds and the pictures are still missing
  download(DownloadABScene::GameView);
  ASSERT_TRUE(res()->IsChapterDownloaded(3));
  EXPECT_TRUE(http.requests("HEAD", ContentServer::filePath("prefabs/cp3")).empty());
  EXPECT_TRUE(http.requests("GET", ContentServer::filePath("prefabs/cp3")).empty());
  auto gets = http.requests("GET", ContentServer::filePath("sound/cp3"));
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].range, "bytes=" + std::to_string(partial) + "-");
  for (const auto& a : pack) EXPECT_EQ(readFile(data("AssetBundle/" + a)), bytes[a]) << a;
}

TEST_F(ChapterDownload, ReplacingAnArchiveThatIsOpenLeavesTheOpenOneReadable) {
  alreadyDownloaded("prefabs/cp3");
  // This handle is held across the whole download, so the old archive is still in use when its
  // file is replaced.
  auto open = res()->GetAssetBundle("prefabs/cp3");
  ASSERT_NE(open, nullptr);
  res()->InitABPath("prefabs/cp3", open);
  content.addArchive("prefabs/cp3", {{"prefabs/cp3/Well.prefab", templateText("Newer")}});
  // Publishing and fetching the documents again gives the manager the new checksum; with the old
  // one the copy on disk would still count as current and nothing would be replaced.
  content.publish(3);
  fetchDocuments();
  download(DownloadABScene::GameView);
  ASSERT_TRUE(res()->IsChapterDownloaded(3));
  auto old = open->LoadAsset<engine::Template>("Well");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->root().name, "Well");
  // The new content is reached only after the old archive is unloaded, since until then the open
  // one is what the manager holds for this path.
  res()->UnloadAB("prefabs/cp3", true);
  auto fresh = res()->GetAsset<engine::Template>("Well", "");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->root().name, "Newer");
}

}  // namespace
