#pragma once
// Sound: clips decoded from their files, audio source components and the backend that plays them.
//
// Headless (and in tests) the World's AudioSystem uses the null backend, which plays nothing but
// moves each voice's position on by the frame's real time, ends one-shots when their clip's length
// has passed and can record every call. A desktop build installs an output backend instead.
//
// In a template: {"type": "AudioSource", "fields": {"clip": "BGM-Login", "volume": 0.8, "loop": true,
// "mute": false, "playOnAwake": false}}; the clip is an asset name resolved like pictures.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/platform/result.h"
#include "engine/ui/reflect.h"

struct Mix_Chunk;

namespace engine {

namespace audio {
// The sample format clips are decoded to (and an output device should be opened with).
struct MixerFormat {
  int frequency = 44100;
  uint16_t sampleFormat = 0x8010;  // signed 16-bit, native byte order (AUDIO_S16SYS on little-endian)
  int channels = 2;
};
MixerFormat mixerFormat();
// Decoding goes through SDL2_mixer, which needs an open audio device. The first decode opens one
// with mixerFormat() unless one is open already; when no driver was chosen (SDL_AUDIODRIVER unset),
// SDL's dummy driver is used, which needs no sound card and plays nothing. An output backend that
// wants real sound calls openMixerOutput().
Status ensureMixer();
// Opens the mixer on a real sound driver for playback. When decoding already opened it on the
// silent dummy driver, it is closed and opened again in the same format, so clips decoded so far
// stay valid. When no sound device can be opened the mixer stays (or goes back) on the dummy
// driver, which keeps time without a sound card, and the error says why.
Status openMixerOutput();
}  // namespace audio

class AudioClip {
 public:
  // WAV, MP3, OGG and the other formats SDL2_mixer reads. Bad bytes are an error value.
  static Result<std::shared_ptr<AudioClip>> decode(std::string name, std::span<const uint8_t> bytes);
  // Reads the file through engine::fs().
  static Result<std::shared_ptr<AudioClip>> load(std::string name, const std::string& path);
  // A clip known only by name and length: nothing to hear, but it plays and ends on time.
  AudioClip(std::string name, float lengthSeconds);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The name as authored; sound playback finds effects again by it, exactly and with case.
  const std::string& name() const { return name_; }
  // Seconds, from the decoded samples.
  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  // Frees the decoded samples. They are decoded again from the file's bytes, which the clip keeps,
  // the next time an output backend asks for them.
  void unloadAudioData();
  bool audioDataLoaded() const { return chunk_ != nullptr; }
  // The decoded samples for an output backend (decoding again after an unload); null for a
  // length-only clip or when decoding fails.
  Mix_Chunk* chunk();

 private:
  AudioClip(std::string name, std::vector<uint8_t> encoded, Mix_Chunk* chunk);
  std::string name_;
  float length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  std::vector<uint8_t> encoded_;
  Mix_Chunk* chunk_ = nullptr;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

using VoiceId = uint64_t;

struct VoiceSettings {
  float volume = 1;  // 0..1
  bool mute = false;
  bool loop = false;
  friend bool operator==(const VoiceSettings&, const VoiceSettings&) = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` at `startSeconds`; 0 when it could not.
  virtual VoiceId play(const AudioClipPtr& clip, const VoiceSettings& settings, float startSeconds) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;
  virtual void update(VoiceId voice, const VoiceSettings& settings) = 0;
  // False once a one-shot has ended, after stop, and while paused.
  virtual bool isPlaying(VoiceId voice) const = 0;
  virtual bool isPaused(VoiceId voice) const = 0;
  // Seconds into the clip; 0 for a voice that is gone.
  virtual float position(VoiceId voice) const = 0;
  // Once a frame, with the frame's real time.
  virtual void advance(float realSeconds) = 0;
};

// Plays nothing, keeps time. With recording on it lists every call (the headless transcript and
// tests read it).
class NullAudioBackend : public AudioBackend {
 public:
  enum class CallKind { Play, Stop, Pause, Resume, Update };
  struct Call {
    CallKind kind;
    VoiceId voice;
    std::string clip;
    VoiceSettings settings;
    friend bool operator==(const Call&, const Call&) = default;
  };

  VoiceId play(const AudioClipPtr& clip, const VoiceSettings& settings, float startSeconds) override;
  void stop(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void update(VoiceId voice, const VoiceSettings& settings) override;
  bool isPlaying(VoiceId voice) const override;
  bool isPaused(VoiceId voice) const override;
  float position(VoiceId voice) const override;
  void advance(float realSeconds) override;

  void setRecording(bool on) { recording_ = on; }
  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // Voices playing or paused.
  size_t voiceCount() const { return voices_.size(); }
  const VoiceSettings* settings(VoiceId voice) const;

 private:
  struct Voice {
    AudioClipPtr clip;
    VoiceSettings settings;
    double position = 0;
    bool paused = false;
  };
  void record(CallKind kind, VoiceId voice, const Voice* v);
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 0;
  bool recording_ = false;
  std::vector<Call> calls_;
};

// Holds the World's audio backend and moves it on at the start of every frame.
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  static AudioSystem& of(World& world) { return world.system<AudioSystem>(); }

  AudioBackend& backend() { return *backend_; }
  // Null: back to a fresh null backend. Voices of the old backend are forgotten.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // The null backend when it is the one in use, else null.
  NullAudioBackend* nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

  void preFrame() override;

 private:
  World& world_;
  std::unique_ptr<AudioBackend> backend_;
};

// One sound on an object; an object may carry several. Settings changed through the fields reach
// the backend at the end of the frame, through the setters at once. Disabling or destroying the
// source stops its sound.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  // From the start of the clip (what played before stops). Without a clip, nothing happens.
  void play();
  void pause();
  // Resumes a paused sound; a sound that isn't paused is left alone.
  void unPause();
  void resume() { unPause(); }
  void stop();
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip.
  float time() const;

  void setVolume(float v);
  void setMute(bool m);
  void setLoop(bool l);

  void reflect(Reflector& r);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void lateUpdate() override;

 private:
  VoiceSettings settings() const;
  void push();
  AudioBackend* backend() const;
  VoiceId voice_ = 0;
  VoiceSettings sent_;
};

}  // namespace engine
