#pragma once
// Sound output through SDL2_mixer: each voice of the World's audio sources plays on a mixer channel
// of its own, at its source's volume (0 while muted; a muted voice keeps playing, silently, so it
// stays in step). The game's music, dubbing and effect channels are audio sources, so their volumes
// and mutes reach the mixer this way.
//
// A clip known only by its length (no samples) plays silently and ends on time, as with the null
// backend. Positions are kept from the frame's real time; a voice asked to start part-way plays the
// rest of its samples from there.
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/audio.h"

namespace engine::render {

class MixerAudioBackend : public AudioBackend {
 public:
  // The mixer must be open (audio::ensureMixer or audio::openMixerOutput).
  explicit MixerAudioBackend(int channels = 32);
  // Stops its voices.
  ~MixerAudioBackend() override;

  VoiceId play(const AudioClipPtr& clip, const VoiceSettings& settings, float startSeconds) override;
  void stop(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void update(VoiceId voice, const VoiceSettings& settings) override;
  bool isPlaying(VoiceId voice) const override;
  bool isPaused(VoiceId voice) const override;
  float position(VoiceId voice) const override;
  void advance(float realSeconds) override;

  // The mixer channel a voice plays on; -1 for a silent voice or one that is gone.
  int channelOf(VoiceId voice) const;
  size_t voiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    AudioClipPtr clip;
    VoiceSettings settings;
    int channel = -1;
    double position = 0;
    bool paused = false;
    Mix_Chunk* rest = nullptr;  // the samples from a start point part-way in (owned)
    std::vector<uint8_t> restSamples;
  };
  // Forgets voices whose sound has ended, so their channels can be used again.
  void reap();
  bool ended(const Voice& v) const;
  void release(Voice& v);
  int freeChannel();
  // Plays the voice's samples from its position to the end, once, on its channel.
  bool startRest(Voice& v);
  void applyVolume(const Voice& v) const;

  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> owners_;  // by channel; 0 = free
  VoiceId next_ = 0;
};

// Opens the mixer for real sound (falling back to silence, with a warning, when there is no sound
// device) and makes the mixer backend the World's. Leaves an installed mixer backend as it is.
void installMixerOutput(World& world);

}  // namespace engine::render
