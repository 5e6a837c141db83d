// The network-mode update: server documents, archive downloads verified by MD5, the local update
// state and network errors.
#include <charconv>
#include <cmath>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/platform/file_system.h"
#include "engine/platform/md5.h"
#include "resources/ArchivePath.h"
#include "resources/ResourcesManager.h"

namespace {

// The second parameter carries no data: its pointer type alone picks the overload, so the template
// SendGetRequest can call parseDocument with a null T* and reach the parser for its document type.
engine::Result<AppResConfigModel> parseDocument(std::string_view text, AppResConfigModel*) {
  return AppResConfigModel::FromJson(text);
}
engine::Result<ABList> parseDocument(std::string_view text, ABList*) { return ParseABList(text); }

// Accepts a length only if the whole text is one decimal number that fits 64 bits. "1024" gives
// 1024, while "1024 " fails because parsing stops at the fourth of five characters; a sign, an
// empty text or an overflow fails too.
bool parseLength(const std::string& text, uint64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// ---------------------------------------------------------------- app-version document

void ResourcesManager::GetAppVerConfig() {
  // Reset before the request goes out: SetAppVerConfig returns early on failure, so a failed
  // request leaves the defaults rather than an earlier answer.
  _appVerUpdate = AppVerUpdateModel();
  SendJsonRequest(_appDomain + "verupdate/" + _packageID,
                  [this](const engine::HttpRequest& request) { SetAppVerConfig(request); });
}

void ResourcesManager::SendJsonRequest(const std::string& url,
                                       std::function<void(const engine::HttpRequest&)> callback) {
  engine::log::info("SendJsonRequest : " + url);
  // The lambda captures nothing on purpose-relevant grounds: its closure is gone once
  // SendJsonRequest returns, while the coroutine still runs. The request and the callback are
  // passed as parameters, which live in the coroutine's own frame.
  auto run = [](std::shared_ptr<engine::HttpRequest> request,
                std::function<void(const engine::HttpRequest&)> done) -> engine::Routine {
    request->send();
    co_await *request;
    // Runs for failed requests too, so the callback has to check ok() itself, as SetAppVerConfig
    // does.
    done(*request);
  };
  startRoutine(run(NewRequest(engine::HttpMethod::Get, url), std::move(callback)));
}

void ResourcesManager::SetAppVerConfig(const engine::HttpRequest& request) {
  if (!request.ok()) {
    engine::log::warning("获取版本信息失败: " + request.url() + " : " + request.error());
    return;
  }
  auto model = AppVerUpdateModel::FromJson(request.body());
  if (!model) {
    // A page that is not the document (a captive portal, say) counts as no answer.
    engine::log::warning("版本信息无法解析: " + request.url() + " : " + model.error());
    return;
  }
  _appVerUpdate = std::move(*model);
}

// ---------------------------------------------------------------- documents with retries

template <class T>
engine::Routine ResourcesManager::SendGetRequest(std::string url, std::function<void(T)> callback, int retry) {
  engine::log::info(url);
  for (;;) {
    std::optional<T> value;
    // Without a network no request is sent, but the pass still uses up one attempt.
    if (CheckNetworkAccessibility() >= 0) {
      auto request = NewRequest(engine::HttpMethod::Get, url);
      request->send();
      co_await *request;
      if (!request->ok()) {
        engine::log::warning("请求失败: " + url + " : " + request->error());
      } else if (auto parsed = parseDocument(request->body(), static_cast<T*>(nullptr)); !parsed) {
        engine::log::warning("请求的内容无法解析: " + url + " : " + parsed.error());
      } else {
        value = std::move(*parsed);
      }
    }
    if (value) {
      callback(std::move(*value));
      co_return;
    }
    // Set after each failed attempt, not just the last one. A later success overwrites the step
    // through the callback, as in SetRemoteConfig.
    loadRemoteABStep = LoadRemoteABStep::NetworkError;
    emitLoginSlider(29941, 1, 100);
    if (retry <= 0) co_return;
    --retry;
    co_await engine::wait::seconds(0.5f);
  }
}

// The template body lives in this source file, so each document type used elsewhere needs an
// instantiation here as well as a parseDocument overload above.
template engine::Routine ResourcesManager::SendGetRequest<AppResConfigModel>(std::string,
                                                                             std::function<void(AppResConfigModel)>, int);
template engine::Routine ResourcesManager::SendGetRequest<ABList>(std::string, std::function<void(ABList)>, int);

void ResourcesManager::SetRemoteConfig(AppResConfigModel config) {
  _appRemoteConfig = std::move(config);
  loadRemoteABStep = LoadRemoteABStep::GetRemoteConfigDone;
}

void ResourcesManager::SetRemoteABListConfig(ABList remoteAbList) {
  _remoteABList = std::move(remoteAbList);
  loadRemoteABStep = LoadRemoteABStep::GetABListDone;
}

// ---------------------------------------------------------------- bookkeeping

bool ResourcesManager::IsCurrent(const std::string& abPath) const {
  // Compares the recorded MD5 with the server's and does not hash the file again, so it is cheap
  // enough to call in loops. The file must still exist, since the record alone would outlive a
  // deleted download. A server entry with an empty MD5 never counts as current.
  const ABInfo* remote = _remoteABList.find(abPath);
  const std::string* local = _abList.find(abPath);
  return remote && local && !remote->abMD5.empty() && *local == remote->abMD5 &&
         engine::fs().isFile(DownloadPath(abPath));
}

std::string ResourcesManager::GetMD5ByHashAlgorithm(const std::string& path) { return engine::md5OfFile(path); }

// Unlike IsCurrent, this hashes the file on disk. The entry is recorded only when the hash equals
// the server's value; in other cases the existing record stays as it is.
void ResourcesManager::SetAbMd5(const std::string& abName) {
  const ABInfo* remote = _remoteABList.find(abName);
  if (!remote || !engine::fs().isFile(DownloadPath(abName))) return;
  std::string md5 = GetMD5ByHashAlgorithm(DownloadPath(abName));
  if (!md5.empty() && md5 == remote->abMD5) recordVerified(abName, md5);
}

void ResourcesManager::recordVerified(const std::string& abPath, const std::string& md5) {
  _abList.set(abPath, md5);
  // Stored at once: a quit before the update or the pack ends keeps what was already verified, so
  // the next run fetches only what is still missing.
  if (!_abListJsonPath.empty()) (void)SaveJsonFile(_abListJsonPath, MD5ListToJson(_abList));
}

// Logs the failure itself, which is why callers here can drop the returned status.
engine::Status ResourcesManager::SaveJsonFile(const std::string& jsonPath, const engine::OrderedJson& data) {
  engine::Status s = WriteStateFile(jsonPath, data);
  if (!s) engine::log::error("cannot write " + jsonPath + ": " + s.error());
  return s;
}

void ResourcesManager::SaveLocalABConfig() {
  (void)SaveJsonFile(_abListJsonPath, MD5ListToJson(_abList));
  // Without a received server document the stored configuration is left untouched.
  if (_appRemoteConfig) (void)SaveJsonFile(_appConfigJsonPath, _appRemoteConfig->ToJson());
}

void ResourcesManager::stopLoginLoading() {
  _loginLoadStopped = true;
  engine::log::warning("资源加载已停止, 等待重试");
}

// Ends whatever the manager is running, including the routine that called it, so callers return
// right after the call. The type and the counter are set before the routines are stopped.
// LoadNetworkAB compares the counter before and after a download to see whether this was reached.
void ResourcesManager::HandleNetworkError(NetworkErrorType type) {
  if (type == NetworkErrorType::ConnectErrorInLogin) {
    emitLoginSlider(29933, 1, 100);
    _loginLoadStopped = true;
  }
  _networkErrorType = type;
  ++_networkErrorCount;
  stopAllRoutines();
  _isBackendDownload = false;
}

NetworkErrorType ResourcesManager::GetNetworkErrorType(DownloadABScene downloadScene) {
  switch (downloadScene) {
    case DownloadABScene::Login: return NetworkErrorType::ConnectErrorInLogin;
    case DownloadABScene::GameView: return NetworkErrorType::ConnectErrorInGameView;
    case DownloadABScene::GameEnd: return NetworkErrorType::ConnectErrorInGameEnd;
    default: return NetworkErrorType::None;
  }
}

std::string ResourcesManager::GetLoginChapterName() const {
  // The pack name uses the number before the saved chapter id: chapterId 3 gives "cp2".
  return "cp" + std::to_string(SaveManager::currentData.chapterId - 1);
}

// A missing or unreadable file does not stop the login. The configuration then counts as version
// APPVER, and the two lists start empty, so IsCurrent reports every archive as not current and it
// is fetched again.
void ResourcesManager::readLocalState() {
  AppResConfigModel fresh;
  fresh.appResVer = APPVER;
  _appLocalConfig = ReadAppResConfigFile(_appConfigJsonPath).value_or(fresh);
  _abList = ReadStateFile<MD5List>(_abListJsonPath, &ParseMD5List).value_or(MD5List());
  _downloadedChapter = ReadStateFile<ChapterMarks>(_downloadChapterJsonPath, &ParseChapterMarks).value_or(ChapterMarks());
}

// ---------------------------------------------------------------- login loading (network mode)

engine::Routine ResourcesManager::LoadNetworkAB() {
  // Login runs in three steps: server configuration, archive list, then archives. _loginResumeStep
  // moves on only after a step has succeeded, so a new call repeats no finished step. The error
  // state of the previous attempt is cleared first, because the download loop below reads it.
  _networkErrorType = NetworkErrorType::None;
  _loginLoadStopped = false;
  if (CheckNetworkAccessibility() < 0) {
    HandleNetworkError(NetworkErrorType::ConnectErrorInLogin);
    co_return;
  }

  // A retry after a stop goes on from the step that failed; the steps before it are done.
  if (_loginResumeStep == LoginLoadStep::AppResConfig) {
    readLocalState();
    emitLoginSlider(29922, 10, 100);
    // The flag is the one sign of success, as SendGetRequest returns normally even after its last
    // failed try. Capturing it by reference works because this routine stays suspended, with its
    // frame alive, until the awaited one ends.
    bool received = false;
    co_await SendGetRequest<AppResConfigModel>(
        _appDomain + std::to_string(APPVER) + "/" + _packageID,
        [this, &received](AppResConfigModel m) {
          SetRemoteConfig(std::move(m));
          received = true;
        },
        100);
    if (!received) {
      stopLoginLoading();
      co_return;
    }

    emitLoginSlider(29922, 60, 100);
    // A server version above the local one ends the login with the store prompt: local 5 against
    // server 6 stops here, 5 against 5 goes on. The resume step is not advanced, so the next call
    // asks the server again.
    if (_appLocalConfig.appResVer < _appRemoteConfig->appResVer) {
      EventCenter::Emit(CustomType::ShowStoreUpdateTip);
      loadRemoteABStep = LoadRemoteABStep::None;
      co_return;
    }
    _loginResumeStep = LoginLoadStep::ABList;
  }

  if (_loginResumeStep == LoginLoadStep::ABList) {
    emitLoginSlider(29918, 80, 100);
    bool received = false;
    // The address of the list comes from the configuration document, so this step depends on
    // _appRemoteConfig being filled by the step before, in this call or an earlier one.
    co_await SendGetRequest<ABList>(
        _appDomain + std::to_string(APPVER) + "/" + _appRemoteConfig->abDownloadConfig.value_or(""),
        [this, &received](ABList list) {
          SetRemoteABListConfig(std::move(list));
          received = true;
        },
        100);
    if (!received) {
      stopLoginLoading();
      co_return;
    }

    emitLoginSlider(29918, 100, 100);
    co_await engine::wait::seconds(0.5f);
    _loginResumeStep = LoginLoadStep::Archives;
  }

  emitLoginSlider(29923, 1, 100);
  std::vector<std::string> toIndex, toDownload;
  auto addUnique = [](std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  };
  if (!IsCurrent(ConfigFileName)) {
    addUnique(toIndex, ConfigFileName);
    addUnique(toDownload, ConfigFileName);
  }
  if (const auto* pack = _appRemoteConfig->Pack(GetLoginChapterName())) {
    for (const std::string& a : *pack) {
      // Base archives are left out of the chapter pack only; the "init" pack below takes every
      // path it lists.
      if (CheckIsBaseAB(a)) continue;
      addUnique(toIndex, a);
      if (!IsCurrent(a)) addUnique(toDownload, a);
    }
  }
  if (const auto* pack = _appRemoteConfig->Pack("init")) {
    for (const std::string& a : *pack) {
      addUnique(toIndex, a);
      if (!IsCurrent(a)) addUnique(toDownload, a);
    }
  }

  int count = 0;
  emitLoginSlider(29916, 1, 100);
  const std::string domain = _appRemoteConfig->DownloadDomain();
  // Must be read before the loop: once the download is recorded, IsCurrent turns true and the
  // replacement of the old tables further down could no longer be detected.
  const bool configWasCurrent = IsCurrent(ConfigFileName);
  for (const std::string& a : toDownload) {
    const int errors = _networkErrorCount;
    co_await StartDownLoadAB(a, domain, DownloadABScene::Login);
    if (_networkErrorCount != errors) co_return;  // the error stopped every routine of the manager
    ++count;
    emitLoginSlider(29916, count, static_cast<int>(toDownload.size()));
    co_await engine::wait::seconds(0.2f);
    if (_networkErrorType != NetworkErrorType::None) {
      stopLoginLoading();
      co_return;
    }
  }

  // An archive that failed to download and has no packaged copy would leave the chapter or the
  // start-up content unshowable: stop here so the player can retry.
  for (const std::string& a : toDownload) {
    // StartDownLoadAB returns no result and merely logs most failures, so success is checked here
    // through IsCurrent. A failed archive that has a packaged copy does not block the login.
    if (!IsCurrent(a) && !AvailableInPackage(a)) {
      engine::log::error("资源下载失败, 且安装包内没有该资源: " + a);
      loadRemoteABStep = LoadRemoteABStep::NetworkError;
      _networkErrorType = NetworkErrorType::ConnectErrorInLogin;
      emitLoginSlider(29941, 1, 100);
      stopLoginLoading();
      co_return;
    }
  }

  co_await engine::wait::seconds(0.5f);
  count = 0;
  emitLoginSlider(29915, 1, 100);
  for (const std::string& a : toIndex) {
    co_await GenerateResPath(a, false);
    ++count;
    emitLoginSlider(29915, count, static_cast<int>(toIndex.size()));
  }
  // A new "config" replaces the one the launch read its tables from: read every table again from
  // it, so all tables belong to one content version before the story starts.
  if (!configWasCurrent && IsCurrent(ConfigFileName) && _assets.count(ConfigFileName)) {
    UnloadAB(ConfigFileName, true);
    rebuildTables();
  }
  // The server configuration becomes the stored one only after all steps are through. An
  // interrupted login leaves the earlier file in place for the next version comparison.
  SaveLocalABConfig();
  // The next call is a fresh login, not a retry, and starts again with the server configuration.
  _loginResumeStep = LoginLoadStep::AppResConfig;
  _setAllRes = true;
}

// ---------------------------------------------------------------- one archive download

engine::Routine ResourcesManager::StartDownLoadAB(std::string abPath, std::string domain,
                                                  DownloadABScene downloadABScene) {
  // Downloads one archive into a temporary file, checks its MD5, moves it into place and records
  // it. A missing network goes through HandleNetworkError; the other failures are logged and end
  // just this routine, so the caller has to ask IsCurrent for the outcome.
  if (CheckNetworkAccessibility() < 0) {
    HandleNetworkError(GetNetworkErrorType(downloadABScene));
    co_return;
  }
  if (!CheckArchivePath(abPath, "download")) co_return;
  const ABInfo* info = _remoteABList.find(abPath);
  if (!info || info->abMD5.empty()) {
    // Nothing to check the file against: it could never be installed.
    engine::log::error("下载失败:" + abPath + " 不在资源列表中");
    co_return;
  }
  // Copied because the routine is suspended several times below, and info points into
  // _remoteABList, which SetRemoteABListConfig may replace meanwhile.
  const std::string expected = info->abMD5;
  const std::string url = domain + "/" + abPath;
  const std::string local = DownloadPath(abPath);
  const std::string temp = downloadTempPath(abPath);
  const std::string tempOwner = temp + ".md5";  // which server file the partial download belongs to
  engine::log::info("下载地址:" + url + ",保存路径：" + local);

  uint64_t total = 0;
  {
    auto head = NewRequest(engine::HttpMethod::Head, url);
    head->send();
    co_await *head;
    // No usable length (missing, not a number, or 0) is the same failure: without it a download
    // could not tell finished from empty.
    if (!head->ok() || !parseLength(head->headers().get("Content-Length"), total) || total == 0) {
      engine::log::error("获取下载的文件大小失败" + (head->ok() ? std::string() : ": " + head->error()));
      co_return;
    }
  }
  engine::log::info("获取大小" + std::to_string(total));

  engine::FileSystem& files = engine::fs();
  // Both folders must exist beforehand: the first for the partial file and its marker, the second
  // as the target of the final rename.
  for (const std::string& dir : {engine::parentPath(temp), engine::parentPath(local)}) {
    if (auto made = files.createDirectories(dir); !made) {
      engine::log::error("下载失败:" + made.error());
      co_return;
    }
  }
  // A partial file from an interrupted attempt at the same server file is continued; anything
  // else starts from byte 0.
  uint64_t have = 0;
  if (files.isFile(temp) && files.readAll(tempOwner).valueOr(std::string()) == expected) {
    have = static_cast<uint64_t>(files.length(temp));
  } else {
    (void)files.remove(temp);
    // Written before the first byte arrives, so a download cut off at any point can be matched to
    // its server file. A failed write costs at most the chance to resume, so it is only a warning.
    if (auto s = files.writeAll(tempOwner, expected); !s) engine::log::warning("cannot write " + tempOwner);
  }
  // A partial file longer than the server's cannot be a beginning of it. One of exactly the same
  // length is kept: the loop below is skipped and the MD5 decides.
  if (have > total) {
    (void)files.remove(temp);
    have = 0;
  }
  engine::log::info("文件总共大小:" + std::to_string(have) + ",totalLength=" + std::to_string(total));

  bool retriedFromZero = false;
  while (have < total) {
    auto get = NewRequest(engine::HttpMethod::Get, url);
    // With total 1000 and 400 bytes on disk, the request starts at byte 400 and appends. From byte
    // 0 the file is truncated, so no old bytes remain behind the new ones.
    get->rangeFrom(have).bodyToFile(temp, have > 0 ? engine::WriteMode::Append : engine::WriteMode::Truncate);
    get->send();
    if (downloadABScene == DownloadABScene::GameEnd) {
      while (!get->isDone()) {
        // bytesReceived covers this request alone, so the part already on disk is added. With
        // total 1000, have 400 and 100 received, the slider shows 50. If the server restarted from
        // zero, the old part no longer counts and the same 100 bytes show 10.
        uint64_t base = get->restartedFromZero() ? 0 : have;
        double ratio = static_cast<double>(get->bytesReceived() + base) / static_cast<double>(total);
        EventCenter::Emit(CustomType::ShowLoadingSlider, static_cast<int>(std::floor(100.0 * ratio)), 100);
        engine::log::info("下载进度:" + std::to_string(ratio));
        co_await engine::wait::frame();
      }
    } else {
      // Other scenes show no progress within a file and simply wait for the end.
      co_await *get;
    }
    // Leaves have unchanged; whether the file is complete is judged by the MD5 below.
    if (get->ok()) break;
    if (get->status() == 416 && !retriedFromZero) {
      // The server says the part on disk reaches past its file: start over once.
      retriedFromZero = true;
      (void)files.remove(temp);
      have = 0;
      continue;
    }
    engine::log::error("下载失败:" + get->error());
    co_return;  // what arrived stays in the temporary folder for the next attempt
  }

  // The temporary file is hashed, not the target, so an archive already in place is not replaced
  // by a damaged one.
  const std::string md5 = GetMD5ByHashAlgorithm(temp);
  // A finished file with the wrong MD5 cannot be repaired by resuming. It goes together with its
  // marker, and the next attempt starts from byte 0, unlike after a broken transfer.
  if (md5 != expected) {
    engine::log::error("下载失败:" + abPath + " MD5不一致 (" + md5 + " != " + expected + ")");
    (void)files.remove(temp);
    (void)files.remove(tempOwner);
    co_return;
  }
  // Renamed into place: a reader that has the old file open keeps reading the old one.
  if (auto moved = files.rename(temp, local); !moved) {
    engine::log::error("下载失败:" + moved.error());
    (void)files.remove(temp);
    (void)files.remove(tempOwner);
    co_return;
  }
  (void)files.remove(tempOwner);
  engine::log::info("下载成功:" + local);
  // Comes after the rename, because a record without the file in place would describe an archive
  // that is not there yet.
  recordVerified(abPath, md5);
}
