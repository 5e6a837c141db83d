/*
 * Turns a list of archives and their dependencies into a checked manifest with precomputed
 * transitive dependency lists, and writes it back as JSON. Reading takes the text out of an
 * archive, parse checks the shape of the JSON, and fromItems checks paths and names and computes
 * the lists. Later lookups only consult those results.
 */
#include "engine/archive/manifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/archive/archive.h"
#include "engine/platform/file_system.h"

namespace engine {

Result<Manifest> Manifest::fromItems(const std::vector<Item>& items) {
  Manifest m;
  std::unordered_map<std::string, size_t> position;
  for (const auto& item : items) {
    if (!isSafeRelativePath(item.path)) return Error{"manifest: bad archive path '" + item.path + "'"};
    if (!position.emplace(item.path, m.order_.size()).second)
      return Error{"manifest: archive '" + item.path + "' is listed twice"};
    m.order_.push_back(item.path);
  }
  std::unordered_map<std::string, const std::vector<std::string>*> direct;
  // This needs its own pass after all paths are known, since an archive may depend on one listed
  // further down. The stored pointers refer into items, which outlives the map.
  for (const auto& item : items) {
    for (const auto& dep : item.dependencies)
      if (!position.count(dep))
        return Error{"manifest: archive '" + item.path + "' depends on '" + dep + "', which it does not list"};
    direct[item.path] = &item.dependencies;
  }
  for (const auto& item : items) {
    // Seeding the set with the archive itself ends cycles and keeps it out of its own list: if a
    // needs b, b needs c and c needs a, the walk for a finds b and c, then skips a.
    std::unordered_set<std::string> seen{item.path};
    std::vector<std::string> stack(item.dependencies.rbegin(), item.dependencies.rend());
    std::vector<std::string> found;
    while (!stack.empty()) {
      std::string next = std::move(stack.back());
      stack.pop_back();
      if (!seen.insert(next).second) continue;
      found.push_back(next);
      // The lookup cannot give a null pointer, because names that are not listed were rejected
      // above.
      for (const auto& d : *direct[next]) stack.push_back(d);
    }
    std::sort(found.begin(), found.end(),
              [&](const std::string& a, const std::string& b) { return position[a] < position[b]; });
    m.closure_[item.path] = std::move(found);
  }
  return m;
}

Result<Manifest> Manifest::parse(std::string_view json) {
  // With false as the last argument malformed text does not throw but comes back as a discarded
  // value.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Error{"manifest: not a JSON object"};
  auto archives = doc.find("archives");
  if (archives == doc.end() || !archives->is_array()) return Error{"manifest: no \"archives\" list"};
  std::vector<Item> items;
  for (const auto& entry : *archives) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string())
      return Error{"manifest: an entry without a \"path\" text"};
    Item item{entry["path"].get<std::string>(), {}};
    // A missing list means no dependencies; one that is present but not an array, null included,
    // is an error.
    if (auto deps = entry.find("dependencies"); deps != entry.end()) {
      if (!deps->is_array()) return Error{"manifest: dependencies of '" + item.path + "' are not a list"};
      for (const auto& d : *deps) {
        if (!d.is_string()) return Error{"manifest: a dependency of '" + item.path + "' is not a text"};
        item.dependencies.push_back(d.get<std::string>());
      }
    }
    items.push_back(std::move(item));
  }
  return fromItems(items);
}

Result<Manifest> Manifest::read(const Archive& manifestArchive) {
  auto text = manifestArchive.read(kEntryName);
  if (!text) return text.asError();
  auto m = parse(*text);
  if (!m) return Error{m.error() + " (in " + manifestArchive.source() + ")"};
  return m;
}

// An archive without dependencies still has a key here, with an empty list.
bool Manifest::lists(std::string_view path) const { return closure_.count(std::string(path)) != 0; }

const std::vector<std::string>& Manifest::dependencies(std::string_view path) const {
  static const std::vector<std::string> none;
  auto it = closure_.find(std::string(path));
  return it == closure_.end() ? none : it->second;
}

std::string Manifest::toJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& path : order_) {
    nlohmann::ordered_json item;
    item["path"] = path;
    // This writes the transitive list, not the direct one. Parsing the output gives the same lists
    // again, since closing a closed list adds nothing.
    item["dependencies"] = dependencies(path);
    list.push_back(std::move(item));
  }
  nlohmann::ordered_json doc;
  doc["format"] = 1;
  doc["archives"] = std::move(list);
  return doc.dump(2) + "\n";
}

}  // namespace engine
