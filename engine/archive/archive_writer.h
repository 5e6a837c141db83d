#pragma once
// Builds a zip archive in memory. The output is byte-for-byte the same for the same entries (fixed
// timestamps, entries in the order added), so packing the same content twice gives the same MD5.
//
//   engine::ArchiveWriter w;
//   w.add("prefabs/ui/LoginView.prefab", text);
//   auto bytes = w.finish();                   // then fs().writeAtomic(path, *bytes)
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/result.h"

namespace engine {

class ArchiveWriter {
 public:
  enum class Compression { Auto, Store, Deflate };

  // Adds an entry. Auto stores already-compressed kinds (pictures, sounds) and deflates the rest.
  // A second entry of the same name is an error at finish().
  void add(std::string name, std::string bytes, Compression compression = Compression::Auto);
  size_t size() const { return entries_.size(); }

  // The zip file's bytes.
  Result<std::string> finish() const;

 private:
  struct Entry {
    std::string name;
    std::string bytes;
    Compression compression;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
