#pragma once
// An archive the resource layer has opened, with the assets loaded from it so far. Each asset is
// decoded once and handed out shared; unloading drops the archive and the layer's references.
//
// Unloading (with or without destroying the loaded objects) lets go of the archive and of every
// asset decoded from it; holders keep what they hold alive (a shared pointer), so nothing ever
// dangles, and a request after Unload answers null until the archive is loaded again.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/archive/archive.h"
#include "engine/platform/log.h"
#include "resources/AssetLoaders.h"

class LoadedArchive {
 public:
  LoadedArchive(std::string path, std::shared_ptr<engine::Archive> archive)
      : path_(std::move(path)), archive_(std::move(archive)) {}

  // The archive path it was loaded under ("prefabs/ui").
  const std::string& path() const { return path_; }
  // Where the bytes came from (the file path).
  std::string source() const { return archive_ ? archive_->source() : std::string(); }
  // Full entry names, in archive order; empty once unloaded.
  const std::vector<std::string>& GetAllAssetNames() const;
  bool Unloaded() const { return archive_ == nullptr; }
  const std::shared_ptr<engine::Archive>& archive() const { return archive_; }

  // The asset `name` of kind T: by full entry name, or by its file name without extension in any
  // case, among the entries of T's kinds. Null when there is none, when it does not decode (logged)
  // or after Unload.
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& name);
  // The asset of one entry (its full name), decoded as T.
  template <class T>
  std::shared_ptr<T> LoadEntry(const std::string& entry) {
    return archive_ && archive_->contains(entry) ? loadEntry<T>(entry) : nullptr;
  }
  // Every asset of kind T in the archive, in entry order.
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAllAssets();

  void Unload(bool unloadAllLoadedObjects);
  // Drops the decoded assets that nobody but this archive holds any more; returns how many.
  size_t ReleaseUnused();
  // Decoded assets held now.
  size_t LoadedCount() const { return loaded_.size(); }

 private:
  struct Key {
    std::string entry;
    std::type_index type;
    bool operator==(const Key& o) const { return entry == o.entry && type == o.type; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<std::string>()(k.entry) ^ k.type.hash_code(); }
  };
  template <class T>
  std::shared_ptr<T> loadEntry(const std::string& entry);

  std::string path_;
  std::shared_ptr<engine::Archive> archive_;
  std::unordered_map<Key, std::shared_ptr<void>, KeyHash> loaded_;
};

template <class T>
std::shared_ptr<T> LoadedArchive::loadEntry(const std::string& entry) {
  Key key{entry, std::type_index(typeid(T))};
  if (auto it = loaded_.find(key); it != loaded_.end()) return std::static_pointer_cast<T>(it->second);
  auto bytes = archive_->read(entry);
  if (!bytes) {
    engine::log::error("资源读取失败: " + bytes.error());
    return nullptr;
  }
  auto asset = AssetLoader<T>::Decode(engine::assetStem(entry), std::move(*bytes));
  if (!asset) {
    engine::log::error("资源解析失败: " + entry + " (" + path_ + "): " + asset.error());
    return nullptr;
  }
  loaded_[key] = *asset;
  return *asset;
}

template <class T>
std::shared_ptr<T> LoadedArchive::LoadAsset(const std::string& name) {
  if (!archive_) return nullptr;
  auto entry = archive_->find(name, AssetLoader<T>::Extensions());
  if (!entry) return nullptr;
  return loadEntry<T>(*entry);
}

template <class T>
std::vector<std::shared_ptr<T>> LoadedArchive::LoadAllAssets() {
  std::vector<std::shared_ptr<T>> out;
  if (!archive_) return out;
  const auto& extensions = AssetLoader<T>::Extensions();
  for (const auto& entry : archive_->entries()) {
    bool kind = extensions.empty();
    for (const auto& e : extensions) kind = kind || engine::assetExtension(entry) == e;
    if (!kind) continue;
    if (auto asset = loadEntry<T>(entry)) out.push_back(std::move(asset));
  }
  return out;
}
