// The SDL2_mixer output backend, on SDL's dummy driver (no sound card): channels, volumes, mutes,
// pauses, loops and the end of one-shots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/anim/audio.h"
#include "engine/render/mixer_backend.h"

namespace enginetest {
namespace {

using namespace engine;
using render::MixerAudioBackend;

// A WAV file of a quiet tone, 16-bit stereo at 44.1 kHz.
std::vector<uint8_t> wav(double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * 44100);
  const uint32_t data = frames * 4;
  std::vector<uint8_t> out(44 + data);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
  std::memcpy(&out[0], "RIFF", 4);
  put32(4, 36 + data);
  std::memcpy(&out[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 2);
  put32(24, 44100);
  put32(28, 44100 * 4);
  put16(32, 4);
  put16(34, 16);
  std::memcpy(&out[36], "data", 4);
  put32(40, data);
  for (uint32_t i = 0; i < frames; ++i) {
    int16_t v = static_cast<int16_t>(2000 * std::sin(i * 0.05));
    std::memcpy(&out[44 + i * 4], &v, 2);
    std::memcpy(&out[46 + i * 4], &v, 2);
  }
  return out;
}

class Mixer : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  void SetUp() override {
    Status open = audio::ensureMixer();
    ASSERT_TRUE(open) << open.error();
  }

  static AudioClipPtr clip(double seconds) {
    auto bytes = wav(seconds);
    auto made = AudioClip::decode("tone", bytes);
    EXPECT_TRUE(made) << made.error();
    return made ? *made : nullptr;
  }

  // Moves the backend on by real time until `done` holds or five seconds have passed.
  template <class Done>
  static bool waitFor(MixerAudioBackend& backend, Done done) {
    auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      auto now = std::chrono::steady_clock::now();
      backend.advance(std::chrono::duration<float>(now - last).count());
      last = now;
      if (done()) return true;
    }
    return false;
  }
};

TEST_F(Mixer, EachVoicePlaysOnItsOwnChannelAtItsVolume) {
  MixerAudioBackend backend;
  AudioClipPtr tone = clip(1.0);
  ASSERT_TRUE(tone);
  VoiceId music = backend.play(tone, {0.5f, false, true}, 0);
  VoiceId effect = backend.play(tone, {1.0f, false, false}, 0);
  ASSERT_NE(music, 0u);
  ASSERT_NE(effect, 0u);
  int mc = backend.channelOf(music), ec = backend.channelOf(effect);
  ASSERT_GE(mc, 0);
  ASSERT_GE(ec, 0);
  EXPECT_NE(mc, ec);
  EXPECT_TRUE(backend.isPlaying(music));
  EXPECT_EQ(Mix_Volume(mc, -1), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(Mix_Volume(ec, -1), MIX_MAX_VOLUME);

  // A mute silences the channel and keeps it going; unmuting brings the volume back.
  backend.update(music, {0.5f, true, true});
  EXPECT_EQ(Mix_Volume(mc, -1), 0);
  EXPECT_TRUE(backend.isPlaying(music));
  backend.update(music, {0.25f, false, true});
  EXPECT_EQ(Mix_Volume(mc, -1), 32);

  backend.pause(music);
  EXPECT_TRUE(backend.isPaused(music));
  EXPECT_FALSE(backend.isPlaying(music));
  EXPECT_EQ(Mix_Paused(mc), 1);
  const float at = backend.position(music);
  backend.advance(0.5f);
  EXPECT_FLOAT_EQ(backend.position(music), at);  // paused time does not count
  backend.resume(music);
  EXPECT_EQ(Mix_Paused(mc), 0);
  EXPECT_TRUE(backend.isPlaying(music));

  backend.stop(music);
  EXPECT_FALSE(backend.isPlaying(music));
  EXPECT_EQ(backend.channelOf(music), -1);
  EXPECT_EQ(Mix_Playing(mc), 0);
  // The channel is free again, and the stopped voice stays gone when it is used.
  VoiceId next = backend.play(tone, {1, false, false}, 0);
  EXPECT_EQ(backend.channelOf(next), mc);
  EXPECT_FALSE(backend.isPlaying(music));
  EXPECT_TRUE(backend.isPlaying(effect));
}

TEST_F(Mixer, OneShotsEndAndLoopsGoOn) {
  MixerAudioBackend backend;
  AudioClipPtr shortTone = clip(0.05);
  ASSERT_TRUE(shortTone);
  VoiceId once = backend.play(shortTone, {1, false, false}, 0);
  VoiceId looped = backend.play(shortTone, {1, false, true}, 0);
  const int loopChannel = backend.channelOf(looped);
  ASSERT_TRUE(waitFor(backend, [&] { return !backend.isPlaying(once); })) << "the one-shot never ended";
  EXPECT_EQ(backend.channelOf(once), -1);
  // Well past its length the loop still plays, and its position stays inside the clip.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  backend.advance(0.15f);
  EXPECT_TRUE(backend.isPlaying(looped));
  EXPECT_EQ(Mix_Playing(loopChannel), 1);
  EXPECT_LT(backend.position(looped), shortTone->length());
}

TEST_F(Mixer, AStartPartWayPlaysTheRestAndALoopThenStartsOver) {
  MixerAudioBackend backend;
  AudioClipPtr tone = clip(0.3);
  ASSERT_TRUE(tone);
  VoiceId late = backend.play(tone, {1, false, false}, 0.25f);
  EXPECT_FLOAT_EQ(backend.position(late), 0.25f);
  EXPECT_TRUE(backend.isPlaying(late));
  // The channel plays the last 0.05 s of samples only.
  Mix_Chunk* playing = Mix_GetChunk(backend.channelOf(late));
  ASSERT_NE(playing, nullptr);
  EXPECT_NEAR(static_cast<double>(playing->alen), tone->chunk()->alen / 6.0, 8);
  ASSERT_TRUE(waitFor(backend, [&] { return !backend.isPlaying(late); }));

  // A loop started part-way plays the rest, then the whole clip over and over.
  VoiceId loop = backend.play(tone, {1, false, true}, 0.25f);
  const int channel = backend.channelOf(loop);
  ASSERT_TRUE(waitFor(backend, [&] { return Mix_GetChunk(channel) == tone->chunk(); })) << "the loop did not start over";
  EXPECT_TRUE(backend.isPlaying(loop));
  EXPECT_EQ(Mix_Playing(channel), 1);
  // Started at the very end, a one-shot is over at once.
  VoiceId done = backend.play(tone, {1, false, false}, 10.f);
  backend.advance(0);
  EXPECT_FALSE(backend.isPlaying(done));
}

TEST_F(Mixer, ClipsWithoutSamplesPlaySilentlyAndEndOnTime) {
  MixerAudioBackend backend;
  auto named = std::make_shared<AudioClip>("voice-1", 0.5f);
  VoiceId v = backend.play(named, {1, false, false}, 0);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(backend.channelOf(v), -1);
  EXPECT_TRUE(backend.isPlaying(v));
  backend.advance(0.3f);
  EXPECT_TRUE(backend.isPlaying(v));
  EXPECT_FLOAT_EQ(backend.position(v), 0.3f);
  backend.advance(0.3f);
  EXPECT_FALSE(backend.isPlaying(v));
  EXPECT_EQ(backend.play(nullptr, {}, 0), 0u);
}

TEST_F(Mixer, SwitchingALoopOffLetsThePassEnd) {
  MixerAudioBackend backend;
  AudioClipPtr tone = clip(0.1);
  VoiceId v = backend.play(tone, {1, false, true}, 0);
  backend.update(v, {1, false, false});
  ASSERT_TRUE(waitFor(backend, [&] { return !backend.isPlaying(v); })) << "the voice kept looping";
}

TEST_F(Mixer, SourcesOfTheWorldPlayThroughTheInstalledBackend) {
  World world;
  render::installMixerOutput(world);
  auto* backend = dynamic_cast<MixerAudioBackend*>(&AudioSystem::of(world).backend());
  ASSERT_NE(backend, nullptr);
  render::installMixerOutput(world);  // a second call keeps it
  EXPECT_EQ(&AudioSystem::of(world).backend(), backend);
  auto* source = world.createObject("music")->addComponent<AudioSource>();
  source->clip = clip(1.0);
  source->volume = 0.5f;
  source->loop = true;
  source->play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(backend->voiceCount(), 1u);
  source->setMute(true);
  source->gameObject()->destroy();
  world.tick();
  EXPECT_EQ(backend->voiceCount(), 0u);
}

}  // namespace
}  // namespace enginetest
