#include "core/SaveManager.h"

#include "core/Extension.h"
#include "core/GameDataManager.h"
#include "core/GameDataXml.h"
#include "core/LayerHooks.h"
#include "core/Utils.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/md5.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"

namespace {

// Held for the whole file work of a write and of a deletion, so a deletion waits for a write in
// progress and a write never runs between a deletion's two removals. (SaveManager::Lock() is only
// ever held for a test-and-change; this one is never taken while holding it.)
std::mutex& fileMutex() {
  static std::mutex m;
  return m;
}

void clearWriting() {
  std::lock_guard lock(SaveManager::Lock());
  SaveManager::bIO = false;
}

SettingData readSettings() {
  const engine::Preferences& prefs = engine::preferences();
  SettingData s;  // a key the store does not hold keeps its default
  auto volume = [&](std::string_view key, int& field) {
    if (prefs.has(key)) field = prefs.getInt(key);
  };
  auto mute = [&](std::string_view key, bool& field) {
    if (prefs.has(key)) field = prefs.getInt(key) == 0;
  };
  volume(SettingData::kMusicVolumeKey, s.musicVolume);
  volume(SettingData::kEffectVolumeKey, s.effectVolume);
  volume(SettingData::kDubbingVolumeKey, s.dubbingVolume);
  mute(SettingData::kMusicMuteKey, s.musicMute);
  mute(SettingData::kEffectMuteKey, s.effectMute);
  mute(SettingData::kDubbingMuteKey, s.dubbingMute);
  return s;
}

enum class ReadOutcome { Missing, Read, Damaged };

ReadOutcome tryRead(engine::FileSystem& files, const std::string& path, GameData& out) {
  if (!files.isFile(path)) return ReadOutcome::Missing;
  engine::Result<std::string> text = files.readAll(path);
  if (!text) {
    engine::log::error("存档读取失败 " + path + ": " + text.error());
    return ReadOutcome::Damaged;
  }
  engine::Result<GameData> data = GameDataFromXml(*text);
  if (!data) {
    engine::log::error("存档读取失败 " + path + ": " + data.error());
    return ReadOutcome::Damaged;
  }
  out = std::move(*data);
  return ReadOutcome::Read;
}

// Moves a file that could not be read out of the way, so the next write and the next launch do
// not meet it; it is kept for inspection under the ".bad" name.
void setAside(engine::FileSystem& files, const std::string& path) {
  const std::string aside = path + SaveManager::kDamagedSuffix;
  if (auto s = files.rename(path, aside); !s) {
    engine::log::error("无法移开损坏的存档 " + path + ": " + s.error());
  } else {
    engine::log::warning("损坏的存档已移至 " + aside);
  }
}

// Without a persistent data folder (a program or test that never set one) the save files would
// land in whatever the working folder is; nothing is read or written then.
bool haveSaveFolder() {
  if (!engine::paths().persistentData.empty()) return true;
  engine::log::error("存档目录未设置，不读写存档");
  return false;
}

}  // namespace

std::string SaveManager::SaveDataPath() { return engine::paths().inPersistentData(kSaveFileName); }
std::string SaveManager::SaveDataPath2() { return engine::paths().inPersistentData(kSaveFileName2); }

std::mutex& SaveManager::Lock() {
  static std::mutex m;
  return m;
}

bool SaveManager::IsWriting() {
  std::lock_guard lock(Lock());
  return bIO;
}

void SaveManager::BinaryDeserialize() {
  engine::FileSystem& files = engine::fs();
  settingData = readSettings();
  if (!haveSaveFolder()) {
    currentData = GameData(true);
    return;
  }

  const std::string primary = SaveDataPath();
  const std::string backup = SaveDataPath2();
  // Every write replaces save2.xml whole before it replaces save.xml: a save2.xml that reads is
  // never older than save.xml, and newer when the last write stopped between the two (a full disk,
  // a kill).
  GameData fromPrimary, fromBackup;
  const ReadOutcome first = tryRead(files, primary, fromPrimary);
  const ReadOutcome second = tryRead(files, backup, fromBackup);
  if (second == ReadOutcome::Read && first == ReadOutcome::Damaged) {
    engine::log::warning("save.xml 无法读取，已使用 save2.xml");
  } else if (second == ReadOutcome::Read && first == ReadOutcome::Read && !(fromBackup == fromPrimary)) {
    engine::log::warning("save2.xml 比 save.xml 新 (上次存档未完成)，已使用 save2.xml");
  }
  if (first == ReadOutcome::Damaged) setAside(files, primary);
  if (second == ReadOutcome::Damaged) setAside(files, backup);

  if (first == ReadOutcome::Read || second == ReadOutcome::Read) {
    currentData = std::move(second == ReadOutcome::Read ? fromBackup : fromPrimary);
    if (currentData.reserveList1.empty()) currentData.InitReserveList();
    return;
  }

  currentData = GameData(true);
  if (first == ReadOutcome::Damaged || second == ReadOutcome::Damaged) {
    engine::log::error(kDamagedNotice);
    if (LayerHooks::showTip) LayerHooks::showTip(kDamagedNotice);
  }
}

void SaveManager::BinarySerialize(const SaveStruct& snapshot) {
  struct ClearOnExit {
    ~ClearOnExit() { clearWriting(); }
  } clearOnExit;
  // Counts as failed until both files are written; a write that never got to the files (no
  // snapshot, an outdated one) changes nothing about the streak.
  bool touchedFiles = false, written = false;
  struct Outcome {
    const bool& touched;
    const bool& ok;
    ~Outcome() {
      if (touched) recordOutcome(ok);
    }
  } outcome{touchedFiles, written};

  if (!snapshot.data) {
    Utils::LogError("存档为空");
    return;
  }
  if (!haveSaveFolder()) return;
  std::lock_guard files(fileMutex());
  if (snapshot.generation != Generation()) {
    // Taken before the save was deleted: writing it would bring the deleted progress back.
    Utils::Log("丢弃删除存档前的存档请求");
    return;
  }
  Utils::LogError("存档开始");
  touchedFiles = true;
  engine::FileSystem& fs = engine::fs();
  const std::string primary = SaveDataPath();
  const std::string backup = SaveDataPath2();

  // save2.xml is replaced, never removed first: when the last write stopped after it, it is the
  // only copy of the newest save.
  {
    std::lock_guard lock(Lock());
    needSaveSoundInfo = true;
  }
  if (auto s = fs.createDirectories(engine::parentPath(backup)); !s) {
    engine::log::error("存档失败: " + s.error());
    return;
  }
  const std::string xml = GameDataToXml(*snapshot.data);
  // Names the document in the log, so a save on disk can be matched with the write that made it.
  Utils::Log("存档 " + std::to_string(xml.size()) + " 字节, md5 " + engine::md5Hex(xml));
  // The copy is replaced atomically too: the launch prefers it, and a copy cut short would greet
  // the next launch as a damaged save (or hide the older whole one).
  if (auto s = fs.writeAtomic(backup, xml); !s) {
    engine::log::error("存档失败 " + backup + ": " + s.error());
    return;
  }
  if (auto s = fs.writeAtomic(primary, xml); !s) {
    // save2.xml holds this save whole; the next launch reads it (see BinaryDeserialize).
    engine::log::error("存档失败 " + primary + ": " + s.error());
    return;
  }
  written = true;
  Utils::LogError("存档完毕");
}

void SaveManager::recordOutcome(bool written) {
  std::lock_guard lock(Lock());
  if (written) {
    failing_ = false;
  } else if (!failing_) {
    failing_ = true;
    failureNoticeDue_ = true;
  }
}

void SaveManager::ResetWriteState() {
  std::lock_guard lock(Lock());
  bIO = false;
  needSaveSoundInfo = false;
  failing_ = false;
  failureNoticeDue_ = false;
}

bool SaveManager::TakeFailureNotice() {
  std::lock_guard lock(Lock());
  const bool due = failureNoticeDue_;
  failureNoticeDue_ = false;
  return due;
}

void SaveManager::DeleteSaveData() {
  {
    std::lock_guard lock(Lock());
    generation_.fetch_add(1, std::memory_order_acq_rel);
    if (GameDataManager* manager = GameDataManager::Existing()) manager->saveQueue.clear();
  }
  if (haveSaveFolder()) {
    std::lock_guard files(fileMutex());
    engine::FileSystem& fs = engine::fs();
    for (const std::string& path : {SaveDataPath(), SaveDataPath2()}) {
      if (!fs.exists(path)) continue;
      Utils::Log("生在删除文件");
      if (auto s = fs.remove(path); !s) engine::log::error("删除存档失败 " + path + ": " + s.error());
    }
  }
  BinaryDeserialize();
}

void SaveManager::PrepaerSceneSaveData(const IntList& sceneIds) {
  if (!sceneIds) return;
  for (int id : *sceneIds) {
    std::vector<SceneObjectVO> list;
    if (!saveSingleScene(id, list)) {
      Utils::LogWarning("场景" + std::to_string(id) + "未加载，保留之前的场景存档");
      continue;
    }
    size_t at = 0;
    while (at < currentData.scendIDs.size() && currentData.scendIDs[at] != id) ++at;
    if (at == currentData.scendIDs.size()) {
      currentData.scendIDs.push_back(id);
      currentData.scenePanels.push_back(std::move(list));
    } else {
      // A save written by hand may have fewer panel lists than ids; keep the two lists parallel.
      if (currentData.scenePanels.size() <= at) currentData.scenePanels.resize(at + 1);
      currentData.scenePanels[at] = std::move(list);
    }
  }
}

bool SaveManager::saveSingleScene(int sceneId, std::vector<SceneObjectVO>& list) {
  engine::GameObject* panel = LayerHooks::getScenePanel ? LayerHooks::getScenePanel(sceneId) : nullptr;
  if (!panel) return false;
  panel->walk(
      [&](engine::GameObject& node) {
        SceneObjectVO vo;
        vo.name = node.name();
        vo.path = Extension::GetTransformPath(&node, panel);
        const engine::Transform& t = node.transform();
        vo.position = t.localPosition;
        vo.rotation = t.localRotation;
        vo.scale = t.localScale;
        // Only a user-interface image's colour is kept; anything else stays 0,0,0,0.
        if (const auto* image = node.getComponent<engine::Image>()) vo.color = image->color;
        list.push_back(std::move(vo));
        return true;
      },
      true);
  return true;
}
