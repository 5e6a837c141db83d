// Sound playback through the bus: the music, dubbing and effect channels, their settings, and the
// sound settings stored after a save write starts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "core/CoreComponents.h"
#include "core/SoundManager.h"
#include "engine/anim/register.h"
#include "engine/ui/registry.h"
#include "engine/ui/template.h"
#include "engine/ui/assets.h"
#include "support/common/fault_file_system.h"
#include "tests/core/SaveTestEnv.h"

namespace {

using Call = engine::NullAudioBackend::CallKind;

// Builds a world with a sound object, a null backend that records its calls and a resolver that
// knows six clips of 2 seconds. Tests drive the manager by emitting events, then read its sources,
// the recorded calls or the log.
class Sound : public test::SaveTestEnv {
 protected:
  Sound() {
    for (const char* name : {"A", "B", "BGM-Login", "x", "L", "12345"}) {
      clips[name] = std::make_shared<engine::AudioClip>(name, 2.0f);
    }
    // Names outside the table come back as null, which is how "Nope", "y" and 999 stand for
    // missing clips. A request is noted even when it finds nothing.
    engine::assets().setResolver<engine::AudioClip>([this](const std::string& name) -> engine::AudioClipPtr {
      requested.push_back(name);
      auto it = clips.find(name);
      return it == clips.end() ? nullptr : it->second;
    });
    backend = engine::AudioSystem::of(world()).nullBackend();
    backend->setRecording(true);
    // The start scene's sound object with its three channels.
    engine::GameObject* host = world().createObject("Sound");
    // The children are in place before the manager is added, so it takes them by name instead of
    // making its own.
    host->createChild("dubSound")->addComponent<engine::AudioSource>();
    host->createChild("bgmSound")->addComponent<engine::AudioSource>();
    host->createChild("effectSound");
    sound = host->addComponent<SoundManager>();
  }

  // The resolver holds this fixture's address, so it is taken out before the fixture goes; a later
  // lookup would otherwise use a dead object.
  ~Sound() override { engine::assets().setResolver<engine::AudioClip>(nullptr); }

  void emit(CustomType id, const char* name) { EventCenter::Emit(id, std::string(name)); }
  int plays(const std::string& clip) const {
    int n = 0;
    for (const auto& c : backend->calls()) n += c.kind == Call::Play && c.clip == clip;
    return n;
  }
  // An effect lives as its own AudioSource on the effect object, so this list is the set of
  // effects not yet removed.
  std::vector<engine::AudioSource*> effects() const {
    return sound->effectSoundGameObject()->getComponents<engine::AudioSource>();
  }
  // Keeps the order of effects(), so index 0 is the source that was added first. A source without
  // a clip is passed over, as it has no name to compare.
  std::vector<engine::AudioSource*> effectsNamed(const std::string& name) const {
    std::vector<engine::AudioSource*> out;
    for (auto* s : effects()) {
      if (s->clip && s->clip->name() == name) out.push_back(s);
    }
    return out;
  }

  std::map<std::string, engine::AudioClipPtr> clips;
  std::vector<std::string> requested;
  engine::NullAudioBackend* backend = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(Sound, TheChannelsAreTheSceneChildren) {
  EXPECT_EQ(sound->dubSound()->gameObject()->name(), "dubSound");
  EXPECT_EQ(sound->bgmSound()->gameObject()->name(), "bgmSound");
  EXPECT_EQ(sound->effectSoundGameObject()->name(), "effectSound");
  EXPECT_EQ(sound->currengBgm(), "");
}

// Leaves out the sound object, so Instance() has to make the manager or find one that a template
// placed.
class SoundWithoutScene : public test::SaveTestEnv {};

TEST_F(SoundWithoutScene, ManagerMadeOnDemandMakesItsChannels) {
  SoundManager* made = SoundManager::Instance();
  EXPECT_EQ(made->gameObject()->name(), "SoundManager");
  ASSERT_NE(made->bgmSound(), nullptr);
  ASSERT_NE(made->dubSound(), nullptr);
  ASSERT_NE(made->effectSoundGameObject(), nullptr);
  EXPECT_EQ(made->bgmSound()->gameObject()->parent(), made->gameObject());
  EXPECT_EQ(made->effectSoundGameObject()->name(), "effectSound");
}

TEST_F(SoundWithoutScene, StartSceneTemplatePlacesTheManagerOnItsChannels) {
  engine::ComponentRegistry registry;
  engine::registerAnimComponents(registry);
  registerCoreComponents(registry);
  auto scene = engine::Template::parse("Start", R"({"name": "Managers", "children": [
      {"name": "Data", "components": [{"type": "GameDataManager"}]},
      {"name": "Sound", "components": [{"type": "SoundManager"}], "children": [
        {"name": "dubSound", "components": [{"type": "AudioSource"}]},
        {"name": "bgmSound", "components": [{"type": "AudioSource", "fields": {"loop": true}}]},
        {"name": "effectSound"}]}]})");
  engine::InstantiateOptions options;
  // The template's type names are resolved through this local registry, so both register calls
  // must come before instantiate.
  options.registry = &registry;
  engine::GameObject* root = engine::instantiate(*scene, nullptr, options);
  SoundManager* placed = SoundManager::Instance();
  EXPECT_EQ(placed->gameObject(), root->find("Sound"));
  EXPECT_EQ(placed->bgmSound()->gameObject(), root->find("Sound/bgmSound"));
  EXPECT_TRUE(placed->bgmSound()->loop);  // the scene's own source, not a made one
  // Still the three children of the template: the manager added none of its own.
  EXPECT_EQ(root->find("Sound")->childCount(), 3u);
  EXPECT_EQ(GameDataManager::Instance()->gameObject(), root->find("Data"));
}

TEST_F(Sound, MusicRepeatsOnlyForTheLoginPiece) {
  emit(CustomType::Play_BgmSound, "A");
  emit(CustomType::Play_BgmSound, "A");
  EXPECT_EQ(plays("A"), 1);
  EXPECT_TRUE(sound->bgmSound()->isPlaying());

  emit(CustomType::Play_BgmSound, "BGM-Login");
  emit(CustomType::Play_BgmSound, "BGM-Login");
  // The login piece starts again when requested twice, whereas the second request for A above was
  // ignored.
  EXPECT_EQ(plays("BGM-Login"), 2);

  emit(CustomType::Play_BgmSound, "A");
  EventCenter::Emit(CustomType::Stop_Bgm);
  EXPECT_EQ(sound->bgmSound()->clip, nullptr);
  // Stopping also unloads the clip's audio data but keeps the name, which is what silences the
  // next request.
  EXPECT_FALSE(clips["A"]->audioDataLoaded());
  emit(CustomType::Play_BgmSound, "A");  // still the current name: stays silent
  EXPECT_FALSE(sound->bgmSound()->isPlaying());
  EXPECT_EQ(sound->currengBgm(), "A");
}

TEST_F(Sound, MissingMusicLeavesThePreviousPiecePlaying) {
  emit(CustomType::Play_BgmSound, "B");
  engine::LogCapture log;
  emit(CustomType::Play_BgmSound, "Nope");
  EXPECT_TRUE(log.contains("未找到背景音乐Nope", engine::LogLevel::Error));
  EXPECT_EQ(sound->bgmSound()->clip, clips["B"]);
  EXPECT_TRUE(sound->bgmSound()->isPlaying());
  // The name is taken over even when the clip is missing, so it can differ from the piece that is
  // heard.
  EXPECT_EQ(sound->currengBgm(), "Nope");
}

TEST_F(Sound, MusicTakesTheStoredVolumeAndMute) {
  SaveManager::settingData.musicVolume = 40;
  SaveManager::settingData.musicMute = true;
  emit(CustomType::Play_BgmSound, "A");
  // Settings hold the volume in percent and sources from 0 to 1, so 40 becomes 0.4.
  EXPECT_FLOAT_EQ(sound->bgmSound()->volume, 0.4f);
  EXPECT_TRUE(sound->bgmSound()->mute);
  ASSERT_FALSE(backend->calls().empty());
  EXPECT_TRUE(backend->calls().back().settings.mute);  // muted from the first sample on
  EventCenter::Emit(CustomType::BgmMute, false);
  EXPECT_FALSE(sound->bgmSound()->mute);
  // The event uses the source's own scale: 0.7, not 70.
  EventCenter::Emit(CustomType::ChangeBgmVolume, 0.7f);
  EXPECT_FLOAT_EQ(sound->bgmSound()->volume, 0.7f);
  EXPECT_EQ(SaveManager::settingData.musicVolume, 40);  // the events leave the settings alone
}

TEST_F(Sound, EffectsOverlapAndGoAwayAfterTheirLength) {
  emit(CustomType::Play_EffectSound, "x");
  emit(CustomType::Play_EffectSound, "x");
  EXPECT_EQ(effectsNamed("x").size(), 2u);
  EXPECT_EQ(plays("x"), 2);
  world().runFrames(100);  // 1.67 s
  EXPECT_EQ(effectsNamed("x").size(), 2u);
  // 130 frames in total are about 2.17 s, longer than the clip's 2 s, so both sources have been
  // removed.
  world().runFrames(30);  // past 2 s
  EXPECT_TRUE(effects().empty());

  engine::LogCapture log;
  emit(CustomType::Play_EffectSound, "y");
  EXPECT_TRUE(log.contains("播放音效:y", engine::LogLevel::Info));
  EXPECT_TRUE(log.contains("未找到音效y", engine::LogLevel::Error));
  EXPECT_TRUE(effects().empty());
}

TEST_F(Sound, PauseResumeAndStopByClipName) {
  emit(CustomType::Play_EffectSoundLoop, "L");
  emit(CustomType::Play_EffectSound, "L");
  emit(CustomType::Play_EffectSoundLoop, "x");
  ASSERT_EQ(effectsNamed("L").size(), 2u);
  EXPECT_TRUE(effectsNamed("L")[0]->loop);
  EXPECT_FALSE(effectsNamed("L")[1]->loop);

  // Pausing goes by clip name and so also reaches the one-shot L, despite the event's name.
  emit(CustomType::Pause_EffectSoundLoop, "L");
  for (auto* s : effectsNamed("L")) EXPECT_TRUE(s->isPaused());
  EXPECT_TRUE(effectsNamed("x")[0]->isPlaying());

  backend->clearCalls();
  effectsNamed("L")[1]->unPause();  // one of them already plays again
  // Drops the Resume recorded by the manual unPause, so the count below covers the event alone.
  backend->clearCalls();
  emit(CustomType::UnPause_EffectSoundLoop, "L");
  int resumes = 0;
  for (const auto& c : backend->calls()) resumes += c.kind == Call::Resume;
  // One of the two was playing already, and a source that is not paused gets no second Resume.
  EXPECT_EQ(resumes, 1);
  for (auto* s : effectsNamed("L")) EXPECT_TRUE(s->isPlaying());

  emit(CustomType::Stop_EffectSoundLoop, "L");
  // The tick lets the requested removal finish before the list is read.
  world().tick();
  EXPECT_TRUE(effectsNamed("L").empty());
  EXPECT_EQ(effectsNamed("x").size(), 1u);
}

TEST_F(Sound, APausedOneShotIsStillRemovedWhenItsTimeIsUp) {
  emit(CustomType::Play_EffectSound, "x");
  emit(CustomType::Pause_EffectSoundLoop, "x");
  // 130 frames pass the 2 s length; the time to removal runs on while the source is paused.
  world().runFrames(130);
  EXPECT_TRUE(effects().empty());
}

TEST_F(Sound, StopAllSoundClearsEveryChannel) {
  emit(CustomType::Play_BgmSound, "A");
  EventCenter::Emit(CustomType::Play_DubSound, 12345);
  emit(CustomType::Play_EffectSoundLoop, "L");
  emit(CustomType::Play_EffectSound, "x");
  EventCenter::Emit(CustomType::Stop_AllSound);
  world().tick();
  EXPECT_EQ(sound->bgmSound()->clip, nullptr);
  EXPECT_EQ(sound->dubSound()->clip, nullptr);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(Sound, EffectVolumeEventChangesLiveSourcesButNewOnesFollowTheSettings) {
  SaveManager::settingData.effectVolume = 80;
  SaveManager::settingData.effectMute = false;
  emit(CustomType::Play_EffectSoundLoop, "L");
  EventCenter::Emit(CustomType::ChangeEffectVolume, 0.3f);
  EventCenter::Emit(CustomType::EffectMute, true);
  // The events set the live source to 0.3 and muted without touching the settings, so the next
  // effect starts from the stored 80, which is 0.8, and unmuted.
  EXPECT_FLOAT_EQ(effectsNamed("L")[0]->volume, 0.3f);
  EXPECT_TRUE(effectsNamed("L")[0]->mute);
  emit(CustomType::Play_EffectSound, "x");
  EXPECT_FLOAT_EQ(effectsNamed("x")[0]->volume, 0.8f);
  EXPECT_FALSE(effectsNamed("x")[0]->mute);
}

TEST_F(Sound, DubbingLoadsTheClipNamedByTheLineId) {
  SaveManager::settingData.dubbingVolume = 55;
  SaveManager::settingData.dubbingMute = true;
  // The line id travels as an int, and its decimal text is the clip name.
  EventCenter::Emit(CustomType::Play_DubSound, 12345);
  EXPECT_EQ(requested.back(), "12345");
  engine::AudioSource* dub = sound->dubSound();
  EXPECT_EQ(dub->clip, clips["12345"]);
  EXPECT_FLOAT_EQ(dub->volume, 0.55f);
  EXPECT_TRUE(dub->mute);
  EXPECT_TRUE(dub->isPlaying());

  // A line without a clip: nothing plays and the channel holds no clip.
  EventCenter::Emit(CustomType::Play_DubSound, 999);
  EXPECT_EQ(dub->clip, nullptr);
  EXPECT_FALSE(dub->isPlaying());
  EventCenter::Emit(CustomType::ChangeDubbingVolume, 0.2f);
  EventCenter::Emit(CustomType::DubbingMute, false);
  EXPECT_FLOAT_EQ(dub->volume, 0.2f);
  EXPECT_FALSE(dub->mute);
  EventCenter::Emit(CustomType::Play_DubSound, 12345);
  EventCenter::Emit(CustomType::Stop_DubSound);
  EXPECT_EQ(dub->clip, nullptr);
}

// The save is requested, handed out on the first tick and fails in the worker; the settings are
// stored on the second tick all the same. Storing depends on a write having started, not on its
// result.
TEST_F(Sound, SettingsAreStoredTheFrameAfterASaveWriteStartsEvenWhenItFails) {
  ASSERT_TRUE(files.createDirectories("/data").ok());
  SaveManager::currentData = GameData(true);
  SaveManager::currentData.chapterId = 2;
  GameDataManager::Instance();
  SaveManager::settingData.musicVolume = 30;
  SaveManager::settingData.effectMute = true;

  test::FaultyFileSystem faulty(files);
  engine::ScopedFileSystem useFaulty(faulty);
  faulty.addReadOnlyFolder("/data");
  EventCenter::Emit(CustomType::Save_Data, false, false);
  world().tick();  // the write is handed out
  worker.runAll();  // and fails
  EXPECT_FALSE(prefs.has("musicVolume"));
  world().tick();
  const engine::Preferences::Values stored = prefs.saved();
  auto intOf = [&](const char* key) {
    auto it = stored.find(key);
    // A missing key gives -1, which none of the expected values equals, so it cannot pass for a
    // stored 0.
    return it == stored.end() ? -1 : std::get<int>(it->second);
  };
  EXPECT_EQ(intOf("musicVolume"), 30);
  EXPECT_EQ(intOf("effectVolume"), 100);
  EXPECT_EQ(intOf("dubbingVolume"), 100);
  EXPECT_EQ(intOf("musicMute"), 1);
  // Mutes are stored the other way round: effectMute was true and is kept as 0, while the two that
  // were not muted are kept as 1.
  EXPECT_EQ(intOf("effectMute"), 0);
  EXPECT_EQ(intOf("dubbingMute"), 1);

  // Not again until the next write starts.
  prefs.removeAll();
  // With the store emptied, a repeated write in these frames would bring the key back.
  world().runFrames(3);
  EXPECT_FALSE(prefs.has("musicVolume"));
}

TEST_F(Sound, ADestroyedManagerNoLongerAnswers) {
  sound->gameObject()->destroy();
  // After this tick the sound pointer refers to a destroyed component, so the checks ask the event
  // centre instead.
  world().tick();
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Play_BgmSound), 0u);
  EXPECT_EQ(EventCenter::ListenerCount(CustomType::Stop_AllSound), 0u);
}

}  // namespace
