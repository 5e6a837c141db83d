#pragma once
// Owner of the current save and the sound settings; reads, writes and deletes the save file.
//
//   SaveManager::BinaryDeserialize();             // at launch: the newest whole file, else a new game
//   SaveManager::currentData.FinishTask(7);
//   SaveManager::PrepaerSceneSaveData(ids);       // before a Save_Data: snapshot these scene panels
//
// Files (in the persistent data folder): "save.xml" and "save2.xml", the copy each write goes
// through. A write (on a worker task, see GameDataManager) replaces save2.xml atomically, then
// save.xml, so a crash or a full disk at any point leaves both files whole; after a finished write
// both hold the same bytes. The launch reads save2.xml when it reads (it is the newer one when a
// write stopped between the two), else save.xml.
//
// Threads: currentData and settingData belong to the main thread. Lock() guards
// GameDataManager::saveQueue, bIO and needSaveSoundInfo together and is held only to test and change
// them. The writer task touches nothing else but its own snapshot, the two files and the log.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameData.h"
#include "core/SceneObjectVO.h"
#include "core/SettingData.h"

// One queued save: a deep copy of the save taken when the save was requested.
struct SaveStruct {
  std::shared_ptr<const GameData> data;
  // SaveManager's generation when the copy was taken; a deletion of the save starts a new one, and
  // a copy of an older generation is never written.
  uint64_t generation = 0;
};

class SaveManager {
 public:
  static constexpr const char* kSaveFileName = "save.xml";
  static constexpr const char* kSaveFileName2 = "save2.xml";
  // Suffix of a save file that could not be read, set aside so the next launch does not meet it.
  static constexpr const char* kDamagedSuffix = ".bad";
  // Shown when no save file could be read and a new game starts instead.
  static constexpr const char* kDamagedNotice = "存档已损坏，已重新开始游戏";
  // Shown once when saves start failing (the storage is full or refuses the files); not again
  // until a save has been written since.
  static constexpr const char* kSaveFailedNotice = "存储空间不足，进度未能保存";

  static std::string SaveDataPath();
  static std::string SaveDataPath2();

  static inline GameData currentData;
  static inline SettingData settingData;

  // Guarded by Lock().
  static inline bool bIO = false;               // a write is in progress
  static inline bool needSaveSoundInfo = false;  // the main thread should store the sound settings
  static std::mutex& Lock();

  // Main thread. The sound settings always come from the preference store (a missing key gives the
  // SettingData default). The save comes from save2.xml, else from save.xml; a file that exists but
  // cannot be read is set aside (".bad"); with neither file readable a new game starts, with a
  // notice when a damaged file was met. Never throws, never stops the launch.
  static void BinaryDeserialize();

  // Worker task: writes one snapshot as described above. Clears bIO on every exit. "存档完毕" is
  // logged only once both files are written; a failure is logged as "存档失败 <file>: <why>", and
  // the first failure after a written save (or since the launch) makes the failure notice due.
  static void BinarySerialize(const SaveStruct& snapshot);
  // Main thread: whether the failure notice is due (then it is no longer: once per failure streak).
  static bool TakeFailureNotice();
  // Clears bIO, needSaveSoundInfo and the failure streak, as a new process has them.
  static void ResetWriteState();

  // Main thread: drops queued snapshots, waits for a write in progress, deletes both files and starts
  // a new game (BinaryDeserialize with no file left).
  static void DeleteSaveData();

  // Main thread: snapshots the loaded panels of these scenes into currentData (scendIDs and
  // scenePanels stay parallel). A scene whose panel is not loaded keeps its earlier snapshot.
  static void PrepaerSceneSaveData(const IntList& sceneIds);
  // Fills `list` with the records of the scene's loaded panel; false (list untouched) when no
  // panel is loaded.
  static bool saveSingleScene(int sceneId, std::vector<SceneObjectVO>& list);

  static uint64_t Generation() { return generation_.load(std::memory_order_acquire); }
  // bIO, read under the lock.
  static bool IsWriting();

 private:
  static void recordOutcome(bool written);

  static inline std::atomic<uint64_t> generation_{0};
  // Guarded by Lock(): the last write failed; the failure notice waits for the main thread.
  static inline bool failing_ = false;
  static inline bool failureNoticeDue_ = false;
};
