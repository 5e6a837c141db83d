// The resource layer's lookups, cache, index and unloading, and the launch and package-mode login
// loading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/tables/JsonManager.h"
#include "resources/RegisterResources.h"
#include "support/common/fault_file_system.h"
#include "tests/resources/ResourcesTestEnv.h"

namespace {

using test::Entries;
using test::templateText;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Drives a ResourcesManager over small archives and checks three things together: the archive
// cache in _assets, the name indexes _prefabPathInfo and _audioClipPathInfo, and what GetAsset
// answers. Base archives have to be written before Init, which in local mode reads them before it
// returns. The package-mode login tests reuse the same fixture with a loopback server, start
// LoadRes and tick the world until _setAllRes is true. The paths collected here are sorted, so the
// expected lists are alphabetical whatever order the cache keeps.
std::vector<std::string> cachedPaths(ResourcesManager* m) {
  std::vector<std::string> out;
  for (const auto& [path, archive] : m->_assets) out.push_back(path);
  std::sort(out.begin(), out.end());
  return out;
}

class ResourceLayer : public test::ResourcesTest {
 protected:
  // The load type and base list have to be set before Init, which acts on them at once: tests
  // assert right after this call without ticking the world. An empty list leaves the layer usable
  // for lookups but also makes it ask the world to quit, which tests passing {} simply accept.
  void startLocal(std::vector<std::string> base) {
    config()->loadType = ResourcesLoadType::AB_Local;
    config()->_defaultABPackage = std::move(base);
    res()->Init();
  }
  // A failed lookup becomes the text "<null>", so the comparison reports a readable mismatch
  // instead of dereferencing null.
  std::string rootName(const engine::TemplatePtr& t) { return t ? t->root().name : "<null>"; }
};

// Both base archives end up in the cache, but only the template archive adds index entries. Keys
// are the lower-cased file name without folder or extension: "prefabs/ui/LoginView.prefab" is
// stored as "loginview".
TEST_F(ResourceLayer, PackageModeLoadsTheBaseArchivesAndIndexesOnlyTemplateArchives) {
  packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")},
                                {"prefabs/ui/TipsView.prefab", templateText("TipsView")}});
  packageArchive("config", test::configEntries());
  startLocal({"prefabs/ui", "config"});

  EXPECT_TRUE(res()->_setBaseRes);
  EXPECT_THAT(cachedPaths(res()), ElementsAre("config", "prefabs/ui"));
  EXPECT_THAT(res()->_prefabPathInfo, UnorderedElementsAre(testing::Pair("loginview", "prefabs/ui"),
                                                           testing::Pair("tipsview", "prefabs/ui")));
  EXPECT_TRUE(res()->_audioClipPathInfo.empty());

  auto view = res()->GetAsset<engine::Template>("LoginView", "UI");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->name(), "LoginView");
  EXPECT_EQ(res()->GetAsset<engine::Template>("loginview", ""), view);  // one decoded copy, handed out shared
  EXPECT_EQ(res()->GetAsset<engine::Template>("Missing", "UI"), nullptr);
  // Texts are reached by folder rather than through the name index: "ConfigFile" leads to the
  // archive packaged as "config".
  auto chapter = res()->GetAsset<engine::TextAsset>("chapter", "ConfigFile");
  ASSERT_NE(chapter, nullptr);
  EXPECT_THAT(chapter->text(), testing::HasSubstr("ChapterEnd1"));
}

// Both file names reduce to the key "loginview", so indexing the second archive overwrites the
// first entry. The lookup goes through the index before it reaches an archive, which is why the
// already decoded "first" template is no longer returned although its archive stays cached.
TEST_F(ResourceLayer, ATemplateOfTheSameNameInALaterIndexedArchiveWins) {
  packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("first")}});
  packageArchive("prefabs/cp0", {{"prefabs/cp0/loginview.prefab", templateText("second")}});
  startLocal({"prefabs/ui"});
  EXPECT_EQ(rootName(res()->GetAsset<engine::Template>("LoginView", "")), "first");
  res()->InitABPath("prefabs/cp0", res()->GetAssetBundle("prefabs/cp0"));
  EXPECT_EQ(res()->GetABResPath(ResType::Template, "LoginView", ""), "prefabs/cp0");
  EXPECT_EQ(rootName(res()->GetAsset<engine::Template>("LoginView", "")), "second");
}

// Pictures need no index: the archive path is "sprites/" plus the lower-cased folder, so
// "Chapter1/screens/323" gives "sprites/chapter1/screens/323". That archive is not in the base
// list and enters the cache on the first request.
TEST_F(ResourceLayer, PicturesComeFromTheirFolderArchiveWhichUnloadsByFolder) {
  packageArchive("sprites/chapter1/screens/323", {{"sprites/chapter1/screens/323/323_bg.png", test::tinyPng()}});
  packageArchive("config", test::configEntries());
  startLocal({"config"});

  auto picture = res()->GetAsset<engine::Sprite>("323_bg", "Chapter1/screens/323");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->name(), "323_bg");
  EXPECT_EQ(picture->texture()->width(), 2);
  EXPECT_EQ(res()->GetABResPath(ResType::Sprite, "323_bg", "Chapter1/screens/323"), "sprites/chapter1/screens/323");
  EXPECT_THAT(cachedPaths(res()), ElementsAre("config", "sprites/chapter1/screens/323"));

  // Unloading accepts the same picture folder that GetAsset takes, without the "sprites/" prefix
  // and in either case.
  res()->UnloadAB("Chapter1/screens/323", true);
  EXPECT_THAT(cachedPaths(res()), ElementsAre("config"));
  EXPECT_EQ(picture->texture()->width(), 2);  // what a holder kept stays valid
  // Unloading an archive that has already left the cache changes nothing.
  res()->UnloadAB("Chapter1/screens/323", true);
  EXPECT_THAT(cachedPaths(res()), ElementsAre("config"));
  res()->UnloadAB("CONFIG", false);
  EXPECT_TRUE(cachedPaths(res()).empty());
  // Loaded again on the next request.
  EXPECT_NE(res()->GetAsset<engine::Sprite>("323_bg", "chapter1/screens/323"), nullptr);
}

// The same name and folder give a picture when asked for as a Sprite and null when asked for as a
// Texture or Material, so the requested type alone decides here.
TEST_F(ResourceLayer, TexturesOtherKindsAndTheEditorModeAnswerNull) {
  packageArchive("sprites/ui", {{"sprites/ui/a.png", test::tinyPng()}});
  packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
  startLocal({"prefabs/ui"});
  EXPECT_EQ(res()->GetAsset<engine::Texture>("a", "ui"), nullptr);
  EXPECT_EQ(res()->GetAsset<engine::Material>("a", "ui"), nullptr);
  EXPECT_NE(res()->GetAsset<engine::Sprite>("a", "ui"), nullptr);

  // In this mode Init sets both ready flags at once, without a tick, and lookups that the package
  // could still serve return null.
  config()->loadType = ResourcesLoadType::Fennet;
  res()->Init();
  EXPECT_TRUE(res()->_setBaseRes);
  EXPECT_TRUE(res()->_setAllRes);
  EXPECT_EQ(res()->GetAsset<engine::Sprite>("a", "ui"), nullptr);
  EXPECT_EQ(res()->GetAsset<engine::Template>("LoginView", "UI"), nullptr);
  EXPECT_EQ(res()->GetAsset<engine::TextAsset>("chapter", "ConfigFile"), nullptr);
}

// A file in the download folder counts only when _abList has a record for it. The index entry for
// "Door" made once below survives each unload, so the later lookups by name still lead to
// "prefabs/cp0" and only the source of the archive changes.
TEST_F(ResourceLayer, OnlyAVerifiedDownloadShadowsThePackagedCopy) {
  packageArchive("prefabs/cp0", {{"prefabs/cp0/Door.prefab", templateText("packaged")}});
  startLocal({});

  // A file in the download folder that no verified download recorded is not used.
  writeFile(data("AssetBundle/prefabs/cp0"), test::zipOf({{"prefabs/cp0/Door.prefab", templateText("unverified")}}));
  res()->InitABPath("prefabs/cp0", res()->GetAssetBundle("prefabs/cp0"));
  EXPECT_EQ(rootName(res()->GetAsset<engine::Template>("Door", "")), "packaged");
  // The cached archive has to go before each change of source; otherwise the next lookup could be
  // answered from the copy already open.
  res()->UnloadAB("prefabs/cp0", true);

  downloadedArchive("prefabs/cp0", {{"prefabs/cp0/Door.prefab", templateText("downloaded")}});
  EXPECT_EQ(rootName(res()->GetAsset<engine::Template>("Door", "")), "downloaded");
  res()->UnloadAB("prefabs/cp0", true);

  // A recorded copy that no longer opens is dropped, and the package answers instead.
  writeFile(data("AssetBundle/prefabs/cp0"), "<html>half a file</html>");
  // Only the bytes are overwritten here, so the record in _abList from the previous step still
  // points at this copy. Clearing the log ensures that the error found below comes from this
  // lookup.
  log.clear();
  EXPECT_EQ(rootName(res()->GetAsset<engine::Template>("Door", "")), "packaged");
  EXPECT_FALSE(hasFile(data("AssetBundle/prefabs/cp0")));
  EXPECT_FALSE(res()->_abList.contains("prefabs/cp0"));
  EXPECT_TRUE(log.contains("prefabs/cp0", engine::LogLevel::Error));
}

// Dependencies are followed through several levels and returned sorted. "prefabs/cp1" names
// "sound/cp1" and "sprites/gone", and "sprites/gone" in turn names "sprites/cp1", so the result
// has three entries although only two are named directly.
TEST_F(ResourceLayer, DependenciesAreCachedAndIndexedWithTheArchiveThatNeedsThem) {
  packageManifest({{"sound/cp1", {}}, {"sprites/cp1", {}}, {"prefabs/cp1", {"sound/cp1", "sprites/gone"}},
                   {"sprites/gone", {"sprites/cp1"}}});
  packageArchive("sound/cp1", {{"sound/cp1/Rain.mp3", "ID3"}});
  packageArchive("sprites/cp1", {{"sprites/cp1/a.png", test::tinyPng()}});
  packageArchive("prefabs/cp1", {{"prefabs/cp1/Well.prefab", templateText("Well")}});
  startLocal({});

  EXPECT_THAT(res()->GetABDependencies("prefabs/cp1"), ElementsAre("sound/cp1", "sprites/cp1", "sprites/gone"));
  log.clear();
  // One absent dependency does not fail the load: the requested archive and the two dependencies
  // that exist are cached. "Android" joins them because the manifest is itself an archive of that
  // name. The clip index is filled for the dependency without a separate InitABPath call.
  ASSERT_NE(res()->GetAssetBundle("prefabs/cp1"), nullptr);
  EXPECT_THAT(cachedPaths(res()), ElementsAre("Android", "prefabs/cp1", "sound/cp1", "sprites/cp1"));
  EXPECT_EQ(res()->_audioClipPathInfo.at("rain"), "sound/cp1");
  // The manifest names an archive that is not there: said, with both names.
  EXPECT_TRUE(log.contains("prefabs/cp1", engine::LogLevel::Error));
  EXPECT_TRUE(log.contains("sprites/gone", engine::LogLevel::Error));
  EXPECT_TRUE(res()->GetABDependencies("sound/cp1").empty());
}

TEST_F(ResourceLayer, ADependencyCycleLoadsEachArchiveOnce) {
  packageManifest({{"prefabs/a", {"prefabs/b"}}, {"prefabs/b", {"prefabs/a"}}});
  packageArchive("prefabs/a", {{"prefabs/a/A.prefab", templateText("A")}});
  packageArchive("prefabs/b", {{"prefabs/b/B.prefab", templateText("B")}});
  startLocal({});
  // Each archive file is opened once; a loader that followed the cycle would open them again and
  // again until the process ran out of file handles (here after a few dozen opens).
  test::FaultyFileSystem files(engine::realFileSystem());
  // The limit turns endless reopening into a prompt failure. The counting file system is put in
  // place after startLocal, so opens made during the launch are not counted.
  files.setOpenLimit(40);
  engine::ScopedFileSystem useFiles(files);
  auto a = res()->GetAssetBundle("prefabs/a");
  // The list is copied before the later lookups, and the counts are checked before the ASSERT on
  // the result, so a loader that ran into the limit and returned null still reports how often it
  // opened each file.
  const std::vector<std::string> opened = files.opened();
  EXPECT_EQ(std::count(opened.begin(), opened.end(), pkg("prefabs/a")), 1);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), pkg("prefabs/b")), 1);
  ASSERT_NE(a, nullptr);
  EXPECT_THAT(cachedPaths(res()), ElementsAre("Android", "prefabs/a", "prefabs/b"));
  EXPECT_EQ(res()->_prefabPathInfo.at("b"), "prefabs/b");
  // Later requests for either member of the cycle return the cached object itself, compared here
  // by pointer.
  EXPECT_EQ(res()->GetAssetBundle("prefabs/b"), res()->_assets.at("prefabs/b"));
  EXPECT_EQ(res()->GetAssetBundle("prefabs/a"), a);
}

// A package without the "Android" archive is a valid state: the dependency list is empty, the main
// archive is null, and an ordinary archive still loads.
TEST_F(ResourceLayer, WithoutAManifestThereAreNoDependencies) {
  packageArchive("prefabs/a", {{"prefabs/a/A.prefab", templateText("A")}});
  startLocal({});
  EXPECT_TRUE(res()->GetABDependencies("prefabs/a").empty());
  EXPECT_NE(res()->GetAssetBundle("prefabs/a"), nullptr);
  EXPECT_EQ(res()->GetMainAssetBundle(), nullptr);
}

// The chapter end releases the chapter before the saved one: every archive of its pack in the
// packed layout, and the assets decoded from them. A picture a view still shows stays whole; the
// next lookup decodes the asset afresh instead of finding the released one.
TEST_F(ResourceLayer, TheChapterBeforeTheSavedOneIsUnloadedWithItsAssets) {
  packageArchive("prefabs/scenes/cp1", {{"prefabs/scenes/cp1/Scene201.prefab", templateText("Scene201")}});
  // This clip is really decoded below, so it needs a whole MP3. Tests that only index clip names
  // get by with the three bytes "ID3".
  packageArchive("sound/cp1", {{"sound/cp1/Rain.mp3", readFile(std::string(GAME_SOURCE_DIR) + "/tests/engine/anim/data/half_second.mp3")}});
  packageArchive("sprites/scene/cp1", {{"sprites/scene/cp1/hall.png", test::tinyPng()}});
  packageArchive("sprites/ui/tips_pic/cp1", {{"sprites/ui/tips_pic/cp1/tip.png", test::tinyPng()}});
  packageArchive("prefabs/scenes/cp2", {{"prefabs/scenes/cp2/Scene301.prefab", templateText("Scene301")}});
  packageArchive("sprites/portrait", {{"sprites/portrait/1.png", test::tinyPng()}});
  // Three archives are loaded as base, so their templates and clip can be found by name. The three
  // picture archives come in when their folders are first requested, which makes six.
  startLocal({"prefabs/scenes/cp1", "prefabs/scenes/cp2", "sound/cp1"});
  // Counts decoded assets over the cached archives, as opposed to the archives themselves. Each of
  // the six archives has one asset requested below, so both counts start at 6.
  auto cachedAssets = [&] {
    size_t n = 0;
    for (const auto& [path, archive] : res()->_assets) n += archive->LoadedCount();
    return n;
  };
  ASSERT_NE(res()->GetAsset<engine::Template>("Scene201", ""), nullptr);
  ASSERT_NE(res()->GetAsset<engine::AudioClip>("Rain", ""), nullptr);
  engine::SpritePtr shown = res()->GetAsset<engine::Sprite>("hall", "scene/cp1");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(res()->GetAsset<engine::Sprite>("tip", "ui/tips_pic/cp1"), nullptr);
  ASSERT_NE(res()->GetAsset<engine::Template>("Scene301", ""), nullptr);
  ASSERT_NE(res()->GetAsset<engine::Sprite>("1", "portrait"), nullptr);
  EXPECT_EQ(res()->_assets.size(), 6u);
  EXPECT_EQ(cachedAssets(), 6u);

  SaveManager::currentData.chapterId = 2;  // chapter 1 has no chapter before it in the packs
  res()->UnloadLastChapterAB();
  EXPECT_EQ(res()->_assets.size(), 6u);
  // With chapter 3 saved, the chapter before it is 2, and its archives are the ones ending in
  // "cp1": the pack number is one below the chapter number. Four of the six archives go, pictures
  // and sound included, while "cp2" and the shared portraits stay. With chapter 2 saved, nothing
  // cached here matched.
  SaveManager::currentData.chapterId = 3;
  res()->UnloadLastChapterAB();
  EXPECT_THAT(cachedPaths(res()), ElementsAre("prefabs/scenes/cp2", "sprites/portrait"));
  EXPECT_EQ(cachedAssets(), 2u);
  EXPECT_EQ(shown.use_count(), 1);  // only the view's hold is left
  EXPECT_EQ(shown->texture()->width(), 2);
  auto again = res()->GetAsset<engine::Sprite>("hall", "scene/cp1");
  ASSERT_NE(again, nullptr);
  // Different pointers show that the picture was decoded anew from a reopened archive.
  EXPECT_NE(again, shown);
  EXPECT_EQ(res()->_prefabPathInfo.count("scene201"), 1u);  // the index keeps its entries
}

// With no base archive named, Init asks the world to quit instead of only leaving the cache empty.
TEST_F(ResourceLayer, AnEmptyBaseListAsksToQuit) {
  startLocal({});
  EXPECT_TRUE(world().quitRequested());
}

// In network mode the base archives are worked through over several ticks, hence the wait. The
// count reaches 4, one for each listed path, including "prefabs/missing", so an absent archive
// does not keep _setBaseRes from being set. In the sound archive only the clip is indexed;
// "notes.txt" is passed over.
TEST_F(ResourceLayer, NetworkModeLaunchIndexesTheBaseArchivesWithoutKeepingThem) {
  packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
  packageArchive("sound/base", {{"sound/base/Click.mp3", "ID3"}, {"sound/base/notes.txt", "x"}});
  packageArchive("sprites/ui", {{"sprites/ui/a.png", test::tinyPng()}});
  config()->loadType = ResourcesLoadType::AB_NetWork;
  config()->_defaultABPackage = {"prefabs/ui", "prefabs/missing", "sound/base", "sprites/ui"};
  res()->Init();
  tickUntil([&] { return res()->_setBaseRes; }, "base archives ready");
  EXPECT_EQ(ResourcesManager::loadABCnt, 4);
  EXPECT_TRUE(cachedPaths(res()).empty());
  EXPECT_EQ(res()->_prefabPathInfo.at("loginview"), "prefabs/ui");
  EXPECT_THAT(res()->_audioClipPathInfo, UnorderedElementsAre(testing::Pair("click", "sound/base")));
  // Loaded again from the package on first use.
  EXPECT_NE(res()->GetAsset<engine::Template>("LoginView", "UI"), nullptr);
}

TEST_F(ResourceLayer, IndexingAPictureArchiveCountsItAndLoadsNothing) {
  packageArchive("sprites/ui", {{"sprites/ui/a.png", test::tinyPng()}});
  startLocal({});
  // The counter is static and keeps its value from earlier tests, so it is zeroed to make the
  // expected 1 exact.
  ResourcesManager::loadABCnt = 0;
  // The routine does its work within startRoutine: the count is checked with no tick in between.
  res()->startRoutine(res()->GenerateResPath("sprites/ui", false));
  EXPECT_EQ(ResourcesManager::loadABCnt, 1);
  EXPECT_TRUE(cachedPaths(res()).empty());
  EXPECT_TRUE(res()->_prefabPathInfo.empty());
}

// Goes through the installed hooks instead of calling the manager, as the launch does. The
// readiness hook has to answer false before initResources has run, and true right after it in
// local mode.
TEST_F(ResourceLayer, TheLaunchHooksStartTheLayerAndServeTablesAndAssetNames) {
  packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
  packageArchive("sprites/chapter1/screens/323", {{"sprites/chapter1/screens/323/323_bg.png", test::tinyPng()}});
  packageArchive("config", test::configEntries());
  config()->loadType = ResourcesLoadType::AB_Local;
  config()->_defaultABPackage = {"prefabs/ui", "config"};
  InstallResourceHooks();
  ASSERT_TRUE(LayerHooks::initResources && LayerHooks::baseResourcesReady);
  EXPECT_FALSE(LayerHooks::baseResourcesReady());
  LayerHooks::initResources();
  EXPECT_TRUE(LayerHooks::baseResourcesReady());

  // The tables read their texts from the "config" archive.
  JsonManager::Instance()->LoadJson();
  // In the launch tables, row 1 of the chapter table has next 5. The login tests use the same
  // value to recognise that the packaged tables are still in force.
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 5);
  // Templates name pictures "folder/name", and other templates and clips by name.
  EXPECT_NE(engine::assets().find<engine::Sprite>("Chapter1/screens/323/323_bg"), nullptr);
  // A picture name is split at its last slash: "Chapter1/screens/323/323_bg" gives the folder
  // "Chapter1/screens/323" and the name "323_bg". Without a folder there is no archive to look in,
  // so the bare name finds nothing, even though that archive has just been used.
  EXPECT_EQ(engine::assets().find<engine::Sprite>("323_bg"), nullptr);
  EXPECT_NE(engine::assets().find<engine::Template>("LoginView"), nullptr);
  EXPECT_EQ(engine::assets().find<engine::AudioClip>("Rain"), nullptr);
  // The engine's asset registry is shared by the whole process and the fixture's teardown does not
  // empty it.
  engine::assets().clear();
}

// ---------------------------------------------------------------- package-mode login loading

class PackageLogin : public ResourceLayer {
 protected:
  // Brings the layer to the state just after launch: a manifest of three archives for LoadRes to
  // walk, with "config" cached and its tables parsed. The events of the launch are dropped at the
  // end, so tests see only those of the login.
  void SetUp() override {
    packageManifest({{"config", {}}, {"prefabs/ui", {}}, {"sound/cp0", {}}});
    packageArchive("config", test::configEntries());
    packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
    packageArchive("sound/cp0", {{"sound/cp0/Rain.mp3", "ID3"}});
    LayerHooks::uploadMarkEvent = [this](OshSDKEventID id, const std::string& label) {
      marks.push_back(OshSDKEventName(id) + " " + label);
    };
    // A second listener for the event the fixture already records, so times[i] is the moment of
    // the i-th "89" line. It stores world time, which advances with ticks and not with the wall
    // clock.
    EventCenter::AddEventListener(
        CustomType::ShowLoginSlider,
        EventCenter::Action<int, int, int>(ListenerOwner(), OperationKey::named("times"), [this](int, int, int) {
          times.push_back(world().time().time());
        }));
    config()->_appDomain = App_Domain_Type::Lan;
    config()->lanAppDomain = server.base() + "/";
    // The version is part of the requested address: 3 here gives "/verupdate/3/Android/config", so
    // it has to agree with configPath below.
    config()->_appVer = 3;
    startLocal({"config"});
    JsonManager::Instance()->LoadJson();
    clearEvents();
  }

  // Reads the text through the resource layer, not from the parsed tables. Tests check both,
  // because replacing the archive and parsing its tables again are separate effects.
  std::string chapterText() {
    auto t = res()->GetAsset<engine::TextAsset>("chapter", "ConfigFile");
    return t ? t->text() : "<null>";
  }

  test::LoopbackServer server;
  std::vector<std::string> marks;
  std::vector<double> times;
  const std::string configPath = "/verupdate/3/Android/config";
};

// Follows one whole login loading whose config fetch fails. The request is sent only after 0.2 s
// of pauses, so none may have arrived at 0.15 s.
TEST_F(PackageLogin, IndexesEveryArchiveOfTheManifestWithItsProgressAndPauses) {
  ASSERT_TRUE(res()->_assets.count("config"));  // the tables read it at launch
  server.fault(configPath, test::LoopbackServer::Fault::NotFound);
  res()->LoadRes();
  runSeconds(0.15f);
  EXPECT_TRUE(server.requests("GET", configPath).empty());  // two pauses of 0.1 s come first
  tickUntil([&] { return res()->_setAllRes; }, "login loading");

  // The first event carries 1 and 100; after it comes one event per manifest archive, counting 1
  // to 3 out of 3. The cached "config" is counted and marked like the others.
  EXPECT_THAT(eventsOf("89"), ElementsAre("89 29915 1 100", "89 29915 1 3", "89 29915 2 3", "89 29915 3 3"));
  ASSERT_EQ(times.size(), 4u);
  // A pause can end only on a tick, so measured gaps may be off by up to one frame of 1/60 s. The
  // small addition absorbs floating-point rounding.
  const double frame = 1.0 / 60.0 + 1e-6;
  EXPECT_NEAR(times[1] - times[0], 0.0, frame);  // config was cached: no pause after it
  EXPECT_NEAR(times[2] - times[1], 0.0, frame);  // prefabs/ui indexed at once, then 0.1 s
  EXPECT_NEAR(times[3] - times[2], 0.1, frame);
  EXPECT_THAT(marks, ElementsAre("ndo_start_loadab config", "ndo_finish_loadab config", "ndo_start_loadab prefabs/ui",
                                 "ndo_finish_loadab prefabs/ui", "ndo_start_loadab sound/cp0",
                                 "ndo_finish_loadab sound/cp0"));
  // Exactly one request: a failed fetch is not tried again.
  EXPECT_EQ(server.requests("GET", configPath).size(), 1u);
  EXPECT_TRUE(res()->_setBaseRes);
  EXPECT_EQ(res()->_audioClipPathInfo.at("rain"), "sound/cp0");
  // The fetch failed: the packaged config answers the next table request.
  EXPECT_THAT(chapterText(), testing::HasSubstr("ChapterEnd1"));
  // The flag reports that the attempt is over, not that it succeeded; here the server answered
  // with not found.
  EXPECT_TRUE(ResourcesManager::ConfigUpdateFinished);
}

// The replacement row has next 7 where the packaged one has 5, so the two versions cannot be
// confused. Both the archive's text and the parsed table have to change, which means LoadRes
// parses the tables again after the swap.
TEST_F(PackageLogin, AReplacementConfigThatIsAValidArchiveReplacesTheTables) {
  const std::string replacement = R"([{"index": 1, "name": "100", "next": 7}])";
  server.serve(configPath, test::zipOf(test::configEntries(replacement)));
  res()->LoadRes();
  tickUntil([&] { return res()->_setAllRes; }, "login loading");
  EXPECT_EQ(chapterText(), replacement);
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 7);
  // It stays the one version for this run, also after the cache lets it go.
  res()->UnloadAB("config", true);
  EXPECT_EQ(chapterText(), replacement);
}

TEST_F(PackageLogin, AReplacementIsCheckedAgainstTheArchiveListWhenTheListHasIt) {
  // The same body is served in both rounds, so only the hash in _remoteABList decides whether it
  // is taken.
  const std::string good = test::zipOf(test::configEntries(R"([{"index": 1, "next": 8}])"));
  server.serve(configPath, good);
  // A hash of the right length that does not belong to the body: the replacement is refused with
  // an error, and next stays 5.
  res()->_remoteABList.set("config", ABInfo{std::string(32, 'f'), 1});
  res()->LoadRes();
  tickUntil([&] { return res()->_setAllRes; }, "login loading (mismatch)");
  EXPECT_THAT(chapterText(), testing::HasSubstr("ChapterEnd1"));
  EXPECT_TRUE(log.contains("MD5", engine::LogLevel::Error));
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 5);

  // The flag is still true from the first round. Left so, tickUntil would return before its first
  // tick and the checks would read the old tables.
  res()->_setAllRes = false;
  res()->_remoteABList.set("config", ABInfo{engine::md5Hex(good), 1});
  res()->LoadRes();
  tickUntil([&] { return res()->_setAllRes; }, "login loading (match)");
  EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 8);
}

// The first body is a web page delivered in place of the archive; the second opens as a zip but
// has no chapter table. In both cases the packaged text and the parsed tables have to stay as they
// were, with at least one error logged.
TEST_F(PackageLogin, ABodyThatIsNoArchiveOrHoldsBrokenTablesIsRefused) {
  struct Case {
    std::string body;
    const char* why;
  } cases[] = {
      {"<html><body>Please sign in to the network</body></html>", "not an archive"},
      {test::zipOf({{"config/readme.txt", "x"}}), "tables missing"},
  };
  for (const auto& c : cases) {
    server.serve(configPath, c.body);
    // Each round clears the flag and the log, so neither the wait nor the error count can be
    // satisfied by the case before.
    res()->_setAllRes = false;
    log.clear();
    res()->LoadRes();
    tickUntil([&] { return res()->_setAllRes; }, c.why);
    EXPECT_THAT(chapterText(), testing::HasSubstr("ChapterEnd1")) << c.why;
    EXPECT_EQ(JsonManager::Instance()->chapterTable()->GetData(1).next, 5) << c.why;
    EXPECT_GE(log.count(engine::LogLevel::Error), 1u) << c.why;
  }
}

// The server accepts the request but holds back its answer. The time is measured on the real clock
// over the whole login loading, so the bound of 5 s lies well above the one-second limit, yet
// below the 20 s at which tickUntil itself fails.
TEST_F(PackageLogin, AReplacementSlowerThanOneSecondIsGivenUp) {
  server.fault(configPath, test::LoopbackServer::Fault::Stall);
  auto started = std::chrono::steady_clock::now();
  res()->LoadRes();
  tickUntil([&] { return res()->_setAllRes; }, "login loading");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_THAT(chapterText(), testing::HasSubstr("ChapterEnd1"));
  server.releaseStalls();
}

}  // namespace
