#include "resources/AssetLoaders.h"

#include <exception>

#include "resources/LoadedArchive.h"

engine::Result<std::shared_ptr<engine::Template>> AssetLoader<engine::Template>::Decode(const std::string& name,
                                                                                      std::string bytes) {
  try {
    return engine::Template::parse(name, bytes);
  } catch (const std::exception& e) {
    return engine::Error{e.what()};
  }
}

engine::Result<std::shared_ptr<engine::Texture>> AssetLoader<engine::Texture>::Decode(const std::string& name,
                                                                                    std::string bytes) {
  return engine::Texture::decode(
      name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

engine::Result<std::shared_ptr<engine::Sprite>> AssetLoader<engine::Sprite>::Decode(const std::string& name,
                                                                                  std::string bytes) {
  auto texture = AssetLoader<engine::Texture>::Decode(name, std::move(bytes));
  if (!texture) return texture.asError();
  return std::make_shared<engine::Sprite>(name, *texture);
}

engine::Result<std::shared_ptr<engine::AudioClip>> AssetLoader<engine::AudioClip>::Decode(const std::string& name,
                                                                                        std::string bytes) {
  return engine::AudioClip::decode(
      name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

const std::vector<std::string>& LoadedArchive::GetAllAssetNames() const {
  static const std::vector<std::string> none;
  return archive_ ? archive_->entries() : none;
}

void LoadedArchive::Unload(bool unloadAllLoadedObjects) {
  // Either way the layer lets go of the archive and of everything decoded from it. Assets live as
  // long as someone holds them, so "destroying" them cannot leave a holder with a dangling one; the
  // flag only says whether the caller expects the objects to be gone (it is logged for tracing).
  if (archive_ && unloadAllLoadedObjects)
    engine::log::info("UnloadAB " + path_ + " with " + std::to_string(loaded_.size()) + " loaded objects");
  archive_.reset();
  loaded_.clear();
}
