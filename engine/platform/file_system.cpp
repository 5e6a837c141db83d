/*
 * Builds whole-file operations on the primitives of a FileSystem, finds leftover temp files and
 * handles path text. Plain writes open the target directly, while writeAtomic and copy share
 * replaceAtomically, which fills a temp file beside the target and renames it into place. The temp
 * name carries the process id, and removeAbandonedTempFiles later reads it back to tell whether
 * the writer still runs. The two sides therefore depend on one name format and must change
 * together.
 */
#include "engine/platform/file_system.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <functional>

namespace engine {

Status FileWriter::write(std::string_view data) {
  while (!data.empty()) {
    auto written = writeSome(data);
    if (!written) return written.asError();
    // Without this check a writer that keeps accepting zero bytes would loop forever.
    if (*written == 0) return Error{"write made no progress"};
    // Capped because removing more than the view holds is undefined behaviour.
    data.remove_prefix(*written < data.size() ? *written : data.size());
  }
  return {};
}

Result<std::string> FileSystem::readAll(const std::string& path) {
  auto reader = openRead(path);
  if (!reader) return reader.asError();
  std::string out;
  // The length is just a hint for reserving memory. The loop reads until it gets 0 bytes, so a
  // file that changes size meanwhile is still read to its end.
  if (int64_t expected = length(path); expected > 0) out.reserve(static_cast<size_t>(expected));
  char buffer[65536];
  for (;;) {
    auto got = (*reader)->read(buffer, sizeof buffer);
    if (!got) return got.asError();
    if (*got == 0) break;
    out.append(buffer, *got);
  }
  return out;
}

namespace {

Status writeAndClose(FileSystem& fs, const std::string& path, WriteMode mode, std::string_view data) {
  auto writer = fs.openWrite(path, mode);
  if (!writer) return writer.asError();
  Status wrote = (*writer)->write(data);
  // Closed even when the write failed. The write's error is reported first, as it came first;
  // otherwise a failed close still reaches the caller.
  Status closed = (*writer)->close();
  if (!wrote) return wrote;
  return closed;
}

// Temp name beside the target, unique per process and call, so two writers of one file never share
// a temp file. Hidden (leading dot) so folder listings of content skip it at a glance.
std::string tempNameFor(const std::string& path) {
  static std::atomic<uint64_t> counter{0};
  // For "a/b.txt" in process 42, the first call gives "a/.b.txt.tmp-42-0". Staying in the target's
  // folder keeps the later rename on one volume.
  std::string dir = parentPath(path);
  std::string name = "." + fileName(path) + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  return dir.empty() ? name : joinPath(dir, name);
}

// Writes through `fill` into a temp file, makes it durable and renames it over `path`.
Status replaceAtomically(FileSystem& fs, const std::string& path,
                         const std::function<Status(FileWriter&)>& fill) {
  const std::string temp = tempNameFor(path);
  auto writer = fs.openWrite(temp, WriteMode::Truncate);
  if (!writer) return writer.asError();
  auto abandon = [&](Status failure) {
    (void)(*writer)->close();
    (void)fs.remove(temp);
    return failure;
  };
  if (Status s = fill(**writer); !s) return abandon(s);
  // The data must be on the device before the rename; otherwise a crash could leave the final name
  // pointing at missing or partial content.
  if (Status s = (*writer)->sync(); !s) return abandon(s);
  // Doesn't go through abandon, which would close the writer a second time.
  if (Status s = (*writer)->close(); !s) {
    (void)fs.remove(temp);
    return s;
  }
  if (Status s = fs.rename(temp, path); !s) {
    (void)fs.remove(temp);
    return s;
  }
  // The new content is in place; without the folder sync a power cut could still bring back the
  // old name. Report it so the caller doesn't take the write as durable.
  std::string dir = parentPath(path);
  // A bare file name has no parent text, so the current folder is synced.
  return fs.syncDirectory(dir.empty() ? "." : dir);
}

}  // namespace

Status FileSystem::writeAll(const std::string& path, std::string_view data) {
  return writeAndClose(*this, path, WriteMode::Truncate, data);
}

Status FileSystem::append(const std::string& path, std::string_view data) {
  return writeAndClose(*this, path, WriteMode::Append, data);
}

Status FileSystem::writeAtomic(const std::string& path, std::string_view data) {
  return replaceAtomically(*this, path, [data](FileWriter& w) { return w.write(data); });
}

Status FileSystem::copy(const std::string& from, const std::string& to) {
  // Opened before the temp file is created, so an unreadable source leaves `to` untouched and no
  // temp file behind.
  auto reader = openRead(from);
  if (!reader) return reader.asError();
  return replaceAtomically(*this, to, [&](FileWriter& w) -> Status {
    char buffer[65536];
    for (;;) {
      auto got = (*reader)->read(buffer, sizeof buffer);
      if (!got) return got.asError();
      if (*got == 0) return {};
      if (Status s = w.write(std::string_view(buffer, *got)); !s) return s;
    }
  });
}

namespace {

// The writer's process id of a name made by tempNameFor (".<name>.tmp-<pid>-<n>"); 0 for other names.
pid_t tempFileOwner(std::string_view name) {
  if (name.empty() || name.front() != '.') return 0;
  // Searches from the end because the target's own name may contain ".tmp-". In ".b.txt.tmp-42-0"
  // the tag is at 6, and `rest`, five characters further on, is "42-0".
  const size_t tag = name.rfind(".tmp-");
  if (tag == std::string_view::npos || tag == 0) return 0;
  std::string_view rest = name.substr(tag + 5);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 >= rest.size()) return 0;
  long pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  // The digits must fill the whole span up to the dash, so "42x" is refused. Zero and negative ids
  // are refused too, since kill would take them as process groups.
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0) return 0;
  uint64_t counter = 0;
  auto [end2, ec2] = std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), counter);
  if (ec2 != std::errc() || end2 != rest.data() + rest.size()) return 0;
  return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and just tests that the process exists. EPERM means it exists but
// belongs to another user.
bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

size_t removeAbandonedTempFiles(FileSystem& files, const std::string& folder) {
  auto entries = files.list(folder, true);
  if (!entries) return 0;
  size_t removed = 0;
  for (const FileEntry& e : *entries) {
    if (e.directory) continue;
    const pid_t owner = tempFileOwner(fileName(e.path));
    // This process's own files may be in the middle of a write. If an old id has been reused by a
    // new process, the file is kept too.
    if (owner == 0 || owner == ::getpid() || processRuns(owner)) continue;
    if (files.remove(e.path)) ++removed;
  }
  return removed;
}

PosixFileSystem& realFileSystem() {
  // Never destroyed: worker threads may still use it while statics are torn down at exit.
  static PosixFileSystem* real = new PosixFileSystem;
  return *real;
}

FileSystem& fs() {
  if (FileSystem* replacement = ServiceSlot<FileSystem>::current()) return *replacement;
  return realFileSystem();
}

std::string joinPath(std::string_view base, std::string_view relative) {
  if (base.empty()) return std::string(relative);
  if (relative.empty()) return std::string(base);
  // An absolute second path replaces the base: "a" and "/b" give "/b".
  if (relative.front() == '/') return std::string(relative);
  std::string out(base);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  // Trailing slashes were trimmed down to one character at least, so "a//" and "b" give "a/b",
  // while the root "/" and "b" give "/b" without a doubled slash.
  if (out.back() != '/') out.push_back('/');
  out.append(relative);
  return out;
}

std::string parentPath(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // Trailing slashes are gone by now, so "a/b/" has the parent "a".
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string fileName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  for (;;) {
    size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    // Checks one component per pass. "a/../b" fails on its second part, and "a/" or "a//b" fails
    // on an empty one.
    if (part.empty() || part == "." || part == "..") return false;
    // Read as unsigned, because UTF-8 bytes from 0x80 up could be negative as plain char and be
    // mistaken for control characters.
    for (unsigned char c : part)
      if (c < 0x20 || c == 0x7f || c == '\\') return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace engine
