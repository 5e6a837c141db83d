#pragma once
// Build-tool pieces kept with the resource layer: a loader that opens every archive the packaged
// manifest lists (copying each into the persistent folder the first time) and finds assets by
// their bare file name; the folder and address forms of built archives per platform; and the
// record of an app version with its description.
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ContentError.h"
#include "core/Singleton.h"
#include "resources/LoadedArchive.h"

namespace ABBuild {

// "未在AB包中找到相应的资源": a key the index does not hold, or an asset that failed to load.
class AssetNotFoundError : public ContentError {
 public:
  AssetNotFoundError() : ContentError("未在AB包中找到相应的资源") {}
};

class ABCenter : public Singleton<ABCenter> {
 public:
  // Builds the index in the network load mode; nothing in the other modes.
  void InitABRes();
  // The archive `path` from the persistent folder, copied there from the package first when the
  // copy is missing or does not open. Null when neither gives an archive.
  std::shared_ptr<LoadedArchive> LoadAssetBundle(const std::string& path);
  // The asset of that key and type; null when its archive has no such asset. Throws
  // AssetNotFoundError for a key the index does not hold or a failed load.
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& key);

  // The key of an asset path: its file name cut before the first dot ("a/b/door.open.png" -> "door").
  static std::string KeyOf(const std::string& assetPath) { return engine::assetKey(assetPath); }

  std::shared_ptr<LoadedArchive> mf;
  std::vector<std::shared_ptr<LoadedArchive>> abLists;
  std::unordered_map<std::string, int> resABDic;
  std::shared_ptr<LoadedArchive> ab;

 protected:
  void awake() override { Singleton<ABCenter>::awake(); }
  void start() override { InitABRes(); }
};

template <class T>
std::shared_ptr<T> ABCenter::LoadAsset(const std::string& key) {
  auto it = resABDic.find(key);
  if (it == resABDic.end() || it->second < 0 || it->second >= static_cast<int>(abLists.size()) || !abLists[it->second])
    throw AssetNotFoundError();
  ab = abLists[it->second];
  const auto& extensions = AssetLoader<T>::Extensions();
  for (const std::string& entry : ab->GetAllAssetNames()) {
    if (KeyOf(entry) != key) continue;
    bool kind = extensions.empty();
    for (const auto& e : extensions) kind = kind || engine::assetExtension(entry) == e;
    if (!kind) continue;
    auto asset = ab->LoadEntry<T>(entry);
    if (!asset) throw AssetNotFoundError();
    return asset;
  }
  return nullptr;
}

// Where built archives are found on each platform. The platform is the one the program runs as;
// tests may name another.
class PathTools {
 public:
  enum class Platform { WindowsDesktop, IPhone, Android, Other };
  static inline const std::string AB_RESOURCES = "AB_Resources";
  static inline const std::string ABTestPath = "/AB";

  // The platform the game presents itself as (its archives are the "Android" ones).
  static inline Platform platform = Platform::Android;

  static std::string GetABResourcesPath();
  static std::string GetPlatformPath();
  static std::string GetPlatformName();
  static std::string GetABOutPath();
  static std::string GetWWWAssetBundlePath();
};

}  // namespace ABBuild

// An app version with the text describing it.
struct UpdateDesc {
  std::string appVer;
  std::string desc;
};
