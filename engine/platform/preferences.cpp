/*
 * Keeps typed values in a map under one mutex and passes that map to a backend when save() is
 * called. The memory backend records the saved copy; the file backend turns it into a JSON object
 * with one section per type and replaces the file atomically. Loading runs the other way: the
 * constructor parses the file and feeds each entry through the ordinary setters. preferences()
 * chooses the store in use, preferring an installed replacement over a default built at first use.
 */
#include "engine/platform/preferences.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/quote.h"
#include "engine/platform/paths.h"

namespace engine {

int Preferences::getInt(std::string_view key, int fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // get_if gives null for another type and nothing is converted: after setInt("k", 3),
  // getFloat("k", 1.5f) returns 1.5.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float Preferences::getFloat(std::string_view key, float fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

void Preferences::setInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), Value(value));
}

void Preferences::setFloat(std::string_view key, float value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), Value(value));
}

void Preferences::setString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), Value(std::string(value)));
}

bool Preferences::has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void Preferences::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  // The map's transparent comparison lets find() take a string_view; erasing by key would need a
  // std::string, so the iterator is erased instead.
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void Preferences::removeAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
}

Status Preferences::save() {
  // Held for the whole write, so setters and getters on other threads wait for it. persist() must
  // use its argument and not call the public methods, which would lock this mutex again.
  std::lock_guard lock(mutex_);
  return persist(values_);
}

Preferences::Values Preferences::values() const {
  std::lock_guard lock(mutex_);
  return values_;
}

// ---- memory ----

Status MemoryPreferences::persist(const Values& snapshot) {
  // Taken while save() holds the store's own lock, so code holding this one must not call back
  // into the store.
  std::lock_guard lock(savedMutex_);
  saved_ = snapshot;
  ++saves_;
  return {};
}

Preferences::Values MemoryPreferences::saved() const {
  std::lock_guard lock(savedMutex_);
  return saved_;
}

int MemoryPreferences::saveCount() const {
  std::lock_guard lock(savedMutex_);
  return saves_;
}

// ---- JSON file ----

namespace {

nlohmann::json floatToJson(float v) {
  // JSON has no form for NaN or infinity; the library would write null, which floatFromJson
  // rejects on the next load.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // Widening is exact, so 0.1f, written as 0.10000000149011612, narrows back to the same float.
  return static_cast<double>(v);
}

bool floatFromJson(const nlohmann::json& j, float& out) {
  // Whole numbers count too: a hand-written 1 loads as 1.0f. When the result is false, `out` is
  // left unset.
  if (j.is_number()) {
    out = static_cast<float>(j.get<double>());
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return false;
}

}  // namespace

JsonFilePreferences::JsonFilePreferences(std::string filePath, FileSystem* files)
    : path_(std::move(filePath)), files_(files) {
  FileSystem& f = this->files();
  // No file yet is the normal first run, so the store starts empty without a log line.
  if (!f.exists(path_)) return;
  auto text = f.readAll(path_);
  if (!text) {
    log::error("preferences not read, starting empty: " + text.error());
    return;
  }
  auto parsed = parse(*text);
  if (!parsed) {
    log::error("preferences file " + path_ + " is damaged, starting empty: " + parsed.error());
    return;
  }
  for (auto& entry : *parsed) {
    const auto& k = entry.first;  // a named reference: lambdas may not capture structured bindings in C++20
    auto& v = entry.second;
    std::visit(
        [&](auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int>) setInt(k, value);
          else if constexpr (std::is_same_v<T, float>) setFloat(k, value);
          else setString(k, value);
        },
        v);
  }
}

// With no file system given, fs() is asked at each use, so a later save follows whatever it
// returns then.
FileSystem& JsonFilePreferences::files() const { return files_ ? *files_ : fs(); }

Result<Preferences::Values> JsonFilePreferences::parse(std::string_view text) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Error{e.what()};
  }
  if (!doc.is_object()) return Error{"preferences file is not a JSON object"};
  Values out;
  // A missing section gives null silently and a malformed one gives null with a warning; either
  // way the other sections still load.
  auto section = [&](const char* name) -> const nlohmann::json* {
    auto it = doc.find(name);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
      log::warning(std::string("preferences: section \"") + name + "\" is not an object; skipped");
      return nullptr;
    }
    return &*it;
  };
  if (auto* ints = section("int")) {
    for (auto& [k, v] : ints->items()) {
      // Compared as 64 bits before narrowing, so 2147483648 is skipped instead of wrapping to a
      // negative int. A number written as 3.0 isn't an integer to the parser and is skipped too.
      if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
          v.get<int64_t>() <= std::numeric_limits<int>::max()) {
        out.insert_or_assign(k, Value(static_cast<int>(v.get<int64_t>())));
      } else {
        log::warning("preferences: int " + engine::quoted(k) + " has no int value; skipped");
      }
    }
  }
  // Sections load in the order int, float, string, and a later one replaces an earlier entry: a
  // key under both "int" and "string" ends up as text. serialize() can't produce this, since the
  // map holds one value per key.
  if (auto* floats = section("float")) {
    for (auto& [k, v] : floats->items()) {
      float f;
      if (floatFromJson(v, f)) out.insert_or_assign(k, Value(f));
      else log::warning("preferences: float " + engine::quoted(k) + " has no float value; skipped");
    }
  }
  if (auto* strings = section("string")) {
    for (auto& [k, v] : strings->items()) {
      if (v.is_string()) out.insert_or_assign(k, Value(v.get<std::string>()));
      else log::warning("preferences: string " + engine::quoted(k) + " has no string value; skipped");
    }
  }
  return out;
}

std::string JsonFilePreferences::serialize(const Values& values) {
  // Explicit objects, because a default json value is null and an empty section would then be
  // written as null.
  nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                 strings = nlohmann::json::object();
  for (const auto& [k, v] : values) {
    if (auto* i = std::get_if<int>(&v)) ints[k] = *i;
    else if (auto* f = std::get_if<float>(&v)) floats[k] = floatToJson(*f);
    else strings[k] = std::get<std::string>(v);
  }
  nlohmann::json doc = {{"float", floats}, {"int", ints}, {"string", strings}};
  // Invalid UTF-8 in a key or text is replaced rather than failing the whole save.
  return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Status JsonFilePreferences::persist(const Values& snapshot) {
  FileSystem& f = files();
  std::string folder = parentPath(path_);
  // The folder is created at the first save, not at load. If that fails the error is returned
  // before the file is touched.
  if (!folder.empty() && !f.isDirectory(folder)) {
    if (Status s = f.createDirectories(folder); !s) return s;
  }
  return f.writeAtomic(path_, serialize(snapshot));
}

// ---- service ----

std::unique_ptr<Preferences> makePreferences(const Paths& where) {
  // With no persistent folder set, values last only as long as the process.
  if (where.persistentData.empty()) return std::make_unique<MemoryPreferences>();
  return std::make_unique<JsonFilePreferences>(joinPath(where.persistentData, kPreferencesFileName));
}

Preferences& preferences() {
  // Checked on each call, so a replacement takes effect even after the default exists. The default
  // reads paths() once, when first needed; later setPaths() calls don't move its file, and a
  // reference obtained earlier keeps pointing at its own store.
  if (Preferences* replacement = ServiceSlot<Preferences>::current()) return *replacement;
  // Never destroyed: a worker may still save while statics are torn down at exit.
  static Preferences* fallback = makePreferences(paths()).release();
  return *fallback;
}

}  // namespace engine
