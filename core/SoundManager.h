#pragma once
// All sound of the game, on three channels, driven only by bus events (ids 41 to 56):
//
//   EventCenter::Emit(CustomType::Play_BgmSound, std::string("BGM-Login"));
//   EventCenter::Emit(CustomType::Play_EffectSound, std::string("Get_things"));  // one-shot source
//   EventCenter::Emit(CustomType::Play_DubSound, 12345);                          // clip "12345"
//
// The manager's object has three children: "dubSound" and "bgmSound" carry the dubbing and music
// sources, "effectSound" carries one source per effect playing or paused (a missing child is made
// at wake-up). Clips come from the resource layer by name (engine::assets()); volumes and mutes from
// SaveManager::settingData at each play. The volume and mute events change the live sources only:
// the settings views change settingData themselves before they emit.
//
// Once a frame it stores the sound settings in the preference store when the save writer has asked
// for it (the frame after each write starts).
#include <string>

#include "core/Singleton.h"
#include "engine/anim/audio.h"
#include "engine/core/handle.h"

class SoundManager : public Singleton<SoundManager> {
 public:
  static constexpr const char* kDubChild = "dubSound";
  static constexpr const char* kBgmChild = "bgmSound";
  static constexpr const char* kEffectChild = "effectSound";
  // The login music starts again from the beginning when asked while it plays.
  static constexpr const char* kLoginBgm = "BGM-Login";

  engine::AudioSource* dubSound() const { return dubSound_.get(); }
  engine::AudioSource* bgmSound() const { return bgmSound_.get(); }
  engine::GameObject* effectSoundGameObject() const { return effectSoundGameObject_.get(); }
  // Name of the last music piece requested ("" after wake-up).
  const std::string& currengBgm() const { return currengBgm_; }

  // ---- bus handlers
  void PlayDubSound(int id);
  void StopDubSound();
  void PlayBgmSound(const std::string& name);
  void StopBgmSound();
  void StopAllSound();
  void PlayEffectSound(const std::string& name);
  void PlayEffectSoundLoop(const std::string& name);
  void PauseEffectSoundLoop(const std::string& name);
  void UnPauseEffectSoundLoop(const std::string& name);
  void StopEffectSoundLoop(const std::string& name);
  void ChangeBgmVolume(float volume);
  void ChangeEffectVolume(float volume);
  void ChangeDubbingVolume(float volume);
  void SetBgmMute(bool mute);
  void SetEffectMute(bool mute);
  void SetDubbingMute(bool mute);

  // Stops and removes every effect source, looping ones included.
  void StopAllEffectSound();

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  engine::AudioSource* startEffect(const std::string& name, bool loop);
  template <class F>
  void forEffects(const std::string& name, F&& f);
  template <class F>
  void forAllEffects(F&& f);

  engine::Handle<engine::AudioSource> dubSound_;
  engine::Handle<engine::AudioSource> bgmSound_;
  engine::Handle<engine::GameObject> effectSoundGameObject_;
  std::string currengBgm_;
};
