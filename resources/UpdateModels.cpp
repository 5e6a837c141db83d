/*
 * Converts the update documents between JSON text and typed models, and reads and writes the state
 * files kept on disk. Each parser first goes through parseObject, then checks every field, and
 * returns either a complete model or an error naming the document. Archive paths pass
 * CheckArchivePath on the way in, and a refused path is left out without failing the rest. MD5
 * texts are lowered so that plain string comparison works later. ReadStateFile wraps a parser for
 * files on disk and turns any failure into an empty optional, which lets callers fall back to
 * defaults.
 */
#include "resources/UpdateModels.h"

#include <cmath>
#include <limits>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/quote.h"
#include "resources/ArchivePath.h"

using engine::Error;
using engine::OrderedJson;
using engine::Result;

namespace {

// Field readers: a missing key or null keeps the default; another JSON type is an error.
class Reader {
 public:
  // Keeps a reference to the object, so the parsed document must outlive the reader.
  Reader(const OrderedJson& object, std::string_view document) : object_(object), document_(document) {}

  // True also means "absent", with out left untouched. False means error() holds the reason.
  bool text(const char* key, std::optional<std::string>& out) {
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return true;
    if (!it->is_string()) return fail(key, "a text");
    out = it->get<std::string>();
    return true;
  }
  bool integer(const char* key, int& out) {
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return true;
    if (it->is_number_integer()) {
      auto v = it->get<int64_t>();
      // Checked in 64 bits before the cast, since narrowing first would turn an oversized number
      // into a wrong but valid-looking one.
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fail(key, "a 32-bit integer");
      out = static_cast<int>(v);
      return true;
    }
    if (it->is_number_float()) {
      double d = it->get<double>();
      // Accepts whole numbers written as floats: 3.0 gives 3, 3.5 is refused. The bound is tested
      // before the cast because converting a double outside the range of int is undefined
      // behaviour.
      if (d == std::floor(d) && std::fabs(d) < 2147483648.0) {
        out = static_cast<int>(d);
        return true;
      }
    }
    return fail(key, "an integer");
  }
  const std::string& error() const { return error_; }

 private:
  bool fail(const char* key, const char* expected) {
    error_ = std::string(document_) + ": \"" + key + "\" is not " + expected;
    return false;
  }
  const OrderedJson& object_;
  std::string_view document_;
  std::string error_;
};

// Gives the parsers a guaranteed object, so they can use find and key iteration without checking
// the type of the root again.
Result<OrderedJson> parseObject(std::string_view text, std::string_view document) {
  auto parsed = engine::parseOrderedJson(text);
  if (!parsed) return Error{std::string(document) + ": " + parsed.error()};
  if (!parsed->is_object()) return Error{std::string(document) + ": not a JSON object"};
  return parsed;
}

// An unset text is written as null, which Reader::text reads back as unset, so a saved model keeps
// the difference between unset and empty.
OrderedJson orNull(const std::optional<std::string>& text) { return text ? OrderedJson(*text) : OrderedJson(nullptr); }

// Touches only A to F: "3FA9" becomes "3fa9", and other characters stay as they are.
std::string lowerHex(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

Result<AppVerUpdateModel> AppVerUpdateModel::FromJson(std::string_view text) {
  auto doc = parseObject(text, "app-version document");
  if (!doc) return doc.asError();
  AppVerUpdateModel m;
  Reader r(*doc, "app-version document");
  // The || chain stops at the first bad field, so the error describes that field and the later
  // ones are not read.
  if (!r.text("appName", m.appName) || !r.integer("appVer", m.appVer) || !r.text("appStoreUrl", m.appStoreUrl) ||
      !r.text("updateDesc", m.updateDesc))
    return Error{r.error()};
  return m;
}

Result<AppResConfigModel> AppResConfigModel::FromJson(std::string_view text) {
  auto doc = parseObject(text, "app-resource document");
  if (!doc) return doc.asError();
  AppResConfigModel m;
  Reader r(*doc, "app-resource document");
  if (!r.text("appName", m.appName) || !r.integer("appResVer", m.appResVer) ||
      !r.text("appResDownloadDomain", m.appResDownloadDomain) || !r.text("appStoreUrl", m.appStoreUrl) ||
      !r.text("abDownloadConfig", m.abDownloadConfig) || !r.text("updateDesc", m.updateDesc))
    return Error{r.error()};
  auto packs = doc->find("abPackages");
  if (packs != doc->end() && !packs->is_null()) {
    if (!packs->is_object()) return Error{"app-resource document: \"abPackages\" is not an object"};
    OrderedMap<std::vector<std::string>> map;
    for (auto it = packs->begin(); it != packs->end(); ++it) {
      // A null pack still gets an entry with an empty list, so Pack returns a list for it and not
      // nullptr. One entry that is not text rejects the whole document, whereas a refused path
      // only drops itself.
      std::vector<std::string> paths;
      if (!it->is_null()) {
        if (!it->is_array()) return Error{"app-resource document: pack " + engine::quoted(it.key()) + " is not a list"};
        for (const auto& p : *it) {
          if (!p.is_string()) return Error{"app-resource document: pack " + engine::quoted(it.key()) + " holds a non-text"};
          std::string path = p.get<std::string>();
          // A path that could leave the download folder is dropped here, before anything uses it.
          if (CheckArchivePath(path, "abPackages." + it.key())) paths.push_back(std::move(path));
        }
      }
      map.set(it.key(), std::move(paths));
    }
    m.abPackages = std::move(map);
  }
  return m;
}

OrderedJson AppResConfigModel::ToJson() const {
  OrderedJson j = OrderedJson::object();
  j["appName"] = orNull(appName);
  j["appResVer"] = appResVer;
  j["appResDownloadDomain"] = orNull(appResDownloadDomain);
  j["appStoreUrl"] = orNull(appStoreUrl);
  j["abDownloadConfig"] = orNull(abDownloadConfig);
  if (abPackages) {
    OrderedJson packs = OrderedJson::object();
    // Iterates in the map's own order, and OrderedJson keeps insertion order, so the packs are
    // stored in the order they were held.
    for (const auto& [name, paths] : *abPackages) packs[name] = paths;
    j["abPackages"] = std::move(packs);
  } else {
    j["abPackages"] = nullptr;
  }
  j["updateDesc"] = orNull(updateDesc);
  return j;
}

const std::vector<std::string>* AppResConfigModel::Pack(std::string_view name) const {
  // Returns nullptr both when the document had no packs and when this name is missing. The pointer
  // refers into the model and is lost when abPackages is replaced.
  return abPackages ? abPackages->find(name) : nullptr;
}

Result<ABList> ParseABList(std::string_view text) {
  auto doc = parseObject(text, "archive list");
  if (!doc) return doc.asError();
  ABList list;
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    if (!it->is_object()) return Error{"archive list: entry " + engine::quoted(it.key()) + " is not an object"};
    // An entry without abMD5 stays in the list with an empty text. IsCurrent then reports false
    // for it, and StartDownLoadAB refuses to fetch it.
    ABInfo info;
    auto md5 = it->find("abMD5");
    if (md5 != it->end() && !md5->is_null()) {
      if (!md5->is_string()) return Error{"archive list: abMD5 of " + engine::quoted(it.key()) + " is not a text"};
      info.abMD5 = lowerHex(md5->get<std::string>());
    }
    auto size = it->find("abSize");
    if (size != it->end() && !size->is_null()) {
      if (!size->is_number()) return Error{"archive list: abSize of " + engine::quoted(it.key()) + " is not a number"};
      info.abSize = size->get<double>();
      // An impossible size is treated as 0 rather than as an error, so one bad number does not
      // cost the whole list.
      if (!std::isfinite(info.abSize) || info.abSize < 0) info.abSize = 0;
    }
    if (CheckArchivePath(it.key(), "archive list")) list.set(it.key(), std::move(info));
  }
  return list;
}

OrderedJson ABListToJson(const ABList& list) {
  OrderedJson j = OrderedJson::object();
  for (const auto& [path, info] : list) {
    OrderedJson entry = OrderedJson::object();
    entry["abMD5"] = info.abMD5;
    entry["abSize"] = info.abSize;
    j[path] = std::move(entry);
  }
  return j;
}

Result<MD5List> ParseMD5List(std::string_view text) {
  auto doc = parseObject(text, "abList.json");
  if (!doc) return doc.asError();
  MD5List list;
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    // Stricter than the server list: null is an error here too, and a single bad entry discards
    // the whole file when it is read through ReadStateFile.
    if (!it->is_string()) return Error{"abList.json: the MD5 of " + engine::quoted(it.key()) + " is not a text"};
    if (CheckArchivePath(it.key(), "abList.json")) list.set(it.key(), lowerHex(it->get<std::string>()));
  }
  return list;
}

OrderedJson MD5ListToJson(const MD5List& list) {
  OrderedJson j = OrderedJson::object();
  for (const auto& [path, md5] : list) j[path] = md5;
  return j;
}

Result<ChapterMarks> ParseChapterMarks(std::string_view text) {
  auto doc = parseObject(text, "downloadChapter.json");
  if (!doc) return doc.asError();
  ChapterMarks marks;
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    // Only real booleans pass; 0, 1 or null make the document invalid.
    if (!it->is_boolean()) return Error{"downloadChapter.json: " + engine::quoted(it.key()) + " is not true or false"};
    marks.set(it.key(), it->get<bool>());
  }
  return marks;
}

OrderedJson ChapterMarksToJson(const ChapterMarks& marks) {
  OrderedJson j = OrderedJson::object();
  for (const auto& [name, done] : marks) j[name] = done;
  return j;
}

// A missing file is normal, as on a first run, and gives nullopt silently. A file that cannot be
// read or parsed gives the same result with a warning, so damaged state acts like absent state.
template <class T>
std::optional<T> ReadStateFile(const std::string& path, Result<T> (*parse)(std::string_view)) {
  if (!engine::fs().isFile(path)) return std::nullopt;
  auto text = engine::fs().readAll(path);
  if (!text) {
    engine::log::warning("cannot read " + path + ": " + text.error());
    return std::nullopt;
  }
  auto value = parse(*text);
  if (!value) {
    engine::log::warning("ignoring " + path + ": " + value.error());
    return std::nullopt;
  }
  return std::move(*value);
}

// The template is defined in this source file, so every model type read from other files needs its
// instantiation listed here.
template std::optional<MD5List> ReadStateFile(const std::string&, Result<MD5List> (*)(std::string_view));
template std::optional<ChapterMarks> ReadStateFile(const std::string&, Result<ChapterMarks> (*)(std::string_view));
template std::optional<ABList> ReadStateFile(const std::string&, Result<ABList> (*)(std::string_view));

std::optional<AppResConfigModel> ReadAppResConfigFile(const std::string& path) {
  return ReadStateFile<AppResConfigModel>(path, &AppResConfigModel::FromJson);
}

template std::optional<AppResConfigModel> ReadStateFile(const std::string&,
                                                        Result<AppResConfigModel> (*)(std::string_view));

engine::Status WriteStateFile(const std::string& path, const OrderedJson& document) {
  return engine::writeJsonFile(path, document);
}
