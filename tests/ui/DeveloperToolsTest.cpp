// The developer tools: the camera rig's presets and glide, and the archive probe.
#include <gtest/gtest.h>

#include "engine/archive/archive_writer.h"
#include "engine/platform/log.h"
#include "support/game/UiTestEnv.h"
#include "ui/DemoSwitcher.h"
#include "ui/DevTest.h"

namespace {

class DeveloperTools : public test::UiTestEnv {
 protected:
  // Builds presets at x = 100, 200, 300 and so on, turned by 0, 30, 60 degrees about z, so that
  // each has its own position and angle. The rig goes on a separate camera object and gets the
  // presets as handles. Nothing has run yet: tests tick once before they read the rig's position.
  DemoSwitcher* rig(int presets) {
    for (int i = 0; i < presets; ++i) {
      engine::GameObject* p = world().createObject("preset" + std::to_string(i));
      p->transform().localPosition = {100.f * (i + 1), 0, -10};
      p->transform().localRotation = engine::Quat::fromEulerZ(30.f * i);
      places.push_back(p);
    }
    engine::GameObject* camera = world().createObject("camera");
    auto* s = camera->addComponent<DemoSwitcher>();
    for (auto* p : places) s->camPosTransfroms.push_back(p->handle());
    return s;
  }
  // A tap on an immediate-mode button, given by its rect's top-left corner (y down).
  void tapGui(float left, float top) { tapAt({left + 50, 1920 - (top + 15)}); }

  std::vector<engine::GameObject*> places;
};

TEST_F(DeveloperTools, ButtonsWrapAroundThePresets) {
  DemoSwitcher* s = rig(3);
  tick();
  EXPECT_EQ(s->index, 0);
  EXPECT_EQ(s->gameObject()->worldPosition(), places[0]->worldPosition()) << "starts on the first preset";
  // One step back from index 0 wraps to the last of the three presets, 2.
  tapGui(10, 10);  // "Last"
  EXPECT_EQ(s->index, 2);
  EXPECT_EQ(s->target.get(), places[2]);
  tapGui(1080 - 110, 10);  // "Next"
  EXPECT_EQ(s->index, 0);
  // The public methods are called directly here: 0 to 1 to 2, then the third call wraps to 0.
  s->Next();
  s->Next();
  EXPECT_EQ(s->index, 2);
  s->Next();
  EXPECT_EQ(s->index, 0);
}

TEST_F(DeveloperTools, WithOnePresetBothButtonsStayOnIt) {
  DemoSwitcher* s = rig(1);
  tick();
  // With a single preset, the step back and the step forward both wrap to index 0, and the target
  // must still be set.
  s->Last();
  EXPECT_EQ(s->index, 0);
  s->Next();
  EXPECT_EQ(s->index, 0);
  EXPECT_EQ(s->target.get(), places[0]);
}

TEST_F(DeveloperTools, TheRigGlidesAndAFullStepLandsExactlyOnThePreset) {
  DemoSwitcher* s = rig(2);
  tick();
  // Next only picks the new target; the rig moves in the following ticks.
  s->Next();
  tick();  // 1/60 s x 3: part of the way
  engine::Vec3 p = s->gameObject()->worldPosition();
  EXPECT_GT(p.x, 100.f);
  EXPECT_LT(p.x, 200.f);
  // At 1/60 s a frame the step is now 60 / 60 = 1, the whole remaining way. That is why the
  // comparisons below can be exact instead of near.
  s->speed = 60;  // frame time x speed = 1
  tick();
  EXPECT_EQ(s->gameObject()->worldPosition(), places[1]->worldPosition());
  EXPECT_EQ(s->gameObject()->transform().localRotation, places[1]->worldRotation());
}

TEST_F(DeveloperTools, SphericalInterpolationOfPoints) {
  const engine::Vec3 a{100, 0, 0}, b{0, 200, 0};
  EXPECT_EQ(DemoSwitcher::Slerp(a, b, 0), a);
  EXPECT_EQ(DemoSwitcher::Slerp(a, b, 1), b);
  // A factor above 1 is held at the end point, so a long frame cannot carry the rig past its
  // preset.
  EXPECT_EQ(DemoSwitcher::Slerp(a, b, 2), b);
  // Half way between lengths 100 and 200 is 150, and half of the right angle is 45 degrees, so x
  // and y are both about 106. Straight interpolation would give (50, 100) with a length of about
  // 112.
  engine::Vec3 mid = DemoSwitcher::Slerp(a, b, 0.5f);
  EXPECT_NEAR(mid.length(), 150, 1e-3) << "length is interpolated";
  EXPECT_NEAR(mid.x, mid.y, 1e-3) << "direction turns half way";
}

TEST_F(DeveloperTools, ProbeLogsWhatTheUiArchiveDependsOn) {
  // Packs the text as manifest.json into an archive at the path the probe reads. A second call
  // replaces the file, which lets one test try two manifests. The fatal assertions leave only this
  // lambda, not the test around it.
  auto writeManifest = [&](const std::string& json) {
    engine::ArchiveWriter w;
    w.add("manifest.json", json);
    ASSERT_TRUE(files.createDirectories("/content").ok());
    ASSERT_TRUE(files.writeAtomic("/content/Android", *w.finish()).ok());
  };
  writeManifest(R"({"format": 1, "archives": [{"path": "sprites/ui", "dependencies": []},
      {"path": "fonts", "dependencies": []}, {"path": "prefabs/ui", "dependencies": ["sprites/ui", "fonts"]}]})");
  {
    engine::LogCapture log;
    world().createObject("probe")->addComponent<DevTest>();
    tick();
    EXPECT_TRUE(log.contains("sprites/ui", engine::LogLevel::Info));
    EXPECT_TRUE(log.contains("fonts", engine::LogLevel::Info));
  }
  // Same archive name, but with an empty dependency list: the probe must then log neither
  // information nor a warning.
  writeManifest(R"({"format": 1, "archives": [{"path": "prefabs/ui", "dependencies": []}]})");
  engine::LogCapture log;
  world().createObject("probe2")->addComponent<DevTest>();
  tick();
  EXPECT_EQ(log.count(engine::LogLevel::Info), 0u);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u);
}

TEST_F(DeveloperTools, ProbeListsLooseTemplates) {
  ASSERT_TRUE(files.createDirectories("/content/Assets/AssetPackages/Prefabs/ui").ok());
  ASSERT_TRUE(files.writeAtomic("/content/Assets/AssetPackages/Prefabs/ui/LoginView.prefab", "{}").ok());
  // A file with another extension lies in the same directory to show that the listing filters by
  // .prefab.
  ASSERT_TRUE(files.writeAtomic("/content/Assets/AssetPackages/Prefabs/ui/readme.txt", "").ok());
  auto* probe = world().createObject("probe")->addComponent<DevTest>();
  engine::LogCapture log;
  probe->InitLocalPrefabPath();
  EXPECT_TRUE(log.contains("Prefabs/ui/LoginView.prefab"));
  EXPECT_TRUE(log.contains("LoginView"));
  EXPECT_FALSE(log.contains("readme"));
}

TEST_F(DeveloperTools, ProbeDownloadEndsAtOnceOnARefusedRequest) {
  auto* probe = world().createObject("probe")->addComponent<DevTest>();
  {
    engine::LogCapture log;
    // The log is read without a tick, so the routine has to reach its refusal inside startRoutine
    // itself.
    probe->startRoutine(probe->Download());
    EXPECT_TRUE(log.contains("no archive file server host", engine::LogLevel::Error));
  }
  probe->fileServerHost = "http://127.0.0.1:9";  // plain http is refused before anything is sent
  engine::LogCapture log;
  engine::RoutineHandle run = probe->startRoutine(probe->Download());
  // A finished routine right after the start means that it never waited for a reply.
  EXPECT_FALSE(run.running());
  // The full address is logged before the request is refused, so it can be checked without a
  // server.
  EXPECT_TRUE(log.contains("http://127.0.0.1:9/oxv_kwendo/100/HOT_RES/Android/cp2", engine::LogLevel::Info));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
}

}  // namespace
