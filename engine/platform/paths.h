#pragma once
// Where the program keeps its files. app/ sets these once at start (from --data and --content);
// everything else reads them.
#include <string>
#include <string_view>

namespace engine {

struct Paths {
  std::string persistentData;  // the player's writable folder (save, preferences, downloads)
  std::string package;         // the read-only content the game ships with
  std::string packageId;       // the application's identifier, e.g. "com.example.game"

  // `relative` inside the persistent folder / inside the package folder.
  std::string inPersistentData(std::string_view relative) const;
  std::string inPackage(std::string_view relative) const;
};

// A copy, so a worker thread can read while the main thread sets them.
Paths paths();
void setPaths(Paths value);

// Sets the paths for a scope and puts the previous ones back afterwards (tests).
class ScopedPaths {
 public:
  explicit ScopedPaths(Paths value);
  ~ScopedPaths();
  ScopedPaths(const ScopedPaths&) = delete;
  ScopedPaths& operator=(const ScopedPaths&) = delete;

 private:
  Paths previous_;
};

}  // namespace engine
