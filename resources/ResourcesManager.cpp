// Lookups, the archive cache and index, and the launch and login loading of the package mode.
#include "resources/ResourcesManager.h"

#include <algorithm>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "core/tables/JsonParse.h"
#include "engine/net/reachability.h"
#include "engine/platform/file_system.h"
#include "engine/platform/md5.h"
#include "engine/platform/paths.h"
#include "engine/platform/quote.h"
#include "resources/ArchivePath.h"

namespace {

// For "  LoginView\n" b is 2 and e is 10, giving 9 characters. Blank input returns early, because
// substr would throw on a start of npos.
std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// substr cuts the count to what is there, so a string shorter than the prefix compares unequal
// instead of reading past its end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// ---------------------------------------------------------------- paths and requests

std::string ResourcesManager::PackagePath(const std::string& abPath) { return engine::paths().inPackage(abPath); }

// Depends on _abSaveDir, which Init sets; openArchive therefore tests that folder for being empty
// before it looks for downloads.
std::string ResourcesManager::DownloadPath(const std::string& abPath) { return engine::joinPath(_abSaveDir, abPath); }

// Keeps the archive's own folders below the temporary one, so archives with equal file names in
// different folders do not overwrite each other.
std::string ResourcesManager::downloadTempPath(const std::string& abPath) const {
  return engine::joinPath(_abDownloadTmpDir, abPath);
}

bool ResourcesManager::AvailableInPackage(const std::string& abPath) const {
  return engine::fs().isFile(PackagePath(abPath));
}

std::shared_ptr<engine::HttpRequest> ResourcesManager::NewRequest(engine::HttpMethod method, const std::string& url) {
  return NewRequest(method, url, _appDomain);
}

std::shared_ptr<engine::HttpRequest> ResourcesManager::NewRequest(engine::HttpMethod method, const std::string& url,
                                                                  const std::string& configuredDomain) {
  std::shared_ptr<engine::HttpRequest> r;
  // Any method other than Head becomes a GET.
  switch (method) {
    case engine::HttpMethod::Head: r = engine::HttpRequest::head(url); break;
    default: r = engine::HttpRequest::get(url); break;
  }
  // The configuration decides: a game-server address written as plain http allows plain http for
  // this layer's requests (a local development server); otherwise only https is fetched.
  r->allowPlainHttp(startsWith(configuredDomain, "http://"));
  // Left alone when no file is set, so the system's authorities stay in force.
  if (!trustedCaFile.empty()) r->caFile(trustedCaFile);
  return r;
}

// ---------------------------------------------------------------- component

void ResourcesManager::awake() { Singleton<ResourcesManager>::awake(); }

// Archives are unloaded before the map is cleared, since other holders of the shared pointers may
// keep the objects alive longer.
void ResourcesManager::onDestroy() {
  for (auto& [path, archive] : _assets) archive->Unload(false);
  _assets.clear();
}

void ResourcesManager::emitLoginSlider(int textId, int progress, int total) {
  EventCenter::Emit(CustomType::ShowLoginSlider, textId, progress, total);
}

void ResourcesManager::markEvent(int id, const std::string& label) {
  // The hook belongs to another layer and may not be installed; the event is then dropped.
  if (LayerHooks::uploadMarkEvent) LayerHooks::uploadMarkEvent(static_cast<OshSDKEventID>(id), label);
}

// Callers test for a value below 0, so the enumeration's numeric values matter and not just its
// names.
int ResourcesManager::CheckNetworkAccessibility() { return static_cast<int>(engine::networkReachability()); }

// ---------------------------------------------------------------- lookups

std::string ResourcesManager::GetABResPath(ResType resType, const std::string& name, const std::string& path) {
  // Brought into the form indexArchive uses for its keys: " LoginView " is looked up as
  // "loginview". Without this, names with capitals would never match.
  std::string key = engine::asciiLower(trimmed(name));
  engine::log::info("GetABResPath name : " + key);
  switch (resType) {
    case ResType::None: return {};
    case ResType::Template: {
      // Searched with find, as operator[] would leave an empty entry behind for an unknown name.
      auto it = _prefabPathInfo.find(key);
      return it == _prefabPathInfo.end() ? std::string() : it->second;
    }
    case ResType::AudioClip: {
      auto it = _audioClipPathInfo.find(key);
      return it == _audioClipPathInfo.end() ? std::string() : it->second;
    }
    // Pictures need no index, as the path itself names the archive and the asset name is not used:
    // "Chapter1/screens/502" gives "sprites/chapter1/screens/502". The result may name an archive
    // that does not exist; GetAssetBundle then returns null.
    case ResType::Sprite: return "sprites/" + engine::asciiLower(path);
    case ResType::Texture: return {};
    // Table texts share one archive, whatever name or path is asked for.
    case ResType::Text: return ConfigFileName;
  }
  return {};
}

// Removes both file and MD5 entry. With the entry gone, openArchive uses the package copy from now
// on, and IsCurrent no longer holds, so an update can fetch the archive again.
void ResourcesManager::forgetDownloaded(const std::string& abPath, const std::string& why) {
  engine::log::error("下载的资源无法使用, 改用安装包内的资源: " + abPath + " (" + why + ")");
  (void)engine::fs().remove(DownloadPath(abPath));
  // The stored list is rewritten only when an entry was really removed and Init has set the file's
  // path.
  if (_abList.erase(abPath) && !_abListJsonPath.empty())
    (void)SaveJsonFile(_abListJsonPath, MD5ListToJson(_abList));
}

// Tries the sources in a fixed order: the replacement configuration, a verified download if
// allowed, then the package. It caches nothing; that is left to the callers.
std::shared_ptr<LoadedArchive> ResourcesManager::openArchive(const std::string& abPath, bool allowDownloaded) {
  if (!engine::isSafeRelativePath(abPath)) {
    engine::log::error("资源路径不合法: " + engine::quoted(abPath));
    return nullptr;
  }
  // Comes before both folders and ignores allowDownloaded, so a reload of the configuration after
  // an unload cannot fall back to another version.
  if (abPath == ConfigFileName && _replacementConfig)
    return std::make_shared<LoadedArchive>(abPath, _replacementConfig);
  if (allowDownloaded && !_abSaveDir.empty()) {
    const std::string downloaded = DownloadPath(abPath);
    // Only a copy whose MD5 was verified and recorded counts; anything else in the folder (a
    // leftover of an older build, a file whose record was lost) is ignored for the package copy.
    if (_abList.contains(abPath) && engine::fs().isFile(downloaded)) {
      auto opened = engine::Archive::openFile(downloaded);
      if (opened) return std::make_shared<LoadedArchive>(abPath, std::move(*opened));
      // A recorded file that no longer opens is dropped, and control goes on to the package copy
      // below, so the caller still gets an archive if there is one.
      forgetDownloaded(abPath, opened.error());
    }
  }
  auto opened = engine::Archive::openFile(PackagePath(abPath));
  if (!opened) {
    engine::log::warning("资源包加载失败: " + opened.error());
    return nullptr;
  }
  return std::make_shared<LoadedArchive>(abPath, std::move(*opened));
}

// Loads depth first: the archive is opened, then its missing dependencies through this same
// method, and only then is it cached. Dependencies are indexed here, but the requested archive is
// not; callers that need its names call InitABPath themselves.
std::shared_ptr<LoadedArchive> ResourcesManager::GetAssetBundle(const std::string& abPath) {
  engine::log::info("GetAssetBundleCache " + abPath);
  if (auto it = _assets.find(abPath); it != _assets.end()) return it->second;
  // An archive whose dependencies are being loaded right now: a dependency cycle led back to it.
  if (_loadingArchives.count(abPath)) return nullptr;
  auto archive = openArchive(abPath, true);
  if (!archive) return nullptr;

  // Marks the archive before descending. If a needs b and b needs a, loading a marks it, b skips a
  // and is cached, then a is cached. Without the mark the two would recurse without end.
  _loadingArchives.insert(abPath);
  // Takes the mark off on each way out, an exception included. A mark left behind would make later
  // calls for the archive return null.
  struct Done {
    std::set<std::string>& set;
    const std::string& path;
    ~Done() { set.erase(path); }
  } done{_loadingArchives, abPath};
  for (const std::string& dep : GetABDependencies(abPath)) {
    if (_assets.count(dep) || _loadingArchives.count(dep)) continue;
    auto loaded = GetAssetBundle(dep);
    // A dependency that cannot be loaded is only logged; the archive itself is still cached and
    // returned.
    if (loaded) InitABPath(dep, loaded);
    else engine::log::error("资源包 " + abPath + " 依赖的 " + dep + " 无法加载 (清单中列出但找不到)");
  }
  _assets[abPath] = archive;
  return archive;
}

// Opened directly rather than through GetAssetBundle, which would ask for dependencies and so for
// the manifest that is still to be read from here. Downloads are not considered.
std::shared_ptr<LoadedArchive> ResourcesManager::GetMainAssetBundle() {
  const std::string name = EnumName(_env);
  if (auto it = _assets.find(name); it != _assets.end()) return it->second;
  auto archive = openArchive(name, false);
  if (!archive) return nullptr;
  _assets[name] = archive;
  return archive;
}

const engine::Manifest* ResourcesManager::GetManifest() {
  // A manifest that failed to read is remembered as such, so repeated lookups do not parse and log
  // it again. Init resets this.
  if (_manifestRead) return _manifest ? &*_manifest : nullptr;
  auto main = GetMainAssetBundle();
  if (!main) return nullptr;  // tried again next time: the package may be there later (tests)
  // Set before reading, so that a failure below counts as the one attempt.
  _manifestRead = true;
  auto manifest = engine::Manifest::read(*main->archive());
  if (!manifest) {
    engine::log::error("资源清单无法读取: " + manifest.error());
    return nullptr;
  }
  _manifest = std::move(*manifest);
  // Points into the manager's own member: valid until Init resets the manifest, so code that waits
  // should copy what it needs.
  return &*_manifest;
}

std::vector<std::string> ResourcesManager::GetABDependencies(const std::string& abPath) {
  const engine::Manifest* manifest = GetManifest();
  // Without a manifest archives count as independent and still open, each on its own.
  if (!manifest) return {};
  return manifest->dependencies(abPath);
}

void ResourcesManager::indexArchive(const std::string& abName, LoadedArchive& archive) {
  // Only the asset kind of the archive family is indexed, by its file name in lower case; a later
  // archive with the same name replaces the entry.
  if (abName.find("prefabs") != std::string::npos) {
    // An entry LoginView.prefab in "prefabs/ui" is stored as "loginview" with the value
    // "prefabs/ui": the archive path, which GetABResPath returns as it is.
    for (const auto& entry : archive.GetAllAssetNames())
      if (engine::assetExtension(entry) == ".prefab")
        _prefabPathInfo[engine::asciiLower(engine::assetStem(entry))] = abName;
  } else if (abName.find("sound") != std::string::npos) {
    for (const auto& entry : archive.GetAllAssetNames())
      if (engine::assetExtension(entry) == ".mp3")
        _audioClipPathInfo[engine::asciiLower(engine::assetStem(entry))] = abName;
  }
}

void ResourcesManager::InitABPath(const std::string& abPath, const std::shared_ptr<LoadedArchive>& bundel) {
  // Lets callers pass the result of GetAssetBundle on without testing it.
  if (!bundel) return;
  indexArchive(abPath, *bundel);
}

// The path is a copy because it is changed, and because a reference to a key of _assets would
// dangle after the erase. Name index entries stay, so a later GetAsset finds the archive path and
// opens it again.
void ResourcesManager::UnloadAB(std::string abPath, bool destoryObj) {
  abPath = engine::asciiLower(abPath);
  auto it = _assets.find(abPath);
  // Allows a picture path as given to GetAsset: "Chapter1/screens/502" is not found as such, but
  // "sprites/chapter1/screens/502" is. The full path is tried first, and one that is not cached
  // does nothing.
  if (it == _assets.end()) it = _assets.find("sprites/" + abPath);
  if (it == _assets.end()) return;
  it->second->Unload(destoryObj);
  _assets.erase(it);
}

void ResourcesManager::UnloadLastChapterAB() {
  int c = SaveManager::currentData.chapterId;
  // Chapter 2 is the first with a predecessor, pack "cp0"; chapter 1 would give "cp-1". For
  // chapter 5 the pack is "cp3", while "cp4" is the one LoadLoginChapterAB loads.
  if (c < 2) return;
  // The archives of pack "cp" + k as the packer makes it: those whose last folder is cpK
  // (prefabs/scenes/cpK, sound/cpK, sprites/scene/cpK, sprites/ui/tips_pic/cpK), and whatever else
  // the server's pack of that name lists.
  const std::string pack = "cp" + std::to_string(c - 2);
  // Collected first and unloaded afterwards: UnloadAB erases from _assets, which must not happen
  // while the loop walks that map. The set also merges paths found both ways.
  std::set<std::string> paths;
  for (const auto& [path, archive] : _assets)
    if (engine::fileName(path) == pack) paths.insert(path);
  if (const std::vector<std::string>* listed = _appRemoteConfig ? _appRemoteConfig->Pack(pack) : nullptr)
    for (const std::string& path : *listed)
      if (_assets.count(path)) paths.insert(path);
  for (const std::string& path : paths) UnloadAB(path, true);
}

// ---------------------------------------------------------------- launch

void ResourcesManager::Init() {
  // Resets the manager to a fresh start and can run again on one already used. Cached archives,
  // index, manifest and replacement configuration go first, then paths and settings are set, and
  // only at the end does loading start, since it relies on all of them.
  GameDataManager* config = GameDataManager::Instance();
  _setBaseRes = false;
  _setAllRes = false;
  _loadType = config->loadType;
  for (auto& [path, archive] : _assets) archive->Unload(false);
  _assets.clear();
  _prefabPathInfo.clear();
  _audioClipPathInfo.clear();
  _loadingArchives.clear();
  _manifest.reset();
  _manifestRead = false;
  // Without this the configuration accepted in an earlier run would still win over the files in
  // openArchive.
  _replacementConfig.reset();

  const engine::Paths paths = engine::paths();
  _appConfigJsonPath = paths.inPersistentData(_appConfigJsonName);
  _abListJsonPath = paths.inPersistentData(_abListJsonName);
  _downloadChapterJsonPath = paths.inPersistentData(_downloadChapterJsonName);
  _packageID = paths.packageId;
  _env = GameAppEnv::Android;

  _remoteABList.clear();
  loadRemoteABStep = LoadRemoteABStep::None;
  // Both folders lie under the persistent data, so a finished download is moved between them by
  // renaming. Failing to create one is logged and the launch goes on.
  _abSaveDir = paths.inPersistentData("AssetBundle");
  _abDownloadTmpDir = paths.inPersistentData("tmp");
  for (const std::string& dir : {_abSaveDir, _abDownloadTmpDir})
    if (auto made = engine::fs().createDirectories(dir); !made) engine::log::error("cannot create " + dir + ": " + made.error());
  _isBackendDownload = false;
  _selectedDownloadType = DownloadType::None;
  _networkErrorType = NetworkErrorType::None;
  _appDomain = config->GetAppDomain();
  APPVER = config->_appVer;
  ConfigUpdateFinished = true;
  _downloadingABName.clear();
  _chapterDownloadFailed = false;
  // A new launch begins the login loading at its first step; a resume point from before would rely
  // on documents fetched then.
  _loginResumeStep = LoginLoadStep::AppResConfig;
  _loginLoadStopped = false;
  // The verified downloads of earlier runs count from the start, so the launch reads the same
  // content version the last update completed with.
  _abList = ReadStateFile<MD5List>(_abListJsonPath, &ParseMD5List).value_or(MD5List());

  // The lambda asks for the existing manager at each call and captures nothing, so a table read
  // after the manager is gone gets no text instead of using a dead pointer.
  JsonParse::SetTextSource([](const std::string& name) -> std::optional<std::string> {
    ResourcesManager* self = ResourcesManager::Existing();
    if (!self) return std::nullopt;
    auto text = self->GetAsset<engine::TextAsset>(name, "ConfigFile");
    if (!text) return std::nullopt;
    return text->text();
  });

  // The network mode only starts a routine, so _setBaseRes follows later. The local mode has
  // loaded its base archives when Init returns, and the last mode has nothing to load and reports
  // ready at once.
  switch (_loadType) {
    case ResourcesLoadType::AB_NetWork: startRoutine(LoadBaseAB()); break;
    case ResourcesLoadType::AB_Local: LoadDefaultAB(); break;
    case ResourcesLoadType::Fennet:
      indexLooseProjectFiles();
      _setBaseRes = true;
      _setAllRes = true;
      break;
  }
}

void ResourcesManager::indexLooseProjectFiles() {
  // The editor's loose project files, when a package folder carries them; a built package does not.
  auto walk = [](const std::string& dir, const std::string& ending, auto&& enter) {
    // A missing folder is the normal case in a built package, so it is passed over without a log
    // entry.
    if (!engine::fs().isDirectory(dir)) return;
    auto entries = engine::fs().list(dir, true);
    if (!entries) return;
    for (const auto& e : *entries)
      if (!e.directory && engine::assetExtension(e.path) == ending) enter(e.path);
  };
  walk(PackagePath("Assets/AssetPackages/Prefabs"), ".prefab", [this](const std::string& file) {
    _prefabPathInfo.emplace(engine::assetStem(file), file);  // the first file of a name stays
  });
  walk(PackagePath("Assets/AssetPackages/Sound"), ".mp3", [this](const std::string& file) {
    _audioClipPathInfo[engine::assetStem(file)] = file;  // the last one wins
  });
}

void ResourcesManager::LoadDefaultAB() {
  const auto& base = GameDataManager::Instance()->_defaultABPackage;
  // Asks the game to quit, but the method still runs on: the loop has nothing to do and the flag
  // is set.
  if (base.empty()) world().requestQuit();
  for (const std::string& path : base) {
    if (_assets.count(path)) continue;
    // Package copies only, kept in _assets. LoadBaseAB differs in that it only indexes and leaves
    // the opening to the first lookup.
    auto archive = openArchive(path, false);
    // One archive that does not open does not hold up the rest; openArchive has already logged it.
    if (!archive) continue;
    _assets[path] = archive;
    InitABPath(path, archive);
  }
  _setBaseRes = true;
}

// Indexes the base archives one after another from the package. The list is copied because the
// routine may be suspended while the configuration object changes.
engine::Routine ResourcesManager::LoadBaseAB() {
  const std::vector<std::string> base = GameDataManager::Instance()->_defaultABPackage;
  if (base.empty()) world().requestQuit();
  // The counter is static and also raised by LoadWithManifest's calls, so it has to start from 0
  // before the first archive.
  loadABCnt = 0;
  for (const std::string& path : base) co_await GenerateResPath(path, true);
  // With three base archives the wait ends at a count of 3. Archives that failed count too, so a
  // broken one cannot block the launch.
  co_await engine::wait::until([n = base.size()] { return loadABCnt >= static_cast<int>(n); });
  _setBaseRes = true;
}

// Opens an archive just long enough to enter its names. Paths without "sound" or "prefabs" are
// left unopened, as indexArchive would take nothing from them.
engine::Routine ResourcesManager::GenerateResPath(std::string abName, bool isBase) {
  struct Count {
    ~Count() { ++ResourcesManager::loadABCnt; }  // every call counts once, whatever happens
  } count;
  // The counter object already exists here, so this early return is counted as well.
  if (_assets.count(abName)) co_return;
  std::string source = PackagePath(abName);
  // A downloaded copy is indexed only when it is the verified one; otherwise the package copy is.
  if (!isBase && _abList.contains(abName) && engine::fs().isFile(DownloadPath(abName))) source = DownloadPath(abName);
  // Decided on the archive path, not the file path, so a folder name above the content cannot
  // change what is indexed.
  if (abName.find("sound") == std::string::npos && abName.find("prefabs") == std::string::npos) co_return;
  auto opened = engine::Archive::openFile(source);
  if (!opened) {
    engine::log::warning("GenerateResPath: " + opened.error());
    co_return;
  }
  // A local object that never enters _assets; GetAssetBundle opens the archive anew when an asset
  // is wanted.
  LoadedArchive archive(abName, std::move(*opened));
  indexArchive(abName, archive);
  archive.Unload(true);
}

void ResourcesManager::LoadRes() {
  // The remaining mode needs nothing here: Init has already set both ready flags.
  switch (_loadType) {
    case ResourcesLoadType::AB_NetWork: startRoutine(LoadNetworkAB()); break;
    case ResourcesLoadType::AB_Local: startRoutine(LoadWithManifest()); break;
    default: break;
  }
}

// Indexes what the manifest lists, then gives the server a chance to replace the configuration,
// and only then sets the ready flags. Without a usable manifest it ends early and the flags keep
// their values.
engine::Routine ResourcesManager::LoadWithManifest() {
  const engine::Manifest* manifest = GetManifest();
  if (!manifest || manifest->archives().empty()) {
    engine::log::error("资源清单缺失或为空, 无法完成资源加载");
    co_return;
  }
  // Copied because the loop waits between archives, and Init may reset the manifest in the
  // meantime.
  const std::vector<std::string> all = manifest->archives();
  const int n = static_cast<int>(all.size());
  emitLoginSlider(29915, 1, 100);
  int i = 0;
  for (const std::string& path : all) {
    markEvent(35, path);
    if (!_assets.count(path)) {
      co_await GenerateResPath(path, true);
      ++i;
      emitLoginSlider(29915, i, n);
      markEvent(36, path);
      // The pause lets the slider be drawn between archives. It applies only to those not cached,
      // so 40 of them take at least 4 seconds.
      co_await engine::wait::seconds(0.1f);
    } else {
      ++i;
      emitLoginSlider(29915, i, n);
      markEvent(36, path);
    }
  }
  co_await engine::wait::until([&i, n] { return i >= n; });
  // Drops the cached configuration, so the next table read opens it afresh even if no replacement
  // arrives.
  UnloadAB(ConfigFileName, true);
  // Has to be cleared before the routine starts. If the routine ended at once and the flag were
  // cleared afterwards, the wait below would never finish.
  ConfigUpdateFinished = false;
  startRoutine(UpdateConfigFromWeb());
  co_await engine::wait::until([] { return ConfigUpdateFinished; });
  _setBaseRes = true;
  _setAllRes = true;
}

// Fetches a newer configuration archive into memory and hands it to installReplacementConfig.
// Every failure is only logged, and the current configuration stays in use.
engine::Routine ResourcesManager::UpdateConfigFromWeb() {
  // LoadWithManifest waits for this flag, so it must be set on each exit, not just on success.
  struct Finished {
    ~Finished() { ResourcesManager::ConfigUpdateFinished = true; }  // also when the routine is stopped
  } finished;
  const std::string url = _appDomain + "verupdate/" + std::to_string(APPVER) + "/" + EnumName(_env) + "/config";
  engine::log::info(url);
  auto request = NewRequest(engine::HttpMethod::Get, url);
  // The login screen waits for this request, so a server that does not answer may hold it up only
  // briefly.
  request->timeout(std::chrono::seconds(1)).connectTimeout(std::chrono::seconds(1));
  request->send();
  co_await *request;
  if (!request->ok()) {
    engine::log::warning("更新配置失败: " + request->error());
    co_return;
  }
  std::string bytes = request->takeBody();
  // Computed before the next line moves the bytes away; afterwards there would be nothing left to
  // hash.
  std::string md5 = engine::md5Hex(bytes);
  auto archive = engine::Archive::openMemory(std::move(bytes), url);
  if (!archive) {
    engine::log::error("更新配置不是有效的资源包, 已忽略: " + archive.error());
    co_return;
  }
  installReplacementConfig(std::move(*archive), md5);
}

// All checks come before the first change, so a rejected archive leaves cache and tables as they
// were. After that the tables are rebuilt, and if that throws the replacement is withdrawn again.
// True means the new configuration is in use.
bool ResourcesManager::installReplacementConfig(std::shared_ptr<engine::Archive> archive, const std::string& bytesMd5) {
  // The comparison applies only when the archive list names the configuration; with no entry there
  // is no MD5 to hold it against.
  if (const ABInfo* info = _remoteABList.find(ConfigFileName); info && info->abMD5 != bytesMd5) {
    engine::log::error("更新配置的MD5与资源列表不符, 已忽略: " + bytesMd5 + " != " + info->abMD5);
    return false;
  }
  if (archive->entries().empty()) {
    engine::log::error("更新配置是空的资源包, 已忽略");
    return false;
  }
  // An archive can open although an entry in it is damaged. Reading each one now finds that while
  // the old configuration is still in place.
  for (const auto& entry : archive->entries()) {
    if (auto read = archive->read(entry); !read) {
      engine::log::error("更新配置已损坏, 已忽略: " + read.error());
      return false;
    }
  }
  UnloadAB(ConfigFileName, true);
  // Copied here, before the next line moves the pointer. The cache entry can be unloaded later,
  // while this one serves the next load.
  _replacementConfig = archive;
  _assets[ConfigFileName] = std::make_shared<LoadedArchive>(ConfigFileName, std::move(archive));
  // Every table is read again from the one version now cached, so no two tables come from
  // different versions. Tables that do not read are not the player's problem: the packaged
  // configuration takes the replacement's place.
  try {
    JsonParse::Unreported quiet;
    // Reads through the text source set in Init, which goes to GetAsset and so finds the archive
    // just placed in _assets.
    JsonManager::Instance()->LoadJson();
    return true;
  } catch (const std::exception& e) {
    engine::log::error(std::string("更新配置的表格无法读取, 改用安装包内的配置: ") + e.what());
  }
  // Cleared before the tables are read again, as openArchive would otherwise return the same
  // replacement. The next load takes a verified download if there is one, else the package copy.
  _replacementConfig.reset();
  UnloadAB(ConfigFileName, true);
  rebuildTables();
  return false;
}

// Exceptions end here as a log entry, so ReloadJsonConfig and the fallback above can carry on when
// tables do not read.
void ResourcesManager::rebuildTables() {
  try {
    JsonManager::Instance()->LoadJson();
  } catch (const std::exception& e) {
    engine::log::error(std::string("表格无法读取: ") + e.what());
  }
}
