#pragma once
// A file system held in memory, for tests that should not touch the disk. Paths are rooted at "/"
// (a relative path "a/b" is "/a/b"); "." and ".." are resolved lexically. Behaves like POSIX where
// the game can tell: the folder of a new file must exist, rename replaces atomically, an open
// writer keeps writing to its file after the file was renamed.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/platform/file_system.h"

namespace test {

class MemoryFileSystem final : public engine::FileSystem {
 public:
  MemoryFileSystem();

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

  // Every file (normalized path -> content), for assertions on the whole tree.
  std::map<std::string, std::string> files() const;

  static std::string normalize(const std::string& path);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace test
