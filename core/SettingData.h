#pragma once
// The player's sound settings. Kept in the preference store under the keys below (volumes 0..100,
// mute keys 1 = sound on, 0 = muted), not in the save file.
#include <string_view>

struct SettingData {
  int musicVolume = 100;
  int effectVolume = 100;
  int dubbingVolume = 100;
  bool musicMute = false;
  bool effectMute = false;
  bool dubbingMute = false;

  static constexpr std::string_view kMusicVolumeKey = "musicVolume";
  static constexpr std::string_view kEffectVolumeKey = "effectVolume";
  static constexpr std::string_view kDubbingVolumeKey = "dubbingVolume";
  static constexpr std::string_view kMusicMuteKey = "musicMute";
  static constexpr std::string_view kEffectMuteKey = "effectMute";
  static constexpr std::string_view kDubbingMuteKey = "dubbingMute";

  friend bool operator==(const SettingData&, const SettingData&) = default;
};
