/*
 * Logs package and download details for a developer and changes nothing else. The manifest check
 * runs by itself at start and needs the archive opened before the manifest can be read from it;
 * the file listing and the download run only when called.
 */
#include "ui/DevTest.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "engine/archive/archive.h"
#include "engine/archive/manifest.h"
#include "engine/net/http.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"

void DevTest::start() {
  auto archive = engine::Archive::openFile(engine::paths().inPackage("Android"));
  if (!archive) {
    engine::log::warning("DevTest: no manifest archive: " + archive.error(), gameObject()->path());
    return;
  }
  // The double dereference goes through the result to the archive it holds, so the check above
  // must come first.
  auto manifest = engine::Manifest::read(**archive);
  if (!manifest) {
    engine::log::warning("DevTest: the manifest does not read: " + manifest.error(), gameObject()->path());
    return;
  }
  for (const std::string& dependency : manifest->dependencies("prefabs/ui")) engine::log::info(dependency);
}

void DevTest::InitLocalPrefabPath() {
  const std::string dir = engine::paths().inPackage("Assets/AssetPackages/Prefabs/");
  if (!engine::fs().isDirectory(dir)) return;
  auto entries = engine::fs().list(dir, true);
  if (!entries) return;
  for (const engine::FileEntry& e : *entries) {
    if (e.directory || engine::assetExtension(e.path) != ".prefab") continue;
    // The entry is const, so the separators are changed in a copy. The extension test comes before
    // it and skips folders as well.
    std::string path = e.path;
    std::replace(path.begin(), path.end(), '\\', '/');
    engine::log::info(path);
    engine::log::info(engine::assetStem(path));
  }
}

engine::Routine DevTest::Download() {
  if (fileServerHost.empty()) {
    engine::log::error("DevTest: no archive file server host is set", gameObject()->path());
    co_return;
  }
  // Plain joining: the path starts with a slash, so the host must not end with one.
  const std::string url = fileServerHost + kTestArchivePath;
  engine::log::info(url);
  std::shared_ptr<engine::HttpRequest> request = engine::HttpRequest::get(url);
  request->send();
  // A request can already be finished with an error right after sending; it is logged here and the
  // polling loop is not entered.
  if (request->isDone() && !request->ok()) {
    engine::log::error("DevTest: " + request->error(), gameObject()->path());
    co_return;
  }
  while (!request->isDone()) {
    // Rounded down to whole percent: a progress of 0.537 logs 53. The frame wait below lets the
    // game run on between two polls.
    engine::log::info(FloatToText(std::floor(request->progress() * 100)));
    co_await engine::wait::frame();
  }
}
