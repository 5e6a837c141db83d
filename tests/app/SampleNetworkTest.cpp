// The sample story in the network load mode: `game --headless --script` with the packed sample served
// by a loopback HTTP server (the app-version document, the app-resource document, the archive list
// and the archives), the publisher login and the rewarded advert answered by the desktop stand-in
// host. A first launch on an empty data folder has to ask the server for every document, download
// the archives of the login chapter and the start-up packs, keep only files whose MD5 matches the
// list, log in, play chapter 1 (its hint unlocked by a watched advert, since no free unlock is
// left) and open chapter 2 with that chapter's pack fetched from the server as well.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "engine/platform/json.h"
#include "engine/platform/md5.h"
#include "support/common/loopback_server.h"
#include "support/common/temp_dir.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

using test::GameRun;
using test::gameBinary;
using test::readText;
using test::sampleContent;
using test::sourceFile;

// The archives the packer listed for the sample, with their MD5s.
std::vector<std::pair<std::string, std::string>> listedArchives() {
  std::vector<std::pair<std::string, std::string>> out;
  auto list = engine::parseJson(readText(sampleContent() / "archiveList.json"));
  if (!list || !list->is_object()) return out;
  for (auto it = list->begin(); it != list->end(); ++it) out.emplace_back(it.key(), (*it)["abMD5"].get<std::string>());
  return out;
}

// The packs of the sample ("init", "cp0", ...) as the packer wrote them.
std::vector<std::string> packOf(const std::string& pack) {
  std::vector<std::string> out;
  auto packs = engine::parseJson(readText(sampleContent() / "abPackages.json"));
  if (!packs || !packs->is_object() || !packs->contains(pack)) return out;
  for (const auto& p : (*packs)[pack]) out.push_back(p.get<std::string>());
  return out;
}

// The desktop program has no package identifier, so the per-package documents sit at the bare
// version paths.
constexpr int kAppVer = 1;

// The loopback server with the packed sample on it, the configuration that points the game at it,
// and one launch of the game on an empty data folder. `misbehave` sets faults on the server before
// the launch; `script` is the driver script's text; `package` changes the game's packaged content
// (a copy of the packed sample) before the launch.
struct NetworkLaunch {
  test::TempDir dir;
  test::LoopbackServer server;
  GameRun run;

  NetworkLaunch(const std::function<void(test::LoopbackServer&)>& misbehave, const std::string& script,
                const std::function<void(const fs::path&)>& package = nullptr) {
    engine::OrderedJson version;
    version["appName"] = "sample";
    version["appVer"] = kAppVer;
    version["appStoreUrl"] = "";
    version["updateDesc"] = "";
    server.serve("/verupdate/", version.dump());

    engine::OrderedJson doc;
    doc["appName"] = "sample";
    doc["appResVer"] = 1;
    doc["appResDownloadDomain"] = server.url("/files");
    doc["appStoreUrl"] = "";
    doc["abDownloadConfig"] = "archiveList.json";
    doc["abPackages"] = *engine::parseJson(readText(sampleContent() / "abPackages.json"));
    doc["updateDesc"] = nullptr;
    server.serve("/" + std::to_string(kAppVer) + "/", doc.dump());
    server.serve("/" + std::to_string(kAppVer) + "/archiveList.json", readText(sampleContent() / "archiveList.json"));
    for (const auto& [path, md5] : listedArchives()) server.serve("/files/" + path, readText(sampleContent() / path));
    misbehave(server);

    const fs::path overlay = fs::path(dir.path()) / "network.json";
    engine::OrderedJson o;
    o["loadType"] = "AB_NetWork";
    o["_appDomain"] = "Lan";
    o["_appVer"] = kAppVer;
    o["lanAppDomain"] = server.base() + "/";
    o["oshSDKAppDomain"] = server.base() + "/";
    o["loginType"] = "OshSDK";
    o["adType"] = "AD";
    o["appChannelType"] = "Android";
    o["fakeHost"] = *engine::parseJson(
        R"({"startup":{"init":"ok"},"login":{"outcome":"ok"},"advert":{"ready":true,"outcome":"earned","statuses":[504,507]}})");
    std::ofstream(overlay) << o.dump();
    const fs::path scriptFile = fs::path(dir.path()) / "script.txt";
    std::ofstream(scriptFile) << script;
    fs::path content = sampleContent();
    if (package) {
      content = fs::path(dir.path()) / "package";
      fs::copy(sampleContent(), content, fs::copy_options::recursive);
      package(content);
    }

    run = test::runGameIn(dir.path(),
                  {"--headless", "--trace-events", "--screen", "540x960", "--now", "2026-03-01T10:00:00+08:00",
                   "--seed", "7", "--content", content.string(), "--data", dir.file("data"), "--config",
                   overlay.string(), "--script", scriptFile.string()});
  }
  fs::path downloaded(const std::string& archive) const { return fs::path(dir.file("data")) / "AssetBundle" / archive; }
};

std::string networkScript() { return readText(sourceFile("tests/app/scripts/sample_network_launch.txt")); }

class SampleNetwork : public testing::Test {
 protected:
  static void SetUpTestSuite() { launch_ = new NetworkLaunch([](test::LoopbackServer&) {}, networkScript()); }
  static void TearDownTestSuite() {
    delete launch_;
    launch_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << " is not built";
    ASSERT_TRUE(fs::exists(sampleContent() / "archiveList.json")) << "the sample is not packed: " << sampleContent();
    run_ = &launch_->run;
    server_ = &launch_->server;
  }
  static fs::path downloaded(const std::string& archive) { return launch_->downloaded(archive); }

  static inline NetworkLaunch* launch_ = nullptr;
  GameRun* run_ = nullptr;
  test::LoopbackServer* server_ = nullptr;
};

TEST_F(SampleNetwork, TheLaunchPlaysItsWholeScript) {
  EXPECT_EQ(run_->exitCode, 0) << run_->err;
  EXPECT_THAT(run_->err, Not(HasSubstr("line ")));  // a script line that failed
  EXPECT_THAT(run_->err, Not(HasSubstr("方法链中断")));
  EXPECT_THAT(run_->err, Not(HasSubstr("资源下载失败")));
}

TEST_F(SampleNetwork, TheDocumentsComeFromTheConfiguredServer) {
  EXPECT_FALSE(server_->requests("GET", "/verupdate/").empty());
  EXPECT_FALSE(server_->requests("GET", "/" + std::to_string(kAppVer) + "/").empty());
  EXPECT_FALSE(server_->requests("GET", "/" + std::to_string(kAppVer) + "/archiveList.json").empty());
}

TEST_F(SampleNetwork, TheStartUpAndFirstChapterArchivesAreDownloadedAndMatchTheList) {
  std::vector<std::string> wanted = packOf("init");
  for (const std::string& a : packOf("cp0")) wanted.push_back(a);
  ASSERT_FALSE(wanted.empty());
  const auto listed = listedArchives();
  for (const std::string& archive : wanted) {
    SCOPED_TRACE(archive);
    EXPECT_FALSE(server_->requests("GET", "/files/" + archive).empty());
    auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& e) { return e.first == archive; });
    ASSERT_NE(it, listed.end());
    ASSERT_TRUE(fs::exists(downloaded(archive)));
    EXPECT_EQ(engine::md5OfFile(downloaded(archive).string()), it->second);
  }
}

// The second chapter's archives are small (listed at 0.0 MB each); they still have to be fetched
// before chapter 2 opens, or its start panel and scenes are missing.
TEST_F(SampleNetwork, TheSecondChapterPackIsDownloadedAndVerifiedBeforeChapterTwoOpens) {
  const auto listed = listedArchives();
  const std::vector<std::string> pack = packOf("cp1");
  ASSERT_FALSE(pack.empty());
  for (const std::string& archive : pack) {
    SCOPED_TRACE(archive);
    auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& e) { return e.first == archive; });
    ASSERT_NE(it, listed.end());
    ASSERT_TRUE(fs::exists(downloaded(archive)));
    EXPECT_EQ(engine::md5OfFile(downloaded(archive).string()), it->second);
  }
  EXPECT_THAT(run_->err, Not(HasSubstr("面板模板不存在")));
  EXPECT_THAT(run_->out, HasSubstr("Chapter_Effect"));
  EXPECT_THAT(run_->out, HasSubstr("  Scene201 [GameScene]\n"));
  EXPECT_THAT(run_->out, HasSubstr("Finish_Func 7500\n"));  // the hall's first lines
}

// The lines of the transcript from the first one that starts with `from` (all of it when absent).
std::string after(const std::string& text, const std::string& from) {
  const size_t at = text.find(from);
  return at == std::string::npos ? std::string() : text.substr(at);
}

TEST_F(SampleNetwork, TheStandInHostLogsThePlayerInAndChapterOneOpens) {
  // the login button appears only once the host has answered the login request
  EXPECT_THAT(run_->out, HasSubstr("LoginView [Image,LoginView]\n  title [Text]\n  btn_login [Image,Button]\n"));
  EXPECT_THAT(run_->out, HasSubstr("\nrequest 1\n"));
  // The launch's first analytics event, raised before the host was there, reaches it first.
  const std::string requests = after(run_->out, "request ");
  EXPECT_EQ(requests.substr(0, requests.find('\n')), R"(request 20 {"eventId":"ndo_firststart","data":{"ndo_firststart":"0"}})");
  EXPECT_THAT(run_->out, HasSubstr("\"ndo_startgame\""));
  EXPECT_THAT(run_->out, HasSubstr("  Scene101 [GameScene]\n"));
  EXPECT_THAT(run_->out, HasSubstr("Finish_Func 7000\n"));
}

TEST_F(SampleNetwork, AWatchedRewardedAdvertUnlocksTheHint) {
  // Before the advert the hint view offers only the advert; nothing is unlocked by opening it.
  const std::string opened = after(run_->out, "TipsView [Image,TipsView]");
  ASSERT_FALSE(opened.empty());
  const size_t reward = opened.find("Unlock_TipUI");
  ASSERT_NE(reward, std::string::npos) << "the reward never arrived";
  const std::string before = opened.substr(0, reward);
  EXPECT_THAT(before, HasSubstr("    btnAD [Image,Button]\n"));
  EXPECT_THAT(before, Not(HasSubstr("btnUnlock")));
  EXPECT_THAT(before, Not(HasSubstr("Unlock_Tips")));
  // The reward answer unlocks the hint the view shows, and the view then shows its content.
  const std::string rewarded = opened.substr(reward);
  EXPECT_THAT(rewarded, HasSubstr(" Unlock_Tips 2\n"));
  const std::string shown = after(rewarded, "TipsView [Image,TipsView]");
  EXPECT_THAT(shown, HasSubstr("    tipsInfo [Image]\n"));
  EXPECT_THAT(shown.substr(0, shown.find("request ")), Not(HasSubstr("btnAD")));
  // The host was asked whether a video is ready and then to show it.
  EXPECT_THAT(run_->out, HasSubstr("\nquery getVideoFlag\n"));
  EXPECT_THAT(run_->out, HasSubstr("\nrequest 5\n"));
  // The unlock is in the save; the advert did not spend a free unlock the player did not have.
  const size_t xml = run_->out.find("<?xml");
  ASSERT_NE(xml, std::string::npos);
  auto save = GameDataFromXml(run_->out.substr(xml, run_->out.find("</GameData>", xml) + 11 - xml));
  ASSERT_TRUE(save) << save.error();
  EXPECT_THAT(save->unlockTips, testing::UnorderedElementsAre(1, 2));  // by the guide, then by the advert
  EXPECT_EQ(save->freeTimes, 0);
}

// The launch of the network script against a slow server (the configuration archive arrives in
// pieces over more than a second): the script waits for the login button in real time, where a
// fixed wait in game time would run out long before (a headless second of game time takes well
// under a millisecond of real time on the pre-login screen).
TEST(SampleNetworkSlowServer, TheScriptWaitsForTheLoginButtonHoweverLongTheServerTakes) {
  ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << " is not built";
  std::string script = networkScript();
  const size_t login = script.find("tap UIRoot/ui_view/LoginView/btn_login\n");
  ASSERT_NE(login, std::string::npos) << "the network script changed its opening";
  script = script.substr(0, login) + "quit\n";
  NetworkLaunch launch([](test::LoopbackServer& server) { server.throttle("/files/config", 1000, 150); }, script);
  EXPECT_EQ(launch.run.exitCode, 0) << launch.run.err;
  EXPECT_THAT(launch.run.err, Not(HasSubstr("line ")));
  EXPECT_THAT(launch.run.out, HasSubstr("LoginView [Image,LoginView]\n  title [Text]\n  btn_login [Image,Button]\n"));
}

// The first chapter's scenes ship only from the server (the package lacks them), and the server
// refuses them once: the login screen stops with its request-failed text and offers the retry
// instead of a dead end; the retry, tapped once the server answers again, fetches what is missing
// and the login completes into chapter 1.
TEST(SampleNetworkRetry, AnArchiveTheServerRefusedIsFetchedByTheRetryAndTheLoginCompletes) {
  ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << " is not built";
  const std::vector<std::string> pack = packOf("cp0");
  const auto scenes = std::find_if(pack.begin(), pack.end(), [](const std::string& a) { return a.rfind("prefabs/", 0) == 0; });
  ASSERT_NE(scenes, pack.end()) << "the first chapter's pack has no templates";
  const std::string refused = *scenes;
  const std::string script =
      "wait 1\n"
      "tap UIRoot/ui_view/PreLoginView/btnNext\n"
      "wait until UIRoot/ui_view/LoginView/btn_retry 20\n"
      "dump tree UIRoot/ui_view/LoginView\n"
      "tap UIRoot/ui_view/LoginView/btn_retry\n"
      "wait until UIRoot/ui_view/LoginView/btn_login\n"
      "dump tree UIRoot/ui_view/LoginView\n"
      "tap UIRoot/ui_view/LoginView/btn_login\n"
      "wait 8\n"
      "dump tree UIRoot/sceneContent\n"
      "quit\n";
  NetworkLaunch launch([&](test::LoopbackServer& server) { server.fault("/files/" + refused, test::LoopbackServer::Fault::Fail500, 1); },
                       script, [&](const fs::path& package) { fs::remove(package / refused); });
  const GameRun& run = launch.run;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("line ")));
  EXPECT_THAT(run.err, HasSubstr("资源下载失败, 且安装包内没有该资源: " + refused));

  // Stopped: the request-failed label and the retry, no login button.
  const std::string stopped = after(run.out, "LoginView [Image,LoginView]\n");
  ASSERT_FALSE(stopped.empty());
  const std::string first = stopped.substr(0, stopped.find("LoginView [Image,LoginView]\n", 1));
  EXPECT_THAT(first, HasSubstr("  btn_retry [Image,Button]\n"));
  EXPECT_THAT(first, Not(HasSubstr("btn_login")));
  EXPECT_THAT(run.out.substr(0, run.out.size() - stopped.size()), HasSubstr(" ShowLoginSlider 29941 1 100\n"));

  // The retry went on with the archives: no document was asked for again, the refused archive was.
  EXPECT_EQ(launch.server.requests("GET", "/" + std::to_string(kAppVer) + "/archiveList.json").size(), 1u);
  EXPECT_EQ(launch.server.requests("HEAD", "/files/" + refused).size(), 2u);
  EXPECT_EQ(launch.server.requests("GET", "/files/config").size(), 1u);
  const auto listed = listedArchives();
  auto md5 = std::find_if(listed.begin(), listed.end(), [&](const auto& e) { return e.first == refused; });
  ASSERT_NE(md5, listed.end());
  ASSERT_TRUE(fs::exists(launch.downloaded(refused)));
  EXPECT_EQ(engine::md5OfFile(launch.downloaded(refused).string()), md5->second);

  // The login button, then chapter 1 with the downloaded scenes.
  EXPECT_THAT(after(stopped.substr(1), "LoginView [Image,LoginView]\n"), HasSubstr("  btn_login [Image,Button]\n"));
  EXPECT_THAT(run.err, Not(HasSubstr("面板模板不存在")));
  EXPECT_THAT(run.out, HasSubstr("  Scene101 [GameScene]\n"));
}

// The same launch with the background fetch of chapter 2's pack failing (the server refuses one of
// its archives once), so the pack is still missing when chapter 1 ends: the chapter end offers the
// download, the player accepts, the bar shows its progress, and chapter 2 opens with the pack.
class SampleNetworkChapterEnd : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::vector<std::string> pack = packOf("cp1");
    refused_ = pack.empty() ? std::string() : pack.front();
    std::string script = networkScript();
    const size_t chapterTwo = script.find("\n# ---- chapter 2");
    if (chapterTwo != std::string::npos)
      script.insert(chapterTwo + 1,
                    "# ---- the offer of chapter 2's pack, accepted\n"
                    "dump tree UIRoot/ui_guide\n"
                    "tap UIRoot/ui_guide/loadingTipsView/bg/btn_redM\n"
                    "# the download takes wall-clock time: until the next-chapter label is back\n"
                    "wait until UIRoot/ui_tip/ChapterEnd/btn_nextChap/tex_next\n"
                    "dump tree UIRoot/ui_tip/ChapterEnd\n\n");
    launch_ = new NetworkLaunch(
        [](test::LoopbackServer& server) {
          if (!refused_.empty()) server.fault("/files/" + refused_, test::LoopbackServer::Fault::Fail500, 1);
        },
        script);
  }
  static void TearDownTestSuite() {
    delete launch_;
    launch_ = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(refused_.empty()) << "the sample has no pack for chapter 2";
    ASSERT_NE(networkScript().find("\n# ---- chapter 2"), std::string::npos) << "the network script changed its sections";
  }

  static inline std::string refused_;
  static inline NetworkLaunch* launch_ = nullptr;
};

TEST_F(SampleNetworkChapterEnd, TheChapterEndDownloadsTheMissingPackBehindItsProgressBar) {
  const GameRun& run = launch_->run;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("line ")));
  // The refused archive was asked for twice: in the background during chapter 1, and at the end.
  const auto asked = launch_->server.requests("HEAD", "/files/" + refused_);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_THAT(run.err, HasSubstr("章节资源下载未完成: cp1"));

  // The offer over the chapter end, whose bar stands in for its "next" label...
  const std::string end = after(run.out, "ui_guide [SortingGroup]\n  loadingTipsView [Image,LoadingTips]\n");
  ASSERT_FALSE(end.empty()) << "no download was offered";
  const std::string offered = run.out.substr(0, run.out.size() - end.size());
  const std::string panel = after(offered, "  ChapterEnd [Image,ChapterEnd]\n");
  EXPECT_THAT(panel, HasSubstr("    loadingSlider [Slider]\n"));
  EXPECT_THAT(panel, Not(HasSubstr("tex_next")));
  // ...then, once accepted, the bar's progress until it is hidden with the pack in.
  const std::string bar = after(end, "ChapterEndDownloadStart\n");
  ASSERT_FALSE(bar.empty()) << "the download did not start";
  const size_t hidden = bar.find(" HideLoadingSlider\n");
  ASSERT_NE(hidden, std::string::npos) << "the bar was never hidden";
  EXPECT_THAT(after(bar, " HideLoadingSlider\n"),
              HasSubstr("ChapterEnd [Image,ChapterEnd]\n  ending [Image,AnimationEventListener,Animation]\n"
                        "  tex_top [Text]\n  btn_nextChap [Image,Button,Animation]\n    tex_next [Text]\n"));
  std::vector<int> shown;
  std::istringstream lines(bar.substr(0, hidden));
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(" ShowLoadingSlider ");
    if (at == std::string::npos) continue;
    int progress = -1, total = -1;
    std::istringstream(line.substr(at + 19)) >> progress >> total;
    EXPECT_EQ(total, 100) << line;
    shown.push_back(progress);
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GE(shown.front(), 0);
  EXPECT_LE(shown.back(), 100);

  // The pack is whole and verified, and chapter 2 opens with its templates.
  const auto listed = listedArchives();
  for (const std::string& archive : packOf("cp1")) {
    SCOPED_TRACE(archive);
    auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& e) { return e.first == archive; });
    ASSERT_NE(it, listed.end());
    ASSERT_TRUE(fs::exists(launch_->downloaded(archive)));
    EXPECT_EQ(engine::md5OfFile(launch_->downloaded(archive).string()), it->second);
  }
  EXPECT_THAT(run.err, Not(HasSubstr("面板模板不存在")));
  EXPECT_THAT(run.out, HasSubstr("  Scene201 [GameScene]\n"));
  EXPECT_THAT(run.out, HasSubstr("Finish_Func 7500\n"));
}

}  // namespace
