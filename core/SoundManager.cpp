/*
 * Turns sound events from the bus into changes on audio sources. Waking up binds the channels and
 * then registers the handlers; onDestroy() unregisters them. Dubbing and music each reuse one
 * source, so a new clip replaces the old one, while startEffect() adds a source per effect so that
 * effects can overlap. Nothing records the running effects: they are found again by walking the
 * sources on the effect object and comparing clip names. Apart from the events, update() polls a
 * flag shared with the save writer under SaveManager's lock.
 */
#include "core/SoundManager.h"

#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/assets.h"

namespace {

// Through the process-wide asset lookup, which the resource layer answers from its archives.
engine::AudioClipPtr findClip(const std::string& name) { return engine::assets().find<engine::AudioClip>(name); }

// Settings hold whole percentages and sources take a fraction: 40 becomes 0.4. The float division
// matters, since integer division would turn everything below 100 into 0.
float fraction(int volume) { return static_cast<float>(volume) / 100.0f; }

// The child of that name with an audio source; made when the scene does not carry it.
engine::GameObject* channelObject(engine::GameObject* host, const char* name) {
  engine::GameObject* child = host->findChild(name);
  if (!child) {
    engine::log::warning(std::string("SoundManager: no child \"") + name + "\", one is made", host->path());
    child = host->createChild(name);
  }
  return child;
}

// Stops the channel and lets its clip go.
void releaseChannel(engine::AudioSource* source) {
  // An empty clip means there is nothing to release, so stopping a channel twice is harmless.
  // Playback is stopped before the clip's audio data is unloaded, so the source is not left
  // playing from it.
  if (!source || !source->clip) return;
  source->stop();
  source->clip->unloadAudioData();
  source->clip = nullptr;
}

}  // namespace

void SoundManager::awake() {
  engine::GameObject* host = gameObject();
  // Handles are kept instead of plain pointers. The handlers call get() each time and do nothing
  // when the source or object is gone.
  dubSound_ = channelObject(host, kDubChild)->getOrAddComponent<engine::AudioSource>()->handleAs<engine::AudioSource>();
  bgmSound_ = channelObject(host, kBgmChild)->getOrAddComponent<engine::AudioSource>()->handleAs<engine::AudioSource>();
  effectSoundGameObject_ = channelObject(host, kEffectChild)->handle();
  currengBgm_.clear();

  // Registered after the channels are bound, so the first event already finds its source. Passing
  // this as the owner lets onDestroy() drop all the handlers with one call.
  EventCenter::AddEventListener(CustomType::Play_DubSound, this, &SoundManager::PlayDubSound);
  EventCenter::AddEventListener(CustomType::Stop_DubSound, this, &SoundManager::StopDubSound);
  EventCenter::AddEventListener(CustomType::Play_BgmSound, this, &SoundManager::PlayBgmSound);
  EventCenter::AddEventListener(CustomType::Play_EffectSound, this, &SoundManager::PlayEffectSound);
  EventCenter::AddEventListener(CustomType::Play_EffectSoundLoop, this, &SoundManager::PlayEffectSoundLoop);
  EventCenter::AddEventListener(CustomType::Pause_EffectSoundLoop, this, &SoundManager::PauseEffectSoundLoop);
  EventCenter::AddEventListener(CustomType::UnPause_EffectSoundLoop, this, &SoundManager::UnPauseEffectSoundLoop);
  EventCenter::AddEventListener(CustomType::Stop_EffectSoundLoop, this, &SoundManager::StopEffectSoundLoop);
  EventCenter::AddEventListener(CustomType::ChangeBgmVolume, this, &SoundManager::ChangeBgmVolume);
  EventCenter::AddEventListener(CustomType::ChangeEffectVolume, this, &SoundManager::ChangeEffectVolume);
  EventCenter::AddEventListener(CustomType::ChangeDubbingVolume, this, &SoundManager::ChangeDubbingVolume);
  EventCenter::AddEventListener(CustomType::BgmMute, this, &SoundManager::SetBgmMute);
  EventCenter::AddEventListener(CustomType::EffectMute, this, &SoundManager::SetEffectMute);
  EventCenter::AddEventListener(CustomType::DubbingMute, this, &SoundManager::SetDubbingMute);
  EventCenter::AddEventListener(CustomType::Stop_Bgm, this, &SoundManager::StopBgmSound);
  EventCenter::AddEventListener(CustomType::Stop_AllSound, this, &SoundManager::StopAllSound);
}

void SoundManager::onDestroy() { EventCenter::RemoveListenersOf(this); }

void SoundManager::update() {
  {
    // The flag is tested and cleared in one locked step, and the lock is released before the
    // slower preference store is touched. A request raised while the values are being stored sets
    // the flag again and is served by the next update().
    std::lock_guard lock(SaveManager::Lock());
    if (!SaveManager::needSaveSoundInfo) return;
    SaveManager::needSaveSoundInfo = false;
  }
  const SettingData& s = SaveManager::settingData;
  engine::Preferences& prefs = engine::preferences();
  prefs.setInt(SettingData::kMusicVolumeKey, s.musicVolume);
  prefs.setInt(SettingData::kEffectVolumeKey, s.effectVolume);
  prefs.setInt(SettingData::kDubbingVolumeKey, s.dubbingVolume);
  // The stored value is the reverse of the field: musicMute true is written as 0, false as 1. Code
  // that reads these keys must invert them too.
  prefs.setInt(SettingData::kMusicMuteKey, s.musicMute ? 0 : 1);
  prefs.setInt(SettingData::kEffectMuteKey, s.effectMute ? 0 : 1);
  prefs.setInt(SettingData::kDubbingMuteKey, s.dubbingMute ? 0 : 1);
  if (auto saved = prefs.save(); !saved) engine::log::error("声音设置保存失败: " + saved.error());
}

// ---------------------------------------------------------------- dubbing and music

void SoundManager::PlayDubSound(int id) {
  engine::AudioSource* source = dubSound_.get();
  if (!source) return;
  // The clip's name is the id in decimal, without padding: id 7 looks up "7".
  engine::AudioClipPtr clip = findClip(std::to_string(id));
  if (!clip) {
    // Nothing new plays, and the line that was playing does not go on under the next one.
    source->stop();
    source->clip = nullptr;
    return;
  }
  source->clip = std::move(clip);
  source->setVolume(fraction(SaveManager::settingData.dubbingVolume));
  source->setMute(SaveManager::settingData.dubbingMute);
  source->play();
}

void SoundManager::StopDubSound() { releaseChannel(dubSound_.get()); }

void SoundManager::PlayBgmSound(const std::string& name) {
  // Asking again for the current piece lets it play on without a restart. The login piece is
  // exempt and falls through to play().
  if (name == currengBgm_ && currengBgm_ != kLoginBgm) return;
  // Stored before the lookup, so currengBgm() reports the last request even when no clip is found.
  // In that case the source is not touched and keeps what it had.
  currengBgm_ = name;
  engine::AudioClipPtr clip = findClip(name);
  if (!clip) {
    Utils::LogError("未找到背景音乐" + name);
    return;
  }
  engine::AudioSource* source = bgmSound_.get();
  if (!source) return;
  source->clip = std::move(clip);
  source->setVolume(fraction(SaveManager::settingData.musicVolume));
  // The stored mute applies from the first piece on, as it does for dubbing and effects.
  source->setMute(SaveManager::settingData.musicMute);
  source->play();
}

void SoundManager::StopBgmSound() { releaseChannel(bgmSound_.get()); }

void SoundManager::StopAllSound() {
  StopBgmSound();
  StopDubSound();
  StopAllEffectSound();
}

// ---------------------------------------------------------------- effects

engine::AudioSource* SoundManager::startEffect(const std::string& name, bool loop) {
  Utils::Log("播放音效:" + name);
  engine::AudioClipPtr clip = findClip(name);
  if (!clip) {
    Utils::LogError("未找到音效" + name);
    return nullptr;
  }
  engine::GameObject* host = effectSoundGameObject_.get();
  if (!host) return nullptr;
  // The source is added only once both the clip and the host are known, so a failed request leaves
  // no empty source behind for forAllEffects() to visit.
  auto* source = host->addComponent<engine::AudioSource>();
  source->clip = std::move(clip);
  source->setVolume(fraction(SaveManager::settingData.effectVolume));
  source->setMute(SaveManager::settingData.effectMute);
  source->setLoop(loop);
  source->play();
  return source;
}

void SoundManager::PlayEffectSound(const std::string& name) {
  // A one-shot removes its own source after the clip's length, so finished effects do not pile up
  // on the host. The clip is certain to be set here, because startEffect() returns null without
  // one.
  if (engine::AudioSource* source = startEffect(name, false)) source->destroy(source->clip->length());
}

void SoundManager::PlayEffectSoundLoop(const std::string& name) { startEffect(name, true); }

template <class F>
void SoundManager::forAllEffects(F&& f) {
  engine::GameObject* host = effectSoundGameObject_.get();
  if (!host) return;
  for (engine::AudioSource* source : host->getComponents<engine::AudioSource>()) f(*source);
}

template <class F>
void SoundManager::forEffects(const std::string& name, F&& f) {
  forAllEffects([&](engine::AudioSource& source) {
    // Matching is by clip name alone, so the call reaches every source with that clip: two loops
    // of the same effect are paused or stopped together, and so is a one-shot of it. Sources
    // without a clip are passed over.
    if (source.clip && source.clip->name() == name) f(source);
  });
}

void SoundManager::PauseEffectSoundLoop(const std::string& name) {
  forEffects(name, [](engine::AudioSource& s) { s.pause(); });
}

void SoundManager::UnPauseEffectSoundLoop(const std::string& name) {
  forEffects(name, [](engine::AudioSource& s) {
    // Sources that are already playing are left alone.
    if (!s.isPlaying()) s.unPause();
  });
}

void SoundManager::StopEffectSoundLoop(const std::string& name) {
  forEffects(name, [](engine::AudioSource& s) {
    // Stopping first silences the effect at once, whenever the removal of the component takes
    // effect.
    s.stop();
    s.destroy();
  });
}

void SoundManager::StopAllEffectSound() {
  forAllEffects([](engine::AudioSource& s) {
    s.stop();
    s.destroy();
  });
}

// ---------------------------------------------------------------- volume and mute

void SoundManager::ChangeBgmVolume(float volume) {
  // The event's value goes to the source unscaled, so senders pass a fraction such as 0.4, not the
  // 40 kept in settingData.
  if (auto* s = bgmSound_.get()) s->setVolume(volume);
}

void SoundManager::ChangeDubbingVolume(float volume) {
  if (auto* s = dubSound_.get()) s->setVolume(volume);
}

void SoundManager::ChangeEffectVolume(float volume) {
  forAllEffects([volume](engine::AudioSource& s) { s.setVolume(volume); });
}

void SoundManager::SetBgmMute(bool mute) {
  if (auto* s = bgmSound_.get()) s->setMute(mute);
}

void SoundManager::SetDubbingMute(bool mute) {
  if (auto* s = dubSound_.get()) s->setMute(mute);
}

void SoundManager::SetEffectMute(bool mute) {
  forAllEffects([mute](engine::AudioSource& s) { s.setMute(mute); });
}
