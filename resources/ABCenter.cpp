/*
 * Loads resource archives through a local copy in persistent data and builds an index from asset
 * name to archive. InitABRes first loads the archive named after the platform, reads the manifest
 * in it, then loads each archive the manifest lists. The path helpers below derive directories and
 * URLs from the current platform.
 */
#include "resources/ABCenter.h"

#include "core/GameDataManager.h"
#include "engine/archive/manifest.h"
#include "engine/platform/file_system.h"
#include "engine/platform/paths.h"

namespace ABBuild {

void ABCenter::InitABRes() {
  // In other load modes nothing is loaded and the index stays as it was.
  if (GameDataManager::Instance()->loadType != ResourcesLoadType::AB_NetWork) return;
  mf = LoadAssetBundle(PathTools::GetPlatformName());
  if (!mf) return;
  auto manifest = engine::Manifest::read(*mf->archive());
  if (!manifest) {
    engine::log::error(manifest.error());
    return;
  }
  const auto& names = manifest->archives();
  for (size_t i = 0; i < names.size(); ++i) {
    ab = LoadAssetBundle(names[i]);
    // Stopping, rather than skipping, keeps the stored number equal to the archive's place in a
    // list that started empty. If archive 1 were skipped, archive 2 would sit at place 1 while its
    // assets were stored under 2.
    if (!ab) return;  // the archives before it stay indexed
    for (const std::string& entry : ab->GetAllAssetNames()) resABDic.emplace(KeyOf(entry), static_cast<int>(i));
    abLists.push_back(ab);
  }
}

// A local copy that opens is used at once, without comparing it with the package. Null comes back
// when the path is refused, the package file does not open or the local directory cannot be made.
std::shared_ptr<LoadedArchive> ABCenter::LoadAssetBundle(const std::string& path) {
  if (!engine::isSafeRelativePath(path)) return nullptr;
  const std::string local = engine::paths().inPersistentData(path);
  engine::FileSystem& files = engine::fs();
  if (files.isFile(local)) {
    if (auto opened = engine::Archive::openFile(local)) return std::make_shared<LoadedArchive>(path, std::move(*opened));
    // A copy that does not open is replaced from the package rather than kept for good.
    engine::log::warning("ABCenter: the copy of " + path + " does not open; copying it again");
  }
  const std::string packaged = engine::paths().inPackage(path);
  // Stays open through the copying, so it can serve as the result if the copy fails or the new
  // copy does not open.
  auto source = engine::Archive::openFile(packaged);
  if (!source) {
    engine::log::error("ABCenter: " + source.error());
    return nullptr;
  }
  // Copied whole or not at all (temporary file and rename), and only once the package file opened.
  if (auto made = files.createDirectories(engine::parentPath(local)); !made) return nullptr;
  if (auto copied = files.copy(packaged, local); !copied) {
    engine::log::error("ABCenter: cannot copy " + packaged + ": " + copied.error());
    return std::make_shared<LoadedArchive>(path, std::move(*source));
  }
  auto opened = engine::Archive::openFile(local);
  if (!opened) return std::make_shared<LoadedArchive>(path, std::move(*source));
  return std::make_shared<LoadedArchive>(path, std::move(*opened));
}

std::string PathTools::GetABResourcesPath() { return engine::paths().package + "/" + AB_RESOURCES; }

// The desktop uses the package directory itself, the phones the persistent data directory.
std::string PathTools::GetPlatformPath() {
  switch (platform) {
    case Platform::WindowsDesktop: return engine::paths().package;
    case Platform::IPhone:
    case Platform::Android: return engine::paths().persistentData;
    case Platform::Other: return {};
  }
  return {};
}

std::string PathTools::GetPlatformName() {
  switch (platform) {
    case Platform::WindowsDesktop: return "Windows";
    case Platform::IPhone: return "IPhone";
    case Platform::Android: return "Android";
    case Platform::Other: return {};
  }
  return {};
}

// On the Windows desktop this gives the package directory followed by "/Windows".
std::string PathTools::GetABOutPath() { return GetPlatformPath() + "/" + GetPlatformName(); }

std::string PathTools::GetWWWAssetBundlePath() {
  switch (platform) {
    case Platform::WindowsDesktop: return "file://" + GetABOutPath();
    case Platform::IPhone: return GetABOutPath() + "/Raw/";
    case Platform::Android: return "jar:file://" + GetABOutPath();
    case Platform::Other: return {};
  }
  return {};
}

}  // namespace ABBuild
