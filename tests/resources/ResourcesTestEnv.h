#pragma once
// A fresh world for the resource-layer tests: package and persistent folders on the real disk in a
// temporary folder, the network reachable (a fixed answer the test can change), an empty bus whose
// slider events are recorded, the configuration on a fresh GameDataManager, and helpers to write
// archives, a manifest and a content-server fixture served from a loopback HTTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/tables/JsonParse.h"
#include "engine/archive/archive_writer.h"
#include "engine/archive/manifest.h"
#include "engine/core/world.h"
#include "engine/net/http.h"
#include "engine/net/reachability.h"
#include "engine/platform/executor.h"
#include "engine/platform/file_system.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/platform/md5.h"
#include "engine/platform/paths.h"
#include "resources/ResourcesManager.h"
#include "support/common/loopback_server.h"
#include "support/common/temp_dir.h"
#include "support/game/TableTexts.h"

namespace test {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline std::string zipOf(const Entries& entries) {
  engine::ArchiveWriter w;
  for (const auto& [name, bytes] : entries) w.add(name, bytes);
  auto out = w.finish();
  EXPECT_TRUE(out.ok()) << out.error();
  return out.valueOr(std::string());
}

// A template document with the given root name.
inline std::string templateText(const std::string& name) { return R"({"name": ")" + name + R"("})"; }

// A 2x2 PNG (red), small enough to inline.
std::string tinyPng();

// The table texts the launch fixture uses, as entries "config/<name>.json".
Entries configEntries(const std::string& chapterJson = "");

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest();
  ~ResourcesTest() override;

  engine::World& world() { return *world_; }
  // A new world in the same folders, as a new run of the program would have.
  void resetWorld() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
  }
  GameDataManager* config() { return GameDataManager::Instance(); }
  ResourcesManager* res() { return ResourcesManager::Instance(); }

  std::string pkg(const std::string& rel = "") const { return rel.empty() ? pkgDir_ : pkgDir_ + "/" + rel; }
  std::string data(const std::string& rel = "") const { return rel.empty() ? dataDir_ : dataDir_ + "/" + rel; }
  // Writes an archive file into the package folder (or anywhere with writeFile).
  void packageArchive(const std::string& abPath, const Entries& entries) { writeFile(pkg(abPath), zipOf(entries)); }
  // The manifest archive "Android" listing `items` (direct dependencies).
  void packageManifest(const std::vector<engine::Manifest::Item>& items);
  void writeFile(const std::string& path, const std::string& bytes);
  std::string readFile(const std::string& path);
  bool hasFile(const std::string& path) { return engine::fs().isFile(path); }

  // A downloaded copy in the download folder, recorded in the MD5 list as verified.
  void downloadedArchive(const std::string& abPath, const Entries& entries);

  // Ticks until `done` holds (frames go at the fixed step; real time passes only while a network
  // transfer is pending, so nothing here depends on the machine's speed). Fails after 20 s.
  void tickUntil(const std::function<bool()>& done, const char* what = "condition");
  void runSeconds(float seconds) { world().runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // Bus events of the loaders, as text: "89 29915 1 100", "84 40 100", "85", "90", "91".
  const std::vector<std::string>& events() const { return events_; }
  std::vector<std::string> eventsOf(const std::string& prefix) const;
  void clearEvents() { events_.clear(); }

  // Configuration for the network mode against `server` (base address server.base() + "/").
  void useServer(LoopbackServer& server);

  TempDir dir_;
  std::string pkgDir_, dataDir_;
  engine::FixedReachability reachability;
  engine::InlineExecutor worker;
  engine::LogCapture log;

 private:
  engine::ScopedPaths scopedPaths_;
  engine::ScopedReachability scopedReachability_;
  engine::ScopedExecutor scopedWorker_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::string> events_;
};

// The content server of a network-mode test: app-resource document, archive list and archive files,
// served at the addresses the live loader asks for. Every archive it serves is built here, so its
// MD5 is known.
class ContentServer {
 public:
  ContentServer(LoopbackServer& http, int appVer, std::string packageId);

  // Serves an archive at "<domain>/<path>" and lists it in the archive list with its MD5 and size.
  std::string addArchive(const std::string& path, const Entries& entries, double sizeMb = 1.0);
  // Lists an archive with an MD5 that its served bytes do not have.
  void listWithWrongMd5(const std::string& path);
  void setPack(const std::string& pack, std::vector<std::string> paths);
  // Publishes the app-resource document and the archive list (call after changes), at the paths the
  // live loader asks for unless others are given.
  void publish(int appResVer, const std::string& docPath = "", const std::string& listPath = "");

  const std::string& md5Of(const std::string& path) { return md5_[path]; }
  std::string resourceDocPath() const { return "/" + std::to_string(appVer_) + "/" + packageId_; }
  std::string listPath() const { return "/" + std::to_string(appVer_) + "/archiveList.json"; }
  static std::string filePath(const std::string& archive) { return "/files/" + archive; }

 private:
  LoopbackServer& http_;
  int appVer_;
  std::string packageId_;
  engine::OrderedJson list_ = engine::OrderedJson::object();
  engine::OrderedJson packs_ = engine::OrderedJson::object();
  std::map<std::string, std::string> md5_;
};

}  // namespace test
