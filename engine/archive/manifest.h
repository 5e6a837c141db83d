#pragma once
// The manifest: every archive path of a content set, in order, with the archives each one needs
// loaded first. It is a JSON document stored as the entry "manifest.json" of the manifest archive:
//
//   {"format": 1, "archives": [
//     {"path": "sprites/ui", "dependencies": []},
//     {"path": "prefabs/ui", "dependencies": ["sprites/ui"]}]}
//
// Dependencies as read are closed transitively (A needs B, B needs C: A needs B and C), listed in
// manifest order, without the archive itself, so cycles cannot loop a reader.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/result.h"

namespace engine {

class Archive;

class Manifest {
 public:
  static constexpr std::string_view kEntryName = "manifest.json";

  struct Item {
    std::string path;
    std::vector<std::string> dependencies;
  };

  Manifest() = default;

  // A manifest whose archive paths are unsafe (absolute, "..", empty parts), listed twice, or whose
  // dependency names an archive it does not list is an error naming both.
  static Result<Manifest> parse(std::string_view json);
  static Result<Manifest> read(const Archive& manifestArchive);
  // From direct dependencies (the packer); the same checks as parse.
  static Result<Manifest> fromItems(const std::vector<Item>& items);

  // Every archive path, in manifest order.
  const std::vector<std::string>& archives() const { return order_; }
  bool lists(std::string_view path) const;
  // Transitive dependencies of `path` in manifest order; empty when none or not listed.
  const std::vector<std::string>& dependencies(std::string_view path) const;

  std::string toJson() const;

 private:
  std::vector<std::string> order_;
  std::unordered_map<std::string, std::vector<std::string>> closure_;
};

}  // namespace engine
