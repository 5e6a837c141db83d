#pragma once
// Wraps another FileSystem and injects the faults real storage produces: short writes, a full disk,
// failing fsync, read-only folders, failing renames and reads, and a process kill after N changes.
//
// A kill: after `killAfter(n)`, the first n changing calls (open for writing, each write, sync, close,
// remove, mkdir, rename, folder sync) reach the wrapped file system and every call after that fails
// without reaching it, so the wrapped file system holds exactly what a killed process leaves behind.
// Sweep n over 0, 1, 2, ... to crash at every step of an operation.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/file_system.h"

namespace test {

class FaultyFileSystem final : public engine::FileSystem {
 public:
  explicit FaultyFileSystem(engine::FileSystem& inner);

  // Each write takes at most `maxBytes` (0 = whole writes).
  void setShortWrites(size_t maxBytes);
  // From now on only `bytes` more can be written; then writes fail with "No space left on device"
  // (the write that reaches the limit is cut short first, as on a real disk). Negative = unlimited.
  void setDiskSpace(int64_t bytes);
  // Fails fsync of files and folders alike.
  void setFailSync(bool fail);
  // Fails only the fsync of folders (the last step of an atomic replace).
  void setFailDirectorySync(bool fail);
  // Any change inside the folder (or to it) fails with "Read-only file system".
  void addReadOnlyFolder(const std::string& folder);
  void setFailRename(bool fail);
  // Opening and reading files fails with "Input/output error".
  void setFailReads(bool fail);
  // After `opens` more opens for reading, every further one fails with "Too many open files" (a
  // process out of file handles).
  void setOpenLimit(size_t opens);
  void killAfter(size_t changes);
  bool killed() const;
  // Clears every fault and the kill (the journal stays).
  void reset();

  // Changing calls that reached the wrapped file system, in order: "open-truncate P",
  // "open-append P", "write P N", "sync P", "close P", "remove P", "remove-all P", "mkdir P",
  // "rename A -> B", "sync-dir D".
  std::vector<std::string> journal() const;
  void clearJournal();
  // The buffer size asked for by every read, in order.
  std::vector<size_t> readSizes() const;
  // Paths opened for reading (failed opens included), in order.
  std::vector<std::string> opened() const;

  bool exists(const std::string& path) override;
  bool isFile(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  int64_t length(const std::string& path) override;
  engine::Result<std::unique_ptr<engine::FileReader>> openRead(const std::string& path) override;
  engine::Result<std::unique_ptr<engine::FileWriter>> openWrite(const std::string& path,
                                                                engine::WriteMode mode) override;
  engine::Status remove(const std::string& path) override;
  engine::Status removeAll(const std::string& path) override;
  engine::Status createDirectories(const std::string& path) override;
  engine::Status rename(const std::string& from, const std::string& to) override;
  engine::Status syncDirectory(const std::string& path) override;
  engine::Result<std::vector<engine::FileEntry>> list(const std::string& path, bool recursive) override;

  struct State {
    mutable std::mutex mutex;
    size_t shortWrite = 0;
    std::optional<int64_t> space;
    bool failSync = false;
    bool failDirSync = false;
    bool failRename = false;
    bool failReads = false;
    std::optional<size_t> openBudget;
    std::vector<std::string> readOnly;
    std::optional<size_t> killBudget;
    bool dead = false;
    std::vector<std::string> journal;
    std::vector<size_t> readSizes;
    std::vector<std::string> opened;

    // Takes one changing step; false once the process counts as killed.
    bool step();
    bool isReadOnly(const std::string& path) const;
  };

 private:
  engine::FileSystem& inner_;
  std::shared_ptr<State> state_;
};

}  // namespace test
