// The sample story in the network load mode: `game --headless --script` with the packed sample served
// by a loopback HTTP server (the app-version document, the app-resource document, the archive list
// and the archives), the publisher login and the rewarded advert answered by the desktop stand-in
// host. A first launch on an empty data folder has to ask the server for every document, download
// the archives of the login chapter and the start-up packs, keep only files whose MD5 matches the
// list, log in, play chapter 1 (its hint unlocked by a watched advert, since no free unlock is
// left) and open chapter 2 with that chapter's pack fetched from the server as well.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameDataXml.h"
#include "engine/platform/json.h"
#include "engine/platform/md5.h"
#include "support/common/loopback_server.h"
#include "support/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

fs::path buildDir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}
std::string gameBinary() { return (buildDir() / "bin" / "game").string(); }
fs::path sampleContent() { return buildDir() / "content" / "sample"; }
fs::path sourceFile(const std::string& relative) { return fs::path(GAME_SOURCE_DIR) / relative; }

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GameRun {
  int exitCode = -1;
  std::string out, err;
};

GameRun runGame(const fs::path& cwd, const std::vector<std::string>& args, const std::string& tag) {
  const fs::path outFile = cwd / (tag + ".out"), errFile = cwd / (tag + ".err");
  std::vector<std::string> argv{gameBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  GameRun run;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = readText(outFile);
  run.err = readText(errFile);
  return run;
}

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

class SampleNetwork : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    server_ = new test::LoopbackServer();
    engine::OrderedJson version;
    version["appName"] = "sample";
    version["appVer"] = kAppVer;
    version["appStoreUrl"] = "";
    version["updateDesc"] = "";
    server_->serve("/verupdate/", version.dump());

    engine::OrderedJson doc;
    doc["appName"] = "sample";
    doc["appResVer"] = 1;
    doc["appResDownloadDomain"] = server_->url("/files");
    doc["appStoreUrl"] = "";
    doc["abDownloadConfig"] = "archiveList.json";
    doc["abPackages"] = *engine::parseJson(readText(sampleContent() / "abPackages.json"));
    doc["updateDesc"] = nullptr;
    server_->serve("/" + std::to_string(kAppVer) + "/", doc.dump());
    server_->serve("/" + std::to_string(kAppVer) + "/archiveList.json", readText(sampleContent() / "archiveList.json"));
    for (const auto& [path, md5] : listedArchives()) server_->serve("/files/" + path, readText(sampleContent() / path));

    const fs::path overlay = fs::path(dir_->path()) / "network.json";
    engine::OrderedJson o;
    o["loadType"] = "AB_NetWork";
    o["_appDomain"] = "Lan";
    o["_appVer"] = kAppVer;
    o["lanAppDomain"] = server_->base() + "/";
    o["oshSDKAppDomain"] = server_->base() + "/";
    o["loginType"] = "OshSDK";
    o["adType"] = "AD";
    o["appChannelType"] = "Android";
    o["fakeHost"] = *engine::parseJson(
        R"({"startup":{"init":"ok"},"login":{"outcome":"ok"},"advert":{"ready":true,"outcome":"earned","statuses":[504,507]}})");
    std::ofstream(overlay) << o.dump();

    run_ = new GameRun(runGame(dir_->path(),
                               {"--headless", "--trace-events", "--screen", "540x960", "--now",
                                "2026-03-01T10:00:00+08:00", "--seed", "7", "--content", sampleContent().string(),
                                "--data", dir_->file("data"), "--config", overlay.string(), "--script",
                                sourceFile("tests/app/scripts/sample_network_launch.txt").string()},
                               "network"));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete server_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(gameBinary())) << gameBinary() << " is not built";
    ASSERT_TRUE(fs::exists(sampleContent() / "archiveList.json")) << "the sample is not packed: " << sampleContent();
  }
  static fs::path downloaded(const std::string& archive) { return fs::path(dir_->file("data")) / "AssetBundle" / archive; }

  static inline test::TempDir* dir_ = nullptr;
  static inline test::LoopbackServer* server_ = nullptr;
  static inline GameRun* run_ = nullptr;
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
  EXPECT_THAT(run_->out, HasSubstr("Finish_Func 3000\n"));  // the hall's first lines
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
  EXPECT_THAT(run_->out, HasSubstr("\"ndo_startgame\""));
  EXPECT_THAT(run_->out, HasSubstr("  Scene101 [GameScene]\n"));
  EXPECT_THAT(run_->out, HasSubstr("Finish_Func 1000\n"));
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

}  // namespace
