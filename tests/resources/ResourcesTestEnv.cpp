/*
 * Gives resource tests their own package folder, download folder and world, and fills them with
 * zip archives built from name and content pairs. The constructor resets process-wide state first,
 * then creates the world and registers listeners that turn slider events into text lines. Tests
 * start work on the layer, move it on with tickUntil and read the recorded lines through eventsOf.
 * ContentServer plays the remote side: archives and packs are collected first, and publish then
 * serves the documents that describe them.
 */
#include "tests/resources/ResourcesTestEnv.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace test {

std::string tinyPng() {
  static const char bytes[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00"
      "\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x84\x19\x60\x0c\x00"
      "\x47\xca\x07\xf9\x67\x59\x6e\xb7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  // The length is passed explicitly because the data contains zero bytes, at which a plain C
  // string conversion would stop. The 1 taken off is the terminator that the literal adds.
  return std::string(bytes, sizeof bytes - 1);
}

// Packs each JSON file of the launch fixtures as "config/<name>.json". A non-empty argument
// replaces the chapter table alone; an empty one keeps the fixture's text.
Entries configEntries(const std::string& chapterJson) {
  Entries out;
  for (const auto& e : std::filesystem::directory_iterator(fixturePath("tables/launch"))) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string name = e.path().stem().string();
    out.emplace_back("config/" + name + ".json", name == "chapter" && !chapterJson.empty() ? chapterJson : text.str());
  }
  // Directory iteration has no defined order; sorting gives the archive the same entry order on
  // every machine.
  std::sort(out.begin(), out.end());
  return out;
}

// The scoped members put the test's paths, reachability and worker in place before the body runs,
// so the world is created with them already active.
ResourcesTest::ResourcesTest()
    : pkgDir_(dir_.file("pkg")),
      dataDir_(dir_.file("data")),
      scopedPaths_(engine::Paths{dir_.file("data"), dir_.file("pkg"), "com.test.game"}),
      scopedReachability_(reachability),
      scopedWorker_(worker) {
  // Clearing has to come before the listeners below are added, or it would remove them too. The
  // statics of ResourcesManager are reset by hand because they outlive each test.
  EventCenter::Clear();
  LayerHooks::Reset();
  GameConfig::SetCurrent(GameConfig());
  SaveManager::currentData = GameData();
  ResourcesManager::_appRemoteConfig.reset();
  ResourcesManager::_appLocalConfig = AppResConfigModel();
  ResourcesManager::_appVerUpdate = AppVerUpdateModel();
  ResourcesManager::trustedCaFile.clear();
  ResourcesManager::openLoadingTips = nullptr;
  (void)engine::fs().createDirectories(pkgDir_);
  (void)engine::fs().createDirectories(dataDir_);
  world_ = std::make_unique<engine::World>();

  // Each line begins with a number for the event, followed by its arguments, as in "89 29915 1 3".
  // The lambda holds a pointer to this fixture, so the listeners have to be cleared before it goes
  // away.
  auto record = [this](const std::string& line) { events_.push_back(line); };
  EventCenter::AddEventListener(
      CustomType::ShowLoginSlider,
      EventCenter::Action<int, int, int>(ListenerOwner(), OperationKey::named("test.89"), [record](int a, int b, int c) {
        record("89 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
      }));
  EventCenter::AddEventListener(
      CustomType::ShowLoadingSlider,
      EventCenter::Action<int, int>(ListenerOwner(), OperationKey::named("test.84"),
                                    [record](int a, int b) { record("84 " + std::to_string(a) + " " + std::to_string(b)); }));
  EventCenter::AddEventListener(CustomType::HideLoadingSlider,
                                EventCenter::Action<>(ListenerOwner(), OperationKey::named("test.85"), [record] { record("85"); }));
  EventCenter::AddEventListener(CustomType::LoginSliderHide,
                                EventCenter::Action<>(ListenerOwner(), OperationKey::named("test.90"), [record] { record("90"); }));
  EventCenter::AddEventListener(CustomType::ShowStoreUpdateTip,
                                EventCenter::Action<>(ListenerOwner(), OperationKey::named("test.91"), [record] { record("91"); }));
}

ResourcesTest::~ResourcesTest() {
  // A failing test shows what the layer complained about.
  if (HasFailure())
    for (const auto& line : log.lines())
      if (line.level != engine::LogLevel::Info) std::cerr << "  log: " << line.text << "\n";
  // The world is destroyed while hooks and listeners are still set; only then are the process-wide
  // callbacks dropped, so none of them reaches into the next test.
  world_.reset();
  JsonParse::SetTextSource(nullptr);
  EventCenter::Clear();
  LayerHooks::Reset();
  ResourcesManager::openLoadingTips = nullptr;
}

// A failed ASSERT leaves only this helper: the test is marked as failed, but the caller carries
// on.
void ResourcesTest::writeFile(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(engine::fs().createDirectories(engine::parentPath(path)).ok()) << path;
  ASSERT_TRUE(engine::fs().writeAll(path, bytes).ok()) << path;
}

std::string ResourcesTest::readFile(const std::string& path) {
  return engine::fs().readAll(path).valueOr(std::string("<missing>"));
}

// The manifest is packaged as an ordinary archive named "Android" with a single entry, which is
// why that name appears in the cached paths once dependencies have been looked up.
void ResourcesTest::packageManifest(const std::vector<engine::Manifest::Item>& items) {
  auto manifest = engine::Manifest::fromItems(items);
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  packageArchive("Android", {{std::string(engine::Manifest::kEntryName), manifest->toJson()}});
}

void ResourcesTest::downloadedArchive(const std::string& abPath, const Entries& entries) {
  std::string bytes = zipOf(entries);
  writeFile(data("AssetBundle/" + abPath), bytes);
  // The record holds the MD5 of exactly the bytes written. Overwriting the file later leaves it
  // unchanged, which is how a test gets a recorded copy that no longer opens.
  res()->_abList.set(abPath, engine::md5Hex(bytes));
}

// The condition is tested before the first tick, so a flag left true from an earlier run ends the
// wait at once. After 20 s of real time the test fails with the given text.
void ResourcesTest::tickUntil(const std::function<bool()>& done, const char* what) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "never happened: " << what;
    world().tick();
    // Transfers need real time, so the loop yields briefly while one is active; otherwise the
    // world ticks as fast as it can.
    if (engine::HttpClient::instance().active() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Matches only at the start of a line, and as plain text: "8" would return the lines of every
// event here whose number begins with 8.
std::vector<std::string> ResourcesTest::eventsOf(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

// Only sets configuration fields, so it has to run before the Init that is meant to use them.
void ResourcesTest::useServer(LoopbackServer& server) {
  GameDataManager* c = config();
  c->loadType = ResourcesLoadType::AB_NetWork;
  c->_appDomain = App_Domain_Type::Lan;
  c->lanAppDomain = server.base() + "/";
  c->_appVer = 3;
}

// ---------------------------------------------------------------- content server

ContentServer::ContentServer(LoopbackServer& http, int appVer, std::string packageId)
    : http_(http), appVer_(appVer), packageId_(std::move(packageId)) {}

// The size is just the figure stated in the list and need not match the served bytes, so a test
// can declare a large archive without building one.
std::string ContentServer::addArchive(const std::string& path, const Entries& entries, double sizeMb) {
  std::string bytes = zipOf(entries);
  md5_[path] = engine::md5Hex(bytes);
  http_.serve(filePath(path), bytes);
  engine::OrderedJson info;
  info["abMD5"] = md5_[path];
  info["abSize"] = sizeMb;
  list_[path] = info;
  return bytes;
}

// The served file stays intact and only its listed hash is wrong. Call it after addArchive, which
// would overwrite the hash, and before publish.
void ContentServer::listWithWrongMd5(const std::string& path) { list_[path]["abMD5"] = std::string(32, '0'); }

void ContentServer::setPack(const std::string& pack, std::vector<std::string> paths) { packs_[pack] = paths; }

// Serves a snapshot: later changes to the list or packs reach clients only after another call.
// Empty path arguments select the default locations, so a test can also place the documents
// elsewhere.
void ContentServer::publish(int appResVer, const std::string& docPath, const std::string& listPathAt) {
  engine::OrderedJson doc;
  doc["appName"] = "test";
  doc["appResVer"] = appResVer;
  doc["appResDownloadDomain"] = http_.base() + "/files";
  doc["appStoreUrl"] = "";
  doc["abDownloadConfig"] = "archiveList.json";
  doc["abPackages"] = packs_;
  doc["updateDesc"] = nullptr;
  http_.serve(docPath.empty() ? resourceDocPath() : docPath, doc.dump());
  http_.serve(listPathAt.empty() ? listPath() : listPathAt, list_.dump());
}

}  // namespace test
