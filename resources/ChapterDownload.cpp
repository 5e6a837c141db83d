// Chapter packs: what of the next chapter's pack is still missing, and downloading it.
#include <algorithm>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/file_system.h"
#include "resources/ResourcesManager.h"

int ResourcesManager::CheckIsDownloadChapter() {
  if (_loadType != ResourcesLoadType::AB_NetWork || _isBackendDownload) return 0;
  const int c = SaveManager::currentData.chapterId;
  if (JsonManager::Instance()->chapterTable()->GetData(c).next <= 0) return 0;
  const std::string pack = "cp" + std::to_string(c);
  const std::vector<std::string>* archives = _appRemoteConfig ? _appRemoteConfig->Pack(pack) : nullptr;
  if (!archives) return 0;
  const bool* marked = _downloadedChapter.find(pack);
  if (marked && *marked && engine::fs().isFile(DownloadPath(pack))) return 0;
  const auto& base = GameDataManager::Instance()->_defaultABPackage;
  if (CheckIsBaseAB(pack) || std::find(base.begin(), base.end(), pack) != base.end()) return 0;

  // The result is both "something is missing" and the size offered to the player in MB: a pack of
  // small archives (listed as 0.0 MB) must still count as missing, so it is never below 1.
  double size = 0;
  bool missing = false;
  for (const std::string& a : *archives) {
    if (_assets.count(a)) continue;
    // Only a verified download counts as there; it is opened now, so the next chapter finds it ready.
    if (_abList.contains(a) && engine::fs().isFile(DownloadPath(a))) {
      if (auto bundle = GetAssetBundle(a)) {
        InitABPath(a, bundle);
        continue;
      }
    }
    if (const ABInfo* info = _remoteABList.find(a)) {
      missing = true;
      size += std::max(0.0, info->abSize);
    }
  }
  return missing ? std::max(1, static_cast<int>(size)) : 0;
}

bool ResourcesManager::CheckIsBaseAB(const std::string& abName) const {
  const auto& base = GameDataManager::Instance()->_defaultABPackage;
  return !base.empty() && std::find(base.begin(), base.end(), "prefabs/" + abName) != base.end();
}

void ResourcesManager::DoChapterDownload(DownloadABScene downloadABScene) {
  loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapterDone;
  startRoutine(DownloadNextChapter(downloadABScene));
}

engine::Routine ResourcesManager::DownloadNextChapter(DownloadABScene downloadABScene) {
  co_await DownloadChapterAB("cp" + std::to_string(SaveManager::currentData.chapterId), downloadABScene);
}

engine::Routine ResourcesManager::DownloadChapterAB(std::string chapterName, DownloadABScene downloadABScene) {
  engine::log::info("DownloadChapterAB " + chapterName + " && " + EnumName(downloadABScene));
  const std::vector<std::string>* listed = _appRemoteConfig ? _appRemoteConfig->Pack(chapterName) : nullptr;
  const bool* marked = _downloadedChapter.find(chapterName);
  if (!listed || (marked && *marked)) co_return;
  const std::vector<std::string> archives = *listed;
  const std::string domain = _appRemoteConfig->DownloadDomain();
  _isBackendDownload = true;
  _chapterDownloadFailed = false;

  for (const std::string& a : archives) {
    if (IsCurrent(a)) continue;
    const int errors = _networkErrorCount;
    co_await StartDownLoadAB(a, domain, downloadABScene);
    if (_networkErrorCount != errors) co_return;  // stopped with every routine of the manager
  }
  for (const std::string& a : archives) co_await GenerateResPath(a, false);

  // A pack has no packaged copy: marking it while an archive is missing would let the next chapter
  // start without its templates, sounds or pictures.
  const bool complete = std::all_of(archives.begin(), archives.end(), [this](const std::string& a) { return IsCurrent(a); });
  _isBackendDownload = false;
  _selectedDownloadType = DownloadType::None;
  if (complete) {
    _downloadedChapter.set(chapterName, true);
  } else {
    _chapterDownloadFailed = true;
    engine::log::error("章节资源下载未完成: " + chapterName);
    if (downloadABScene == DownloadABScene::GameEnd) _networkErrorType = NetworkErrorType::ConnectErrorInGameEnd;
  }
  if (downloadABScene == DownloadABScene::GameEnd) EventCenter::Emit(CustomType::HideLoadingSlider);
  co_await engine::wait::seconds(0.3f);
  SaveLocalABConfig();
}

bool ResourcesManager::IsChapterDownloaded(int chapterID) const {
  const bool* marked = _downloadedChapter.find("cp" + std::to_string(chapterID));
  return marked && *marked;
}

void ResourcesManager::StopChapterDownload() {
  _isBackendDownload = false;
  _selectedDownloadType = DownloadType::None;
}

// The login screen and the chapter end still call these two; the pack download itself starts
// through DoChapterDownload and stops with HandleNetworkError, so they have nothing left to do.
void ResourcesManager::ChapterDownload(ABDownloadType) {}

void ResourcesManager::StopABNetwork() {}
