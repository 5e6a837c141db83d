// The older network-mode login loading of the resource layer and its download routine. Nothing in
// the game starts them; they share the manager's fields and local files.
#include <algorithm>
#include <cmath>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/platform/file_system.h"
#include "engine/platform/md5.h"
#include "resources/ArchivePath.h"
#include "resources/ResourcesManager.h"

namespace {

// Dialog modes of the download dialog this routine opens (the dialog's own numbering).
constexpr int kTipsNone = 0;
constexpr int kTipsNetworkErrorInLogin = 8;
constexpr int kTipsNetworkErrorInChapterEnd = 9;
constexpr int kTipsNetworkErrorInLoginDownloadChapter = 10;

// Linear search, so lists stay in their own order and need no sorting.
bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Local state is read before the step changes: ABNetworkStart goes on as soon as it sees
// LoadLocalSet and then compares the local resource version.
void ResourcesManager::LoadLocalABConfig() {
  readLocalState();
  loadRemoteABStep = LoadRemoteABStep::LoadLocalSet;
}

// Each stage is gated by loadRemoteABStep, because SendGetRequest hands its result to a callback
// and returns nothing. Order matters: local state, configuration document, archive list,
// downloads, the "init" pack, the saved chapter's pack, and last the saving of the MD5 list and
// local configuration. An early co_return skips that saving.
engine::Routine ResourcesManager::ABNetworkStart() {
  resLoadScene = ResLoadScene::Login;
  resLoadTask = ResLoadTask::ToLogin;
  emitLoginSlider(29923, 30, 100);
  LoadLocalABConfig();
  co_await engine::wait::until([this] { return loadRemoteABStep == LoadRemoteABStep::LoadLocalSet; });

  emitLoginSlider(29922, 60, 100);
  // The request routine gives up after its tries; the loading then ends instead of waiting for a
  // step that would never come.
  co_await SendGetRequest<AppResConfigModel>(
      _appDomain + std::to_string(APPVER) + "/" + _packageID, [this](AppResConfigModel m) { SetRemoteConfig(std::move(m)); },
      100);
  // Any other step means no configuration document arrived. The lines below dereference
  // _appRemoteConfig, so they must not run without it.
  if (loadRemoteABStep != LoadRemoteABStep::GetRemoteConfigDone) co_return;

  // A local resource version below the server's, say 3 against 4, ends the login loading with the
  // store notice instead of downloads. Equal or higher goes on.
  if (_appLocalConfig.appResVer < _appRemoteConfig->appResVer) {
    EventCenter::Emit(CustomType::ShowStoreUpdateTip);
    ResetResLoadState();
    co_return;
  }
  emitLoginSlider(29918, 80, 100);
  co_await SendGetRequest<ABList>(
      _appDomain + std::to_string(APPVER) + "/" + _appRemoteConfig->abDownloadConfig.value_or(""),
      [this](ABList list) { SetRemoteABListConfig(std::move(list)); }, 100);
  if (loadRemoteABStep != LoadRemoteABStep::GetABListDone) co_return;

  // With an empty archive list nothing can be verified, so the routine ends at a full slider and
  // starts no download.
  if (_remoteABList.empty()) {
    emitLoginSlider(29917, 100, 100);
    co_return;
  }
  emitLoginSlider(29918, 100, 100);
  co_await engine::wait::seconds(0.5f);

  emitLoginSlider(29916, 1, 100);
  int i = 0;
  std::vector<std::string> checkList, configList;
  markEvent(33, "0");
  const std::string domain = _appRemoteConfig->DownloadDomain();
  // Copied, not referenced: the loop below waits for downloads, and a pointer into
  // _appRemoteConfig would not survive the document being replaced meanwhile.
  const std::vector<std::string> basePack =
      _appRemoteConfig->Pack("base") ? *_appRemoteConfig->Pack("base") : std::vector<std::string>();
  if (_appRemoteConfig->abPackages) {
    // Sorts the packs three ways. From "base" only the configuration archive is queued. A "cp"
    // pack not yet among the chapter marks is entered as not downloaded and otherwise left alone.
    // The last branch takes the remaining packs, including "cp" packs the marks already contain,
    // and queues their archives that are not current.
    for (const auto& [pack, archives] : *_appRemoteConfig->abPackages) {
      if (pack == "base") {
        for (const std::string& a : archives)
          if (_remoteABList.contains(a) && !IsCurrent(a) && a == ConfigFileName) configList.push_back(a);
      } else if (pack.find("cp") != std::string::npos && !_downloadedChapter.contains(pack)) {
        _downloadedChapter.set(pack, false);
      } else {
        // Two packs may list the same archive; the second mention is dropped so that n counts
        // distinct archives.
        for (const std::string& a : archives)
          if (!IsCurrent(a) && !contains(checkList, a)) checkList.push_back(a);
      }
    }
  }
  // Started without waiting, so the configuration downloads run beside the loop below and are not
  // part of i or n.
  for (const std::string& a : configList) startRoutine(DownLoadAB(a, domain, ABDownloadType::None));

  const int n = static_cast<int>(checkList.size());
  for (const std::string& a : checkList) {
    // Base pack archives only advance the counter here. For the others the slider moves before the
    // download, so with n = 4 the first one shows 0 of 4 while it loads.
    if (contains(basePack, a)) {
      ++i;
      emitLoginSlider(29915, i, n);
    } else {
      emitLoginSlider(29915, i, n);
      co_await DownLoadAB(a, domain, ABDownloadType::DownloadInLogin);
      ++i;
    }
  }
  // i grows once per archive on both branches, whatever the outcome of the download, so it has
  // reached n on arrival. The reference to i stays valid because i lives in the routine's frame.
  co_await engine::wait::until([&i, n] { return i >= n; });

  markEvent(34, "0");
  emitLoginSlider(29915, 1, 100);
  const std::vector<std::string> init =
      _appRemoteConfig->Pack("init") ? *_appRemoteConfig->Pack("init") : std::vector<std::string>();
  const int m = static_cast<int>(init.size());
  i = 0;
  // AddAB looks only at the download folder or the cache. The first archive it cannot provide ends
  // the login loading, before the chapter pack and the saving below.
  for (const std::string& a : init) {
    markEvent(31, a);
    if (!AddAB(a)) {
      emitLoginSlider(29933, 10, m);
      markEvent(32, a);
      co_return;
    }
    ++i;
    emitLoginSlider(29915, i, m);
    markEvent(36, a);
  }
  // An empty "init" pack gives m = 0; the test keeps a slider of 0 out of 0 from being shown.
  if (m > 0) emitLoginSlider(29915, m, m);
  co_await engine::wait::until([&i, m] { return i >= m; });

  // Awaited before saving, so MD5 entries added by the chapter's downloads are in the stored list.
  co_await LoadLoginChapterAB(SaveManager::currentData.chapterId);
  (void)SaveJsonFile(_abListJsonPath, MD5ListToJson(_abList));
  SaveLocalABConfig();
}

// Chapters count from 1 and packs from 0: chapter 3 uses "cp2". Without a configuration document,
// or when the pack is not listed, it returns with _setAllRes untouched.
engine::Routine ResourcesManager::LoadLoginChapterAB(int chapterId) {
  const std::string pack = "cp" + std::to_string(chapterId - 1);
  const std::vector<std::string>* listed = _appRemoteConfig ? _appRemoteConfig->Pack(pack) : nullptr;
  if (!listed) co_return;
  // Taken as a copy because DownLoadAB suspends, and the listed pointer refers into the shared
  // configuration document.
  const std::vector<std::string> archives = *listed;
  const std::string domain = _appRemoteConfig->DownloadDomain();
  for (const std::string& a : archives) {
    // Downloads only what is neither on disk nor cached. The file's presence is enough here; its
    // MD5 is not compared again.
    if (!engine::fs().isFile(DownloadPath(a)) && !_assets.count(a))
      co_await DownLoadAB(a, domain, ABDownloadType::None);
    // InitABPath ignores a null archive, so one that cannot be opened is passed over and the loop
    // goes on.
    InitABPath(a, GetAssetBundle(a));
  }
  _setAllRes = true;
}

// Uses the same pack numbering as LoadLoginChapterAB but never downloads. It stops at the first
// missing file; archives handled before that stay cached and indexed even though the answer is
// false.
bool ResourcesManager::CheckLoginChapter(int chapterId) {
  const std::string pack = "cp" + std::to_string(chapterId - 1);
  const std::vector<std::string>* listed = _appRemoteConfig ? _appRemoteConfig->Pack(pack) : nullptr;
  if (!listed) return false;
  for (const std::string& a : *listed) {
    if (!engine::fs().isFile(DownloadPath(a))) return false;
    InitABPath(a, GetAssetBundle(a));
  }
  return true;
}

// Indexes a downloaded archive without caching it: the name index learns its templates or clips,
// and GetAssetBundle opens the file again when one is first needed. True means cached already or
// indexed now.
bool ResourcesManager::AddAB(const std::string& abPath) {
  if (_assets.count(abPath)) return true;
  // The path is checked before it is joined to the download folder, so a path leading out of that
  // folder is never opened.
  if (!engine::isSafeRelativePath(abPath) || !engine::fs().isFile(DownloadPath(abPath))) return false;
  auto opened = engine::Archive::openFile(DownloadPath(abPath));
  if (!opened) return false;
  auto archive = std::make_shared<LoadedArchive>(abPath, std::move(*opened));
  InitABPath(abPath, archive);
  archive->Unload(true);
  return true;
}

// The strings are taken by value because the routine outlives the call that starts it. Callers get
// no result: success shows in _abList, a lost network in loadRemoteABStep.
engine::Routine ResourcesManager::DownLoadAB(std::string abPath, std::string domain, ABDownloadType downloadType) {
  // A second request for a path already in progress ends at once, since both would write the same
  // temporary file.
  if (contains(_downloadingABName, abPath)) co_return;
  markEvent(37, abPath);
  const std::string url = domain + "/" + abPath;
  engine::log::info(url);
  int dialog = kTipsNone;
  switch (downloadType) {
    case ABDownloadType::DownloadInLogin: dialog = kTipsNetworkErrorInLogin; break;
    case ABDownloadType::ChapterDownloadInChapterEnd: dialog = kTipsNetworkErrorInChapterEnd; break;
    case ABDownloadType::ChapterDownloadInLoginView: dialog = kTipsNetworkErrorInLoginDownloadChapter; break;
    default: break;
  }
  if (CheckNetworkAccessibility() < 0) {
    loadRemoteABStep = LoadRemoteABStep::NetworkError;
    if (downloadType == ABDownloadType::ChapterDownloadInGameView) {
      EventCenter::Emit(CustomType::HideLoadingSlider);
      _selectedDownloadType = DownloadType::None;
    }
    co_return;
  }
  // Must come before the path is used to build file names, and before it enters the in-progress
  // list.
  if (!CheckArchivePath(abPath, "download")) co_return;

  _downloadingABName.push_back(abPath);
  // However the routine ends (finished, failed, or stopped with the manager's routines), the path
  // leaves the in-progress list, so a later download of it is not skipped.
  struct InProgress {
    std::vector<std::string>& list;
    std::string path;
    // Looks the path up again instead of remembering a position: other downloads change the list
    // meanwhile, and Init clears it.
    ~InProgress() {
      auto it = std::find(list.begin(), list.end(), path);
      if (it != list.end()) list.erase(it);
    }
  } inProgress{_downloadingABName, abPath};

  engine::FileSystem& files = engine::fs();
  const std::string temp = downloadTempPath(abPath);
  // The temporary path repeats the archive's folders, so "prefabs/ui" needs a "prefabs" folder
  // first. What an earlier attempt left there is removed before writing.
  if (!files.createDirectories(engine::parentPath(temp)) || !files.remove(temp)) co_return;
  auto request = NewRequest(engine::HttpMethod::Get, url);
  request->bodyToFile(temp, engine::WriteMode::Truncate);
  request->send();
  // A request that has failed as soon as it is sent is treated as a lost network. A failure later
  // on is only logged after the loop.
  if (request->isDone() && !request->ok()) {
    loadRemoteABStep = LoadRemoteABStep::NetworkError;
    co_return;
  }
  // Polled once per frame rather than awaited, so that a lost connection is noticed and the
  // chapter-end slider follows the progress, for example 0.257 shown as 25 of 100.
  while (!request->isDone()) {
    if (CheckNetworkAccessibility() < 0) {
      loadRemoteABStep = LoadRemoteABStep::NetworkError;
      if (downloadType == ABDownloadType::DownloadInLogin) {
        if (openLoadingTips) openLoadingTips(dialog, 0);
        else engine::log::error("loadingTipsView: no interface layer is installed");
      }
      co_return;
    }
    if (downloadType == ABDownloadType::ChapterDownloadInChapterEnd)
      EventCenter::Emit(CustomType::ShowLoadingSlider, static_cast<int>(std::floor(request->progress() * 100)), 100);
    co_await engine::wait::frame();
  }
  if (!request->ok()) {
    engine::log::error("下载失败:" + request->error());
    co_return;
  }
  // Hashed while still in the temporary folder: a wrong file must not reach the download folder.
  // An archive absent from the list is refused like one with a different MD5.
  const std::string md5 = GetMD5ByHashAlgorithm(temp);
  const ABInfo* info = _remoteABList.find(abPath);
  if (!info || md5.empty() || md5 != info->abMD5) {
    // Not what the archive list describes: nothing is installed or recorded.
    engine::log::error("下载失败:" + abPath + " MD5不一致");
    co_return;
  }
  const std::string local = DownloadPath(abPath);
  if (auto made = files.createDirectories(engine::parentPath(local)); !made) co_return;
  if (auto moved = files.rename(temp, local); !moved) {
    engine::log::error("下载失败:" + moved.error());
    co_return;
  }
  markEvent(38, abPath);
  // Recorded only after the rename, because openArchive takes an entry here as proof of a verified
  // file. This changes the list in memory; ABNetworkStart stores it at its end.
  _abList.set(abPath, md5);
  if (abPath == ConfigFileName) ReloadJsonConfig();
}

// Takes down the slider that belongs to the download type; types not named here have none to hide.
// The background flag is cleared for all types.
void ResourcesManager::DownloadChapterRetry(ABDownloadType downloadType) {
  if (downloadType == ABDownloadType::DownloadInLogin) EventCenter::Emit(CustomType::LoginSliderHide);
  else if (downloadType == ABDownloadType::ChapterDownloadInGameView ||
           downloadType == ABDownloadType::ChapterDownloadInChapterEnd)
    EventCenter::Emit(CustomType::HideLoadingSlider);
  _isBackendDownload = false;
}

void ResourcesManager::ReloadJsonConfig() {
  // The cached archive has to go first, or GetAssetBundle would return the old one and the tables
  // would be rebuilt from it. A replacement held in _replacementConfig still takes precedence in
  // openArchive.
  UnloadAB(ConfigFileName, true);
  (void)GetAssetBundle(ConfigFileName);
  rebuildTables();
}

void ResourcesManager::ResetResLoadState() {
  resLoadScene = ResLoadScene::None;
  resLoadTask = ResLoadTask::None;
}

void ResourcesManager::StopLoadNetworkAB() {
  // Ends all routines of this object, not just downloads. Their local guards still run, so
  // in-progress entries are removed and ConfigUpdateFinished is set.
  stopAllRoutines();
  loadRemoteABStep = LoadRemoteABStep::None;
}

// Releases LoadWithManifest, which waits for this flag before it reports the resources as ready.
void ResourcesManager::SetConfigUpdate() { ConfigUpdateFinished = true; }
