/*
 * Holds the file layer to one contract and checks how it behaves when the disk fails. The contract
 * cases run on both the POSIX and the in-memory backend, so code tested in memory meets the same
 * rules. The fault tests wrap a memory disk in FaultyFileSystem: writes go through the wrapper,
 * which injects errors or a kill and keeps a journal, while results are read from the disk
 * underneath. The rest covers clearing of abandoned temp files, scoped replacement of the global
 * file system, and path text.
 */
#include "engine/platform/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "support/common/fault_file_system.h"
#include "support/common/memory_file_system.h"
#include "support/common/temp_dir.h"

namespace {

using engine::FileSystem;
using engine::WriteMode;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The same behaviour is required of the machine's file system and of the in-memory one the other
// layers' tests use, so every case below runs against both.
struct Backend {
  // Serves both as the test's suffix and as the value SetUp compares to choose the root, so
  // renaming "posix" would move that backend to /work.
  const char* name;
  std::function<std::unique_ptr<FileSystem>()> make;
};

class FileSystemContract : public ::testing::TestWithParam<Backend> {
 protected:
  // The root is created through the backend under test, because writes do not create missing
  // folders. ASSERT stops a case whose root could not be made.
  void SetUp() override {
    fs_ = GetParam().make();
    // The real one works in a fresh temporary folder; the in-memory one in a folder of its own.
    root_ = std::string(GetParam().name) == "posix" ? temp_.path() : "/work";
    ASSERT_TRUE(fs_->createDirectories(root_).ok());
  }
  std::string at(std::string_view rel) const { return engine::joinPath(root_, rel); }
  // Turns a failed read into a marker text, so a comparison fails with something visible instead
  // of needing its own check.
  std::string content(const std::string& path) { return fs_->readAll(path).valueOr(std::string("<unreadable>")); }

  // Constructed for both backends, though only the posix one uses its path.
  test::TempDir temp_;
  std::unique_ptr<FileSystem> fs_;
  std::string root_;
};

TEST_P(FileSystemContract, WritesAndReadsBackBinaryContent) {
  // The length is given because a plain literal would end at the NUL after "line". The space after
  // \x01 ends the hex escape, which would otherwise swallow the b of "bytes".
  const std::string data("line\0with\xff\x01 bytes\n", 18);
  ASSERT_TRUE(fs_->writeAll(at("a.bin"), data).ok());
  EXPECT_TRUE(fs_->exists(at("a.bin")));
  EXPECT_TRUE(fs_->isFile(at("a.bin")));
  EXPECT_FALSE(fs_->isDirectory(at("a.bin")));
  EXPECT_EQ(fs_->length(at("a.bin")), 18);
  EXPECT_EQ(content(at("a.bin")), data);

  // Truncating write replaces a longer file entirely.
  ASSERT_TRUE(fs_->writeAll(at("a.bin"), "xy").ok());
  EXPECT_EQ(content(at("a.bin")), "xy");
}

TEST_P(FileSystemContract, MissingFileReadsAsAbsentWithAnError) {
  const std::string path = at("missing.txt");
  EXPECT_FALSE(fs_->exists(path));
  EXPECT_FALSE(fs_->isFile(path));
  // Length has no error channel: 0 can mean missing, a folder or an empty file, so a caller who
  // cares has to ask exists or isFile.
  EXPECT_EQ(fs_->length(path), 0);
  auto r = fs_->readAll(path);
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error(), HasSubstr(path));
  EXPECT_THAT(r.error(), HasSubstr("No such file"));
  // A folder is not a file: length 0 and it can't be read as one.
  EXPECT_EQ(fs_->length(root_), 0);
  EXPECT_FALSE(fs_->readAll(root_).ok());
}

TEST_P(FileSystemContract, AppendCreatesThenExtendsAndTouchKeepsContent) {
  ASSERT_TRUE(fs_->append(at("log.txt"), "one\n").ok());
  ASSERT_TRUE(fs_->append(at("log.txt"), "two\n").ok());
  EXPECT_EQ(content(at("log.txt")), "one\ntwo\n");

  // Touch has two duties: leave an existing file's content alone, and create a missing file empty.
  ASSERT_TRUE(fs_->touch(at("log.txt")).ok());
  EXPECT_EQ(content(at("log.txt")), "one\ntwo\n");
  ASSERT_TRUE(fs_->touch(at("empty.txt")).ok());
  EXPECT_TRUE(fs_->isFile(at("empty.txt")));
  EXPECT_EQ(content(at("empty.txt")), "");

  // Streams opened for append keep adding at the end.
  auto w = fs_->openWrite(at("log.txt"), WriteMode::Append);
  ASSERT_TRUE(w.ok());
  // w is a result that holds a pointer to the writer, hence the double dereference; it may be used
  // only after ok() has been checked.
  ASSERT_TRUE((*w)->write("three\n").ok());
  ASSERT_TRUE((*w)->close().ok());
  EXPECT_EQ(content(at("log.txt")), "one\ntwo\nthree\n");
}

TEST_P(FileSystemContract, FoldersMustExistAndAreCreatedRecursively) {
  // Writing does not create parent folders, and the failed attempt must not leave the first part
  // of the path behind.
  EXPECT_FALSE(fs_->writeAll(at("x/y/z.txt"), "v").ok());
  EXPECT_FALSE(fs_->exists(at("x")));

  ASSERT_TRUE(fs_->createDirectories(at("x/y")).ok());
  EXPECT_TRUE(fs_->isDirectory(at("x")));
  EXPECT_TRUE(fs_->isDirectory(at("x/y")));
  ASSERT_TRUE(fs_->createDirectories(at("x/y")).ok()) << "an existing folder is success";
  ASSERT_TRUE(fs_->writeAll(at("x/y/z.txt"), "v").ok());

  // A file in the way is an error, not silently accepted.
  EXPECT_FALSE(fs_->createDirectories(at("x/y/z.txt/deeper")).ok());
  // Here the file is the last component itself. "Already exists" counts as success for folders
  // only.
  EXPECT_FALSE(fs_->createDirectories(at("x/y/z.txt")).ok());
}

TEST_P(FileSystemContract, RemoveDeletesFilesAndEmptyFoldersOnly) {
  ASSERT_TRUE(fs_->createDirectories(at("d/e")).ok());
  ASSERT_TRUE(fs_->writeAll(at("d/e/f.txt"), "f").ok());
  ASSERT_TRUE(fs_->writeAll(at("d/g.txt"), "g").ok());

  EXPECT_TRUE(fs_->remove(at("nothing-here")).ok()) << "missing counts as removed";
  EXPECT_FALSE(fs_->remove(at("d/e")).ok()) << "a folder with files is not removed by remove()";
  EXPECT_TRUE(fs_->isFile(at("d/e/f.txt")));

  // Emptying the folder first is what lets the same remove() call succeed on it now.
  ASSERT_TRUE(fs_->remove(at("d/e/f.txt")).ok());
  EXPECT_FALSE(fs_->exists(at("d/e/f.txt")));
  ASSERT_TRUE(fs_->remove(at("d/e")).ok());
  EXPECT_FALSE(fs_->exists(at("d/e")));

  ASSERT_TRUE(fs_->createDirectories(at("d/h/i")).ok());
  ASSERT_TRUE(fs_->writeAll(at("d/h/i/j.txt"), "j").ok());
  ASSERT_TRUE(fs_->removeAll(at("d")).ok());
  EXPECT_FALSE(fs_->exists(at("d")));
  // The recursive delete stops at the path it was given; the parent stays.
  EXPECT_TRUE(fs_->isDirectory(root_));
  EXPECT_TRUE(fs_->removeAll(at("d")).ok()) << "missing counts as removed";
}

TEST_P(FileSystemContract, RenameReplacesTheTargetAndMovesFolders) {
  ASSERT_TRUE(fs_->writeAll(at("new.txt"), "new").ok());
  ASSERT_TRUE(fs_->writeAll(at("old.txt"), "old content").ok());
  // The target already exists, and the rename has to replace it rather than refuse. Atomic writes
  // depend on this for their last step.
  ASSERT_TRUE(fs_->rename(at("new.txt"), at("old.txt")).ok());
  EXPECT_FALSE(fs_->exists(at("new.txt")));
  EXPECT_EQ(content(at("old.txt")), "new");

  // A missing source is an error, unlike in remove(), and must not create the target.
  auto missing = fs_->move(at("new.txt"), at("other.txt"));
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(fs_->exists(at("other.txt")));

  ASSERT_TRUE(fs_->createDirectories(at("src/sub")).ok());
  ASSERT_TRUE(fs_->writeAll(at("src/sub/a.txt"), "a").ok());
  ASSERT_TRUE(fs_->move(at("src"), at("dst")).ok());
  EXPECT_FALSE(fs_->exists(at("src")));
  // Moving a folder carries its whole subtree: src/sub/a.txt is now found under dst/sub.
  EXPECT_EQ(content(at("dst/sub/a.txt")), "a");
}

// On POSIX an open descriptor refers to the file and not to its name, so later writes land in the
// renamed file. The in-memory backend has to track open files the same way instead of looking the
// path up on each write.
TEST_P(FileSystemContract, AnOpenWriterFollowsItsFileThroughARename) {
  auto w = fs_->openWrite(at("part"), WriteMode::Truncate);
  ASSERT_TRUE(w.ok());
  ASSERT_TRUE((*w)->write("first ").ok());
  ASSERT_TRUE(fs_->rename(at("part"), at("whole")).ok());
  ASSERT_TRUE((*w)->write("second").ok());
  ASSERT_TRUE((*w)->close().ok());
  EXPECT_EQ(content(at("whole")), "first second");
  EXPECT_FALSE(fs_->exists(at("part")));
}

TEST_P(FileSystemContract, CopyReplacesTheTargetAndKeepsTheSource) {
  std::string big(200000, '\0');
  // i * 7 alone repeats every 256 bytes; i / 251 breaks that up. Byte 0 is 0 while byte 256 is
  // 1792 + 1, which is 1 as a char, so a block copied from the wrong offset is likely to show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  ASSERT_TRUE(fs_->writeAll(at("from.bin"), big).ok());
  ASSERT_TRUE(fs_->writeAll(at("to.bin"), "previous").ok());
  ASSERT_TRUE(fs_->copy(at("from.bin"), at("to.bin")).ok());
  EXPECT_EQ(content(at("to.bin")), big);
  EXPECT_EQ(content(at("from.bin")), big);

  // The source has to be found missing before the target is truncated, or the previous content
  // would be lost.
  EXPECT_FALSE(fs_->copy(at("absent.bin"), at("to.bin")).ok());
  EXPECT_EQ(content(at("to.bin")), big) << "a failed copy leaves the target alone";
}

TEST_P(FileSystemContract, ListsEntriesSortedFlatOrRecursive) {
  ASSERT_TRUE(fs_->createDirectories(at("tree/b/c")).ok());
  ASSERT_TRUE(fs_->writeAll(at("tree/a.txt"), "12345").ok());
  ASSERT_TRUE(fs_->writeAll(at("tree/b/c/d.txt"), "1").ok());

  // A flat listing names the subfolder b but nothing inside it.
  auto flat = fs_->list(at("tree"), false);
  ASSERT_TRUE(flat.ok()) << flat.error();
  ASSERT_EQ(flat->size(), 2u);
  EXPECT_EQ((*flat)[0].path, at("tree/a.txt"));
  EXPECT_FALSE((*flat)[0].directory);
  EXPECT_EQ((*flat)[0].size, 5);
  EXPECT_EQ((*flat)[1].path, at("tree/b"));
  EXPECT_TRUE((*flat)[1].directory);

  auto deep = fs_->list(at("tree"), true);
  ASSERT_TRUE(deep.ok());
  std::vector<std::string> names;
  for (auto& e : *deep) names.push_back(e.path);
  // Sorting by full path puts a folder right before its contents here, as its path is a prefix of
  // theirs.
  EXPECT_THAT(names, ElementsAre(at("tree/a.txt"), at("tree/b"), at("tree/b/c"), at("tree/b/c/d.txt")));

  // Listing a file or a missing folder is an error, so an empty result can be taken to mean an
  // empty folder.
  EXPECT_FALSE(fs_->list(at("tree/a.txt"), false).ok());
  EXPECT_FALSE(fs_->list(at("no-such-folder"), true).ok());
}

TEST_P(FileSystemContract, AtomicWriteReplacesAndLeavesNoTempFileBehind) {
  ASSERT_TRUE(fs_->createDirectories(at("save")).ok());
  ASSERT_TRUE(fs_->writeAtomic(at("save/state.json"), "{\"v\":1}").ok());
  ASSERT_TRUE(fs_->writeAtomic(at("save/state.json"), "{\"v\":2}").ok());
  EXPECT_EQ(content(at("save/state.json")), "{\"v\":2}");
  // A temp file left by either write would show up here as an extra entry.
  auto entries = fs_->list(at("save"), true);
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].path, at("save/state.json"));

  EXPECT_FALSE(fs_->writeAtomic(at("nowhere/state.json"), "x").ok());
}

// The lambda's return value becomes part of the test name, so gtest requires it to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, FileSystemContract,
                         ::testing::Values(Backend{"posix", [] { return std::make_unique<engine::PosixFileSystem>(); }},
                                           Backend{"memory", [] { return std::make_unique<test::MemoryFileSystem>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PosixFileSystem, LengthIsSixtyFourBit) {
  test::TempDir dir;
  const std::string path = dir.file("sparse.bin");
  // The file has to exist first: truncate() resizes a file but does not create one.
  ASSERT_TRUE(engine::realFileSystem().touch(path).ok());
  // A sparse file: no disk space used, but larger than any 32-bit length.
  ASSERT_EQ(::truncate(path.c_str(), 5'000'000'123LL), 0);
  // Cut to 32 bits, this length would read as 705,032,827.
  EXPECT_EQ(engine::realFileSystem().length(path), 5'000'000'123LL);
}

TEST(PosixFileSystem, ErrorsNameThePathAndTheReason) {
  test::TempDir dir;
  auto r = engine::realFileSystem().writeAll(dir.file("no/such/folder/f.txt"), "x");
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error(), HasSubstr(dir.file("no/such/folder/f.txt")));
  EXPECT_THAT(r.error(), HasSubstr("No such file or directory"));
}

// ---- the file layer's own logic, under injected faults ----

class FileWriterTest : public ::testing::Test {
 protected:
  test::MemoryFileSystem disk_;
  // Has to stay declared after disk_: members are built in order of declaration, and this one is
  // built on disk_ and writes through to it.
  test::FaultyFileSystem faulty_{disk_};
};

TEST_F(FileWriterTest, WriteCarriesOnAfterShortWrites) {
  faulty_.setShortWrites(3);
  std::string data;
  // Ten one-digit and ninety two-digit numbers, each with a comma, make 20 + 270 = 290 bytes.
  for (int i = 0; i < 100; ++i) data += std::to_string(i) + ",";
  ASSERT_TRUE(faulty_.writeAll("/f.txt", data).ok());
  EXPECT_EQ(disk_.readAll("/f.txt").value(), data);
  // The journal proves the writes really were cut short.
  auto journal = faulty_.journal();
  // 290 bytes in pieces of at most 3 take at least 97 writes, 96 of them full if each takes what
  // it can. The bound of 50 leaves room for a different split.
  EXPECT_GT(std::count_if(journal.begin(), journal.end(), [](auto& l) { return l == "write /f.txt 3"; }), 50);
}

TEST_F(FileWriterTest, AWriteThatTakesNothingIsAnErrorNotALoop) {
  // Reports success while taking 0 bytes, the one answer that would keep a loop over the remaining
  // data spinning forever.
  struct Stuck : engine::FileWriter {
    engine::Result<size_t> writeSome(std::string_view) override { return size_t{0}; }
    engine::Status sync() override { return {}; }
    engine::Status close() override { return {}; }
  } stuck;
  auto s = stuck.write("data");
  ASSERT_FALSE(s.ok());
  EXPECT_THAT(s.error(), HasSubstr("no progress"));
  // With nothing left to write, a lack of progress is not an error.
  EXPECT_TRUE(stuck.write("").ok());
}

TEST_F(FileWriterTest, FullDiskFailsTheWriteAfterWritingWhatFits) {
  faulty_.setDiskSpace(4);
  auto s = faulty_.writeAll("/f.txt", "0123456789");
  ASSERT_FALSE(s.ok());
  EXPECT_THAT(s.error(), HasSubstr("No space left on device"));
  // A plain writeAll has no rollback: the first 4 of the 10 bytes stay in the file. Keeping the
  // old content on failure is what writeAtomic is for.
  EXPECT_EQ(disk_.readAll("/f.txt").value(), "0123");
}

// Each fault must make writeAtomic report failure, keep the previous content and clean up.
struct AtomicFault {
  const char* name;
  // Runs after the old file has been put on the disk, so the fault meets only the write under
  // test.
  std::function<void(test::FaultyFileSystem&)> inject;
  // A fragment the error text has to contain, which shows that the injected fault caused the
  // failure and not something else.
  const char* reason;
};

class AtomicWriteFaults : public ::testing::TestWithParam<AtomicFault> {};

TEST_P(AtomicWriteFaults, KeepOldContentAndReportTheFailure) {
  test::MemoryFileSystem disk;
  ASSERT_TRUE(disk.createDirectories("/data").ok());
  ASSERT_TRUE(disk.writeAll("/data/prefs.json", "old").ok());
  test::FaultyFileSystem faulty(disk);
  GetParam().inject(faulty);

  auto s = faulty.writeAtomic("/data/prefs.json", "a much longer new content");
  ASSERT_FALSE(s.ok());
  EXPECT_THAT(s.error(), HasSubstr(GetParam().reason));
  EXPECT_EQ(disk.readAll("/data/prefs.json").value(), "old");
  // files() is read from the inner disk, so a leftover temp file would make the count 2.
  EXPECT_EQ(disk.files().size(), 1u) << "the temp file was left behind";
}

// The faults hit different stages: writing, fsync, creating the temp file and the rename. A
// failing folder sync is not among them, because by then the new content has replaced the old; it
// has a test of its own.
INSTANTIATE_TEST_SUITE_P(
    Faults, AtomicWriteFaults,
    ::testing::Values(AtomicFault{"FullDisk", [](auto& f) { f.setDiskSpace(5); }, "No space left"},
                      AtomicFault{"FullDiskWithShortWrites",
                                  [](auto& f) {
                                    // Three pieces of 2 bytes use 6 of the 7 free bytes, so space
                                    // runs out in the middle of a piece, after several writes have
                                    // succeeded.
                                    f.setShortWrites(2);
                                    f.setDiskSpace(7);
                                  },
                                  "No space left"},
                      AtomicFault{"FailingFsync", [](auto& f) { f.setFailSync(true); }, "fsync"},
                      AtomicFault{"ReadOnlyFolder", [](auto& f) { f.addReadOnlyFolder("/data"); }, "Read-only"},
                      AtomicFault{"FailingRename", [](auto& f) { f.setFailRename(true); }, "rename"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicWrite, SyncsTheDataBeforeTheRenameAndTheFolderAfterIt) {
  test::MemoryFileSystem disk;
  ASSERT_TRUE(disk.createDirectories("/data").ok());
  test::FaultyFileSystem faulty(disk);
  ASSERT_TRUE(faulty.writeAtomic("/data/f.json", "12345").ok());

  auto journal = faulty.journal();
  ASSERT_EQ(journal.size(), 6u) << ::testing::PrintToString(journal);
  const std::string opened = journal[0];
  // The temp file is a hidden sibling in the target's folder. A rename is atomic only within one
  // file system, which a temp folder elsewhere could not promise.
  ASSERT_THAT(opened, ::testing::StartsWith("open-truncate /data/."));
  // The temp name varies, so it is cut out of the first entry and used to build the expected rest.
  const std::string temp = opened.substr(std::string("open-truncate ").size());
  EXPECT_NE(temp, "/data/f.json");
  // The order carries the guarantee. Renaming before the data is synced could leave the final name
  // on an incomplete file after a power loss, and until the folder is synced the rename itself may
  // be lost.
  EXPECT_THAT(journal, ElementsAre(opened, "write " + temp + " 5", "sync " + temp, "close " + temp,
                                   "rename " + temp + " -> /data/f.json", "sync-dir /data"));
}

TEST(AtomicWrite, AFailedFolderSyncIsReportedThoughTheNewContentIsInPlace) {
  test::MemoryFileSystem disk;
  ASSERT_TRUE(disk.writeAll("/f", "old").ok());
  test::FaultyFileSystem faulty(disk);
  faulty.setFailDirectorySync(true);
  // The folder sync comes after the rename, so there is no old content to go back to. A caller
  // must not read this error as "nothing changed".
  auto s = faulty.writeAtomic("/f", "new");
  EXPECT_FALSE(s.ok()) << "the write is not durable, so it must not read as success";
  EXPECT_THAT(s.error(), HasSubstr("fsync folder"));
  EXPECT_EQ(disk.readAll("/f").value(), "new");
}

TEST(AtomicWrite, ABareFileNameSyncsTheWorkingFolder) {
  test::MemoryFileSystem disk;
  test::FaultyFileSystem faulty(disk);
  ASSERT_TRUE(faulty.writeAtomic("f", "new").ok());
  // "f" has an empty parent path, which cannot be opened as a folder, so "." stands in for it.
  EXPECT_EQ(faulty.journal().back(), "sync-dir .");
  EXPECT_EQ(disk.readAll("/f").value(), "new");
}

// A kill at every step of an atomic replace leaves the old or the new content, never a mix, an
// empty file or nothing.
TEST(AtomicWrite, KillAtAnyStepLeavesOldOrNewContent) {
  const std::string oldText = "old value, long enough to be cut by a short write";
  const std::string newText = "new value";
  bool reachedNew = false;
  // Each round starts from a fresh disk and allows one step more than the last. The loop ends at
  // the first run that was not killed, so every earlier stopping point has been tried; 64 only
  // bounds it.
  for (size_t step = 0; step < 64 && !reachedNew; ++step) {
    test::MemoryFileSystem disk;
    ASSERT_TRUE(disk.createDirectories("/data").ok());
    ASSERT_TRUE(disk.writeAll("/data/f", oldText).ok());
    test::FaultyFileSystem faulty(disk);
    // The 9 bytes of newText now take at least three writes, which gives kills a chance to fall
    // between them.
    faulty.setShortWrites(4);
    faulty.killAfter(step);
    auto s = faulty.writeAtomic("/data/f", newText);
    std::string after = disk.readAll("/data/f").valueOr(std::string("<missing>"));
    ASSERT_TRUE(after == oldText || after == newText) << "kill after step " << step << " left: " << after;
    if (!faulty.killed()) {
      EXPECT_TRUE(s.ok());
      reachedNew = true;
    } else {
      // A kill after the rename leaves the new text in place, yet the call still has to fail,
      // since the remaining steps did not run.
      EXPECT_FALSE(s.ok()) << "a killed write reported success at step " << step;
    }
  }
  EXPECT_TRUE(reachedNew);
}

TEST(AtomicWrite, KillBeforeTheFirstVersionExistsLeavesNothingOrTheWholeFile) {
  bool reachedNew = false;
  for (size_t step = 0; step < 64 && !reachedNew; ++step) {
    test::MemoryFileSystem disk;
    test::FaultyFileSystem faulty(disk);
    faulty.setShortWrites(2);
    faulty.killAfter(step);
    (void)faulty.writeAtomic("/f", "complete");
    // No file at all is a valid outcome here, as there was no earlier version; a partial one is
    // not.
    if (disk.exists("/f")) {
      EXPECT_EQ(disk.readAll("/f").value(), "complete") << "step " << step;
    }
    reachedNew = !faulty.killed();
  }
  // Without this, a loop that used up all 64 rounds and was killed in each would pass.
  EXPECT_TRUE(reachedNew);
}

// A process killed between creating the temp file and the rename leaves the temp file; the next
// start clears what dead writers left and nothing else.
TEST(AtomicWrite, TempFilesOfProcessesThatNoLongerRunAreRemoved) {
  const pid_t dead = fork();
  ASSERT_GE(dead, 0);
  // _exit skips the atexit handlers and the stdio flush, which would otherwise run a second time
  // in the child's copy of the test program.
  if (dead == 0) _exit(0);
  // Reaping matters: until it is waited for, an exited child remains a zombie and its process id
  // still counts as in use.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string d = std::to_string(dead), self = std::to_string(getpid()), parent = std::to_string(getppid());

  test::MemoryFileSystem disk;
  ASSERT_TRUE(disk.createDirectories("/data/sub").ok());
  // The shape is a dot, the target's name, ".tmp-", the writer's process id, a dash and a number.
  // The two samples also cover a subfolder and a number of two digits.
  const std::vector<std::string> stale = {"/data/.save.xml.tmp-" + d + "-0", "/data/sub/.prefs.json.tmp-" + d + "-12"};
  // Besides files of running processes, these are near misses of the pattern: no leading dot, a
  // letter after the process id, no number, no target name. Deleting by a looser match would take
  // a user's own files.
  const std::vector<std::string> kept = {
      "/data/save.xml",
      "/data/.save.xml.tmp-" + self + "-1",    // this process may be writing it right now
      "/data/.save.xml.tmp-" + parent + "-0",  // so may a process that still runs
      "/data/save.xml.tmp-" + d + "-0",        // not a name the atomic replace makes
      "/data/.save.xml.tmp-" + d + "x-0",
      "/data/.save.xml.tmp-" + d + "-",
      "/data/.tmp-" + d + "-0",
      "/data/.hidden",
  };
  for (const auto& path : stale) ASSERT_TRUE(disk.writeAll(path, "partial").ok());
  for (const auto& path : kept) ASSERT_TRUE(disk.writeAll(path, "keep").ok());

  EXPECT_EQ(engine::removeAbandonedTempFiles(disk, "/data"), stale.size());
  for (const auto& path : stale) EXPECT_FALSE(disk.exists(path)) << path;
  for (const auto& path : kept) EXPECT_TRUE(disk.exists(path)) << path;
  // A missing folder counts as nothing to clear, so a first start needs no special case.
  EXPECT_EQ(engine::removeAbandonedTempFiles(disk, "/data/missing"), 0u);
}

// Each scope puts back what was installed before it, not the real file system, so they have to end
// in reverse order, as nested blocks do.
TEST(FileSystemService, ScopedReplacementsNestAndRestore) {
  engine::FileSystem* real = &engine::realFileSystem();
  EXPECT_EQ(&engine::fs(), real);
  test::MemoryFileSystem outer, inner;
  {
    engine::ScopedFileSystem a(outer);
    EXPECT_EQ(&engine::fs(), &outer);
    {
      engine::ScopedFileSystem b(inner);
      EXPECT_EQ(&engine::fs(), &inner);
      ASSERT_TRUE(engine::fs().writeAll("/x", "inner").ok());
    }
    EXPECT_EQ(&engine::fs(), &outer);
    EXPECT_FALSE(outer.exists("/x"));
  }
  EXPECT_EQ(&engine::fs(), real);
}

TEST(PathText, JoinParentAndName) {
  // Trailing slashes of the first part collapse into one, an empty part adds no slash, and an
  // absolute second part replaces the first: "a" with "/abs" gives "/abs".
  struct Case {
    std::string_view a, b, joined;
  } cases[] = {
      {"a", "b", "a/b"},   {"a/", "b/c", "a/b/c"}, {"", "b", "b"},       {"a", "", "a"},
      {"/", "b", "/b"},    {"a//", "b", "a/b"},    {"a", "/abs", "/abs"},
  };
  for (auto& c : cases) EXPECT_EQ(engine::joinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;

  // A trailing slash is ignored, so "/a/b/" splits into "/a" and "b". A bare name has an empty
  // parent, and the root is its own parent with an empty name.
  struct Split {
    std::string_view path, parent, name;
  } splits[] = {
      {"a/b/c.txt", "a/b", "c.txt"}, {"c", "", "c"}, {"/c", "/", "c"}, {"/a/b/", "/a", "b"}, {"/", "/", ""},
  };
  for (auto& s : splits) {
    EXPECT_EQ(engine::parentPath(s.path), s.parent) << s.path;
    EXPECT_EQ(engine::fileName(s.path), s.name) << s.path;
  }
}

TEST(PathText, SafeRelativePaths) {
  // Dots are refused only when they form a whole component, so "..a" and "b.." pass.
  for (std::string_view ok : {"a", "a/b.ab", "cp1/scene_01.ab", "..a/b..", "x.y/z"})
    EXPECT_TRUE(engine::isSafeRelativePath(ok)) << ok;
  // The length of 3 keeps the NUL in the view; built from the bare literal it would end at "a" and
  // be accepted. "a/" and "a//b" fail for their empty components.
  const std::string_view bads[] = {"", "/etc/passwd", "../x", "a/../../x", "a/./b", "a//b", "a/", "a\\..\\b",
                               "a\nb", std::string_view("a\0b", 3), "..", "."};
  for (std::string_view bad : bads)
    EXPECT_FALSE(engine::isSafeRelativePath(bad)) << bad;
}

}  // namespace
