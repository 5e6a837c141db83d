/*
 * Decodes sound files into samples through SDL2_mixer and plays them as numbered voices on a
 * replaceable backend. Clips need the mixer open before decoding, so the first decode opens it,
 * silently if need be, and openMixerOutput can later move it to a real device. An AudioSource
 * holds the id of one voice and passes play, pause and setting changes to the World's AudioSystem,
 * whose backend owns the voices. The null backend included here only moves positions along and
 * drops voices as they end.
 */
#include "engine/anim/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/ui/fields.h"

namespace engine {

// ---- mixer ------------------------------------------------------------------------------------

namespace audio {
namespace {
// Guards opening, closing and freeing in the mixer. It isn't recursive: openDevice, closeDevice
// and mixerFormat take no lock, so openMixerOutput can call the first two while holding it.
std::mutex& mixerMutex() {
  static std::mutex m;
  return m;
}

int bytesPerSample(uint16_t format) { return SDL_AUDIO_BITSIZE(format) / 8; }
}  // namespace

// Reports what the open device really uses, and the format ensureMixer would ask for when none is
// open. Mix_QuerySpec returns 0 in that second case.
MixerFormat mixerFormat() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0) return {frequency, format, channels};
  return {44100, AUDIO_S16SYS, 2};
}

Status ensureMixer() {
  std::lock_guard lock(mixerMutex());
  int frequency = 0, channels = 0;
  Uint16 current = 0;
  if (Mix_QuerySpec(&frequency, &current, &channels) != 0) return {};
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    // The hint must be set before the audio subsystem starts, since SDL picks its driver at that
    // moment.
    if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      return Error{std::string("audio: cannot start SDL audio: ") + SDL_GetError()};
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  const MixerFormat format{44100, AUDIO_S16SYS, 2};
  // No format changes allowed: every clip is decoded to this one format, whatever the device.
  if (Mix_OpenAudioDevice(format.frequency, format.sampleFormat, format.channels, 1024, nullptr, 0) != 0)
    return Error{std::string("audio: cannot open the mixer: ") + Mix_GetError()};
  return {};
}

namespace {
bool onDummyDriver() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && std::string_view(driver) == "dummy";
}

// Opens SDL audio and the mixer in the clips' format; the driver is whatever the hints say.
Status openDevice(const MixerFormat& format) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Error{std::string("cannot start SDL audio: ") + SDL_GetError()};
  if (Mix_OpenAudioDevice(format.frequency, format.sampleFormat, format.channels, 1024, nullptr, 0) != 0)
    return Error{std::string("cannot open the mixer: ") + Mix_GetError()};
  return {};
}

// SDL_mixer counts how often it was opened and shuts down only after as many closes. Mix_QuerySpec
// returns that count, so the loop closes it fully before the SDL subsystem goes.
void closeDevice() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  for (int open = Mix_QuerySpec(&frequency, &format, &channels); open > 0; --open) Mix_CloseAudio();
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
}  // namespace

// An error from here doesn't always mean that playback is impossible: after falling back to the
// dummy driver the mixer is open and usable, and the error only tells why there is no sound.
// Success means that the mixer is open on a driver other than the fallback.
Status openMixerOutput() {
  std::lock_guard lock(mixerMutex());
  const MixerFormat format{44100, AUDIO_S16SYS, 2};
  const bool driverChosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
  int frequency = 0, channels = 0;
  Uint16 current = 0;
  // Already open on a real driver, or on the one the user asked for: nothing to change.
  if (Mix_QuerySpec(&frequency, &current, &channels) != 0 && (!onDummyDriver() || driverChosen)) return {};
  // SDL keeps its driver for as long as the subsystem runs, so the dummy one has to be shut down
  // before another can be picked.
  if (!driverChosen && SDL_WasInit(SDL_INIT_AUDIO) && onDummyDriver()) closeDevice();
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // Drops the dummy hint ensureMixer may have left, which would otherwise select the silent driver
  // again.
  if (!driverChosen) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  Status real = openDevice(format);
  if (real) return {};
  // No sound device: keep the clock-keeping dummy driver so playback still ends on time.
  closeDevice();
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (Status silent = openDevice(format); !silent)
    return Error{"audio: " + real.error() + "; the silent driver failed too: " + silent.error()};
  return Error{"audio: no sound device (" + real.error() + "); playing silently"};
}
}  // namespace audio

// ---- clips ------------------------------------------------------------------------------------

namespace {

// Returns samples converted to the mixer's format, which the caller must free, or null with the
// reason in error. The mixer comes first because Mix_LoadWAV_RW needs its output format for the
// conversion.
Mix_Chunk* decodeChunk(std::span<const uint8_t> bytes, std::string& error) {
  if (Status s = audio::ensureMixer(); !s) {
    error = s.error();
    return nullptr;
  }
  if (bytes.empty()) {
    error = "no bytes";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  // The 1 makes the loader close rw whether or not decoding succeeds. The samples are a separate
  // allocation, so bytes need only last for this call.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) error = Mix_GetError();
  return chunk;
}

}  // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds) : name_(std::move(name)), length_(std::max(0.f, lengthSeconds)) {}

// Takes over chunk, which must not be null because its size is read for the length.
AudioClip::AudioClip(std::string name, std::vector<uint8_t> encoded, Mix_Chunk* chunk)
    : name_(std::move(name)), encoded_(std::move(encoded)), chunk_(chunk) {
  audio::MixerFormat format = audio::mixerFormat();
  frequency_ = format.frequency;
  channels_ = format.channels;
  const double bytesPerSecond =
      static_cast<double>(format.frequency) * format.channels * audio::bytesPerSample(format.sampleFormat);
  // At 44100 Hz, two channels and 2 bytes a sample, a second takes 176400 bytes, so a chunk of
  // 88200 bytes lasts 0.5 s.
  length_ = bytesPerSecond > 0 ? static_cast<float>(chunk->alen / bytesPerSecond) : 0.f;
}

AudioClip::~AudioClip() { unloadAudioData(); }

Result<std::shared_ptr<AudioClip>> AudioClip::decode(std::string name, std::span<const uint8_t> bytes) {
  std::string error;
  Mix_Chunk* chunk = decodeChunk(bytes, error);
  if (!chunk) return Error{"audio clip '" + name + "': " + error};
  // The encoded bytes are copied only after a successful decode. They are what chunk() decodes
  // from after an unload.
  std::vector<uint8_t> encoded(bytes.begin(), bytes.end());
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(encoded), chunk));
}

Result<std::shared_ptr<AudioClip>> AudioClip::load(std::string name, const std::string& path) {
  auto bytes = fs().readAll(path);
  if (!bytes) return Error{"audio clip '" + name + "': " + bytes.error()};
  const std::string& data = *bytes;
  return decode(std::move(name), std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

// Name, length and encoded bytes stay, so timing still works without samples. Pointers handed out
// earlier by chunk() are dead after this.
void AudioClip::unloadAudioData() {
  if (!chunk_) return;
  std::lock_guard lock(audio::mixerMutex());
  Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
}

// A failed decode leaves chunk_ null, so the next call tries again and logs again. Length-only
// clips have no bytes and return null without a message.
Mix_Chunk* AudioClip::chunk() {
  if (!chunk_ && !encoded_.empty()) {
    std::string error;
    chunk_ = decodeChunk(encoded_, error);
    if (!chunk_) log::error("audio clip '" + name_ + "' cannot be decoded again: " + error);
  }
  return chunk_;
}

// ---- null backend -----------------------------------------------------------------------------

void NullAudioBackend::record(CallKind kind, VoiceId voice, const Voice* v) {
  if (!recording_) return;
  calls_.push_back({kind, voice, v && v->clip ? v->clip->name() : std::string(), v ? v->settings : VoiceSettings{}});
}

VoiceId NullAudioBackend::play(const AudioClipPtr& clip, const VoiceSettings& settings, float startSeconds) {
  if (!clip) return 0;
  // Counting starts at 1, which keeps 0 free to mean no voice, and ids aren't reused within a
  // backend.
  VoiceId id = ++next_;
  Voice& v = voices_[id];
  v.clip = clip;
  v.settings = settings;
  v.position = std::max(0.f, startSeconds);
  record(CallKind::Play, id, &v);
  return id;
}

void NullAudioBackend::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Recorded before the erase, because the entry still supplies the clip name and settings.
  record(CallKind::Stop, voice, &it->second);
  voices_.erase(it);
}

void NullAudioBackend::pause(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.paused) return;
  it->second.paused = true;
  record(CallKind::Pause, voice, &it->second);
}

void NullAudioBackend::resume(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.paused) return;
  it->second.paused = false;
  record(CallKind::Resume, voice, &it->second);
}

void NullAudioBackend::update(VoiceId voice, const VoiceSettings& settings) {
  auto it = voices_.find(voice);
  // Unchanged settings return early, so they don't show up in the recorded calls.
  if (it == voices_.end() || it->second.settings == settings) return;
  it->second.settings = settings;
  record(CallKind::Update, voice, &it->second);
}

bool NullAudioBackend::isPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused;
}

bool NullAudioBackend::isPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

float NullAudioBackend::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.f : static_cast<float>(it->second.position);
}

const VoiceSettings* NullAudioBackend::settings(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second.settings;
}

// Paused voices keep their position and can't end. One-shots that run out are erased without a
// recorded Stop, so the list holds only calls made from outside.
void NullAudioBackend::advance(float realSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) {
      v.position += std::max(0.f, realSeconds);
      const double length = v.clip->length();
      // Frame times are sums of single-precision deltas; a clip must not outlast itself by a frame.
      if (v.position >= length - 1e-5) {
        if (v.settings.loop && length > 0) {
          // Keeps the overshoot: a 2 s loop at 1.9 s moved by 0.3 s reaches 2.2 s and wraps to 0.2
          // s. Zero-length loops take the other branch, as fmod by zero gives no number.
          v.position = std::fmod(v.position, length);
        } else {
          it = voices_.erase(it);  // a finished one-shot is simply gone, as on a device
          continue;
        }
      }
    }
    ++it;
  }
}

// ---- system -----------------------------------------------------------------------------------

AudioSystem::AudioSystem(World& world) : world_(world), backend_(std::make_unique<NullAudioBackend>()) {}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

// Unscaled time, so slowing or stopping the game clock doesn't change how long sounds last.
void AudioSystem::preFrame() { backend_->advance(world_.time().unscaledDeltaTime()); }

// ---- source -----------------------------------------------------------------------------------

void AudioSource::reflect(Reflector& r) {
  r.field("clip", clip);
  r.field("volume", volume);
  r.field("mute", mute);
  r.field("loop", loop);
  r.field("playOnAwake", playOnAwake);
}

AudioBackend* AudioSource::backend() const { return &AudioSystem::of(world()).backend(); }

// Only the value sent is clamped: a volume field of 1.5 stays 1.5 but plays as 1.
VoiceSettings AudioSource::settings() const { return {std::clamp(volume, 0.f, 1.f), mute, loop}; }

// The old voice is stopped before the clip is checked, so calling this with no clip still silences
// the source. Storing sent_ keeps the next push from repeating settings the voice already has.
void AudioSource::play() {
  AudioBackend* b = backend();
  if (voice_) b->stop(voice_);
  voice_ = 0;
  if (!clip) return;
  sent_ = settings();
  voice_ = b->play(clip, sent_, 0);
}

void AudioSource::pause() {
  if (voice_) backend()->pause(voice_);
}

void AudioSource::unPause() {
  if (voice_) backend()->resume(voice_);
}

void AudioSource::stop() {
  if (voice_) backend()->stop(voice_);
  voice_ = 0;
}

// voice_ stays set after a one-shot runs out, so a nonzero id alone proves nothing and the backend
// has to be asked.
bool AudioSource::isPlaying() const { return voice_ && backend()->isPlaying(voice_); }

bool AudioSource::isPaused() const { return voice_ && backend()->isPaused(voice_); }

float AudioSource::time() const { return voice_ ? backend()->position(voice_) : 0.f; }

// Sends settings only when they differ from the last ones sent, so lateUpdate can call it every
// frame. Without a voice nothing is lost, since play reads the fields afresh.
void AudioSource::push() {
  if (!voice_) return;
  VoiceSettings now = settings();
  if (now == sent_) return;
  sent_ = now;
  backend()->update(voice_, now);
}

void AudioSource::setVolume(float v) {
  volume = v;
  push();
}

void AudioSource::setMute(bool m) {
  mute = m;
  push();
}

void AudioSource::setLoop(bool l) {
  loop = l;
  push();
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void AudioSource::lateUpdate() { push(); }

}  // namespace engine
