// A chapter pack download that the server cuts, stalls, corrupts or truncates at a random byte:
// afterwards the game reads the packaged copy (never a bad file), what is left in the temporary
// folder is at most the start of the right file, and the next attempt ends with the verified file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "core/tables/JsonManager.h"
#include "tests/resources/ResourcesTestEnv.h"

namespace {

using test::ContentServer;
using test::LoopbackServer;
using test::templateText;
using Fault = LoopbackServer::Fault;

const char* faultName(Fault f) {
  switch (f) {
    case Fault::CutAt: return "Cut";
    case Fault::StallAt: return "Stall";
    case Fault::CorruptAt: return "Corrupt";
    case Fault::TruncateAt: return "Truncate";
    default: return "Other";
  }
}

// (fault, seed of the byte it strikes at)
class DownloadUnderFaults : public test::ResourcesTest, public testing::WithParamInterface<std::tuple<Fault, int>> {
 protected:
  void SetUp() override {
    useServer(http);
    config()->_defaultABPackage = {"prefabs/ui"};
    packageArchive("prefabs/ui", {{"prefabs/ui/LoginView.prefab", templateText("LoginView")}});
    packageArchive("config", test::configEntries(R"([{"index": 3, "next": 4}, {"index": 5, "next": 0}])"));
    // The package carries an older copy of the chapter's archive.
    packageArchive(kArchive, {{"prefabs/cp3/Well.prefab", templateText("PackagedWell")}});
    SaveManager::currentData.chapterId = 3;
    res()->Init();
    tickUntil([&] { return res()->_setBaseRes; }, "base archives");
    JsonManager::Instance()->LoadJson();

    // Incompressible filler, so the archive is long enough for many fault points.
    std::mt19937 random(7);
    std::string filler(48 * 1024, '\0');
    for (char& c : filler) c = static_cast<char>(random());
    served = content.addArchive(kArchive, {{"prefabs/cp3/Well.prefab", templateText("ServedWell")},
                                           {"prefabs/cp3/filler.bin", filler}});
    content.setPack("cp3", {kArchive});
    content.publish(3);

    auto doc = engine::HttpRequest::get(http.url(content.resourceDocPath()));
    doc->allowPlainHttp().send();
    auto list = engine::HttpRequest::get(http.url(content.listPath()));
    list->allowPlainHttp().send();
    tickUntil([&] { return doc->isDone() && list->isDone(); }, "documents");
    res()->SetRemoteConfig(*AppResConfigModel::FromJson(doc->body()));
    res()->SetRemoteABListConfig(*ParseABList(list->body()));
    http.clearRequests();
  }

  // One attempt at the pack, from the chapter end's download button.
  void attempt(bool releaseStall = false) {
    res()->DoChapterDownload(DownloadABScene::GameView);
    if (releaseStall) {
      // The server holds the answer after the fault point; once the bytes before it are on disk,
      // let it go on (it then drops the connection), as a stall timing out would.
      tickUntil([&] { return engine::fs().length(data("tmp/" + kArchive)) >= static_cast<int64_t>(at); },
                "the bytes before the stall");
      http.releaseStalls();
    }
    tickUntil([&] { return world().routines().runningOf(res()) == 0; }, "pack download ends");
  }

  // The name of the template the game finds in the archive it opens now.
  std::string wellInUse() {
    res()->UnloadAB(kArchive, true);
    auto well = res()->GetAsset<engine::Template>("Well", "");
    return well ? well->root().name : "<none>";
  }

  const std::string kArchive = "prefabs/cp3";
  LoopbackServer http;
  ContentServer content{http, 3, "com.test.game"};
  std::string served;
  size_t at = 0;
};

TEST_P(DownloadUnderFaults, LeavesThePackagedCopyAndTheNextAttemptInstallsTheVerifiedFile) {
  const auto [fault, seed] = GetParam();
  std::mt19937 random(static_cast<unsigned>(seed));
  at = std::uniform_int_distribution<size_t>(1, served.size() - 1)(random);
  SCOPED_TRACE(std::string(faultName(fault)) + " at byte " + std::to_string(at) + " of " + std::to_string(served.size()));
  http.faultAt(ContentServer::filePath(kArchive), fault, at, 1);

  attempt(fault == Fault::StallAt);
  EXPECT_FALSE(res()->IsChapterDownloaded(3));
  EXPECT_FALSE(res()->_abList.contains(kArchive));
  EXPECT_FALSE(hasFile(data("AssetBundle/" + kArchive)));
  EXPECT_EQ(wellInUse(), "PackagedWell");
  // Only the start of the right file may wait for the next attempt.
  const std::string temp = data("tmp/" + kArchive);
  if (hasFile(temp)) {
    const std::string partial = readFile(temp);
    EXPECT_LT(partial.size(), served.size());
    EXPECT_EQ(partial, served.substr(0, partial.size()));
  }

  http.clearRequests();
  attempt();
  EXPECT_TRUE(res()->IsChapterDownloaded(3));
  EXPECT_EQ(readFile(data("AssetBundle/" + kArchive)), served);
  EXPECT_EQ(*res()->_abList.find(kArchive), content.md5Of(kArchive));
  EXPECT_FALSE(hasFile(temp));
  EXPECT_EQ(wellInUse(), "ServedWell");
  // A cut or stalled transfer goes on where it stopped rather than from the start.
  if (fault == Fault::CutAt || fault == Fault::StallAt) {
    auto gets = http.requests("GET", ContentServer::filePath(kArchive));
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].range, "bytes=" + std::to_string(at) + "-");
  }
}

INSTANTIATE_TEST_SUITE_P(RandomPoints, DownloadUnderFaults,
                         testing::Combine(testing::Values(Fault::CutAt, Fault::StallAt, Fault::CorruptAt, Fault::TruncateAt),
                                          testing::Range(1, 7)),
                         [](const testing::TestParamInfo<std::tuple<Fault, int>>& info) {
                           return std::string(faultName(std::get<0>(info.param))) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
