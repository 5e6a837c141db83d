/*
 * Builds the world the view tests run in and gives them ways to find, read and tap parts of a
 * view. The constructor resets static state, loads the tables, makes the interface root and puts
 * the save in chapter 3; the destructor resets the static state again. Lookups go from the panel
 * registry down a path and answer a missing part with null, false or a marker text, while tapPart
 * fails the test. Analytics are read from the fake host that useSdk installs, and resource helpers
 * write straight into ResourcesManager, so no download is needed to set a case up.
 */
#include "tests/ui/ViewsTestEnv.h"

#include <chrono>
#include <thread>

#include "core/LayerHooks.h"
#include "engine/net/http.h"
#include "core/SaveManager.h"
#include "engine/archive/archive.h"
#include "engine/archive/archive_writer.h"
#include "engine/ui/graphic.h"
#include "publisher/AnalyticsManager.h"
#include "publisher/FirstIn.h"
#include "publisher/GameSetting.h"
#include "publisher/MiniConfig.h"
#include "publisher/OshSDKManager.h"
#include "publisher/OshsdkUtil.h"
#include "publisher/WepControl.h"
#include "resources/ResourcesManager.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"
#include "ui/views/ChapterEnd.h"
#include "ui/views/Tips.h"
#include "support/game/GameState.h"

namespace test {

namespace {

// These members are static and outlive a test's world, so a value left in one would reach the next
// test. Another static that tests write to needs its line here.
void resetResourceStatics() {
  ResourcesManager::_appRemoteConfig.reset();
  ResourcesManager::_appLocalConfig = AppResConfigModel();
  ResourcesManager::_appVerUpdate = AppVerUpdateModel();
  ResourcesManager::_appDomain.clear();
  ResourcesManager::_packageID.clear();
  ResourcesManager::_networkErrorType = NetworkErrorType::None;
  ResourcesManager::_abSaveDir.clear();
  ResourcesManager::_abDownloadTmpDir.clear();
}

// A 2x2 PNG.
std::string tinyPng() {
  static const char bytes[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00"
      "\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x84\x19\x60\x0c\x00"
      "\x47\xca\x07\xf9\x67\x59\x6e\xb7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  // sizeof counts the closing zero byte, hence the - 1. The length has to be given because the
  // picture itself contains zero bytes, where a plain C string would end.
  return std::string(bytes, sizeof bytes - 1);
}

}  // namespace

// Fills both places that describe a pack: the remote configuration maps "cp3" to "prefabs/cp3"
// when c is 3, and the remote archive list gives that archive its size. Nothing is added on the
// local side, so the pack counts as missing.
void ViewsTest::packMissing(int c, double size, const std::string& domain) {
  ResourcesManager* res = ResourcesManager::Instance();
  res->_loadType = ResourcesLoadType::AB_NetWork;
  AppResConfigModel remote;
  remote.appResDownloadDomain = domain;
  OrderedMap<std::vector<std::string>> packs;
  packs.set("cp" + std::to_string(c), {"prefabs/cp" + std::to_string(c)});
  remote.abPackages = packs;
  ResourcesManager::_appRemoteConfig = remote;
  res->_remoteABList.set("prefabs/cp" + std::to_string(c), ABInfo{"0123456789abcdef0123456789abcdef", size});
}

void ViewsTest::addPictures(const std::string& abPath, const std::vector<std::string>& names) {
  engine::ArchiveWriter writer;
  for (const std::string& name : names) writer.add(abPath + "/" + name + ".png", tinyPng());
  auto bytes = writer.finish();
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto archive = engine::Archive::openMemory(std::move(*bytes), abPath);
  ASSERT_TRUE(archive.ok()) << archive.error();
  // The archive is stored under its path, so a second call with the same path replaces the first;
  // pass the names for one folder together.
  ResourcesManager::Instance()->_assets[abPath] = std::make_shared<LoadedArchive>(abPath, *archive);
}

// Kept as text so that a test can swap a field before loading. The hint tests search for part of
// chapter 3's row, so a change of spacing or field order here breaks their match.
std::string ViewsTest::chapterRows() {
  return R"([
    {"index":1,"name":"3001","title":"3002","beginning":"","ending":"ChapterEnd","firstScene":101,"firstTip":0,"next":2},
    {"index":2,"name":"3001","title":"3002","beginning":"","ending":"ChapterEnd","firstScene":201,"firstTip":0,"next":3},
    {"index":3,"name":"3101","title":"3102","beginning":"","ending":"ChapterEnd","firstScene":301,"firstTip":0,"next":4},
    {"index":4,"name":"3001","title":"3002","beginning":"","ending":"ChapterEnd","firstScene":401,"firstTip":0,"next":5},
    {"index":5,"name":"3001","title":"3002","beginning":"","ending":"ChapterEnd","firstScene":501,"firstTip":0,"next":0},
    {"index":6,"name":"3001","title":"3002","beginning":"","ending":"ChapterEnd","firstScene":601,"firstTip":0,"next":-1}
  ])";
}

// extraLanguage takes bare rows separated by commas, without brackets or a comma at either end,
// since both are added here.
std::string ViewsTest::languageRows(const std::string& extraLanguage) {
  std::string rows = R"({"index":3001,"cn":"第一章","en":""},{"index":3002,"cn":"始","en":""},)"
                     R"({"index":3101,"cn":"第三章","en":""},{"index":3102,"cn":"夜","en":""},)"
                     R"({"index":29929,"cn":"T29929 {0} MB","en":""},{"index":29940,"cn":"剩余{0}次","en":""})";
  // The text repeats the row's number, so 29939 reads "T29939" and an expectation shows which row
  // a view used.
  for (int id : {29915, 29916, 29918, 29919, 29921, 29922, 29923, 29924, 29925, 29926, 29928, 29930, 29931, 29932,
                 29933, 29934, 29936, 29937, 29939, 29941, 29942, 29943, 29946, 29947, 29948, 29949})
    rows += R"(,{"index":)" + std::to_string(id) + R"(,"cn":"T)" + std::to_string(id) + R"(","en":""})";
  if (!extraLanguage.empty()) rows += "," + extraLanguage;
  return "[" + rows + "]";
}

// The scoped members are declared after the browser and reachability objects they install, so they
// are undone before those objects are destroyed.
ViewsTest::ViewsTest() : scopedBrowser_(browser), scopedReachability_(reachability), scopedHost_(nullptr) {
  resetPublisherSdk();
  resetResourceStatics();
  ChapterEnd::chapterEndAniFinish = false;
  table("chapter", chapterRows());
  table("language", languageRows());
  loadTables();
  root = makeInterfaceRoot();
  // Replaces the whole save, so the chapter and scene have to be set after it. Scene 301 is the
  // first scene of chapter 3 in chapterRows.
  SaveManager::currentData = GameData(true);
  SaveManager::currentData.chapterId = 3;
  SaveManager::currentData.sceneId = 301;
}

ViewsTest::~ViewsTest() {
  resetPublisherSdk();
  resetResourceStatics();
  ChapterEnd::chapterEndAniFinish = false;
}

// Sets the channel, the host and the login type together. A test that wants the host without the
// publisher login changes loginType afterwards.
std::shared_ptr<FakeHostActivity> ViewsTest::useSdk(FakeHostConfig hostConfig) {
  world().createObject("GameSetting")->addComponent<GameSetting>()->appChannelType = GameSetting::ChannelType::Android;
  host = std::make_shared<FakeHostActivity>(std::move(hostConfig));
  HostActivity::SetCurrent(host);
  config()->loginType = LoginType::OshSDK;
  return host;
}

std::vector<std::string> ViewsTest::analyticsNames() const {
  std::vector<std::string> out;
  if (host)
    for (const auto& e : host->analyticsEvents()) out.push_back(e.eventId);
  return out;
}

// Without useSdk there is no host and the list is empty, so an empty result says something about a
// view only after that call. The data is compared as text, which makes the order of keys count.
std::vector<std::string> ViewsTest::analytics(const std::string& eventId) const {
  std::vector<std::string> out;
  if (host)
    for (const auto& e : host->analyticsEvents())
      if (e.eventId == eventId) out.push_back(e.data.dump());
  return out;
}

bool ViewsTest::tickUntilReal(const std::function<bool()>& done, double realSeconds) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  // The condition is asked before the clock, so one that already holds returns true without a
  // tick, and one met by the last tick still counts when time has just run out.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    tick();
    // A transfer needs real time, which ticks run back to back hardly use; the short sleep lets it
    // progress without spinning.
    if (engine::HttpClient::instance().active() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

engine::GameObject* ViewsTest::view(const std::string& name) { return UIManager::GetNormalPanel(name); }

engine::GameObject* ViewsTest::part(engine::GameObject* root, const std::string& path) {
  return root ? root->find(path) : nullptr;
}

bool ViewsTest::shown(engine::GameObject* root, const std::string& path) {
  engine::GameObject* o = part(root, path);
  // Only the part's own flag counts, so a part below a hidden parent is still reported as shown.
  return o && o->activeSelf();
}

std::string ViewsTest::textAt(engine::GameObject* root, const std::string& path) {
  engine::GameObject* o = part(root, path);
  engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
  // The marker keeps a missing label apart from an empty one and puts the path into the failure
  // message.
  return t ? t->text : std::string("<no label at " + path + ">");
}

void ViewsTest::tapPart(engine::GameObject* root, const std::string& path) {
  engine::GameObject* o = part(root, path);
  // A failed assertion returns from this helper only; the calling test goes on.
  ASSERT_NE(o, nullptr) << "no object " << path;
  tapOn(*o);
}

std::string ViewsTest::toast() {
  engine::GameObject* tip = UIManager::GetNormalPanel("Tips");
  // Asks about the whole hierarchy, unlike shown, because a toast below a hidden parent is not on
  // screen.
  if (!tip || !tip->activeInHierarchy()) return {};
  Tips* tips = tip->getComponent<Tips>();
  engine::Text* label = tips ? tips->txt_content.get() : nullptr;
  return label ? label->text : std::string();
}

}  // namespace test
