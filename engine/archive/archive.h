#pragma once
// Read-only resource archives. An archive is a plain zip file, so content authors can build and
// inspect one with any zip tool; the project's packer writes them the same way (archive_writer.h).
//
//   auto a = engine::Archive::openFile("content/prefabs/ui");
//   if (!a) { log::error(a.error()); return; }
//   for (auto& name : (*a)->entries()) ...
//   auto entry = (*a)->find("LoginView", {".prefab"});      // by stem, any case, or by full name
//   auto bytes = (*a)->read(*entry);
//
// Opening never throws; a file that is missing, not a zip, or truncated is an Error value.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/result.h"

struct zip;

namespace engine {

class Archive {
 public:
  // Entries larger than this are refused when read, so a hostile archive cannot make us allocate
  // without bound.
  static constexpr uint64_t kMaxEntrySize = 256ull * 1024 * 1024;

  // Opens a zip file. With the machine's file layer the archive reads the file on demand and keeps
  // its descriptor, so an archive replaced on disk by rename stays intact for this reader. With a
  // replacement file layer installed (tests) the whole file is read through it first.
  static Result<std::shared_ptr<Archive>> openFile(const std::string& path);
  // Opens a zip held in memory (an HTTP answer). `label` names it in messages.
  static Result<std::shared_ptr<Archive>> openMemory(std::string bytes, std::string label = "<memory>");

  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // The file path, or the label of a memory archive.
  const std::string& source() const { return source_; }
  // Names of the file entries (folders left out), as stored, in archive order.
  const std::vector<std::string>& entries() const { return entries_; }
  bool contains(std::string_view entry) const;

  // The entry a caller means by `name`: the exact entry name, else the same name in any case, else
  // the first entry whose stem (file name without folders and last extension) equals `name` in any
  // case. When `extensions` is given (lower case, with the dot) only entries ending in one of them
  // count. Empty when nothing matches.
  std::optional<std::string> find(std::string_view name,
                                  std::initializer_list<std::string_view> extensions = {}) const;
  std::optional<std::string> find(std::string_view name, const std::vector<std::string>& extensions) const;

  // The bytes of an entry (checked against the stored CRC while reading).
  Result<std::string> read(std::string_view entry) const;
  // Uncompressed size of an entry; an error when there is no such entry.
  Result<uint64_t> entrySize(std::string_view entry) const;

 private:
  Archive() = default;
  static Result<std::shared_ptr<Archive>> adopt(struct zip* handle, std::string source,
                                                std::shared_ptr<std::string> buffer);

  mutable std::mutex mutex_;  // a libzip handle serves one thread at a time
  struct zip* zip_ = nullptr;
  std::shared_ptr<std::string> buffer_;  // backing bytes of a memory archive
  std::string source_;
  std::vector<std::string> entries_;
};

// Name helpers for entry paths ("prefabs/ui/LoginView.prefab").
// File name without folders and without its last extension: "a/b/door.open.png" -> "door.open".
std::string assetStem(std::string_view entryPath);
// File name without folders, cut before its first dot: "a/b/door.open.png" -> "door".
std::string assetKey(std::string_view entryPath);
// The last extension in lower case with its dot: "A/Song.MP3" -> ".mp3"; "" when none.
std::string assetExtension(std::string_view entryPath);
// ASCII lower case (archive paths and index keys are ASCII; other bytes are kept as they are).
std::string asciiLower(std::string_view text);

}  // namespace engine
