/*
 * Loads archives into tables keyed by asset name and answers lookups from those tables. Init
 * clears the state, sets the folders and loads the base set; LoadRes then finishes the job, which
 * in network mode means running LoadABFromRemote. That routine compares the local MD5 records in
 * _abList with the server's _remoteABList, downloads what differs and loads the recorded archives.
 * Routines return no result, so they report through shared fields such as loadRemoteABStep,
 * updateABCnt and the two ready flags. _LoadedAB keeps an archive from being loaded twice.
 */
#include "resources/ResManager.h"

#include <algorithm>
#include <cmath>

#include "core/EventCenter.h"
#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/tables/JsonManager.h"
#include "engine/net/http.h"
#include "engine/net/reachability.h"
#include "engine/platform/file_system.h"
#include "engine/platform/md5.h"
#include "engine/platform/paths.h"
#include "resources/ArchivePath.h"
#include "resources/ResourcesManager.h"

namespace {

template <class Map, class Value>
void addFirst(Map& map, const std::string& key, Value value) {
  map.emplace(key, std::move(value));  // an entry already present stays
}

// The unnamed pointer only selects the overload: SendGetRequest passes a null T*, so one template
// can parse either document.
engine::Result<AppResConfigModel> parseDoc(std::string_view t, AppResConfigModel*) { return AppResConfigModel::FromJson(t); }
engine::Result<ABList> parseDoc(std::string_view t, ABList*) { return ParseABList(t); }

}  // namespace

// ---------------------------------------------------------------- set-up

void ResManager::Init() {
  // The flags go down first because LoadDefaultRes, at the end of Init, may raise them again
  // before Init returns.
  _setBaseRes = _setAllRes = _StoreUpdate = _isBackendDownload = false;
  _prefabs.clear();
  _audioClips.clear();
  _sprites.clear();
  _texts.clear();
  _LoadedAB.clear();
  _abList.clear();
  _remoteABList.clear();
  _baseNeedUpdate.clear();
  _appRemoteConfig = AppResConfigModel();
  _abListJson = engine::paths().inPersistentData("abList.json");
  // A missing or unreadable file gives empty marks. With empty marks the chapter download methods
  // do nothing, until LoadABFromRemote has entered the packs the server lists.
  _DownloadChapter = ReadStateFile<ChapterMarks>(engine::paths().inPersistentData(_downloadChapterJson), &ParseChapterMarks)
                         .value_or(ChapterMarks());
  SetGameAppEnv();
  LoadDefaultRes();
}

// Has to run before any loading: the file paths of LoadDefaultAB and DownLoadAB start from these
// folders, and the first server request ends in _packageID.
void ResManager::SetGameAppEnv() {
  _packageID = engine::paths().packageId;
  _abSaveDir = engine::paths().inPersistentData("AssetBundle");
  _abDownloadTmpDir = engine::paths().inPersistentData("tmp");
  for (const std::string& dir : {_abSaveDir, _abDownloadTmpDir}) (void)engine::fs().createDirectories(dir);
  _env = GameAppEnv::Android;
}

// Network mode loads the base set before this returns. Local mode only starts a routine, so its
// flags follow later, and Fennet raises both flags without opening an archive.
void ResManager::LoadDefaultRes() {
  switch (GameDataManager::Instance()->loadType) {
    case ResourcesLoadType::AB_NetWork: LoadDefaultAB(); break;
    case ResourcesLoadType::AB_Local: startRoutine(LoadABFromLocal()); break;
    case ResourcesLoadType::Fennet:
      _setBaseRes = true;
      _setAllRes = true;
      break;
  }
}

void ResManager::LoadRes(engine::Slider* bar, engine::Text* label) {
  switch (GameDataManager::Instance()->loadType) {
    case ResourcesLoadType::Fennet:
    case ResourcesLoadType::AB_Local: _setAllRes = true; break;
    case ResourcesLoadType::AB_NetWork: startRoutine(LoadABFromRemote(bar, label)); break;
  }
}

// The hook is optional; when none is set, the event is dropped.
void ResManager::markEvent(int id, const std::string& label) {
  if (LayerHooks::uploadMarkEvent) LayerHooks::uploadMarkEvent(static_cast<OshSDKEventID>(id), label);
}

// ---------------------------------------------------------------- lookups

engine::TemplatePtr ResManager::GetPrefab(const std::string& name) {
  auto it = _prefabs.find(name);
  engine::log::info("GetPrefab " + name + " " + (it != _prefabs.end() ? "True" : "False"));
  return it == _prefabs.end() ? nullptr : it->second;
}

engine::AudioClipPtr ResManager::GetSound(const std::string& name) {
  auto it = _audioClips.find(name);
  return it == _audioClips.end() ? nullptr : it->second;
}

engine::TextAssetPtr ResManager::GetTextAsset(const std::string& name) {
  auto it = _texts.find(name);
  return it == _texts.end() ? nullptr : it->second;
}

// LoadResFromAB stores folder names in lower case, so the folder matches in any ASCII case, while
// the picture name has to match exactly.
engine::SpritePtr ResManager::GetSprite(const std::string& folder, const std::string& name) {
  auto dir = _sprites.find(engine::asciiLower(folder));
  if (dir == _sprites.end()) return nullptr;
  auto it = dir->second.find(name);
  return it == dir->second.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- filling the tables

void ResManager::LoadResFromAB(const std::string& abPath, LoadedArchive& archive) {
  if (std::find(_LoadedAB.begin(), _LoadedAB.end(), abPath) != _LoadedAB.end()) return;
  // The config archive feeds only _texts and returns before _LoadedAB is touched. It can therefore
  // be loaded again, which SetAbMd5 relies on.
  if (engine::fileName(archive.path()) == ResourcesManager::ConfigFileName) {
    for (auto& text : archive.LoadAllAssets<engine::TextAsset>()) addFirst(_texts, text->name(), text);
    return;
  }
  for (auto& t : archive.LoadAllAssets<engine::Template>()) addFirst(_prefabs, t->name(), t);
  for (auto& c : archive.LoadAllAssets<engine::AudioClip>()) addFirst(_audioClips, c->name(), c);
  const auto& spriteDirs = GameDataManager::Instance()->_spritedirs;
  // Pictures are read only from archives listed in _spritedirs, with the archive path as folder.
  // Here a later picture of the same name replaces the earlier one, unlike the tables filled
  // through addFirst, where the first entry wins.
  if (std::find(spriteDirs.begin(), spriteDirs.end(), abPath) != spriteDirs.end()) {
    auto& folder = _sprites[engine::asciiLower(abPath)];
    for (auto& s : archive.LoadAllAssets<engine::Sprite>()) folder[s->name()] = s;
  }
  _LoadedAB.push_back(abPath);
}

// The strings are taken by value because the routine suspends while the archive opens, and the
// caller's strings may be gone by then.
engine::Routine ResManager::LoadResFromABAsync(std::string abPath, std::string file) {
  if (std::find(_LoadedAB.begin(), _LoadedAB.end(), abPath) != _LoadedAB.end()) co_return;
  auto op = engine::openArchiveAsync(file);
  co_await *op;
  if (!op->result()) co_return;
  auto archive = std::make_shared<LoadedArchive>(abPath, *op->result());
  auto templates = archive->LoadAllAssets<engine::Template>();
  auto clips = archive->LoadAllAssets<engine::AudioClip>();
  auto texts = archive->LoadAllAssets<engine::TextAsset>();
  // An archive with none of the three kinds is released at once and not recorded, so a later call
  // opens it again.
  if (templates.empty() && clips.empty() && texts.empty()) {
    archive->Unload(false);
    co_return;
  }
  for (auto& t : templates) addFirst(_prefabs, t->name(), t);
  for (auto& c : clips) addFirst(_audioClips, c->name(), c);
  for (auto& x : texts) addFirst(_texts, x->name(), x);
  _LoadedAB.push_back(abPath);
  // The delayed release runs as its own routine, so this one can finish now. The shared pointer
  // passed along keeps the archive alive through the wait.
  startRoutine(UnloadAB(archive));
}

engine::Routine ResManager::UnloadAB(std::shared_ptr<LoadedArchive> archive) {
  co_await engine::wait::seconds(1.0f);
  archive->Unload(false);
}

void ResManager::CreateSprite(const std::string& folder, const engine::TexturePtr& texture) {
  if (!texture) return;
  auto& dir = _sprites[folder];
  if (!dir.count(texture->name())) dir[texture->name()] = engine::Sprite::fromTexture(texture);
}

// Returns null after logging a warning when the file can't be opened. Callers have to test for
// that, and they differ in what follows: LoadDefaultAB quits the program, the others skip the
// archive or stop loading.
std::shared_ptr<LoadedArchive> ResManager::openFile(const std::string& abName, const std::string& file) {
  auto opened = engine::Archive::openFile(file);
  if (!opened) {
    engine::log::warning(opened.error());
    return nullptr;
  }
  return std::make_shared<LoadedArchive>(abName, std::move(*opened));
}

// ---------------------------------------------------------------- base and package loading

void ResManager::LoadDefaultAB() {
  const auto& base = GameDataManager::Instance()->_defaultABPackage;
  // Base archives are mandatory: an empty list, or one archive that can't be opened, asks the
  // program to quit. _setBaseRes is raised only after the whole list has been handled.
  if (base.empty()) {
    world().requestQuit();
    return;
  }
  markEvent(31, "0");
  for (const std::string& name : base) {
    if (std::find(_LoadedAB.begin(), _LoadedAB.end(), name) != _LoadedAB.end()) {
      markEvent(32, name);
      continue;
    }
    std::string file = engine::joinPath(_abSaveDir, name);
    // A downloaded copy in the save folder wins over the one shipped in the package, so an updated
    // base archive takes effect the next time the base set is loaded.
    if (!engine::fs().isFile(file)) file = engine::paths().inPackage(name);
    auto archive = openFile(name, file);
    if (!archive) {
      world().requestQuit();
      return;
    }
    LoadResFromAB(name, *archive);
  }
  markEvent(32, "0");
  _setBaseRes = true;
}

// SetGameAppEnv sets _env to Android, so the manifest is the file "Android" in the package folder.
// If it can't be read or lists nothing, the routine ends without raising a flag.
engine::Routine ResManager::LoadABFromLocal() {
  const std::string folder = engine::paths().package;
  auto manifestArchive = openFile(EnumName(_env), engine::joinPath(folder, EnumName(_env)));
  if (!manifestArchive) co_return;
  auto manifest = engine::Manifest::read(*manifestArchive->archive());
  if (!manifest || manifest->archives().empty()) co_return;
  for (const std::string& name : manifest->archives()) {
    // Dependencies go in before the archive that needs them; one that can't be opened is skipped
    // and the loop goes on.
    for (const std::string& dep : manifest->dependencies(name)) {
      const std::string file = engine::joinPath(folder, dep);
      if (auto archive = openFile(dep, file)) LoadResFromAB(file, *archive);
    }
    if (auto archive = openFile(name, engine::joinPath(folder, name))) LoadResFromAB(name, *archive);
  }
  _setBaseRes = _setAllRes = true;
}

void ResManager::LoadResFromLocalDir() {
  _setBaseRes = true;
  _setAllRes = true;
}

// ---------------------------------------------------------------- update

bool ResManager::CheckNetworkAccessibility() {
  return engine::networkReachability() != engine::Reachability::NotReachable;
}

int64_t ResManager::GetFileLength(const std::string& path) { return engine::fs().length(path); }

std::string ResManager::GetMD5ByHashAlgorithm(const std::string& path) { return engine::md5OfFile(path); }

engine::Status ResManager::SaveJsonFile(const std::string& path, const engine::OrderedJson& value) {
  return WriteStateFile(path, value);
}

void ResManager::SetRemoteConfig(AppResConfigModel config) {
  _appRemoteConfig = std::move(config);
  // The step tells LoadABFromRemote that the document arrived, since the request routine itself
  // reports nothing. Without this change the loading stops after the request.
  loadRemoteABStep = LoadRemoteABStep::GetRemoteConfigDone;
}

void ResManager::SetRemoteABListConfig(ABList list) {
  _remoteABList = std::move(list);
  loadRemoteABStep = LoadRemoteABStep::GetABListDone;
}

void ResManager::SetSliderData(engine::Slider* bar, engine::Text* label, int progress, int limit) {
  // Integer division rounds down: 1 of 3 gives 100 / 3 = 33, so the bar gets 0.33 and the label
  // "33%".
  int percent = limit == 0 ? 0 : progress * 100 / limit;
  setBar(bar, static_cast<float>(percent) / 100.0f);
  if (label) label->text = std::to_string(percent) + "%";
}

void ResManager::setBar(engine::Slider* bar, float value) {
  if (bar) bar->setValue(value);
}

void ResManager::showText(engine::Text* label, int textId) {
  if (!label) return;
  // A failed table lookup is only logged and the label keeps its old text, so a missing text can't
  // end the loading routine that asked for it.
  try {
    label->text = JsonManager::Instance()->languageTable()->GetData(textId).cn;
  } catch (const std::exception& e) {
    engine::log::warning(e.what());
  }
}

// The file is not hashed again here; only its presence is checked. The answer rests on the MD5 in
// _abList, which must therefore describe the installed file. An archive the server doesn't list is
// not current.
bool ResManager::isCurrent(const std::string& abPath) const {
  const ABInfo* remote = _remoteABList.find(abPath);
  const std::string* local = _abList.find(abPath);
  return remote && local && *local == remote->abMD5 && engine::fs().isFile(engine::joinPath(_abSaveDir, abPath));
}

// The callback runs only after a successful answer that also parsed. Each failure returns quietly,
// so the caller must check for itself whether its data was set.
template <class T>
engine::Routine ResManager::SendGetRequest(std::string url, std::function<void(T)> callback) {
  engine::log::info(url);
  if (!CheckNetworkAccessibility()) {
    EventCenter::Emit(CustomType::ShowLoginSlider, 29934, 0, 100);
    co_return;
  }
  auto request = ResourcesManager::NewRequest(engine::HttpMethod::Get, url, GameDataManager::Instance()->GetAppDomain());
  request->send();
  co_await *request;
  if (!request->ok()) {
    engine::log::info("GetRequest Error :" + request->error());
    co_return;
  }
  auto parsed = parseDoc(request->body(), static_cast<T*>(nullptr));
  if (!parsed) {
    engine::log::info("GetRequest Error :" + parsed.error());
    co_return;
  }
  callback(std::move(*parsed));
}

// The template body lives in this file, so other files can link only to the types instantiated
// here. A new document type needs a line here and a parseDoc overload.
template engine::Routine ResManager::SendGetRequest<AppResConfigModel>(std::string, std::function<void(AppResConfigModel)>);
template engine::Routine ResManager::SendGetRequest<ABList>(std::string, std::function<void(ABList)>);

engine::Routine ResManager::LoadABFromRemote(engine::Slider* bar, engine::Text* label) {
  // Resetting the step keeps a value left by an earlier run from passing the checks after the two
  // requests.
  loadRemoteABStep = LoadRemoteABStep::LoadLocalSet;
  showText(label, 29923);
  setBar(bar, 0.1f);
  AppResConfigModel fresh;
  fresh.appResVer = _defaultAppVer;
  _appConfig = ReadAppResConfigFile(engine::paths().inPersistentData(_verConfigJson)).value_or(fresh);
  co_await engine::wait::seconds(0.3f);

  showText(label, 29922);
  setBar(bar, 0.3f);
  const std::string server = GameDataManager::Instance()->GetAppDomain();
  // A document that never arrives ends the loading (the request routine does not try again).
  co_await SendGetRequest<AppResConfigModel>(server + _packageID, [this](AppResConfigModel m) { SetRemoteConfig(std::move(m)); });
  if (loadRemoteABStep != LoadRemoteABStep::GetRemoteConfigDone) co_return;

  // A saved version 3 against a server version 5 stops here and asks for a store update. With no
  // saved file the version is -1, which fails the first test, so loading goes on. _setAllRes is
  // raised as well, and _StoreUpdate tells this ending from a normal one.
  if (_appConfig.appResVer > 0 && _appConfig.appResVer < _appRemoteConfig.appResVer) {
    _StoreUpdate = true;
    showText(label, 29919);
    setBar(bar, 1.0f);
    _setAllRes = true;
    co_return;
  }
  co_await engine::wait::seconds(0.3f);

  showText(label, 29918);
  setBar(bar, 0.6f);
  if (auto list = ReadStateFile<MD5List>(_abListJson, &ParseMD5List)) _abList = std::move(*list);
  co_await SendGetRequest<ABList>(server + _appRemoteConfig.abDownloadConfig.value_or(""),
                                  [this](ABList l) { SetRemoteABListConfig(std::move(l)); });
  if (loadRemoteABStep != LoadRemoteABStep::GetABListDone) co_return;
  if (_remoteABList.empty()) {
    showText(label, 29917);
    setBar(bar, 1.0f);
    co_return;
  }
  co_await engine::wait::seconds(0.3f);

  showText(label, 29916);
  setBar(bar, 0.01f);
  int i = 0, n = 0;
  std::vector<std::string> checkList;
  markEvent(33, "0");
  if (_appRemoteConfig.abPackages) {
    for (const auto& [pack, archives] : *_appRemoteConfig.abPackages) {
      // Outdated base archives are only queued, to be fetched after everything else is loaded. A
      // "cp" pack without a mark is entered as not downloaded and left to DownloadNextChapter.
      // Other packs, including "cp" packs that already have a mark, have their outdated archives
      // downloaded below.
      if (pack == "base") {
        for (const std::string& a : archives)
          if (_remoteABList.contains(a) && !isCurrent(a)) _baseNeedUpdate.push_back(a);
      } else if (pack.find("cp") != std::string::npos && !_DownloadChapter.contains(pack)) {
        _DownloadChapter.set(pack, false);
      } else {
        for (const std::string& a : archives) {
          if (isCurrent(a)) continue;
          checkList.push_back(a);
          ++n;
        }
      }
    }
  }
  const std::string domain = _appRemoteConfig.DownloadDomain();
  for (const std::string& a : checkList) {
    // Drawn before i is raised, so the bar shows finished archives: four downloads show 0, 25, 50
    // and 75 percent.
    SetSliderData(bar, label, i, n);
    ++i;
    // Named, not a temporary of the co_await expression: g++ 12 destroys such a temporary twice.
    const ABInfo* info = _remoteABList.find(a);
    const std::string md5 = info ? info->abMD5 : std::string();
    co_await DownLoadAB(a, domain, md5, ChapterDownloadType::None);
  }
  // This counts files present, not downloads that succeeded. An archive whose update failed still
  // counts if its old copy exists, while one with no file at all ends the loading with an event.
  i = static_cast<int>(std::count_if(checkList.begin(), checkList.end(), [](const std::string& a) {
    return engine::fs().isFile(engine::joinPath(_abSaveDir, a));
  }));
  if (i < n) {
    EventCenter::Emit(CustomType::ShowLoginSlider, 29933, i, n);
    co_return;
  }

  markEvent(34, "0");
  const int total = static_cast<int>(_abList.size());
  i = 0;
  showText(label, 29915);
  setBar(bar, 0.1f);
  co_await engine::wait::seconds(1.0f);
  markEvent(35, "0");
  // The loop below suspends on each round, and a download finishing meanwhile may add to _abList.
  // Walking a copy keeps the iterators valid.
  const MD5List recorded = _abList;
  for (const auto& entry : recorded) {
    const std::string& path = entry.first;
    co_await engine::wait::seconds(0.3f);
    ++i;
    SetSliderData(bar, label, i, total);
    if (std::find(_LoadedAB.begin(), _LoadedAB.end(), path) != _LoadedAB.end()) continue;
    if (auto archive = openFile(path, engine::joinPath(_abSaveDir, path))) LoadResFromAB(path, *archive);
  }
  markEvent(36, "0");
  _setAllRes = true;
  // Started without waiting, so these downloads don't hold up the player. The archives already
  // loaded stay in the tables, and the new files are used when the base set is next loaded.
  for (const std::string& a : _baseNeedUpdate) {
    const ABInfo* info = _remoteABList.find(a);
    const std::string md5 = info ? info->abMD5 : std::string();
    startRoutine(DownLoadAB(a, domain, md5, ChapterDownloadType::None));
  }
  SetAbMd5();
}

// Writes the record file from hashes of the files as they are on disk. An entry whose file yields
// no hash is left out, so the next run finds no record for it and counts it as outdated.
void ResManager::SetAbMd5() {
  engine::log::info("_ablist " + std::to_string(_abList.size()));
  if (_abList.empty()) return;
  MD5List fresh;
  for (const auto& [path, old] : _abList) {
    const std::string file = engine::joinPath(_abSaveDir, path);
    std::string md5 = GetMD5ByHashAlgorithm(file);
    if (md5.empty()) continue;
    if (path == ResourcesManager::ConfigFileName && old != md5)
      if (auto archive = openFile(path, file)) LoadResFromAB(path, *archive);
    fresh.set(path, md5);
  }
  (void)SaveJsonFile(_abListJson, MD5ListToJson(fresh));
}

// ---------------------------------------------------------------- downloads

engine::Routine ResManager::DownLoadAB(std::string abPath, std::string domain, std::string md5, ChapterDownloadType type) {
  // There is no return value: success shows as a raised updateABCnt, a new record in _abList and
  // event 38. A failed download leaves the record unchanged.
  markEvent(37, abPath);
  const std::string url = domain + "/" + abPath;
  engine::log::info(url);
  if (!CheckNetworkAccessibility()) {
    EventCenter::Emit(CustomType::ShowLoginSlider, 29934, 0, 100);
    co_return;
  }
  // The path comes from a server document, so a rejected one ends here, before it is joined to a
  // folder and before any file is created or removed.
  if (!CheckArchivePath(abPath, "download")) co_return;
  engine::FileSystem& files = engine::fs();
  // The body goes to a separate folder because a file in _abSaveDir counts as downloaded wherever
  // isFile is asked; a partial one there would be taken for a complete archive.
  const std::string temp = engine::joinPath(_abDownloadTmpDir, abPath);
  (void)files.createDirectories(engine::parentPath(temp));
  (void)files.remove(temp);
  auto request = ResourcesManager::NewRequest(engine::HttpMethod::Get, url, GameDataManager::Instance()->GetAppDomain());
  request->bodyToFile(temp, engine::WriteMode::Truncate);
  request->send();
  // The request is polled once a frame instead of awaited, so a lost network is noticed and
  // progress can be shown. Type None reports no progress.
  while (!request->isDone()) {
    if (!CheckNetworkAccessibility()) {
      if (type == ChapterDownloadType::Login) EventCenter::Emit(CustomType::ShowLoginSlider, 29934, 0, 100);
      co_return;
    }
    const int percent = static_cast<int>(std::floor(request->progress() * 100));
    if (type == ChapterDownloadType::GameView || type == ChapterDownloadType::ChapterEnd)
      EventCenter::Emit(CustomType::ShowLoadingSlider, percent, 100);
    else if (type == ChapterDownloadType::Login)
      EventCenter::Emit(CustomType::ShowLoginSlider, 29934, percent, 100);
    co_await engine::wait::frame();
  }
  if (!request->ok() || files.length(temp) == 0) {
    engine::log::error("下载失败:" + abPath + " " + request->error());
    (void)files.remove(temp);
    co_return;
  }
  // The body is checked before anything is installed or recorded: an error page or a truncated
  // file never replaces a good archive.
  const std::string computed = GetMD5ByHashAlgorithm(temp);
  // Callers pass an empty md5 for an archive the server doesn't list. It can't match, because an
  // empty computed hash is refused too, so such a file is discarded.
  if (computed.empty() || computed != md5) {
    engine::log::error("下载失败:" + abPath + " MD5不一致");
    (void)files.remove(temp);
    co_return;
  }
  const std::string local = engine::joinPath(_abSaveDir, abPath);
  (void)files.createDirectories(engine::parentPath(local));
  if (auto moved = files.rename(temp, local); !moved) {
    engine::log::error("下载失败:" + moved.error());
    co_return;
  }
  // Counted and recorded only after the rename. If the record came first and the rename failed,
  // isCurrent would accept the old file as the new one.
  ++updateABCnt;
  _abList.set(abPath, computed);
  markEvent(38, abPath);
}

std::string ResManager::NextChapterPack(int chapterId) {
  // Ids below 3 are folded to 1 first, so 2 gives 1 + 1 and "cp2", while 3 gives "cp4".
  int k = chapterId < 3 ? 1 : chapterId;
  return "cp" + std::to_string(k + 1);
}

double ResManager::CheckIsDownloadChapter() {
  // The result is the summed abSize of the archives still to download, and 0 means there is
  // nothing to offer. With one archive on disk and two missing ones of 300 and 200 it is 500. The
  // call also has a side effect: archives already on disk start loading.
  if (GameDataManager::Instance()->loadType != ResourcesLoadType::AB_NetWork || _DownloadChapter.empty() ||
      _isBackendDownload)
    return 0;
  const std::string pack = NextChapterPack(SaveManager::currentData.chapterId);
  const std::vector<std::string>* archives = _appRemoteConfig.Pack(pack);
  if (!archives) return 0;
  const bool* marked = _DownloadChapter.find(pack);
  if (marked && *marked && engine::fs().isFile(engine::joinPath(_abSaveDir, pack))) return 0;
  double size = 0;
  for (const std::string& a : *archives) {
    const std::string file = engine::joinPath(_abSaveDir, a);
    if (engine::fs().isFile(file)) {
      startRoutine(LoadResFromABAsync(a, file));
    } else if (const ABInfo* info = _remoteABList.find(a)) {
      size += info->abSize;
    }
  }
  return size;
}

engine::Routine ResManager::DownloadNextChapter(ChapterDownloadType type) {
  const std::string pack = NextChapterPack(SaveManager::currentData.chapterId);
  loadRemoteABStep = LoadRemoteABStep::ShowDownloadChapterDone;
  const std::vector<std::string>* listed = _appRemoteConfig.Pack(pack);
  if (_DownloadChapter.empty() || !listed) {
    _isBackendDownload = false;
    co_return;
  }
  // Copied because the loop below awaits downloads, and a new remote config set in the meantime
  // would destroy the list the pointer refers to.
  const std::vector<std::string> archives = *listed;
  const std::string domain = _appRemoteConfig.DownloadDomain();
  // While this is raised, CheckIsDownloadChapter returns 0, so the same pack isn't offered again
  // during its download.
  _isBackendDownload = true;
  const int cnt = static_cast<int>(archives.size());
  int i = 0;
  updateABCnt = 0;
  int needed = 0;  // archives this run has to install; the already current ones are not counted
  for (const std::string& a : archives) {
    ++i;
    if (type == ChapterDownloadType::GameView || type == ChapterDownloadType::ChapterEnd)
      EventCenter::Emit(CustomType::ShowLoadingSlider, i, cnt);
    if (isCurrent(a)) continue;
    ++needed;
    const ABInfo* info = _remoteABList.find(a);
    const std::string md5 = info ? info->abMD5 : std::string();
    co_await DownLoadAB(a, domain, md5, type);
  }
  i = static_cast<int>(std::count_if(archives.begin(), archives.end(), [](const std::string& a) {
    return engine::fs().isFile(engine::joinPath(_abSaveDir, a));
  }));
  _isBackendDownload = false;
  // Marked false before the checks, so each early return below leaves the pack as not downloaded.
  // Only the end of the routine turns it true.
  _DownloadChapter.set(pack, false);
  if (i < cnt) co_return;
  co_await engine::wait::seconds(1.0f);
  if (type == ChapterDownloadType::Login) EventCenter::Emit(CustomType::LoginSliderHide);
  else EventCenter::Emit(CustomType::HideLoadingSlider);
  // The downloads were awaited one by one, so the count is final here: an archive that was not
  // installed (its old file may still be there) leaves the pack unmarked instead of a wait forever.
  if (updateABCnt < needed) co_return;
  // Loading waits until the whole pack is installed, so a partly updated pack doesn't reach the
  // tables from here.
  for (const std::string& a : archives)
    if (auto archive = openFile(a, engine::joinPath(_abSaveDir, a))) LoadResFromAB(a, *archive);
  _DownloadChapter.set(pack, true);
  (void)SaveJsonFile(engine::paths().inPersistentData(_downloadChapterJson), ChapterMarksToJson(_DownloadChapter));
}
