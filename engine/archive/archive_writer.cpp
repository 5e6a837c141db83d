/*
 * Queues entries in memory and turns them into the bytes of one zip through libzip. Adding checks
 * nothing; names are validated in finish, which has libzip write into a memory buffer and then
 * copies that buffer out. finish leaves the queue as it was, so it can be called again after more
 * entries are added.
 */
#include "engine/archive/archive_writer.h"

#include <zip.h>

#include <set>

#include "engine/archive/archive.h"

namespace engine {

namespace {

// 2000-01-01 00:00:00 UTC: any fixed instant inside the DOS date range keeps output reproducible.
constexpr time_t kFixedTime = 946684800;

// Decides by the last extension in lower case: "A/Song.MP3" gives ".mp3" and is stored, while a
// name without an extension is deflated.
bool storedByDefault(const std::string& name) {
  static const std::set<std::string> compressed = {".png", ".jpg", ".jpeg", ".webp", ".mp3", ".ogg",
                                                   ".wav", ".zip", ".gz"};
  return compressed.count(assetExtension(name)) != 0;
}

}  // namespace

void ArchiveWriter::add(std::string name, std::string bytes, Compression compression) {
  entries_.push_back(Entry{std::move(name), std::move(bytes), compression});
}

Result<std::string> ArchiveWriter::finish() const {
  if (entries_.empty()) {
    // libzip writes nothing for an archive without entries; the end record alone is a valid zip.
    return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  }
  std::set<std::string> seen;
  for (const auto& e : entries_) {
    if (e.name.empty() || e.name.back() == '/') return Error{"bad entry name '" + e.name + "'"};
    // Names are compared exactly, so "a.png" and "A.png" can stand side by side.
    if (!seen.insert(e.name).second) return Error{"duplicate entry '" + e.name + "'"};
  }

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!target) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return Error{"cannot create archive: " + text};
  }
  zip_source_keep(target);  // zip_close would free it; we still read the result from it
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!za) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    // Two references are held here, one from creation and one from zip_source_keep, and a failed
    // open takes over neither.
    zip_source_free(target);
    zip_source_free(target);
    return Error{"cannot create archive: " + text};
  }
  zip_error_fini(&error);

  auto fail = [&](const std::string& what) -> Result<std::string> {
    // The text is copied first because zip_discard frees the handle it comes from. The discard
    // also drops the archive's reference to target, which leaves the kept one to free.
    std::string text = what + ": " + zip_strerror(za);
    zip_discard(za);
    zip_source_free(target);
    return Error{text};
  };

  for (const auto& e : entries_) {
    // The final 0 leaves ownership of the bytes with the entry. libzip reads them as late as
    // zip_close, so entries_ must not change before then.
    zip_source_t* data = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    if (!data) return fail("cannot add '" + e.name + "'");
    zip_int64_t index = zip_file_add(za, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds.
      zip_source_free(data);
      return fail("cannot add '" + e.name + "'");
    }
    bool store = e.compression == Compression::Store ||
                 (e.compression == Compression::Auto && storedByDefault(e.name));
    auto idx = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(za, idx, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0)
      return fail("cannot set compression of '" + e.name + "'");
    if (zip_file_set_mtime(za, idx, kFixedTime, 0) != 0) return fail("cannot set time of '" + e.name + "'");
  }
  // A failed zip_close leaves za open, so fail can still discard it; after a success only target
  // remains to be freed.
  if (zip_close(za) != 0) return fail("cannot write archive");

  std::string out;
  if (zip_source_open(target) != 0) {
    zip_source_free(target);
    return Error{"cannot read the written archive"};
  }
  char chunk[65536];
  for (;;) {
    zip_int64_t got = zip_source_read(target, chunk, sizeof chunk);
    if (got < 0) {
      zip_source_close(target);
      zip_source_free(target);
      return Error{"cannot read the written archive"};
    }
    if (got == 0) break;
    out.append(chunk, static_cast<size_t>(got));
  }
  zip_source_close(target);
  zip_source_free(target);
  return out;
}

}  // namespace engine
