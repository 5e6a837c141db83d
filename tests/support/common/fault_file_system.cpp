/*
 * Puts a layer of switchable faults in front of a real file system. Each call locks the shared
 * State, checks the kill and the faults that concern it, and then forwards to the wrapped object
 * with the lock released. Readers and writers hold the same State, so a fault set later also hits
 * files that are already open. Changing calls first take a step from the kill budget; queries,
 * opens for reading, reads and listings take none, but fail once the kill has happened. Except for
 * writes, a journal entry is made before forwarding, so it shows that a call was let through, not
 * that it succeeded.
 */
#include "support/common/fault_file_system.h"

#include <algorithm>

namespace test {

using engine::Error;
using engine::Result;
using engine::Status;

namespace {

// Builds messages such as "write /a/b: No space left on device".
Error fault(std::string_view what, const std::string& path, std::string_view reason) {
  return Error{std::string(what) + " " + path + ": " + std::string(reason)};
}

constexpr std::string_view kKilled = "process killed";

// Removes trailing slashes so that folder names compare equal: "/a//" becomes "/a". The size check
// keeps the root "/" from becoming empty.
std::string trimmed(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

// The caller must hold the mutex. With a budget of 2, two calls pass and the third sets `dead`. An
// operation with exactly as many changes as the budget therefore finishes with `dead` still false,
// which tells a sweep that it has covered every step.
bool FaultyFileSystem::State::step() {
  if (dead) return false;
  if (killBudget) {
    if (*killBudget == 0) {
      dead = true;
      return false;
    }
    --*killBudget;
  }
  return true;
}

// Compares text only; "..", links and relative paths are not resolved. The caller must hold the
// mutex.
bool FaultyFileSystem::State::isReadOnly(const std::string& path) const {
  std::string p = trimmed(path);
  for (const auto& folder : readOnly) {
    if (p == folder) return true;
    // The character after the prefix must be a slash, so "/a/b" covers "/a/b/c" but not "/a/bc".
    // The root needs its own case because its slash is already part of the prefix.
    if (p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
        (folder == "/" || p[folder.size()] == '/'))
      return true;
  }
  return false;
}

namespace {

// Checks the faults at each read, so a file opened before a fault was set fails as well.
class FaultyReader final : public engine::FileReader {
 public:
  FaultyReader(std::shared_ptr<FaultyFileSystem::State> state, std::unique_ptr<engine::FileReader> inner,
               std::string path)
      : state_(std::move(state)), inner_(std::move(inner)), path_(std::move(path)) {}
  Result<size_t> read(char* buffer, size_t capacity) override {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->dead) return fault("read", path_, kKilled);
      if (state_->failReads) return fault("read", path_, "Input/output error");
      // Noted after the checks, so a refused read leaves no entry.
      state_->readSizes.push_back(capacity);
    }
    return inner_->read(buffer, capacity);
  }

 private:
  std::shared_ptr<FaultyFileSystem::State> state_;
  std::unique_ptr<engine::FileReader> inner_;
  std::string path_;
};

// Passes writes on, possibly shortened, and charges them to the disk space left. Callers have to
// loop over writeSome(), as it may take less than it was given.
class FaultyWriter final : public engine::FileWriter {
 public:
  FaultyWriter(std::shared_ptr<FaultyFileSystem::State> state, std::unique_ptr<engine::FileWriter> inner,
               std::string path)
      : state_(std::move(state)), inner_(std::move(inner)), path_(std::move(path)) {}
  ~FaultyWriter() override {
    // Dropping the writer without close() still releases the inner file, like a descriptor of a
    // killed process; it is not a step of the program.
  }

  Result<size_t> writeSome(std::string_view data) override {
    size_t n = data.size();
    {
      std::lock_guard lock(state_->mutex);
      // The step is taken before the space check, so a write refused for a full disk still uses up
      // kill budget.
      if (!state_->step()) return fault("write", path_, kKilled);
      if (state_->shortWrite > 0) n = std::min(n, state_->shortWrite);
      if (state_->space) {
        // With 10 bytes left, a write of 25 is cut to 10, and the next one fails here. An empty
        // write passes even on a full disk.
        if (*state_->space <= 0 && n > 0) return fault("write", path_, "No space left on device");
        n = std::min<size_t>(n, static_cast<size_t>(*state_->space));
      }
    }
    auto written = inner_->writeSome(data.substr(0, n));
    // The lock was released for the real write. Space is charged only now, by the count actually
    // written, and a write that fails below costs no space and gets no journal entry.
    std::lock_guard lock(state_->mutex);
    if (written) {
      if (state_->space) *state_->space -= static_cast<int64_t>(*written);
      state_->journal.push_back("write " + path_ + " " + std::to_string(*written));
    }
    return written;
  }

  Status sync() override {
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->step()) return fault("fsync", path_, kKilled);
      if (state_->failSync) return fault("fsync", path_, "Input/output error");
      state_->journal.push_back("sync " + path_);
    }
    return inner_->sync();
  }

  Status close() override {
    // A second close succeeds without taking a step or adding a journal entry, so repeated closing
    // does not shift the kill point.
    if (closed_) return {};
    closed_ = true;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->step()) {
        (void)inner_->close();  // the kernel closes a dead process's files
        return fault("close", path_, kKilled);
      }
      state_->journal.push_back("close " + path_);
    }
    return inner_->close();
  }

 private:
  std::shared_ptr<FaultyFileSystem::State> state_;
  std::unique_ptr<engine::FileWriter> inner_;
  std::string path_;
  bool closed_ = false;
};

}  // namespace

// `inner` is kept by reference and must outlive this object.
FaultyFileSystem::FaultyFileSystem(engine::FileSystem& inner) : inner_(inner), state_(std::make_shared<State>()) {}

void FaultyFileSystem::setShortWrites(size_t maxBytes) {
  std::lock_guard lock(state_->mutex);
  state_->shortWrite = maxBytes;
}

// Counts down with each successful write; removing files does not give space back.
void FaultyFileSystem::setDiskSpace(int64_t bytes) {
  std::lock_guard lock(state_->mutex);
  if (bytes < 0) state_->space.reset();
  else state_->space = bytes;
}

void FaultyFileSystem::setFailSync(bool fail) {
  std::lock_guard lock(state_->mutex);
  state_->failSync = fail;
}

// Folders add up until reset(). They are trimmed here because isReadOnly() trims only the path it
// is asked about.
void FaultyFileSystem::addReadOnlyFolder(const std::string& folder) {
  std::lock_guard lock(state_->mutex);
  state_->readOnly.push_back(trimmed(folder));
}

void FaultyFileSystem::setFailDirectorySync(bool fail) {
  std::lock_guard lock(state_->mutex);
  state_->failDirSync = fail;
}

void FaultyFileSystem::setFailRename(bool fail) {
  std::lock_guard lock(state_->mutex);
  state_->failRename = fail;
}

void FaultyFileSystem::setFailReads(bool fail) {
  std::lock_guard lock(state_->mutex);
  state_->failReads = fail;
}

// The budget counts opens, not files open at once: closing a reader returns nothing, and an open
// that fails in the wrapped file system has used one too.
void FaultyFileSystem::setOpenLimit(size_t opens) {
  std::lock_guard lock(state_->mutex);
  state_->openBudget = opens;
}

// Also revives a file system killed earlier, so a sweep can arm the next round with this call
// alone.
void FaultyFileSystem::killAfter(size_t changes) {
  std::lock_guard lock(state_->mutex);
  state_->killBudget = changes;
  state_->dead = false;
}

bool FaultyFileSystem::killed() const {
  std::lock_guard lock(state_->mutex);
  return state_->dead;
}

// Files that are still open work normally again too, as they share this State.
void FaultyFileSystem::reset() {
  std::lock_guard lock(state_->mutex);
  state_->shortWrite = 0;
  state_->space.reset();
  state_->failSync = state_->failDirSync = state_->failRename = state_->failReads = false;
  state_->openBudget.reset();
  state_->readOnly.clear();
  state_->killBudget.reset();
  state_->dead = false;
}

std::vector<std::string> FaultyFileSystem::journal() const {
  std::lock_guard lock(state_->mutex);
  return state_->journal;
}

// Empties the lists of read sizes and opened paths along with the journal.
void FaultyFileSystem::clearJournal() {
  std::lock_guard lock(state_->mutex);
  state_->journal.clear();
  state_->readSizes.clear();
  state_->opened.clear();
}

std::vector<size_t> FaultyFileSystem::readSizes() const {
  std::lock_guard lock(state_->mutex);
  return state_->readSizes;
}

std::vector<std::string> FaultyFileSystem::opened() const {
  std::lock_guard lock(state_->mutex);
  return state_->opened;
}

// A killed process sees nothing: this and the next two queries answer false, and length() answers
// 0. The read fault does not affect them.
bool FaultyFileSystem::exists(const std::string& path) {
  if (killed()) return false;
  return inner_.exists(path);
}

bool FaultyFileSystem::isFile(const std::string& path) {
  if (killed()) return false;
  return inner_.isFile(path);
}

bool FaultyFileSystem::isDirectory(const std::string& path) {
  if (killed()) return false;
  return inner_.isDirectory(path);
}

int64_t FaultyFileSystem::length(const std::string& path) {
  if (killed()) return 0;
  return inner_.length(path);
}

Result<std::unique_ptr<engine::FileReader>> FaultyFileSystem::openRead(const std::string& path) {
  {
    std::lock_guard lock(state_->mutex);
    // Recorded ahead of the checks, so refused opens appear in the list too.
    state_->opened.push_back(path);
    if (state_->dead) return fault("open", path, kKilled);
    if (state_->failReads) return fault("open", path, "Input/output error");
    if (state_->openBudget) {
      if (*state_->openBudget == 0) return fault("open", path, "Too many open files");
      --*state_->openBudget;
    }
  }
  auto reader = inner_.openRead(path);
  if (!reader) return reader.asError();
  return std::unique_ptr<engine::FileReader>(new FaultyReader(state_, std::move(*reader), path));
}

Result<std::unique_ptr<engine::FileWriter>> FaultyFileSystem::openWrite(const std::string& path,
                                                                        engine::WriteMode mode) {
  {
    std::lock_guard lock(state_->mutex);
    // The kill is checked before the read-only folders here and in the other changing calls, so a
    // refused change still counts as a step.
    if (!state_->step()) return fault("open", path, kKilled);
    if (state_->isReadOnly(path)) return fault("open", path, "Read-only file system");
    state_->journal.push_back(std::string(mode == engine::WriteMode::Append ? "open-append " : "open-truncate ") + path);
  }
  auto writer = inner_.openWrite(path, mode);
  if (!writer) return writer.asError();
  return std::unique_ptr<engine::FileWriter>(new FaultyWriter(state_, std::move(*writer), path));
}

Status FaultyFileSystem::remove(const std::string& path) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->step()) return fault("remove", path, kKilled);
    if (state_->isReadOnly(path)) return fault("remove", path, "Read-only file system");
    state_->journal.push_back("remove " + path);
  }
  return inner_.remove(path);
}

// The whole tree is one step, so a kill falls before or after it and not halfway through.
// createDirectories() works the same way.
Status FaultyFileSystem::removeAll(const std::string& path) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->step()) return fault("remove", path, kKilled);
    if (state_->isReadOnly(path)) return fault("remove", path, "Read-only file system");
    state_->journal.push_back("remove-all " + path);
  }
  return inner_.removeAll(path);
}

Status FaultyFileSystem::createDirectories(const std::string& path) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->step()) return fault("create folder", path, kKilled);
    if (state_->isReadOnly(path)) return fault("create folder", path, "Read-only file system");
    state_->journal.push_back("mkdir " + path);
  }
  return inner_.createDirectories(path);
}

Status FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  const std::string what = from + " -> " + to;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->step()) return fault("rename", what, kKilled);
    // A rename changes both folders, so either end being read-only is enough to refuse it.
    if (state_->isReadOnly(from) || state_->isReadOnly(to)) return fault("rename", what, "Read-only file system");
    if (state_->failRename) return fault("rename", what, "Input/output error");
    state_->journal.push_back("rename " + what);
  }
  return inner_.rename(from, to);
}

Status FaultyFileSystem::syncDirectory(const std::string& path) {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->step()) return fault("fsync folder", path, kKilled);
    // Either switch fails a folder sync, while a file's sync() looks only at `failSync`.
    if (state_->failSync || state_->failDirSync) return fault("fsync folder", path, "Input/output error");
    state_->journal.push_back("sync-dir " + path);
  }
  return inner_.syncDirectory(path);
}

// Listing changes nothing, so it takes no step and leaves no journal entry, but the read fault
// applies.
Result<std::vector<engine::FileEntry>> FaultyFileSystem::list(const std::string& path, bool recursive) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->dead) return fault("list", path, kKilled);
    if (state_->failReads) return fault("list", path, "Input/output error");
  }
  return inner_.list(path, recursive);
}

}  // namespace test
