// Saving and reading the save file: the request on the main thread, the writer on its worker, the
// two files, what a crash or a damaged file leaves, deletion, and scene snapshots.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "core/GameDataXml.h"
#include "core/SaveDump.h"
#include "core/SaveManager.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "support/common/fault_file_system.h"
#include "tests/core/SaveTestEnv.h"

namespace {

const std::string kSave = "/data/save.xml";
const std::string kSave2 = "/data/save2.xml";

class SaveWriter : public test::SaveTestEnv {
 protected:
  SaveWriter() {
    EXPECT_TRUE(files.createDirectories("/data").ok());
    SaveManager::currentData = GameData(true);
    SaveManager::currentData.chapterId = 2;
    manager = GameDataManager::Instance();
  }

  size_t queued() {
    std::lock_guard lock(SaveManager::Lock());
    return manager->saveQueue.size();
  }
  void request(bool tasks = true) { EventCenter::Emit(CustomType::Save_Data, tasks, false); }
  // Requests a save of the current data and lets the writer finish it.
  void saveNow() {
    request();
    world().tick();
    worker.runAll();
  }
  GameData savedFile(const std::string& path) {
    auto read = GameDataFromXml(fileText(path));
    EXPECT_TRUE(read.ok()) << path << ": " << read.error();
    return read ? *read : GameData();
  }

  GameDataManager* manager = nullptr;
};

TEST_F(SaveWriter, TheSaveDumpWritesEverySaveRequestedBeforeIt) {
  engine::Registry registry;
  registerSaveDump(registry);
  SaveManager::currentData.FinishTask(7);
  request();
  SaveManager::currentData.freeTimes = 3;
  request();
  EXPECT_FALSE(hasFile(kSave)) << "nothing is written in the frame of the request";
  const std::string dumped = (*registry.findDump("save"))(world(), "");
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(worker.pending(), 0u);
  EXPECT_EQ(fileText(kSave), dumped) << "the file holds what the dump shows";
  EXPECT_EQ(savedFile(kSave).freeTimes, 3);
}

TEST_F(SaveWriter, RequestInChapterOneChangesNothing) {
  SaveManager::currentData.chapterId = 1;
  SaveManager::currentData.FinishTask(7);
  engine::LogCapture log;
  request();
  world().runFrames(2);
  worker.runAll();
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(manager->tempTasks, (std::vector<int>{7}));
  EXPECT_TRUE(SaveManager::currentData.IsTaskFinished(7));
  EXPECT_FALSE(hasFile(kSave));
  EXPECT_FALSE(hasFile(kSave2));
  EXPECT_FALSE(log.contains("存档"));

  // The first request outside chapter 1 merges what waited.
  SaveManager::currentData.chapterId = 2;
  request();
  EXPECT_EQ(SaveManager::currentData.finishTask, (std::vector<int>{7}));
  EXPECT_TRUE(manager->tempTasks.empty());
}

TEST_F(SaveWriter, TwoRequestsInOneFrameWriteOnSuccessiveFramesInOrder) {
  SaveManager::currentData.freeTimes = 1;
  request();
  SaveManager::currentData.freeTimes = 2;
  request();
  EXPECT_EQ(queued(), 2u);
  EXPECT_EQ(worker.pending(), 0u);  // nothing starts in the frame of the request

  world().tick();
  EXPECT_EQ(worker.pending(), 1u);  // one write per frame
  EXPECT_TRUE(SaveManager::IsWriting());
  world().tick();
  EXPECT_EQ(worker.pending(), 1u);  // none while one runs
  EXPECT_EQ(queued(), 1u);

  ASSERT_TRUE(worker.runOne());
  EXPECT_FALSE(SaveManager::IsWriting());
  EXPECT_EQ(savedFile(kSave).freeTimes, 1);
  world().tick();
  ASSERT_TRUE(worker.runOne());
  EXPECT_EQ(savedFile(kSave).freeTimes, 2);
  EXPECT_EQ(fileText(kSave), fileText(kSave2));
  EXPECT_FALSE(SaveManager::IsWriting());
  EXPECT_EQ(queued(), 0u);
}

TEST_F(SaveWriter, SnapshotIsTakenAtTheRequestNotAtTheWrite) {
  SaveManager::currentData.GorogoaGameId = 3;
  request();
  SaveManager::currentData.GorogoaGameId = 4;  // changed before the write: not in this snapshot
  world().tick();
  worker.runAll();
  EXPECT_EQ(savedFile(kSave).GorogoaGameId, 3);
}

TEST_F(SaveWriter, RequestWithoutTasksKeepsPendingProgressOutOfTheFile) {
  SaveManager::currentData.FinishTask(7);
  SaveManager::currentData.GetItem(5, false);
  request(false);
  world().tick();
  worker.runAll();
  const GameData written = savedFile(kSave);
  EXPECT_TRUE(written.finishTask.empty());
  EXPECT_TRUE(written.bagList.empty());
  EXPECT_EQ(manager->tempTasks, (std::vector<int>{7}));
  EXPECT_EQ(manager->tempItems, (std::vector<int>{5}));
}

TEST_F(SaveWriter, WrittenSaveReadsBackAtTheNextLaunch) {
  GameData& d = SaveManager::currentData;
  d.finishTask = {1, 2, 3};
  d.scendIDs = {201, 202};
  SceneObjectVO vo;
  vo.name = "Panel";
  vo.path = "Panel";
  vo.position = {1.5f, -2, 0};
  vo.color = {0.68f, 0, 0, 1};
  d.scenePanels = {{vo}, {}};
  d.SetADLastWatch();
  worker.runAll();
  saveNow();
  const GameData expected = d;

  SaveManager::currentData = GameData();
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::currentData, expected);
}

TEST_F(SaveWriter, ReadOnlyFolderFailsTheWriteAndALaterWriteWorks) {
  SaveManager::currentData.freeTimes = 1;
  saveNow();
  const std::string before = fileText(kSave);

  test::FaultyFileSystem faulty(files);
  engine::ScopedFileSystem useFaulty(faulty);
  faulty.addReadOnlyFolder("/data");
  engine::LogCapture log;
  SaveManager::currentData.freeTimes = 2;
  saveNow();
  EXPECT_FALSE(SaveManager::IsWriting());
  EXPECT_EQ(fileText(kSave), before);
  EXPECT_TRUE(log.contains("存档失败", engine::LogLevel::Error));

  faulty.reset();
  SaveManager::currentData.freeTimes = 3;
  saveNow();
  EXPECT_EQ(savedFile(kSave).freeTimes, 3);
  EXPECT_EQ(fileText(kSave), fileText(kSave2));
}

TEST_F(SaveWriter, FullDiskOrFailingSyncKeepsTheLastCompleteSave) {
  SaveManager::currentData.freeTimes = 1;
  saveNow();
  const std::string before = fileText(kSave);
  test::FaultyFileSystem faulty(files);
  engine::ScopedFileSystem useFaulty(faulty);
  for (int variant = 0; variant < 2; ++variant) {
    faulty.reset();
    if (variant == 0) faulty.setDiskSpace(100);
    if (variant == 1) faulty.setFailSync(true);
    SaveManager::currentData.freeTimes = 10 + variant;
    saveNow();
    EXPECT_EQ(fileText(kSave), before) << variant;
    EXPECT_FALSE(SaveManager::IsWriting()) << variant;
  }
}

// Every way the storage can refuse a write: the failure is logged, the file the next launch reads
// keeps the last good save (every fault stops the writer before save.xml is replaced), and once the fault is gone the next request saves the current progress.
TEST_F(SaveWriter, StorageFaultsAreLoggedKeepACompleteSaveAndTheNextRequestSavesAgain) {
  SaveManager::currentData.freeTimes = 1;
  saveNow();
  const std::string good = fileText(kSave);
  const size_t saveSize = good.size();
  struct Case {
    const char* fault;
    std::function<void(test::FaultyFileSystem&)> arrange;
  } cases[] = {
      {"disk full before the copy", [](test::FaultyFileSystem& f) { f.setDiskSpace(100); }},
      {"disk full between the two files", [&](test::FaultyFileSystem& f) { f.setDiskSpace(static_cast<int64_t>(saveSize) + 50); }},
      {"fsync fails", [](test::FaultyFileSystem& f) { f.setFailSync(true); }},
      {"rename fails", [](test::FaultyFileSystem& f) { f.setFailRename(true); }},
      // the copy is already renamed into place when its folder fails to sync; save.xml is left alone
      {"folder fsync fails", [](test::FaultyFileSystem& f) { f.setFailDirectorySync(true); }},
  };
  test::FaultyFileSystem faulty(files);
  engine::ScopedFileSystem useFaulty(faulty);
  int next = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(files.writeAll(kSave, good).ok());
    faulty.reset();
    c.arrange(faulty);
    engine::LogCapture log;
    SaveManager::currentData.freeTimes = next;
    saveNow();
    EXPECT_TRUE(log.contains("存档失败", engine::LogLevel::Error));
    EXPECT_FALSE(SaveManager::IsWriting());
    EXPECT_EQ(fileText(kSave), good);

    faulty.reset();
    SaveManager::currentData.freeTimes = next + 1;
    saveNow();
    EXPECT_EQ(savedFile(kSave).freeTimes, next + 1);
    EXPECT_EQ(fileText(kSave), fileText(kSave2));
    next += 10;
  }
}

// The disk fills up at each step of a write: before the copy, inside it, between the two files,
// inside save.xml, after it. The failure is logged and no completion line is, so nothing claims a
// save that did not happen; the next launch reads the newest whole copy, which is the copy itself
// once it was written, though save.xml still holds the older save.
TEST_F(SaveWriter, AFullDiskAtEachStepOfAWriteIsLoggedAsAFailureAndTheLaunchReadsTheNewestWholeCopy) {
  SaveManager::currentData.freeTimes = 1;
  const GameData older = SaveManager::currentData;
  const std::string oldXml = GameDataToXml(older);
  GameData newer = older;
  newer.freeTimes = 2;
  const int64_t size = static_cast<int64_t>(GameDataToXml(newer).size());
  std::vector<std::string> tips;
  LayerHooks::showTip = [&](const std::string& t) { tips.push_back(t); };
  test::FaultyFileSystem faulty(files);
  engine::ScopedFileSystem useFaulty(faulty);
  bool copyNewerThanSave = false;
  for (int64_t space : {int64_t{0}, int64_t{1}, size / 2, size - 1, size, size + 1, size + size / 2, 2 * size - 1,
                        2 * size}) {
    SCOPED_TRACE("room for " + std::to_string(space) + " of 2 x " + std::to_string(size) + " bytes");
    faulty.reset();
    SaveManager::currentData = older;  // written whole: the last save before the disk fills
    saveNow();
    ASSERT_EQ(fileText(kSave2), oldXml);
    faulty.setDiskSpace(space);
    tips.clear();
    engine::LogCapture log;
    SaveManager::currentData = newer;
    saveNow();
    world().tick();  // the main thread's next frame

    const bool bothWritten = fileText(kSave) == GameDataToXml(newer) && fileText(kSave2) == GameDataToXml(newer);
    EXPECT_EQ(log.contains("存档完毕"), bothWritten);
    EXPECT_EQ(log.contains("存档失败", engine::LogLevel::Error), !bothWritten);
    EXPECT_EQ(tips, bothWritten ? std::vector<std::string>{} : std::vector<std::string>{SaveManager::kSaveFailedNotice});
    EXPECT_FALSE(SaveManager::IsWriting());
    // Each file holds one whole save, never a part of one.
    for (const std::string& file : {kSave, kSave2})
      EXPECT_TRUE(fileText(file) == oldXml || fileText(file) == GameDataToXml(newer)) << file;
    copyNewerThanSave = copyNewerThanSave || (fileText(kSave2) != fileText(kSave));

    faulty.reset();
    SaveManager::currentData = GameData();
    SaveManager::BinaryDeserialize();
    EXPECT_EQ(SaveManager::currentData.freeTimes, fileText(kSave2) == GameDataToXml(newer) ? 2 : 1);
  }
  EXPECT_TRUE(copyNewerThanSave) << "no budget stopped the write between the two files";
}

// A streak of failed saves shows the player one notice; each next request tries again, and once
// one is written a later failure is a new streak with its own notice.
TEST_F(SaveWriter, FailedSavesShowOneNoticePerStreakAndEachNextSaveTriesAgain) {
  std::vector<std::string> tips;
  LayerHooks::showTip = [&](const std::string& t) { tips.push_back(t); };
  test::FaultyFileSystem faulty(files);
  engine::ScopedFileSystem useFaulty(faulty);
  auto saveAndTick = [&](int freeTimes) {
    SaveManager::currentData.freeTimes = freeTimes;
    saveNow();
    world().tick();
  };
  faulty.setDiskSpace(0);
  for (int i = 1; i <= 3; ++i) saveAndTick(i);
  EXPECT_EQ(tips, (std::vector<std::string>{SaveManager::kSaveFailedNotice}));
  EXPECT_FALSE(hasFile(kSave));

  faulty.reset();
  saveAndTick(4);
  EXPECT_EQ(savedFile(kSave).freeTimes, 4);
  EXPECT_EQ(fileText(kSave), fileText(kSave2));
  EXPECT_EQ(tips.size(), 1u);

  faulty.setDiskSpace(0);
  saveAndTick(5);
  saveAndTick(6);
  EXPECT_EQ(tips, (std::vector<std::string>{SaveManager::kSaveFailedNotice, SaveManager::kSaveFailedNotice}));
  EXPECT_EQ(savedFile(kSave).freeTimes, 4);
}

TEST_F(SaveWriter, ShortWritesStillWriteTheWholeSave) {
  test::FaultyFileSystem faulty(files);
  engine::ScopedFileSystem useFaulty(faulty);
  faulty.setShortWrites(7);
  SaveManager::currentData.finishTask = {1, 2, 3};
  SaveManager::currentData.freeTimes = 4;
  const GameData expected = SaveManager::currentData;
  saveNow();
  EXPECT_EQ(fileText(kSave), GameDataToXml(expected));
  EXPECT_EQ(fileText(kSave2), GameDataToXml(expected));
}

// Writes `save` onto `disk` as a process killed after `steps` changes to the disk would have;
// true when the kill came before the write was done.
bool writeKilledAfter(test::MemoryFileSystem& disk, size_t steps, const GameData& save) {
  test::FaultyFileSystem faulty(disk);
  faulty.killAfter(steps);
  engine::ScopedFileSystem crashing(faulty);
  {
    std::lock_guard lock(SaveManager::Lock());
    SaveManager::bIO = true;
  }
  SaveManager::BinarySerialize(SaveStruct{std::make_shared<const GameData>(save), SaveManager::Generation()});
  return faulty.killed();
}

TEST_F(SaveWriter, ACrashAtAnyStepOfAWriteLeavesTheOldOrTheNewSave) {
  SaveManager::currentData.freeTimes = 1;
  saveNow();
  const GameData oldSave = SaveManager::currentData;
  const std::map<std::string, std::string> oldFiles = files.files();
  GameData newSave = oldSave;
  newSave.freeTimes = 2;

  bool completed = false;
  for (size_t steps = 0; steps < 64 && !completed; ++steps) {
    test::MemoryFileSystem disk;
    for (const auto& [path, text] : oldFiles) {
      ASSERT_TRUE(disk.createDirectories(engine::parentPath(path)).ok());
      ASSERT_TRUE(disk.writeAll(path, text).ok());
    }
    const bool killed = writeKilledAfter(disk, steps, newSave);
    // save.xml itself is never part-written: it holds the old document or the new one.
    const std::string primary = disk.readAll(kSave).valueOr(std::string("<missing>"));
    EXPECT_TRUE(primary == oldFiles.at(kSave) || primary == GameDataToXml(newSave)) << "killed after " << steps;
    // The next launch reads what the killed process left on the disk.
    engine::ScopedFileSystem relaunch(disk);
    SaveManager::currentData = GameData();
    SaveManager::BinaryDeserialize();
    const int got = SaveManager::currentData.freeTimes;
    EXPECT_TRUE(got == 1 || got == 2) << "killed after " << steps << " steps: freeTimes " << got;
    EXPECT_EQ(SaveManager::currentData.chapterId, 2) << steps;
    if (!killed) {
      EXPECT_EQ(got, 2);
      completed = true;
    }
  }
  EXPECT_TRUE(completed) << "the write never ran to its end";
}

// The last write stopped between the two files (save2.xml newer than save.xml); the next one is
// killed at every step: the relaunch reads the save that write stopped at or the new one, never
// the older save.xml.
TEST_F(SaveWriter, ACrashAfterAWriteThatStoppedBetweenTheFilesNeverGoesBackPastIt) {
  SaveManager::currentData.freeTimes = 1;
  const std::string oldest = GameDataToXml(SaveManager::currentData);
  GameData stopped = SaveManager::currentData;
  stopped.freeTimes = 2;
  GameData next = stopped;
  next.freeTimes = 3;
  bool completed = false;
  for (size_t steps = 0; steps < 64 && !completed; ++steps) {
    test::MemoryFileSystem disk;
    ASSERT_TRUE(disk.createDirectories("/data").ok());
    ASSERT_TRUE(disk.writeAll(kSave, oldest).ok());
    ASSERT_TRUE(disk.writeAll(kSave2, GameDataToXml(stopped)).ok());
    const bool killed = writeKilledAfter(disk, steps, next);
    engine::ScopedFileSystem relaunch(disk);
    SaveManager::currentData = GameData();
    SaveManager::BinaryDeserialize();
    const int got = SaveManager::currentData.freeTimes;
    EXPECT_TRUE(got == 2 || got == 3) << "killed after " << steps << " steps: freeTimes " << got;
    if (!killed) {
      EXPECT_EQ(got, 3);
      completed = true;
    }
  }
  EXPECT_TRUE(completed) << "the write never ran to its end";
}

// The first save of a game has no save.xml beside it: a crash at any step of it must leave nothing
// or the new save, and never a file the next launch takes for a damaged save.
TEST_F(SaveWriter, ACrashDuringTheFirstSaveLeavesNoSaveOrTheNewOne) {
  GameData newSave = SaveManager::currentData;
  newSave.chapterId = 2;
  newSave.freeTimes = 7;
  bool completed = false;
  for (size_t steps = 0; steps < 64 && !completed; ++steps) {
    test::MemoryFileSystem disk;
    ASSERT_TRUE(disk.createDirectories("/data").ok());
    const bool killed = writeKilledAfter(disk, steps, newSave);
    engine::ScopedFileSystem relaunch(disk);
    engine::LogCapture log;
    SaveManager::currentData = GameData();
    SaveManager::BinaryDeserialize();
    EXPECT_FALSE(log.contains(SaveManager::kDamagedNotice, engine::LogLevel::Error)) << "killed after " << steps;
    EXPECT_FALSE(log.contains("存档读取失败", engine::LogLevel::Error)) << "killed after " << steps;
    const int chapter = SaveManager::currentData.chapterId;
    EXPECT_TRUE(chapter == 1 || (chapter == 2 && SaveManager::currentData.freeTimes == 7)) << "killed after " << steps;
    if (!killed) {
      EXPECT_EQ(chapter, 2);
      completed = true;
    }
  }
  EXPECT_TRUE(completed) << "the write never ran to its end";
}

TEST_F(SaveWriter, DamagedSaveFallsBackToTheSecondFile) {
  SaveManager::currentData.TangramGameId = 6;
  saveNow();
  ASSERT_TRUE(files.writeAll(kSave, "<GameData><chapterId>2</chap").ok());

  SaveManager::currentData = GameData();
  std::vector<std::string> tips;
  LayerHooks::showTip = [&](const std::string& t) { tips.push_back(t); };
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::currentData.TangramGameId, 6);
  EXPECT_EQ(SaveManager::currentData.chapterId, 2);
  EXPECT_TRUE(tips.empty());  // nothing was lost
  EXPECT_FALSE(hasFile(kSave));
  EXPECT_TRUE(hasFile(kSave + ".bad"));
}

TEST_F(SaveWriter, NoReadableFileStartsANewGameWithANotice) {
  ASSERT_TRUE(files.writeAll(kSave, "not xml").ok());
  ASSERT_TRUE(files.writeAll(kSave2, "<Other/>").ok());
  std::vector<std::string> tips;
  LayerHooks::showTip = [&](const std::string& t) { tips.push_back(t); };
  engine::LogCapture log;
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);
  EXPECT_EQ(SaveManager::currentData.reserveList1.size(), 30u);
  EXPECT_EQ(tips, (std::vector<std::string>{SaveManager::kDamagedNotice}));
  EXPECT_TRUE(log.contains(SaveManager::kDamagedNotice, engine::LogLevel::Error));
  EXPECT_TRUE(hasFile(kSave + ".bad"));
  EXPECT_TRUE(hasFile(kSave2 + ".bad"));
  EXPECT_FALSE(hasFile(kSave));

  // The next launch meets no damaged file and starts quietly.
  tips.clear();
  SaveManager::BinaryDeserialize();
  EXPECT_TRUE(tips.empty());
}

TEST_F(SaveWriter, OnlyTheSecondFileIsReadWhenTheFirstIsMissing) {
  GameData onlySecond(true);
  onlySecond.chapterId = 4;
  ASSERT_TRUE(files.writeAll(kSave2, GameDataToXml(onlySecond)).ok());
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::currentData.chapterId, 4);
}

TEST_F(SaveWriter, EmptyReserveListIsCompletedOnRead) {
  ASSERT_TRUE(files.writeAll(kSave,
                             "<GameData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><chapterId>3</chapterId>"
                             "<reserveList2><ArrayOfAnyType/></reserveList2></GameData>")
                  .ok());
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::currentData.chapterId, 3);
  EXPECT_EQ(SaveManager::currentData.reserveList1.size(), 30u);
  EXPECT_EQ(SaveManager::currentData.reserveList2.size(), 31u);
}

TEST_F(SaveWriter, SoundSettingsAlwaysComeFromThePreferenceStore) {
  // No save file (all of chapter 1): the stored settings still apply.
  prefs.setInt("musicVolume", 40);
  prefs.setInt("musicMute", 0);
  prefs.setInt("effectMute", 1);
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::settingData.musicVolume, 40);
  EXPECT_TRUE(SaveManager::settingData.musicMute);
  EXPECT_FALSE(SaveManager::settingData.effectMute);
  EXPECT_EQ(SaveManager::settingData.effectVolume, 100);  // not stored: the default

  // A save file and no stored keys: defaults, not silence.
  prefs.removeAll();
  saveNow();
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::settingData, SettingData());
}

TEST_F(SaveWriter, MissingSnapshotWritesNothing) {
  engine::LogCapture log;
  {
    std::lock_guard lock(SaveManager::Lock());
    SaveManager::bIO = true;
  }
  SaveManager::BinarySerialize(SaveStruct{});
  EXPECT_TRUE(log.contains("存档为空", engine::LogLevel::Error));
  EXPECT_FALSE(hasFile(kSave2));
  EXPECT_FALSE(SaveManager::IsWriting());
}

TEST_F(SaveWriter, ClearDataDropsQueuedAndInFlightSnapshots) {
  SaveManager::currentData.freeTimes = 1;
  saveNow();
  SaveManager::currentData.freeTimes = 2;
  request();
  request();
  world().tick();  // the first of them is handed to the writer, not yet run
  ASSERT_EQ(worker.pending(), 1u);
  ASSERT_EQ(queued(), 1u);

  EventCenter::Emit(CustomType::Clear_Data);
  EXPECT_EQ(queued(), 0u);
  EXPECT_FALSE(hasFile(kSave));
  EXPECT_FALSE(hasFile(kSave2));
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);

  worker.runAll();  // the write that was in flight
  world().runFrames(2);
  worker.runAll();
  EXPECT_FALSE(hasFile(kSave));
  EXPECT_FALSE(hasFile(kSave2));
  EXPECT_FALSE(SaveManager::IsWriting());

  // Saving works again afterwards.
  SaveManager::currentData.chapterId = 2;
  saveNow();
  EXPECT_EQ(savedFile(kSave).chapterId, 2);
}

TEST_F(SaveWriter, ClearDataWithARealWorkerThreadLeavesNoSaveBehind) {
  engine::ThreadPoolExecutor pool(1);
  engine::ScopedExecutor usePool(pool);
  for (int round = 0; round < 20; ++round) {
    SaveManager::currentData = GameData(true);
    SaveManager::currentData.chapterId = 2;
    for (int frame = 0; frame < 6; ++frame) {
      SaveManager::currentData.freeTimes = frame;
      request();
      request();
      world().tick();
    }
    EventCenter::Emit(CustomType::Clear_Data);  // a write may be running on the worker right now
    world().runFrames(3);
    pool.drain();
    ASSERT_FALSE(hasFile(kSave)) << "round " << round;
    ASSERT_FALSE(hasFile(kSave2)) << "round " << round;
    ASSERT_FALSE(SaveManager::IsWriting());
  }
}

TEST_F(SaveWriter, DeletingWithOnlyTheSecondFileStartsANewGame) {
  ASSERT_TRUE(files.writeAll(kSave2, GameDataToXml(SaveManager::currentData)).ok());
  engine::LogCapture log;
  SaveManager::DeleteSaveData();
  EXPECT_FALSE(hasFile(kSave2));
  EXPECT_TRUE(log.contains("生在删除文件"));
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);
}

TEST_F(SaveWriter, WithoutADataFolderNothingIsReadOrWritten) {
  engine::ScopedPaths noFolder(engine::Paths{"", "/content", "com.test.game"});
  ASSERT_TRUE(files.writeAll("/save.xml", GameDataToXml(SaveManager::currentData)).ok());
  const auto before = files.files();
  engine::LogCapture log;
  saveNow();
  EXPECT_FALSE(SaveManager::IsWriting());
  SaveManager::BinaryDeserialize();
  EXPECT_EQ(SaveManager::currentData.chapterId, 1);  // the stray file in the working folder is not read
  SaveManager::DeleteSaveData();
  EXPECT_EQ(files.files(), before);
  EXPECT_TRUE(log.contains("存档目录未设置", engine::LogLevel::Error));
}

class SceneSnapshots : public SaveWriter {
 protected:
  SceneSnapshots() {
    panel = world().createObject("Panel");
    panel->transform().localPosition = {0, 1.5f, 0};
    engine::GameObject* a = panel->createChild("A");
    a->transform().localRotation = {0, 0, 0.5f, 0.8660254f};
    a->addComponent<engine::Image>()->color = {0.68f, 0, 0, 1};
    engine::GameObject* b = a->createChild("B");
    b->setActive(false);
    b->transform().localScale = {2, 2, 1};
    panel->createChild("C");
    LayerHooks::getScenePanel = [this](int id) { return id == 201 ? panel : nullptr; };
  }
  engine::GameObject* panel = nullptr;
};

TEST_F(SceneSnapshots, PanelSubtreeIsRecordedDepthFirstWithInactiveNodes) {
  SaveManager::PrepaerSceneSaveData(std::vector<int>{201});
  const GameData& d = SaveManager::currentData;
  ASSERT_EQ(d.scendIDs, (std::vector<int>{201}));
  ASSERT_EQ(d.scenePanels.size(), 1u);
  const auto& list = d.scenePanels[0];
  std::vector<std::string> paths;
  for (const auto& vo : list) paths.push_back(vo.path.value_or("?"));
  EXPECT_EQ(paths, (std::vector<std::string>{"Panel", "Panel/A", "Panel/A/B", "Panel/C"}));
  EXPECT_EQ(list[0].name, "Panel");
  EXPECT_EQ(list[0].position, (engine::Vec3{0, 1.5f, 0}));
  EXPECT_EQ(list[0].color, (engine::Color{0, 0, 0, 0}));  // no image
  EXPECT_EQ(list[1].rotation, (engine::Quat{0, 0, 0.5f, 0.8660254f}));
  EXPECT_EQ(list[1].color, (engine::Color{0.68f, 0, 0, 1}));
  EXPECT_EQ(list[2].scale, (engine::Vec3{2, 2, 1}));
}

TEST_F(SceneSnapshots, ASceneSavedAgainReplacesItsEntryAndAnUnloadedOneKeepsItsOwn) {
  SceneObjectVO old;
  old.path = "Old";
  SaveManager::currentData.scendIDs = {150, 201};
  SaveManager::currentData.scenePanels = {{old}, {old}};
  engine::LogCapture log;
  SaveManager::PrepaerSceneSaveData(std::vector<int>{201, 150, 999});
  const GameData& d = SaveManager::currentData;
  EXPECT_EQ(d.scendIDs, (std::vector<int>{150, 201}));  // no entry for the unloaded 999
  ASSERT_EQ(d.scenePanels.size(), 2u);
  EXPECT_EQ(d.scenePanels[0].at(0).path, "Old");  // 150 is not loaded: earlier snapshot kept
  EXPECT_EQ(d.scenePanels[1].at(0).path, "Panel");
  EXPECT_EQ(d.scenePanels[1].size(), 4u);
  EXPECT_TRUE(log.contains("999"));

  SaveManager::PrepaerSceneSaveData(std::nullopt);
  EXPECT_EQ(SaveManager::currentData.scendIDs.size(), 2u);
}

}  // namespace

#include "app/driver.h"
#include "core/SaveDump.h"
#include "engine/core/registry.h"

namespace {

TEST_F(SaveWriter, DriverDumpSavePrintsTheCurrentSave) {
  SaveManager::currentData.chapterId = 3;
  SaveManager::currentData.finishTask = {11};
  engine::Registry registry;
  registerSaveDump(registry);
  auto script = app::parseScript("dump save\n");
  ASSERT_TRUE(script.ok()) << script.error();
  std::ostringstream out;
  app::Driver driver(world(), registry, out);
  ASSERT_TRUE(driver.run(*script)) << driver.error();
  const std::string text = out.str();
  EXPECT_EQ(text.rfind(GameDataToXml(SaveManager::currentData), 0), 0u) << text;
  auto back = GameDataFromXml(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->chapterId, 3);
  EXPECT_EQ(back->finishTask, (std::vector<int>{11}));
}

TEST_F(SaveWriter, DriverDumpSaveOfAFieldPrintsOnlyThatField) {
  SaveManager::currentData.GorogoaGameId = 7;
  SaveManager::currentData.finishTask = {11, 12};
  engine::Registry registry;
  registerSaveDump(registry);
  auto script = app::parseScript("dump save GorogoaGameId\ndump save finishTask\ndump save noSuchField\n");
  ASSERT_TRUE(script.ok()) << script.error();
  std::ostringstream out;
  app::Driver driver(world(), registry, out);
  EXPECT_FALSE(driver.run(*script));
  EXPECT_EQ(out.str(), "<GorogoaGameId>7</GorogoaGameId>\n<finishTask>\n  <int>11</int>\n  <int>12</int>\n</finishTask>\n");
  EXPECT_NE(driver.error().find("the save has no field 'noSuchField'"), std::string::npos) << driver.error();
}

}  // namespace
