/*
 * Keeps a whole file tree in one shared State: a map from normalized path to a shared content
 * string, and a set of folder paths. Public calls that take a path normalize it first, then lock
 * the state's mutex and work on the two containers. Readers and writers hold the State and the
 * content string themselves, not the path, so they go on working after a rename or removal and
 * after the file system object is gone. Failures come back as errors built by osError, worded with
 * the path as the caller gave it.
 */
#include "support/common/memory_file_system.h"

#include <algorithm>
#include <vector>

namespace test {

using engine::Error;
using engine::FileEntry;
using engine::Result;
using engine::Status;

// The keys are normalized paths, "/" stays in dirs, and a file's parent folders are present in
// dirs. The helpers below don't lock: the caller must already hold the mutex, which is not
// recursive.
struct MemoryFileSystem::State {
  mutable std::mutex mutex;
  std::map<std::string, std::shared_ptr<std::string>> files;
  std::set<std::string> dirs{"/"};

  bool isDir(const std::string& p) const { return dirs.count(p) != 0; }
  bool isFile(const std::string& p) const { return files.count(p) != 0; }
  // Searches from p plus a slash, because a sibling such as "/a-b" sorts between "/a" and "/a/c".
  // In sorted order the first key not less than "/a/" is a child if there is one, so one lookup
  // per container is enough.
  bool hasChildren(const std::string& p) const {
    std::string prefix = p == "/" ? "/" : p + "/";
    auto f = files.lower_bound(prefix);
    if (f != files.end() && f->first.compare(0, prefix.size(), prefix) == 0) return true;
    auto d = dirs.lower_bound(prefix);
    if (d != dirs.end() && *d == p) ++d;  // the root is its own prefix
    return d != dirs.end() && d->compare(0, prefix.size(), prefix) == 0;
  }
};

namespace {

// Turns an empty parent into "/", the spelling under which the root is stored in dirs.
std::string parentOf(const std::string& normalized) {
  std::string p = engine::parentPath(normalized);
  return p.empty() ? "/" : p;
}

// True for the folder itself as well as for what lies below it. The slash check keeps "/ab" from
// counting as under "/a".
bool under(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

Error osError(std::string_view what, const std::string& path, std::string_view reason) {
  return Error{std::string(what) + " " + path + ": " + std::string(reason)};
}

class MemoryReader final : public engine::FileReader {
 public:
  MemoryReader(std::shared_ptr<MemoryFileSystem::State> state, std::shared_ptr<std::string> node)
      : state_(std::move(state)), node_(std::move(node)) {}
  Result<size_t> read(char* buffer, size_t capacity) override {
    std::lock_guard lock(state_->mutex);
    // The content may have shrunk below pos_ since the last read, as a truncating open clears the
    // same string. Checking first keeps the subtraction below from wrapping around; 0 means the
    // end.
    if (pos_ >= node_->size()) return size_t{0};
    size_t n = std::min(capacity, node_->size() - pos_);
    std::copy_n(node_->data() + pos_, n, buffer);
    pos_ += n;
    return n;
  }

 private:
  std::shared_ptr<MemoryFileSystem::State> state_;
  std::shared_ptr<std::string> node_;
  size_t pos_ = 0;
};

class MemoryWriter final : public engine::FileWriter {
 public:
  MemoryWriter(std::shared_ptr<MemoryFileSystem::State> state, std::shared_ptr<std::string> node,
               bool append, std::string path)
      : state_(std::move(state)), node_(std::move(node)), append_(append), path_(std::move(path)) {}
  Result<size_t> writeSome(std::string_view data) override {
    if (closed_) return osError("write", path_, "file is closed");
    std::lock_guard lock(state_->mutex);
    // Appending looks up the end again at each write, so data added through another writer in
    // between is not overwritten.
    if (append_) pos_ = node_->size();
    // Grows the file but never shrinks it. If the file was emptied elsewhere while pos_ was 5,
    // writing 2 bytes gives 7 bytes, the first five of them zero.
    if (node_->size() < pos_ + data.size()) node_->resize(pos_ + data.size());
    std::copy(data.begin(), data.end(), node_->begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ += data.size();
    return data.size();
  }
  Status sync() override {
    if (closed_) return osError("fsync", path_, "file is closed");
    return {};
  }
  Status close() override {
    closed_ = true;
    return {};
  }

 private:
  std::shared_ptr<MemoryFileSystem::State> state_;
  std::shared_ptr<std::string> node_;
  bool append_;
  std::string path_;
  size_t pos_ = 0;
  bool closed_ = false;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() : state_(std::make_shared<State>()) {}

// Rebuilds the path from its parts, dropping empty ones and ".", while ".." removes the part
// before it and does nothing at the root. "a/./b/../c/" becomes "/a/c"; "" and "/.." become "/".
std::string MemoryFileSystem::normalize(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

bool MemoryFileSystem::exists(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  return state_->isDir(p) || state_->isFile(p);
}

bool MemoryFileSystem::isFile(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  return state_->isFile(p);
}

bool MemoryFileSystem::isDirectory(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  return state_->isDir(p);
}

// Gives 0 for a folder or a missing path too, so 0 alone does not show that an empty file exists.
int64_t MemoryFileSystem::length(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  auto it = state_->files.find(p);
  return it == state_->files.end() ? 0 : static_cast<int64_t>(it->second->size());
}

Result<std::unique_ptr<engine::FileReader>> MemoryFileSystem::openRead(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  if (state_->isDir(p)) return osError("open", path, "Is a directory");
  auto it = state_->files.find(p);
  if (it == state_->files.end()) return osError("open", path, "No such file or directory");
  // The reader shares the content instead of copying it, so it sees later writes to the same file.
  return std::unique_ptr<engine::FileReader>(new MemoryReader(state_, it->second));
}

Result<std::unique_ptr<engine::FileWriter>> MemoryFileSystem::openWrite(const std::string& path,
                                                                        engine::WriteMode mode) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  if (state_->isDir(p)) return osError("open", path, "Is a directory");
  // Must come before the files[p] lookup, which inserts an entry; otherwise a failed open would
  // leave a file without a folder.
  if (!state_->isDir(parentOf(p))) return osError("open", path, "No such file or directory");
  auto& node = state_->files[p];
  if (!node) node = std::make_shared<std::string>();
  // Clears the existing string in place rather than replacing it, so readers and writers already
  // open on this file see it emptied.
  if (mode == engine::WriteMode::Truncate) node->clear();
  return std::unique_ptr<engine::FileWriter>(
      new MemoryWriter(state_, node, mode == engine::WriteMode::Append, path));
}

// Removing a missing path succeeds. A folder goes only when it has no children, and the root is
// refused even when empty.
Status MemoryFileSystem::remove(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  if (state_->files.erase(p)) return {};
  if (state_->isDir(p)) {
    if (p == "/" || state_->hasChildren(p)) return osError("remove", path, "Directory not empty");
    state_->dirs.erase(p);
  }
  return {};
}

Status MemoryFileSystem::removeAll(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  std::erase_if(state_->files, [&](const auto& f) { return under(f.first, p); });
  std::erase_if(state_->dirs, [&](const std::string& d) { return under(d, p); });
  // Removing "/" matches the root entry as well; it is put back so that new files still have a
  // parent folder.
  state_->dirs.insert("/");
  return {};
}

// Walks down the path one prefix at a time: for "/a/b" it adds "/a", then "/a/b". Folders that
// exist are left as they are. When a prefix is a file the call fails having added nothing, since
// the folders above a file already exist.
Status MemoryFileSystem::createDirectories(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  std::string walk;
  size_t start = 1;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    walk = p.substr(0, end);
    if (walk.empty()) break;
    if (state_->isFile(walk)) return osError("create folder", path, "Not a directory");
    state_->dirs.insert(walk);
    start = end + 1;
  }
  return {};
}

Status MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  std::string a = normalize(from), b = normalize(to);
  std::lock_guard lock(state_->mutex);
  const std::string what = from + " -> " + to;
  if (!state_->isDir(parentOf(b))) return osError("rename", what, "No such file or directory");
  // Renaming onto itself must stop here: further on, a folder would be refused as lying under
  // itself.
  if (a == b) return (state_->isFile(a) || state_->isDir(a)) ? Status{} : osError("rename", what, "No such file or directory");
  if (auto it = state_->files.find(a); it != state_->files.end()) {
    if (state_->isDir(b)) return osError("rename", what, "Is a directory");
    // Keeps the content alive across the erase, which invalidates the iterator. Assigning to
    // files[b] then replaces any file there, while handles open on the replaced file keep its old
    // content.
    auto node = it->second;
    state_->files.erase(it);
    state_->files[b] = std::move(node);
    return {};
  }
  if (!state_->isDir(a)) return osError("rename", what, "No such file or directory");
  // A folder can't move into itself. This also refuses moving the root, so the prefix cutting
  // below never sees a as "/".
  if (under(b, a)) return osError("rename", what, "Invalid argument");
  if (state_->isFile(b)) return osError("rename", what, "Not a directory");
  if (state_->isDir(b) && state_->hasChildren(b)) return osError("rename", what, "Directory not empty");
  std::map<std::string, std::shared_ptr<std::string>> movedFiles;
  std::set<std::string> movedDirs;
  for (auto it = state_->files.begin(); it != state_->files.end();) {
    if (under(it->first, a)) {
      // Swaps the leading a for b: moving "/a" to "/x" turns "/a/c.txt" into "/x/c.txt", and "/a"
      // itself into "/x".
      movedFiles[b + it->first.substr(a.size())] = it->second;
      it = state_->files.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = state_->dirs.begin(); it != state_->dirs.end();) {
    if (under(*it, a)) {
      movedDirs.insert(b + it->substr(a.size()));
      it = state_->dirs.erase(it);
    } else {
      ++it;
    }
  }
  // No file key can collide, because b was checked to be neither a file nor a folder with
  // children. An empty folder already at b just stays in place of the moved entry.
  state_->files.merge(movedFiles);
  state_->dirs.merge(movedDirs);
  return {};
}

// There is nothing to flush, so this just checks that the folder exists.
Status MemoryFileSystem::syncDirectory(const std::string& path) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  if (!state_->isDir(p)) return osError("open folder", path, "No such file or directory");
  return {};
}

Result<std::vector<FileEntry>> MemoryFileSystem::list(const std::string& path, bool recursive) {
  std::string p = normalize(path);
  std::lock_guard lock(state_->mutex);
  if (!state_->isDir(p)) return osError("list", path, "Not a directory");
  std::vector<FileEntry> out;
  auto relative = [&](const std::string& full) -> std::string {
    return p == "/" ? full.substr(1) : full.substr(p.size() + 1);
  };
  auto wanted = [&](const std::string& full) {
    // The folder itself has to be ruled out before relative() runs, as cutting one character past
    // its end would throw. Without recursive, "/a/b/c" is skipped when listing "/a", because "b/c"
    // still holds a slash.
    if (full == p || !under(full, p)) return false;
    return recursive || relative(full).find('/') == std::string::npos;
  };
  for (const auto& [name, node] : state_->files)
    if (wanted(name)) out.push_back({engine::joinPath(path, relative(name)), false, static_cast<int64_t>(node->size())});
  for (const auto& d : state_->dirs)
    if (wanted(d)) out.push_back({engine::joinPath(path, relative(d)), true, 0});
  // Files were collected before folders; sorting mixes them into one order by path.
  std::sort(out.begin(), out.end(), [](const FileEntry& x, const FileEntry& y) { return x.path < y.path; });
  return out;
}

std::map<std::string, std::string> MemoryFileSystem::files() const {
  std::lock_guard lock(state_->mutex);
  std::map<std::string, std::string> out;
  for (const auto& [name, node] : state_->files) out[name] = *node;
  return out;
}

}  // namespace test
