/*
 * Plays voices on SDL2_mixer channels while keeping their positions itself from the time given to
 * advance(). play() claims a channel through owners_, or leaves the voice silent when there are no
 * samples to play. A part-way start or a changed loop flag plays a copied tail of the clip, the
 * rest, after which reap() either loops the whole clip or drops the voice. reap() runs from play()
 * and advance(), so a finished voice holds its channel until one of them is called.
 */
#include "engine/render/mixer_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/log.h"

namespace engine::render {

namespace {
constexpr int kMostChannels = 256;

// The mixer marks a paused channel with SDL's tick count, so a pause in the first millisecond after
// SDL started (tick 0) would not stick; wait that millisecond out.
void pauseChannel(int channel) {
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(channel);
}

// With 16-bit stereo this is 16 / 8 * 2 = 4 bytes.
int bytesPerFrame() {
  audio::MixerFormat f = audio::mixerFormat();
  return SDL_AUDIO_BITSIZE(f.sampleFormat) / 8 * f.channels;
}
}  // namespace

MixerAudioBackend::MixerAudioBackend(int channels) {
  // An argument of -1 only asks for the current count. Channels are added but never taken away,
  // because shrinking would halt sounds on the removed ones.
  int have = Mix_AllocateChannels(-1);
  if (have < channels) have = Mix_AllocateChannels(channels);
  owners_.assign(static_cast<size_t>(std::max(have, 0)), 0);
}

MixerAudioBackend::~MixerAudioBackend() {
  for (auto& [id, v] : voices_) release(v);
}

// Halts the channel before freeing the rest, since the mixer reads those samples while playing.
// The voice stays in voices_; erasing it is up to the caller.
void MixerAudioBackend::release(Voice& v) {
  if (v.channel >= 0) {
    Mix_HaltChannel(v.channel);
    if (static_cast<size_t>(v.channel) < owners_.size()) owners_[static_cast<size_t>(v.channel)] = 0;
    v.channel = -1;
  }
  if (v.rest) {
    Mix_FreeChunk(v.rest);  // quick-loaded: frees the chunk, not our samples
    v.rest = nullptr;
  }
}

bool MixerAudioBackend::ended(const Voice& v) const {
  // A paused voice never counts as ended, so reap() keeps it until it is resumed or stopped.
  if (v.paused) return false;
  if (v.channel >= 0) return Mix_Playing(v.channel) == 0;
  // A silent voice ends when its clip's length has passed.
  return !v.settings.loop && v.position >= v.clip->length() - 1e-5;
}

void MixerAudioBackend::reap() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (v.channel >= 0 && !v.paused && Mix_Playing(v.channel) == 0 && v.rest && v.settings.loop) {
      // The part-way start has played; the loop goes on from the clip's beginning.
      Mix_FreeChunk(v.rest);
      v.rest = nullptr;
      v.restSamples.clear();
      // If the loop can't be started, the channel stays idle and the check below drops the voice.
      if (Mix_Chunk* whole = v.clip->chunk(); whole && Mix_PlayChannel(v.channel, whole, -1) >= 0) {
        applyVolume(v);
        ++it;
        continue;
      }
    }
    if (ended(v)) {
      release(v);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

// On failure `v` is left as it was, so the caller can carry on with what it had.
bool MixerAudioBackend::startRest(Voice& v) {
  Mix_Chunk* whole = v.clip->chunk();
  if (!whole || v.channel < 0) return false;
  const int frame = bytesPerFrame();
  // The byte offset is rounded down to a whole frame, or the samples would be read out of step. At
  // 44100 Hz with 4-byte frames, 0.1001 s gives byte 17657, which becomes 17656.
  const double perSecond = static_cast<double>(audio::mixerFormat().frequency) * frame;
  const size_t offset =
      static_cast<size_t>(v.position * perSecond) / static_cast<size_t>(frame) * static_cast<size_t>(frame);
  if (offset >= whole->alen) return false;
  std::vector<uint8_t> samples(whole->abuf + offset, whole->abuf + whole->alen);
  // Quick loading keeps a pointer to the samples instead of copying them, so the buffer must live
  // as long as the chunk.
  Mix_Chunk* rest = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
  if (!rest) return false;
  if (Mix_PlayChannel(v.channel, rest, 0) < 0) {
    Mix_FreeChunk(rest);
    return false;
  }
  // Only now is the old rest (if any) off the channel.
  if (v.rest) Mix_FreeChunk(v.rest);
  v.rest = rest;
  v.restSamples = std::move(samples);  // a moved vector keeps its buffer
  return true;
}

// A channel must be both unowned and idle, as other code may play on the mixer directly. When none
// is, the pool grows: 32 becomes 72, then 152, then the cap of 256.
int MixerAudioBackend::freeChannel() {
  for (size_t i = 0; i < owners_.size(); ++i)
    if (owners_[i] == 0 && Mix_Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
  if (owners_.size() >= static_cast<size_t>(kMostChannels)) return -1;
  int grown = Mix_AllocateChannels(static_cast<int>(std::min<size_t>(owners_.size() * 2 + 8, kMostChannels)));
  size_t first = owners_.size();
  owners_.resize(static_cast<size_t>(std::max(grown, 0)), 0);
  return first < owners_.size() ? static_cast<int>(first) : -1;
}

void MixerAudioBackend::applyVolume(const Voice& v) const {
  if (v.channel < 0) return;
  // The mixer's full volume is 128, so a setting of 0.5 gives 64; values outside 0 to 1 are
  // clamped.
  int volume = v.settings.mute ? 0 : static_cast<int>(std::lround(std::clamp(v.settings.volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  Mix_Volume(v.channel, volume);
}

VoiceId MixerAudioBackend::play(const AudioClipPtr& clip, const VoiceSettings& settings, float startSeconds) {
  if (!clip) return 0;
  reap();
  Voice v;
  v.clip = clip;
  v.settings = settings;
  const double length = clip->length();
  v.position = std::clamp(static_cast<double>(startSeconds), 0.0, length);
  // Started at its end: a loop begins again, a one-shot is over at once.
  if (v.position >= length && settings.loop) v.position = 0;
  // Such a voice still gets an id, but isPlaying() is false for it and the next reap() removes it.
  const bool over = v.position >= length && !settings.loop;
  Mix_Chunk* whole = over ? nullptr : clip->chunk();
  if (whole && whole->alen > 0) {
    int channel = freeChannel();
    if (channel < 0) {
      log::warning("audio: every mixer channel is busy; '" + clip->name() + "' is not played");
      return 0;
    }
    v.channel = channel;
    if (!(v.position > 0 && startRest(v))) {
      if (Mix_PlayChannel(channel, whole, settings.loop ? -1 : 0) < 0) {
        log::warning("audio: '" + clip->name() + "' cannot be played: " + Mix_GetError());
        // The channel is not yet entered in owners_, so returning here leaves it free.
        return 0;
      }
    }
    applyVolume(v);
  }
  // Ids start at 1, because 0 means "not played" to callers and "free" in owners_.
  VoiceId id = ++next_;
  if (v.channel >= 0) owners_[static_cast<size_t>(v.channel)] = id;
  voices_.emplace(id, std::move(v));  // the rest's chunk points into the moved vector's same buffer
  return id;
}

void MixerAudioBackend::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  release(it->second);
  voices_.erase(it);
}

void MixerAudioBackend::pause(VoiceId voice) {
  auto it = voices_.find(voice);
  // Pausing an ended voice would keep it from ever being reaped, so it is ignored.
  if (it == voices_.end() || it->second.paused || ended(it->second)) return;
  it->second.paused = true;
  if (it->second.channel >= 0) pauseChannel(it->second.channel);
}

void MixerAudioBackend::resume(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.paused) return;
  it->second.paused = false;
  if (it->second.channel >= 0) Mix_Resume(it->second.channel);
}

void MixerAudioBackend::update(VoiceId voice, const VoiceSettings& settings) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // Compared before the settings are overwritten. If a rest is already playing, storing the new
  // flag is enough, since reap() reads it when the rest runs out.
  const bool loopChanged = v.settings.loop != settings.loop;
  v.settings = settings;
  applyVolume(v);
  // The mixer fixes a channel's loop count when it starts. Without a part-way rest playing, the
  // rest of this pass is started as its own chunk; reap() then loops from the beginning or ends.
  if (loopChanged && v.channel >= 0 && !v.rest && !ended(v) && startRest(v)) {
    // Starting the rest sets the channel playing, so a paused voice has to be paused again.
    if (v.paused) pauseChannel(v.channel);
  }
}

bool MixerAudioBackend::isPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused && !ended(it->second);
}

bool MixerAudioBackend::isPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

float MixerAudioBackend::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.f : static_cast<float>(it->second.position);
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1 : it->second.channel;
}

void MixerAudioBackend::advance(float realSeconds) {
  const double step = std::max(0.f, realSeconds);
  for (auto& [id, v] : voices_) {
    if (v.paused) continue;
    v.position += step;
    const double length = v.clip->length();
    // A loop wraps, so 9.5 s plus 1 s in a 10 s clip becomes 0.5 s; a one-shot stops at its
    // length. The length test keeps fmod from dividing by zero.
    if (v.position >= length) v.position = v.settings.loop && length > 0 ? std::fmod(v.position, length) : length;
  }
  // Reaping after the positions move lets a silent voice end in the same frame that it reaches its
  // length.
  reap();
}

void installMixerOutput(World& world) {
  AudioSystem& sound = AudioSystem::of(world);
  if (dynamic_cast<MixerAudioBackend*>(&sound.backend())) return;
  if (Status s = audio::openMixerOutput(); !s) log::warning(s.error());
  // The backend's constructor allocates channels, so the mixer must be open first. On failure the
  // World keeps the backend it has.
  if (Status s = audio::ensureMixer(); !s) {
    log::error(s.error() + "; the game runs without sound");
    return;
  }
  sound.setBackend(std::make_unique<MixerAudioBackend>());
}

}  // namespace engine::render
