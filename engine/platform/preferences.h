#pragma once
// Key-value preference store: int, float and text values under text keys.
//
// Reading a key that is missing, or that holds another type, gives the fallback (0, 0.0, "").
// Setting a key replaces its value and its type. Changes live in memory until save(); the file
// backend writes the whole store atomically, so a crash during save leaves the previous file or
// the new one, never an empty or partial file.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/result.h"
#include "engine/platform/service.h"

namespace engine {

class FileSystem;

class Preferences {
 public:
  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  virtual ~Preferences() = default;

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool has(std::string_view key) const;
  void remove(std::string_view key);
  void removeAll();
  // Makes the current values durable. On failure the values stay in memory (a later save can
  // still store them) and whatever was stored before is kept.
  Status save();

  Values values() const;

 protected:
  Preferences() = default;
  explicit Preferences(Values initial) : values_(std::move(initial)) {}
  // Stores `snapshot` (called under the store's lock).
  virtual Status persist(const Values& snapshot) = 0;

 private:
  mutable std::mutex mutex_;
  Values values_;
};

// Values kept in memory only. save() records what was saved, so a test can tell a flushed value
// from one that was only set.
class MemoryPreferences final : public Preferences {
 public:
  MemoryPreferences() = default;
  explicit MemoryPreferences(Values initial) : Preferences(std::move(initial)) {}

  Values saved() const;
  int saveCount() const;

 protected:
  Status persist(const Values& snapshot) override;

 private:
  mutable std::mutex savedMutex_;
  Values saved_;
  int saves_ = 0;
};

// Values in one JSON file:
//   {"float": {"k": 0.5}, "int": {"musicVolume": 100}, "string": {"dailyADKey": "20240101-1"}}
// Non-finite floats are stored as the strings "nan", "inf", "-inf". A file that can't be read or
// parsed is logged and the store starts empty (the next save replaces it).
class JsonFilePreferences final : public Preferences {
 public:
  // Reads `filePath` through `files` (nullptr = engine::fs() at each access).
  explicit JsonFilePreferences(std::string filePath, FileSystem* files = nullptr);

  const std::string& filePath() const { return path_; }

  // Parses the file format above. An entry of the wrong type is skipped with a warning.
  static Result<Values> parse(std::string_view text);
  static std::string serialize(const Values& values);

 protected:
  Status persist(const Values& snapshot) override;

 private:
  FileSystem& files() const;
  std::string path_;
  FileSystem* files_;
};

// The file name of the store in the persistent data folder.
inline constexpr std::string_view kPreferencesFileName = "preferences.json";

struct Paths;
// A JsonFilePreferences in the persistent data folder when it is set, otherwise a MemoryPreferences.
std::unique_ptr<Preferences> makePreferences(const Paths& where);

// The store in use: the installed replacement, else the default one, made by makePreferences(paths())
// at first use. app/ sets the paths before anything reads a preference.
Preferences& preferences();
using ScopedPreferences = ScopedService<Preferences>;

}  // namespace engine
