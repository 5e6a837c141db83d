#pragma once
// The one way the program touches files. Every file access goes through engine::fs(), so a test can
// swap in an in-memory or fault-injecting implementation for a scope (ScopedFileSystem).
//
// Paths are UTF-8 text with '/' separators. Results are values (engine/platform/result.h); nothing
// here throws for an I/O failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/result.h"
#include "engine/platform/service.h"

namespace engine {

enum class WriteMode { Truncate, Append };

struct FileEntry {
  std::string path;  // the listed folder's path joined with the entry's relative path
  bool directory = false;
  int64_t size = 0;  // 0 for folders
};

class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads up to `capacity` bytes; 0 at the end of the file.
  virtual Result<size_t> read(char* buffer, size_t capacity) = 0;
};

// Closes on destruction; call close() to learn whether the close itself failed.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Writes a prefix of `data` and says how long it was; it may be shorter than asked (a short write).
  virtual Result<size_t> writeSome(std::string_view data) = 0;
  // Forces the written bytes to the storage device (fsync).
  virtual Status sync() = 0;
  virtual Status close() = 0;

  // Writes all of `data`, carrying on after short writes. A write that takes nothing is an error.
  Status write(std::string_view data);
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // ---- primitives (what an implementation provides) ----
  // True for a file or a folder.
  virtual bool exists(const std::string& path) = 0;
  virtual bool isFile(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  // Size in bytes; 0 when missing or a folder.
  virtual int64_t length(const std::string& path) = 0;
  virtual Result<std::unique_ptr<FileReader>> openRead(const std::string& path) = 0;
  // Creates the file when missing. The folder must exist.
  virtual Result<std::unique_ptr<FileWriter>> openWrite(const std::string& path, WriteMode mode) = 0;
  // Deletes a file or an empty folder. Missing is success: the caller wanted it gone.
  virtual Status remove(const std::string& path) = 0;
  // Deletes a file or a whole folder tree. Missing is success.
  virtual Status removeAll(const std::string& path) = 0;
  // Creates the folder and its missing parents; an existing folder is success.
  virtual Status createDirectories(const std::string& path) = 0;
  // Atomic: `to` is replaced in one step (it names the old file or the new one, never neither).
  // Both paths must be on one volume.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  // Makes the folder's entries (a rename into it) durable.
  virtual Status syncDirectory(const std::string& path) = 0;
  // Entries under the folder, sorted by path; `recursive` walks sub-folders too.
  virtual Result<std::vector<FileEntry>> list(const std::string& path, bool recursive) = 0;

  // ---- built on the primitives, the same for every implementation ----
  Result<std::string> readAll(const std::string& path);
  // Replaces the file's content (not atomic: a crash can leave it part-written; see writeAtomic).
  Status writeAll(const std::string& path, std::string_view data);
  // Appends, creating the file when missing.
  Status append(const std::string& path, std::string_view data);
  // Replaces the file so that a crash at any point leaves the old content or the new, never a mix
  // or an empty file: temp file beside it, fsync, rename over it, fsync the folder.
  Status writeAtomic(const std::string& path, std::string_view data);
  // Copies `from` over `to` (replacing it) with the same guarantee as writeAtomic.
  Status copy(const std::string& from, const std::string& to);
  // Moves or renames (atomic, replaces `to`).
  Status move(const std::string& from, const std::string& to) { return rename(from, to); }
  // Creates an empty file when missing; leaves an existing one as it is.
  Status touch(const std::string& path) { return append(path, {}); }
};

// The real file system of the machine (POSIX calls).
class PosixFileSystem final : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  bool isFile(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  int64_t length(const std::string& path) override;
  Result<std::unique_ptr<FileReader>> openRead(const std::string& path) override;
  Result<std::unique_ptr<FileWriter>> openWrite(const std::string& path, WriteMode mode) override;
  Status remove(const std::string& path) override;
  Status removeAll(const std::string& path) override;
  Status createDirectories(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status syncDirectory(const std::string& path) override;
  Result<std::vector<FileEntry>> list(const std::string& path, bool recursive) override;
};

// Removes, under `folder` and its sub-folders, the temporary files that writeAtomic or copy of a
// process that no longer runs left behind (it was killed between creating the file and the rename).
// Files of this process and of processes still running are left alone. Returns how many it removed.
size_t removeAbandonedTempFiles(FileSystem& fs, const std::string& folder);

// The file layer in use: the installed replacement, else the machine's.
FileSystem& fs();
PosixFileSystem& realFileSystem();
using ScopedFileSystem = ScopedService<FileSystem>;

// Path text helpers (lexical, no file access).
std::string joinPath(std::string_view base, std::string_view relative);  // "a" + "b" -> "a/b"
std::string parentPath(std::string_view path);  // "a/b/c" -> "a/b"; "c" -> ""; "/c" -> "/"
std::string fileName(std::string_view path);    // "a/b/c.txt" -> "c.txt"
// True for a relative path that stays inside the folder it is joined to: not empty, not absolute,
// no "." or ".." or empty component, no backslash or control character. Check names that come from
// outside (a server's archive list, a download) before joining them to a folder.
bool isSafeRelativePath(std::string_view path);

}  // namespace engine
