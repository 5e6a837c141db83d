/*
 * Implements the engine's file system on POSIX calls, with std::filesystem for recursive removal,
 * folder creation and listing. openRead and openWrite hand a descriptor to a reader or writer
 * object that owns it and closes it when destroyed. Failures come back as values that name the
 * operation, the path and the system's reason, while the plain queries answer false or 0. The
 * calls keep no shared state beyond the files themselves.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/file_system.h"

namespace engine {
namespace {

// `err` is a copy taken by the caller, so building the text can't change the code being reported.
Error failure(std::string_view what, const std::string& path, int err) {
  return Error{std::string(what) + " " + path + ": " + std::strerror(err)};
}

Error failure(std::string_view what, const std::string& path, const std::error_code& ec) {
  return Error{std::string(what) + " " + path + ": " + ec.message()};
}

class PosixReader final : public FileReader {
 public:
  PosixReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixReader() override { ::close(fd_); }

  Result<size_t> read(char* buffer, size_t capacity) override {
    for (;;) {
      // A result of 0 means end of file. A call interrupted by a signal before any data arrived is
      // repeated, not reported.
      ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return failure("read", path_, errno);
    }
  }

 private:
  int fd_;
  std::string path_;
};

class PosixWriter final : public FileWriter {
 public:
  PosixWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // The result is lost here, so a caller that must know whether closing worked calls close()
  // first.
  ~PosixWriter() override { (void)close(); }

  Result<size_t> writeSome(std::string_view data) override {
    if (fd_ < 0) return Error{"write " + path_ + ": file is closed"};
    for (;;) {
      // May store less than it was given: if 4 of 10 bytes are taken, it returns 4 and the caller
      // must pass the other 6 again.
      ssize_t n = ::write(fd_, data.data(), data.size());
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return failure("write", path_, errno);
    }
  }

  Status sync() override {
    if (fd_ < 0) return Error{"fsync " + path_ + ": file is closed"};
    if (::fsync(fd_) != 0) return failure("fsync", path_, errno);
    return {};
  }

  Status close() override {
    if (fd_ < 0) return {};
    int fd = fd_;
    // Cleared before the call, so a second close() or the destructor can't close a number the
    // system has since given to another file.
    fd_ = -1;
    // Not retried on EINTR: on Linux the descriptor is released either way.
    if (::close(fd) != 0) return failure("close", path_, errno);
    return {};
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

bool PosixFileSystem::exists(const std::string& path) {
  struct stat st{};
  // stat follows symbolic links, so a dangling link counts as missing, as does a path whose parent
  // folder can't be searched.
  return ::stat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::isFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixFileSystem::isDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t PosixFileSystem::length(const std::string& path) {
  struct stat st{};
  // A missing file, a folder and an empty file all give 0; use isFile() to tell them apart.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

Result<std::unique_ptr<FileReader>> PosixFileSystem::openRead(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return failure("open", path, errno);
  struct stat st{};
  // Opening a folder read-only succeeds and only a later read would fail, so it is refused here.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return failure("open", path, EISDIR);
  }
  return std::unique_ptr<FileReader>(new PosixReader(fd, path));
}

Result<std::unique_ptr<FileWriter>> PosixFileSystem::openWrite(const std::string& path, WriteMode mode) {
  // O_TRUNC empties an existing file at open, before anything is written; O_APPEND puts each write
  // at the current end.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
  int fd;
  do fd = ::open(path.c_str(), flags, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return failure("open", path, errno);
  return std::unique_ptr<FileWriter>(new PosixWriter(fd, path));
}

Status PosixFileSystem::remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return {};
  int err = errno;
  // Removing something already gone counts as success, so the call can be repeated.
  if (err == ENOENT) return {};
  // unlink reports a folder with one of these two codes, depending on the system. rmdir then
  // removes it only if it is empty.
  if (err == EISDIR || err == EPERM) {
    if (::rmdir(path.c_str()) == 0) return {};
    err = errno;
  }
  return failure("remove", path, err);
}

Status PosixFileSystem::removeAll(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) return failure("remove", path, ec);
  return {};
}

Status PosixFileSystem::createDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return failure("create folder", path, ec);
  if (!isDirectory(path)) return failure("create folder", path, ENOTDIR);
  return {};
}

Status PosixFileSystem::rename(const std::string& from, const std::string& to) {
  // Replaces an existing target file in one step, but fails when the two paths are on different
  // file systems.
  if (::rename(from.c_str(), to.c_str()) != 0) return failure("rename", from + " -> " + to, errno);
  return {};
}

Status PosixFileSystem::syncDirectory(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return failure("open folder", path, errno);
  int rc = ::fsync(fd);
  // Saved because the close below may overwrite errno.
  int err = errno;
  ::close(fd);
  if (rc != 0) return failure("fsync folder", path, err);
  return {};
}

Result<std::vector<FileEntry>> PosixFileSystem::list(const std::string& path, bool recursive) {
  namespace sfs = std::filesystem;
  std::error_code ec;
  if (!isDirectory(path)) return failure("list", path, ENOTDIR);
  std::vector<FileEntry> out;
  auto add = [&](const sfs::directory_entry& e) {
    std::error_code local;
    bool dir = e.is_directory(local);
    int64_t size = 0;
    if (!dir) {
      auto s = e.file_size(local);
      // A size that can't be read, for example because the file vanished during the walk, becomes
      // 0 instead of failing the list.
      size = local ? 0 : static_cast<int64_t>(s);
    }
    out.push_back({joinPath(path, e.path().lexically_relative(path).generic_string()), dir, size});
  };
  if (recursive) {
    // Links to folders are listed but not entered. An error ends the loop, and the partial list is
    // dropped below.
    for (sfs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) add(*it);
  } else {
    for (sfs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) add(*it);
  }
  if (ec) return failure("list", path, ec);
  // The system returns entries in no fixed order; sorting by path makes the result repeatable.
  std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.path < b.path; });
  return out;
}

}  // namespace engine
