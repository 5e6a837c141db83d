#pragma once
// The kinds of asset the resource layer hands out, and how each is decoded from an archive entry.
// The kind is told by the C++ type the caller asks for; each kind knows which entry endings it
// reads, so a picture and a template of the same name in one archive do not mix up.
//
//   kind                      type               archive (GetABResPath)
//   object template           engine::Template   the template index entry of its name
//   sound clip                engine::AudioClip  the clip index entry of its name
//   picture                   engine::Sprite     "sprites/" + the lower-cased folder
//   texture                   engine::Texture    none: always null
//   text (a table text)       engine::TextAsset  "config"
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/audio.h"
#include "engine/archive/text_asset.h"
#include "engine/platform/result.h"
#include "engine/ui/assets.h"
#include "engine/ui/template.h"

enum class ResType { None, Template, AudioClip, Sprite, Texture, Text };

// Types without a specialisation are "any other kind": no archive, always null.
template <class T>
struct AssetLoader {
  static constexpr ResType kind = ResType::None;
  static const std::vector<std::string>& Extensions() {
    static const std::vector<std::string> none;
    return none;
  }
  static engine::Result<std::shared_ptr<T>> Decode(const std::string&, std::string) {
    return engine::Error{"not an asset kind of the resource layer"};
  }
};

template <>
struct AssetLoader<engine::Template> {
  static constexpr ResType kind = ResType::Template;
  static const std::vector<std::string>& Extensions() {
    static const std::vector<std::string> e{".prefab"};
    return e;
  }
  static engine::Result<std::shared_ptr<engine::Template>> Decode(const std::string& name, std::string bytes);
};

template <>
struct AssetLoader<engine::Sprite> {
  static constexpr ResType kind = ResType::Sprite;
  static const std::vector<std::string>& Extensions() {
    static const std::vector<std::string> e{".png", ".jpg", ".jpeg", ".bmp", ".tga", ".webp"};
    return e;
  }
  static engine::Result<std::shared_ptr<engine::Sprite>> Decode(const std::string& name, std::string bytes);
};

// Clips are indexed from ".mp3" entries; the other sound endings load the same way.
template <>
struct AssetLoader<engine::AudioClip> {
  static constexpr ResType kind = ResType::AudioClip;
  static const std::vector<std::string>& Extensions() {
    static const std::vector<std::string> e{".mp3", ".ogg", ".wav"};
    return e;
  }
  static engine::Result<std::shared_ptr<engine::AudioClip>> Decode(const std::string& name, std::string bytes);
};

// Textures are never served by this layer (every texture request answers null); the decoder exists
// so the older loader can build pictures from them.
template <>
struct AssetLoader<engine::Texture> {
  static constexpr ResType kind = ResType::Texture;
  static const std::vector<std::string>& Extensions() { return AssetLoader<engine::Sprite>::Extensions(); }
  static engine::Result<std::shared_ptr<engine::Texture>> Decode(const std::string& name, std::string bytes);
};

// Table texts are ".json" entries; the other plain-text endings count as texts too.
template <>
struct AssetLoader<engine::TextAsset> {
  static constexpr ResType kind = ResType::Text;
  static const std::vector<std::string>& Extensions() {
    static const std::vector<std::string> e{".json", ".txt", ".bytes", ".xml", ".csv"};
    return e;
  }
  static engine::Result<std::shared_ptr<engine::TextAsset>> Decode(const std::string& name, std::string bytes) {
    return std::make_shared<engine::TextAsset>(name, std::move(bytes));
  }
};
