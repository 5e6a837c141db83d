#pragma once
// The documents of the content update: what the game server answers (app-version document,
// app-resource document, archive list) and what the game keeps in its persistent folder
// ("appResConfig.json", "abList.json", "downloadChapter.json").
//
// Reading follows the server's habits: keys the model does not have are ignored, a missing key (or
// null) leaves a text null, a number 0 and a list absent; a value of the wrong JSON type makes the
// whole document unreadable (an error value, never an exception). A null text stays null when the
// document is written back, and "" stays "".
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/json.h"
#include "engine/platform/result.h"

// A small map that keeps its keys in insertion order, as the JSON objects it mirrors do.
template <class V>
class OrderedMap {
 public:
  using Item = std::pair<std::string, V>;

  bool contains(std::string_view key) const { return find(key) != nullptr; }
  const V* find(std::string_view key) const {
    for (const auto& item : items_)
      if (item.first == key) return &item.second;
    return nullptr;
  }
  V* find(std::string_view key) {
    for (auto& item : items_)
      if (item.first == key) return &item.second;
    return nullptr;
  }
  // Adds the key at the end, or replaces its value where it stands.
  void set(std::string key, V value) {
    if (V* existing = find(key)) *existing = std::move(value);
    else items_.emplace_back(std::move(key), std::move(value));
  }
  bool erase(std::string_view key) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->first == key) {
        items_.erase(it);
        return true;
      }
    return false;
  }
  void clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) = default;

 private:
  std::vector<Item> items_;
};

// The app-version document.
struct AppVerUpdateModel {
  std::optional<std::string> appName;
  int appVer = 0;  // 0: no document
  std::optional<std::string> appStoreUrl;
  std::optional<std::string> updateDesc;

  static engine::Result<AppVerUpdateModel> FromJson(std::string_view text);
};

// The app-resource document, and the stored copy of the last one an update completed with.
struct AppResConfigModel {
  std::optional<std::string> appName;
  int appResVer = 0;
  std::optional<std::string> appResDownloadDomain;
  std::optional<std::string> appStoreUrl;
  std::optional<std::string> abDownloadConfig;
  // Pack name ("init", "cp0" ...) to its archive paths, in the document's order.
  std::optional<OrderedMap<std::vector<std::string>>> abPackages;
  std::optional<std::string> updateDesc;

  static engine::Result<AppResConfigModel> FromJson(std::string_view text);
  // The seven keys in the order above, nulls as null.
  engine::OrderedJson ToJson() const;

  // The archive paths of a pack; nullptr when the document has no such pack.
  const std::vector<std::string>* Pack(std::string_view name) const;
  std::string DownloadDomain() const { return appResDownloadDomain.value_or(""); }
};

// One entry of the archive list: the archive file's MD5 and its size as the download dialog shows it.
struct ABInfo {
  std::string abMD5;  // 32 lower-case hex digits
  double abSize = 0;
  friend bool operator==(const ABInfo&, const ABInfo&) = default;
};

using ABList = OrderedMap<ABInfo>;            // archive path -> server's MD5 and size
using MD5List = OrderedMap<std::string>;      // archive path -> MD5 of the verified downloaded file
using ChapterMarks = OrderedMap<bool>;        // pack name -> downloaded

// The archive list. Entries whose path is not a safe archive path are left out with an error log;
// an MD5 in upper case is taken in lower case.
engine::Result<ABList> ParseABList(std::string_view text);
engine::OrderedJson ABListToJson(const ABList& list);

// "abList.json" and "downloadChapter.json".
engine::Result<MD5List> ParseMD5List(std::string_view text);
engine::OrderedJson MD5ListToJson(const MD5List& list);
engine::Result<ChapterMarks> ParseChapterMarks(std::string_view text);
engine::OrderedJson ChapterMarksToJson(const ChapterMarks& marks);

// Reads a local state file; a missing file, unreadable text or a document of the wrong shape is
// absent (the reason goes to the warning log unless the file is simply missing).
template <class T>
std::optional<T> ReadStateFile(const std::string& path, engine::Result<T> (*parse)(std::string_view));
std::optional<AppResConfigModel> ReadAppResConfigFile(const std::string& path);

// Replaces the whole file at once (temporary file and rename), so a crash never leaves half a file.
engine::Status WriteStateFile(const std::string& path, const engine::OrderedJson& document);
