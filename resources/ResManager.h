#pragma once
// An earlier resource manager kept beside ResourcesManager, which nothing in the game starts. It
// loads whole archives at once into name tables (templates, clips, pictures by folder, table texts)
// and answers lookups from them, with its own network update and next-chapter pack download.
//
// Shared with the live layer: the server documents, the MD5 form, the local files and the download
// and temporary folders. Its downloads are verified like the live layer's: the MD5 is computed and
// compared before a file is renamed into place and recorded.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "engine/anim/audio.h"
#include "engine/archive/archive_open.h"
#include "engine/archive/text_asset.h"
#include "engine/core/routine.h"
#include "engine/ui/assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "resources/LoadedArchive.h"
#include "resources/ResourceEnums.h"
#include "resources/UpdateModels.h"

class ResManager : public Singleton<ResManager> {
 public:
  void Init();
  void SetGameAppEnv();
  void LoadDefaultRes();
  void LoadRes(engine::Slider* bar, engine::Text* label);

  engine::TemplatePtr GetPrefab(const std::string& name);
  engine::AudioClipPtr GetSound(const std::string& name);
  engine::TextAssetPtr GetTextAsset(const std::string& name);
  engine::SpritePtr GetSprite(const std::string& folder, const std::string& name);
  const AppResConfigModel& GetRemoteAppResConfig() const { return _appRemoteConfig; }

  void LoadResFromAB(const std::string& abPath, LoadedArchive& archive);
  engine::Routine LoadResFromABAsync(std::string abPath, std::string file);
  // Releases the archive of a finished load one second later; what was taken from it stays.
  engine::Routine UnloadAB(std::shared_ptr<LoadedArchive> archive);
  void CreateSprite(const std::string& folder, const engine::TexturePtr& texture);
  void SetAbMd5();
  static std::string GetMD5ByHashAlgorithm(const std::string& path);
  double CheckIsDownloadChapter();
  engine::Routine DownloadNextChapter(ChapterDownloadType type);
  engine::Routine DownLoadAB(std::string abPath, std::string domain, std::string md5, ChapterDownloadType type);
  template <class T>
  engine::Routine SendGetRequest(std::string url, std::function<void(T)> callback);
  static engine::Status SaveJsonFile(const std::string& path, const engine::OrderedJson& value);
  void SetRemoteConfig(AppResConfigModel config);
  void SetRemoteABListConfig(ABList list);
  // Bar value = whole percentage / 100 (0 when limit is 0); label = the percentage and "%".
  static void SetSliderData(engine::Slider* bar, engine::Text* label, int progress, int limit);
  bool CheckNetworkAccessibility();
  static int64_t GetFileLength(const std::string& path);
  void LoadResFromLocalDir();
  // The loose project files exist only in the engine editor; a built game has none to list.
  void InitPrefabListFromLocalDir() {}
  void InitSoundListFromLocalDir() {}
  void InitSpriteListFromLocalDir() {}
  void InitTextListFromLocalDir() {}

  // The pack the next chapter belongs to: chapters 1 and 2 -> "cp2", chapter c >= 3 -> "cp" + (c+1).
  static std::string NextChapterPack(int chapterId);

  void LoadDefaultAB();
  engine::Routine LoadABFromLocal();
  engine::Routine LoadABFromRemote(engine::Slider* bar, engine::Text* label);

  // ---- state
  std::unordered_map<std::string, engine::TemplatePtr> _prefabs;
  std::unordered_map<std::string, engine::AudioClipPtr> _audioClips;
  std::unordered_map<std::string, std::unordered_map<std::string, engine::SpritePtr>> _sprites;
  std::unordered_map<std::string, engine::TextAssetPtr> _texts;
  bool _setBaseRes = false;
  bool _setAllRes = false;
  bool _StoreUpdate = false;
  bool _isBackendDownload = false;
  std::vector<std::string> _LoadedAB;
  MD5List _abList;
  ABList _remoteABList;
  LoadRemoteABStep loadRemoteABStep = LoadRemoteABStep::None;
  ChapterMarks _DownloadChapter;
  std::vector<std::string> _baseNeedUpdate;

  static inline GameAppEnv _env = GameAppEnv::None;
  static inline std::string _packageID;
  static inline AppResConfigModel _appRemoteConfig;
  static inline AppResConfigModel _appConfig;
  static inline const std::string _verConfigJson = "appResConfig.json";
  static inline std::string _abListJson;
  static inline const std::string _downloadChapterJson = "downloadChapter.json";
  static inline const int _defaultAppVer = -1;
  static inline std::string _abSaveDir;
  static inline std::string _abDownloadTmpDir;
  static inline int updateABCnt = 0;

 protected:
  void awake() override { Singleton<ResManager>::awake(); }

 private:
  void showText(engine::Text* label, int textId);
  static void setBar(engine::Slider* bar, float value);
  void markEvent(int id, const std::string& label);
  bool isCurrent(const std::string& abPath) const;
  std::shared_ptr<LoadedArchive> openFile(const std::string& abName, const std::string& file);
};
