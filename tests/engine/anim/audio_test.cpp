/*
 * Checks that sound bytes decode into clips with a length, and that audio sources turn play, pause
 * and setting changes into backend calls. The source tests run on a null backend that keeps the
 * voices with their settings and a list of recorded calls. A test adds a source to the fixture's
 * object, moves the clock with seconds() or frames(), then compares the source's own state with
 * the backend's. Voices are numbered from 1, so the first sound in a test is looked up as voice 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "anim_fixture.h"
#include "engine/anim/audio.h"
#include "engine/ui/template.h"

namespace animtest {
namespace {

using engine::AudioClip;
using engine::GameObject;
using engine::AudioSource;
using engine::AudioSystem;
using engine::NullAudioBackend;
using engine::VoiceSettings;
using Call = engine::NullAudioBackend::Call;
using Kind = engine::NullAudioBackend::CallKind;
using testing::ElementsAre;

// A mono 16-bit WAV file of `seconds` of a quiet tone.
std::vector<uint8_t> wavBytes(int rate, float seconds) {
  // Rounds to whole samples: 22050 * 0.75 is 16537.5 and becomes 16538, so the real length is
  // about 0.00002 s over, well inside the 1e-4 the tests allow.
  const uint32_t samples = static_cast<uint32_t>(std::lround(rate * seconds));
  std::vector<uint8_t> out;
  // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the 8 bytes up to and including itself: 4 for WAVE, 24 for the format
  // chunk and 8 for the data header make 36.
  u32(36 + samples * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: one channel of 2-byte samples.
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(samples * 2);
  // The step through int16_t matters, because converting a negative double straight to an unsigned
  // type is undefined. The peak of 3000 fits in 16 bits.
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.1))));
  return out;
}

// A file that can't be opened yields an empty vector, so the failure shows up in the caller as a
// decoding error.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AudioClipDecoding, LengthComesFromTheFileItself) {
  auto wav = AudioClip::decode("Pigeon_fly", wavBytes(22050, 0.75f));
  ASSERT_TRUE(wav) << wav.error();
  EXPECT_EQ((*wav)->name(), "Pigeon_fly");
  EXPECT_NEAR((*wav)->length(), 0.75f, 1e-4f);

  auto mp3 = AudioClip::decode("Row_boat", fileBytes(GAME_SOURCE_DIR "/tests/engine/anim/data/half_second.mp3"));
  ASSERT_TRUE(mp3) << mp3.error();
  // Half a second of tone; the encoder pads its frames a little.
  EXPECT_GE((*mp3)->length(), 0.5f);
  EXPECT_LT((*mp3)->length(), 0.6f);
}

TEST(AudioClipDecoding, BadBytesAreAnErrorValue) {
  const std::string text = "this is not a sound";
  auto bad = AudioClip::decode("Broken", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  ASSERT_FALSE(bad);
  EXPECT_THAT(bad.error(), testing::HasSubstr("Broken"));
  EXPECT_FALSE(AudioClip::decode("Empty", {}));
  EXPECT_FALSE(AudioClip::load("Missing", "/no/such/file.mp3"));
}

TEST(AudioClipDecoding, ReleasedAudioDataIsDecodedAgainWhenNeeded) {
  auto clip = AudioClip::decode("BGM-Login", wavBytes(22050, 0.25f));
  ASSERT_TRUE(clip);
  EXPECT_TRUE((*clip)->audioDataLoaded());
  (*clip)->unloadAudioData();
  EXPECT_FALSE((*clip)->audioDataLoaded());
  EXPECT_NEAR((*clip)->length(), 0.25f, 1e-4f) << "the length stays";
  // Asking for the chunk is what triggers the new decoding, so the loaded flag is checked again
  // only after it.
  EXPECT_NE((*clip)->chunk(), nullptr);
  EXPECT_TRUE((*clip)->audioDataLoaded());
  // A clip made from just a name and a length has no bytes to decode, so its chunk stays null. The
  // source tests below use such clips.
  AudioClip lengthOnly("Silent", 2);
  EXPECT_EQ(lengthOnly.chunk(), nullptr);
}

class AudioTest : public AnimTest {
 protected:
  // Recording has to be on before the first play, since tests check the calls by count and
  // position.
  AudioTest() { backend().setRecording(true); }
  NullAudioBackend& backend() { return *AudioSystem::of(world).nullBackend(); }
  // Adds one more source to the shared object on each call, so a test can have several side by
  // side.
  AudioSource* source(float clipLength, const std::string& name = "Minigame-Crow") {
    auto* s = obj->addComponent<AudioSource>();
    s->clip = std::make_shared<AudioClip>(name, clipLength);
    return s;
  }
};

TEST_F(AudioTest, AOneShotPlaysFromTheStartAndEndsWhenItsLengthHasPassed) {
  AudioSource* s = source(0.5f);
  s->volume = 0.4f;
  s->play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  seconds(0.25f);
  EXPECT_NEAR(s->time(), 0.25f, 1e-5f);
  // The two steps add up to the clip's 0.5 s. A natural end resets the time and records no Stop,
  // which leaves Play as the only call.
  seconds(0.25f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0);
  ASSERT_EQ(backend().calls().size(), 1u);
  EXPECT_EQ(backend().calls()[0], (Call{Kind::Play, 1, "Minigame-Crow", {0.4f, false, false}}));
}

TEST_F(AudioTest, ALoopGoesOnAndPauseHoldsItsPlace) {
  AudioSource* s = source(0.5f, "Sea");
  s->loop = true;
  s->play();
  seconds(0.75f);
  EXPECT_TRUE(s->isPlaying());
  // 0.75 s into a 0.5 s loop wraps to 0.25.
  EXPECT_NEAR(s->time(), 0.25f, 1e-4f);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  seconds(1);
  EXPECT_NEAR(s->time(), 0.25f, 1e-4f);
  s->unPause();
  s->unPause();  // a sound that isn't paused is left alone
  seconds(0.1f);
  EXPECT_NEAR(s->time(), 0.35f, 1e-4f);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  const auto& calls = backend().calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].kind, Kind::Pause);
  EXPECT_EQ(calls[2].kind, Kind::Resume);
  EXPECT_EQ(calls[3].kind, Kind::Stop);
}

TEST_F(AudioTest, PlayAgainRestartsFromTheBeginning) {
  AudioSource* s = source(2);
  s->play();
  seconds(1);
  s->play();
  EXPECT_NEAR(s->time(), 0, 1e-6f);
  EXPECT_EQ(backend().voiceCount(), 1u) << "the first sound was stopped";
}

TEST_F(AudioTest, VolumeMuteAndLoopReachThePlayingSound) {
  AudioSource* s = source(5);
  s->play();
  s->setMute(true);
  EXPECT_EQ(*backend().settings(1), (VoiceSettings{1, true, false}));
  s->volume = 0.3f;  // through the field: sent at the end of the frame
  EXPECT_EQ(backend().settings(1)->volume, 1);
  frames(1);
  EXPECT_EQ(*backend().settings(1), (VoiceSettings{0.3f, true, false}));
  s->setLoop(true);
  EXPECT_TRUE(backend().settings(1)->loop);
  // The setter reaches the voice without waiting for a frame, and 7 is clamped to 1.
  s->setVolume(7);
  EXPECT_EQ(backend().settings(1)->volume, 1) << "volume is 0..1";
}

TEST_F(AudioTest, SeveralSourcesOnOneObjectPlayApart) {
  AudioSource* a = source(1, "Minigame-Flower");
  AudioSource* b = source(3, "Minigame-Flower");
  a->play();
  b->play();
  seconds(1.5f);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(obj->getComponents<AudioSource>().size(), 2u);
}

TEST_F(AudioTest, DestroyingOrDisablingASourceStopsItsSound) {
  AudioSource* a = source(10);
  AudioSource* b = source(10);
  a->play();
  b->play();
  a->destroy();
  frames(1);
  EXPECT_EQ(backend().voiceCount(), 1u);
  // Disabling silences the voice at once; the destroyed source above is checked after a frame has
  // run.
  b->setEnabled(false);
  EXPECT_EQ(backend().voiceCount(), 0u);
  EXPECT_EQ(backend().calls().back().kind, Kind::Stop);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndAClipLessSourceStaysSilent) {
  auto* s = obj->addComponent<AudioSource>();
  s->play();
  EXPECT_FALSE(s->isPlaying());
  GameObject* host = world.createObject("host");
  // The host stays inactive while the clip and flag are set, so that activating it is the moment
  // that starts the sound.
  host->setActive(false);
  auto* auto_ = host->addComponent<AudioSource>();
  auto_->clip = std::make_shared<AudioClip>("BGM-Login", 60);
  auto_->playOnAwake = true;
  EXPECT_FALSE(auto_->isPlaying());
  host->setActive(true);
  EXPECT_TRUE(auto_->isPlaying());
}

TEST_F(AudioTest, PositionsFollowRealTimeNotTheTimeScale) {
  AudioSource* s = source(10);
  s->play();
  // A scale of 0 freezes scaled time, yet the source must still advance by the full 0.5 s.
  world.time().setTimeScale(0);
  seconds(0.5f);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
}

TEST_F(AudioTest, ASourceFromATemplateFindsItsClipByName) {
  // The resolver turns the template's clip name into a clip, and must be in place before
  // instantiate() reads the fields.
  engine::assets().setResolver<AudioClip>([](const std::string& name) -> engine::AudioClipPtr {
    return name == "BGM-Login" ? std::make_shared<AudioClip>(name, 30) : nullptr;
  });
  auto t = engine::Template::parse("Sound", R"({"name": "bgmSound", "components": [
    {"type": "AudioSource", "fields": {"clip": "BGM-Login", "volume": 0.8, "loop": true, "playOnAwake": true}}]})");
  GameObject* o = engine::instantiate(*t);
  auto* s = o->getComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->clip, nullptr);
  EXPECT_EQ(s->clip->length(), 30);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(backend().calls().back(), (Call{Kind::Play, 1, "BGM-Login", {0.8f, false, true}}));
  // The resolver is held by the shared assets(), so it is cleared to keep it from later tests.
  engine::assets().setResolver<AudioClip>(nullptr);
}

}  // namespace
}  // namespace animtest
