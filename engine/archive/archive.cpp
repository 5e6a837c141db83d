/*
 * Reads zip archives through libzip, from disk or from bytes in memory. Both ways of opening end
 * in adopt, which takes over the handle and caches the entry names. Lookups by name use that
 * cached list alone, while entrySize and read go to the shared zip handle and hold the mutex for
 * it. Failures come back as an Error naming the archive.
 */
#include "engine/archive/archive.h"

#include <zip.h>

#include <algorithm>

#include "engine/platform/file_system.h"

namespace engine {

namespace {

std::string zipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to `error`, so it is copied before zip_error_fini releases it.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string zipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

// Folds only ASCII letters; other bytes, such as those of UTF-8 names, must match exactly.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view baseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An empty list accepts any entry. The entry's extension is lowercased but the list is not, so
// callers pass forms like ".png", with the dot and in lower case.
template <class Exts>
bool extensionAllowed(std::string_view entry, const Exts& extensions) {
  if (std::begin(extensions) == std::end(extensions)) return true;
  std::string ext = assetExtension(entry);
  for (const auto& allowed : extensions)
    if (ext == allowed) return true;
  return false;
}

// Runs from the strictest match to the loosest: exact path, path ignoring case, then file name
// without folder or extension. Thus "door" with ".png" finds "ui/Door.PNG" in the last pass.
// Within a pass the first entry in archive order wins.
template <class Exts>
std::optional<std::string> findIn(const std::vector<std::string>& entries, std::string_view name,
                                  const Exts& extensions) {
  for (const auto& e : entries)
    if (e == name && extensionAllowed(e, extensions)) return e;
  for (const auto& e : entries)
    if (iequals(e, name) && extensionAllowed(e, extensions)) return e;
  for (const auto& e : entries)
    if (iequals(assetStem(e), name) && extensionAllowed(e, extensions)) return e;
  return std::nullopt;
}

}  // namespace

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Cuts at the last dot, so "ui/door.atlas.txt" gives "door.atlas". A name whose only dot comes
// first, like ".hidden", is kept whole.
std::string assetStem(std::string_view entryPath) {
  std::string_view name = baseName(entryPath);
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

// Cuts at the first dot instead: "ui/door.atlas.txt" gives "door", and a leading dot gives an
// empty key.
std::string assetKey(std::string_view entryPath) {
  std::string_view name = baseName(entryPath);
  size_t dot = name.find('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string assetExtension(std::string_view entryPath) {
  std::string_view name = baseName(entryPath);
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return asciiLower(name.substr(dot));
}

Result<std::shared_ptr<Archive>> Archive::adopt(zip_t* handle, std::string source,
                                                std::shared_ptr<std::string> buffer) {
  std::shared_ptr<Archive> archive(new Archive());
  // The archive owns the handle from here on, so the error return below closes it through the
  // destructor.
  archive->zip_ = handle;
  archive->buffer_ = std::move(buffer);
  archive->source_ = std::move(source);
  zip_int64_t count = zip_get_num_entries(handle, 0);
  if (count < 0) return Error{"cannot list archive " + archive->source_};
  archive->entries_.reserve(static_cast<size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) continue;
    std::string entry = name;
    if (entry.empty() || entry.back() == '/') continue;  // folder entries carry no asset
    archive->entries_.push_back(std::move(entry));
  }
  return archive;
}

Result<std::shared_ptr<Archive>> Archive::openFile(const std::string& path) {
  FileSystem& files = fs();
  // zip_open reads the real disk by path, so with another file system installed the bytes must
  // come through readAll.
  if (&files != &realFileSystem()) {
    auto bytes = files.readAll(path);
    if (!bytes) return Error{"cannot read archive " + path + ": " + bytes.error()};
    return openMemory(std::move(*bytes), path);
  }
  if (!files.isFile(path)) return Error{"archive not found: " + path};
  int code = 0;
  zip_t* handle = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!handle) return Error{"cannot open archive " + path + ": " + zipErrorText(code)};
  return adopt(handle, path, nullptr);
}

Result<std::shared_ptr<Archive>> Archive::openMemory(std::string bytes, std::string label) {
  // libzip is told not to free these bytes and reads them in place, so they must outlive the
  // handle. Holding the string behind a shared pointer keeps its data address fixed when ownership
  // moves to the archive, even for a short string.
  auto buffer = std::make_shared<std::string>(std::move(bytes));
  if (buffer->empty()) return Error{"cannot open archive " + label + ": empty"};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(buffer->data(), buffer->size(), 0, &error);
  if (!source) {
    std::string text = zipErrorText(&error);
    zip_error_fini(&error);
    return Error{"cannot open archive " + label + ": " + text};
  }
  zip_t* handle = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!handle) {
    std::string text = zipErrorText(&error);
    // A successful open takes over the source; after a failed one it is still ours to free.
    zip_source_free(source);
    zip_error_fini(&error);
    return Error{"cannot open archive " + label + ": " + text};
  }
  zip_error_fini(&error);
  return adopt(handle, std::move(label), std::move(buffer));
}

Archive::~Archive() {
  // Closes without writing anything back. This runs before the members are destroyed, so an
  // in-memory buffer is still alive here.
  if (zip_) zip_discard(zip_);
}

bool Archive::contains(std::string_view entry) const {
  return std::find(entries_.begin(), entries_.end(), entry) != entries_.end();
}

std::optional<std::string> Archive::find(std::string_view name,
                                         std::initializer_list<std::string_view> extensions) const {
  return findIn(entries_, name, extensions);
}

std::optional<std::string> Archive::find(std::string_view name, const std::vector<std::string>& extensions) const {
  return findIn(entries_, name, extensions);
}

Result<uint64_t> Archive::entrySize(std::string_view entry) const {
  std::lock_guard lock(mutex_);
  zip_stat_t st;
  zip_stat_init(&st);
  std::string name(entry);
  // libzip marks which fields it filled in, so the size is used only when its bit is set.
  if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    return Error{"no entry '" + name + "' in archive " + source_};
  return static_cast<uint64_t>(st.size);
}

// Returns the whole entry, unpacked, or an Error and no partial data. The lock lasts for the
// entire read because the open entry uses the shared handle.
Result<std::string> Archive::read(std::string_view entry) const {
  std::lock_guard lock(mutex_);
  std::string name(entry);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip_, name.c_str(), 0, &st) != 0)
    return Error{"no entry '" + name + "' in archive " + source_};
  // Refuses an oversized entry by its recorded size before any memory is reserved for it.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntrySize)
    return Error{"entry '" + name + "' of archive " + source_ + " is too large"};
  zip_file_t* file = zip_fopen(zip_, name.c_str(), 0);
  if (!file) return Error{"cannot open entry '" + name + "' of archive " + source_ + ": " + zip_strerror(zip_)};
  std::string out;
  if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
  char chunk[65536];
  for (;;) {
    zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
    if (got < 0) {
      std::string text = zip_file_strerror(file);
      zip_fclose(file);
      return Error{"cannot read entry '" + name + "' of archive " + source_ + ": " + text};
    }
    if (got == 0) break;
    // The recorded size may be absent or differ from what unpacks, so the limit is checked again
    // before each append and `out` never grows past it.
    if (out.size() + static_cast<size_t>(got) > kMaxEntrySize) {
      zip_fclose(file);
      return Error{"entry '" + name + "' of archive " + source_ + " is too large"};
    }
    out.append(chunk, static_cast<size_t>(got));
  }
  // Closing can still report an error after the last chunk, in which case the data is dropped.
  if (zip_fclose(file) != 0) return Error{"cannot read entry '" + name + "' of archive " + source_};
  return out;
}

}  // namespace engine
