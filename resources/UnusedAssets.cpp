// Releasing decoded assets nobody uses any more.
#include "resources/LoadedArchive.h"
#include "resources/ResourcesManager.h"

// A use count of 1 means the map itself holds the last reference, so erasing the entry frees the
// asset. erase returns the next iterator, hence the increment only in the else branch.
size_t LoadedArchive::ReleaseUnused() {
  size_t released = 0;
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    if (it->second.use_count() == 1) {
      it = loaded_.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  return released;
}

void ResourcesManager::UnloadUnusedAssets() {
  size_t released = 0;
  for (auto& [path, archive] : _assets) released += archive->ReleaseUnused();
  if (released) engine::log::info("UnloadUnusedAssets " + std::to_string(released));
}
