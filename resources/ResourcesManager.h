#pragma once
// The one way the game obtains object templates, pictures, sound clips and table texts: all of them
// live in resource archives (zip files), found by an archive path ("prefabs/ui", "sprites/ui",
// "sound/cp0", "config"). The manager caches opened archives, keeps a name index of templates and
// clips, loads the base archives at launch and the login archives at the login screen, and in the
// network mode keeps them current against the content server (downloads verified by MD5).
//
//   auto view = ResourcesManager::Instance()->GetAsset<engine::Template>("LoginView", "UI");
//   auto pic  = ResourcesManager::Instance()->GetAsset<engine::Sprite>("50254", "Chapter1/screens/502");
//   ResourcesManager::Instance()->UnloadAB("Chapter1/screens/502", true);
//
// Archives are read from the download folder (persistent data + "/AssetBundle") when a verified copy
// is there, else from the package folder (engine::paths().package). A downloaded file only counts
// once its MD5 matched the archive list and it was renamed into place; half-finished downloads live
// in the temporary folder and never shadow the packaged copy.
//
// The MD5 of the archive list only detects corruption in transit: the list comes over the same
// channel as the archives. Server addresses come from the configuration and are https with
// certificate checks unless the configured address itself is plain http.
//
// Main thread only. The long operations are routines on the manager's own object;
// HandleNetworkError stops all of them at once.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/BuildConfigTypes.h"
#include "core/Singleton.h"
#include "engine/archive/manifest.h"
#include "engine/archive/text_asset.h"
#include "engine/core/routine.h"
#include "engine/net/http.h"
#include "engine/platform/log.h"
#include "resources/AssetLoaders.h"
#include "resources/LoadedArchive.h"
#include "resources/ResourceEnums.h"
#include "resources/UpdateModels.h"

class ResourcesManager : public Singleton<ResourcesManager> {
 public:
  // ---------------------------------------------------------------- lookups
  // The asset `name` of kind T (see AssetLoaders.h), or null: when the archive or the asset is
  // missing, for any kind without an archive (textures included), and always in mode Fennet.
  template <class T>
  std::shared_ptr<T> GetAsset(const std::string& name, const std::string& path);
  // Which archive holds the asset; "" when none.
  std::string GetABResPath(ResType resType, const std::string& name, const std::string& path);
  // The cached archive, loading it (and first its dependencies) when needed; null when it cannot be
  // opened (nothing is cached then).
  std::shared_ptr<LoadedArchive> GetAssetBundle(const std::string& abPath);
  // The manifest archive ("Android"), from the package only.
  std::shared_ptr<LoadedArchive> GetMainAssetBundle();
  // The manifest it holds; null when there is no manifest archive or it does not read.
  const engine::Manifest* GetManifest();
  // Every archive `abPath` depends on, directly or not, in manifest order.
  std::vector<std::string> GetABDependencies(const std::string& abPath);
  // Enters the templates ("prefabs" archives) or clips ("sound" archives) of the archive in the index.
  void InitABPath(const std::string& abPath, const std::shared_ptr<LoadedArchive>& bundel);
  void UnloadAB(std::string abPath, bool destoryObj);
  // Lets go of every decoded asset that nothing outside the layer holds (a closed view's pictures).
  void UnloadUnusedAssets();
  // Unloads the archives of the chapter before the saved one (chapter c: pack "cp" + (c - 2)) and
  // the assets decoded from them; what a view still holds stays valid until it lets go.
  void UnloadLastChapterAB();
  // 1 local network or Wi-Fi, 0 mobile data, -1 not reachable.
  int CheckNetworkAccessibility();
  // The content server's app-resource document of this run; null until received.
  const AppResConfigModel* GetRemoteAppResConfig() const { return _appRemoteConfig ? &*_appRemoteConfig : nullptr; }
  const AppVerUpdateModel& GetAppVerUpdate() const { return _appVerUpdate; }

  // ---------------------------------------------------------------- launch and login loading
  void Init();
  void LoadRes();
  // Indexes one archive without keeping it loaded. Ends at once (no waits).
  engine::Routine GenerateResPath(std::string abName, bool isBase);
  engine::Routine UpdateConfigFromWeb();
  void LoadDefaultAB();
  engine::Routine LoadBaseAB();
  engine::Routine LoadWithManifest();

  // ---------------------------------------------------------------- content update
  void GetAppVerConfig();
  void SendJsonRequest(const std::string& url, std::function<void(const engine::HttpRequest&)> callback);
  void SetAppVerConfig(const engine::HttpRequest& request);
  engine::Routine LoadNetworkAB();
  // GETs a JSON document, trying again 0.5 s later up to `retry` more times. A transport error, an
  // HTTP error or a body that is not the expected document all count as a failed attempt.
  template <class T>
  engine::Routine SendGetRequest(std::string url, std::function<void(T)> callback, int retry);
  void SetRemoteConfig(AppResConfigModel config);
  void SetRemoteABListConfig(ABList remoteAbList);
  engine::Routine StartDownLoadAB(std::string abPath, std::string domain, DownloadABScene downloadABScene);
  void SetAbMd5(const std::string& abName);
  static std::string GetMD5ByHashAlgorithm(const std::string& path);
  void SaveLocalABConfig();
  static engine::Status SaveJsonFile(const std::string& jsonPath, const engine::OrderedJson& data);
  void HandleNetworkError(NetworkErrorType type);
  static NetworkErrorType GetNetworkErrorType(DownloadABScene downloadScene);
  std::string GetLoginChapterName() const;
  // Current: the file is in the download folder, the MD5 list holds it and that MD5 is the server's.
  bool IsCurrent(const std::string& abPath) const;

  // ---------------------------------------------------------------- chapter packs
  int CheckIsDownloadChapter();
  void DoChapterDownload(DownloadABScene downloadABScene);
  engine::Routine DownloadNextChapter(DownloadABScene downloadABScene);
  engine::Routine DownloadChapterAB(std::string chapterName, DownloadABScene downloadABScene);
  bool IsChapterDownloaded(int chapterID) const;
  void StopChapterDownload();
  bool CheckIsBaseAB(const std::string& abName) const;
  void ChapterDownload(ABDownloadType downloadType);
  void StopABNetwork();
  // The last pack download ended with archives still not current (the pack stays unmarked).
  bool LastChapterDownloadFailed() const { return _chapterDownloadFailed; }

  // The steps of the network-mode login loading a run goes through once each: the app-resource
  // document, the archive list, the archives (download and index).
  enum class LoginLoadStep { AppResConfig, ABList, Archives };
  // The login loading stopped on a failure (no network, a document that used up its tries, an
  // archive without a packaged copy that did not arrive); the login screen then offers its retry,
  // and the next LoadRes goes on from the step that failed, with what the earlier steps fetched.
  bool LoginLoadStopped() const { return _loginLoadStopped; }
  LoginLoadStep LoginResumeStep() const { return _loginResumeStep; }

  // ---------------------------------------------------------------- older login loading
  engine::Routine ABNetworkStart();
  void LoadLocalABConfig();
  engine::Routine LoadLoginChapterAB(int chapterId);
  bool CheckLoginChapter(int chapterId);
  bool AddAB(const std::string& abPath);
  engine::Routine DownLoadAB(std::string abPath, std::string domain, ABDownloadType downloadType);
  void DownloadChapterRetry(ABDownloadType downloadType);
  void ReloadJsonConfig();
  void ResetResLoadState();
  void StopLoadNetworkAB();
  static void SetConfigUpdate();

  // ---------------------------------------------------------------- state (read by other layers)
  ResourcesLoadType _loadType = ResourcesLoadType::Fennet;
  std::unordered_map<std::string, std::shared_ptr<LoadedArchive>> _assets;
  std::unordered_map<std::string, std::string> _prefabPathInfo;     // lower-case template name -> archive
  std::unordered_map<std::string, std::string> _audioClipPathInfo;  // lower-case clip name -> archive
  GameAppEnv _env = GameAppEnv::None;
  bool _setBaseRes = false;
  bool _setAllRes = false;
  bool _isBackendDownload = false;
  MD5List _abList;
  ABList _remoteABList;
  ChapterMarks _downloadedChapter;
  LoadRemoteABStep loadRemoteABStep = LoadRemoteABStep::None;
  DownloadType _selectedDownloadType = DownloadType::None;
  std::vector<std::string> _downloadingABName;
  ResLoadScene resLoadScene = ResLoadScene::None;
  ResLoadTask resLoadTask = ResLoadTask::None;
  bool _chapterDownloadFailed = false;

  static inline std::optional<AppResConfigModel> _appRemoteConfig;
  static inline AppResConfigModel _appLocalConfig;
  static inline AppVerUpdateModel _appVerUpdate;
  static inline int APPVER = -1;
  static inline std::string _appDomain;
  static inline std::string _packageID;
  static inline std::string _abSaveDir;
  static inline std::string _abDownloadTmpDir;
  static inline const std::string ConfigFileName = "config";
  static inline NetworkErrorType _networkErrorType = NetworkErrorType::None;
  static inline int loadABCnt = 0;
  static inline bool ConfigUpdateFinished = false;
  static inline const std::string _appConfigJsonName = "appResConfig.json";
  static inline const std::string _abListJsonName = "abList.json";
  static inline const std::string _downloadChapterJsonName = "downloadChapter.json";
  static inline std::string _appConfigJsonPath;
  static inline std::string _abListJsonPath;
  static inline std::string _downloadChapterJsonPath;

  // Opens the download dialog ("loadingTipsView") in a mode with a size; the interface layer
  // installs it. Used by the older download routine when the network goes away during a login.
  static inline std::function<void(int mode, int size)> openLoadingTips;

  // Certificate authority file trusted for this layer's HTTPS requests instead of the system's
  // (a test server's self-signed certificate); empty for the system's.
  static inline std::string trustedCaFile;

  // The package folder's file of an archive path.
  static std::string PackagePath(const std::string& abPath);
  static std::string DownloadPath(const std::string& abPath);
  // Builds a request with this layer's settings (plain http only when the configured game-server
  // address is plain http, the trusted authority file).
  static std::shared_ptr<engine::HttpRequest> NewRequest(engine::HttpMethod method, const std::string& url);
  // The same with the game-server address a caller was configured with.
  static std::shared_ptr<engine::HttpRequest> NewRequest(engine::HttpMethod method, const std::string& url,
                                                         const std::string& configuredDomain);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  std::shared_ptr<LoadedArchive> openArchive(const std::string& abPath, bool allowDownloaded);
  void indexArchive(const std::string& abName, LoadedArchive& archive);
  void emitLoginSlider(int textId, int progress, int total);
  void markEvent(int id, const std::string& label);
  bool installReplacementConfig(std::shared_ptr<engine::Archive> archive, const std::string& bytesMd5);
  void rebuildTables();
  void forgetDownloaded(const std::string& abPath, const std::string& why);
  // Enters a verified download in the MD5 list and stores the list ("abList.json") at once.
  void recordVerified(const std::string& abPath, const std::string& md5);
  void indexLooseProjectFiles();
  std::string downloadTempPath(const std::string& abPath) const;
  bool AvailableInPackage(const std::string& abPath) const;
  // Reads the three local update-state files (absent ones as empty).
  void readLocalState();

  int _networkErrorCount = 0;  // HandleNetworkError calls, so a routine can tell it was stopped
  LoginLoadStep _loginResumeStep = LoginLoadStep::AppResConfig;
  bool _loginLoadStopped = false;
  void stopLoginLoading();

  // The replacement "config" accepted this run: every later load of "config" gets it, so tables read
  // later come from the same version as those read at once.
  std::shared_ptr<engine::Archive> _replacementConfig;
  std::set<std::string> _loadingArchives;  // archives whose dependencies are being loaded
  std::optional<engine::Manifest> _manifest;
  bool _manifestRead = false;
};

// ---------------------------------------------------------------- template definitions

template <class T>
std::shared_ptr<T> ResourcesManager::GetAsset(const std::string& name, const std::string& path) {
  engine::log::info(name + " && " + path);
  std::string abPath;
  if (_loadType == ResourcesLoadType::AB_Local || _loadType == ResourcesLoadType::AB_NetWork)
    abPath = GetABResPath(AssetLoader<T>::kind, name, path);
  if (abPath.empty() || _loadType == ResourcesLoadType::Fennet) return nullptr;
  auto bundle = GetAssetBundle(abPath);
  if (!bundle) return nullptr;
  return bundle->LoadAsset<T>(name);
}
