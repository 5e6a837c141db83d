// The settings: volumes and mute flags with their preferences and bus events, the two layouts, the
// agreement and clear-data openers, and the way back to the login screen.
#include <gtest/gtest.h>

#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/ui/widgets.h"
#include "story/AvgManager.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/SettingIOSView.h"
#include "ui/views/SettingView.h"

namespace {

using test::ViewsTest;

class Settings : public ViewsTest {
 protected:
  engine::GameObject* open(bool fromLogin, const char* name = "SettingView") {
    return UIManager::OpenNormalPanel(name, UILayer::UITip, {fromLogin});
  }
  engine::Slider* slider(const std::string& name) { return part(view("SettingView"), "bg/" + name)->getComponent<engine::Slider>(); }
  engine::Toggle* toggle(const std::string& name) { return part(view("SettingView"), "bg/" + name)->getComponent<engine::Toggle>(); }
};

TEST_F(Settings, VolumesAreStoredRoundedToTheEvenNeighbour) {
  open(false);
  trace.clear();
  slider("bgmSlider")->setValue(0.125f);
  EXPECT_EQ(prefs.saved().at("musicVolume"), engine::Preferences::Value(12));
  EXPECT_EQ(SaveManager::settingData.musicVolume, 12);
  slider("bgmSlider")->setValue(0.875f);
  EXPECT_EQ(prefs.getInt("musicVolume"), 88);
  slider("effectSlider")->setValue(0.5f);
  EXPECT_EQ(prefs.getInt("effectVolume"), 50);
  slider("dubbingSlider")->setValue(0.34f);
  EXPECT_EQ(prefs.getInt("dubbingVolume"), 34);
  EXPECT_EQ(trace.lines({CustomType::ChangeBgmVolume, CustomType::ChangeEffectVolume, CustomType::ChangeDubbingVolume}),
            (std::vector<std::string>{"ChangeBgmVolume 0.125", "ChangeBgmVolume 0.875", "ChangeEffectVolume 0.5",
                                      "ChangeDubbingVolume 0.34"}));
  EXPECT_EQ(SettingView::VolumeOf(0.125f), 12);
  EXPECT_EQ(SettingView::VolumeOf(0.625f), 62);
  EXPECT_EQ(SettingView::VolumeOf(0.375f), 38);
  EXPECT_EQ(SettingView::VolumeOf(1.0f), 100);
}

TEST_F(Settings, TogglesStoreWhetherTheChannelSounds) {
  open(false);
  trace.clear();
  toggle("togBgm")->setIsOn(false);
  EXPECT_EQ(prefs.saved().at("musicMute"), engine::Preferences::Value(0));
  EXPECT_TRUE(SaveManager::settingData.musicMute);
  toggle("togBgm")->setIsOn(true);
  EXPECT_EQ(prefs.getInt("musicMute"), 1);
  EXPECT_FALSE(SaveManager::settingData.musicMute);
  toggle("togEffect")->setIsOn(false);
  EXPECT_EQ(prefs.getInt("effectMute"), 0);
  toggle("togDub")->setIsOn(false);
  EXPECT_EQ(prefs.getInt("dubbingMute"), 0);
  EXPECT_TRUE(SaveManager::settingData.dubbingMute);
  EXPECT_EQ(trace.lines({CustomType::BgmMute, CustomType::EffectMute, CustomType::DubbingMute}),
            (std::vector<std::string>{"BgmMute true", "BgmMute false", "EffectMute true", "DubbingMute true"}));
}

TEST_F(Settings, ShowingTakesTheStoredSettings) {
  SaveManager::settingData.musicVolume = 30;
  SaveManager::settingData.effectMute = true;
  open(false);
  EXPECT_FLOAT_EQ(slider("bgmSlider")->value(), 0.3f);
  EXPECT_FLOAT_EQ(slider("effectSlider")->value(), 1.0f);
  EXPECT_TRUE(toggle("togBgm")->isOn());
  EXPECT_FALSE(toggle("togEffect")->isOn());
  EXPECT_EQ(SaveManager::settingData.musicVolume, 30);
  EXPECT_TRUE(SaveManager::settingData.effectMute);
}

TEST_F(Settings, FromTheLoginScreenClearingTakesThePlaceOfTheWayBack) {
  engine::GameObject* settings = open(false);
  const engine::Vec3 mainAt = part(settings, "bg/btnMain")->worldPosition();
  EXPECT_TRUE(shown(settings, "bg/btnMain"));
  EXPECT_FALSE(shown(settings, "bg/btnClearData"));
  open(true);
  EXPECT_FALSE(shown(settings, "bg/btnMain"));
  EXPECT_TRUE(shown(settings, "bg/btnClearData"));
  EXPECT_EQ(part(settings, "bg/btnClearData")->worldPosition(), mainAt);
  open(false);  // the latest opener decides the layout
  EXPECT_TRUE(shown(settings, "bg/btnMain"));
  EXPECT_FALSE(shown(settings, "bg/btnClearData"));
}

TEST_F(Settings, ButtonsOpenTheAgreementAndTheClearDataViews) {
  engine::GameObject* settings = open(true);
  tapPart(settings, "bg/btnUserAgreeMent");
  ASSERT_NE(view("UseragreementView"), nullptr);
  EXPECT_TRUE(view("UseragreementView")->activeSelf());
  tapPart(view("UseragreementView"), "bg/m_closeBtn");
  EXPECT_FALSE(view("UseragreementView")->activeSelf());
  tapPart(settings, "bg/btnClearData");
  ASSERT_NE(view("ClearDataView"), nullptr);
  EXPECT_TRUE(view("ClearDataView")->activeSelf());
  UIManager::HideNormalPanel("ClearDataView");
  tapPart(settings, "bg/btnClose");
  EXPECT_FALSE(settings->activeSelf());
}

TEST_F(Settings, ReturningToTheLoginScreenDropsTheUnsavedProgressAndEveryPanel) {
  GameDataManager* manager = config();
  manager->AddTempTask(7);
  manager->AddTempPrompt(8);
  manager->tempItems.push_back(9);
  UIManager::OpenNormalPanel("GameView", UILayer::UIView);
  engine::GameObject* scene = world().createObject("scene301");
  UIManager::scenePanels[301] = scene->handle();
  engine::GameObject* settings = open(false);
  trace.clear();

  tapPart(settings, "bg/btnMain");

  EXPECT_EQ(trace.lines({CustomType::Stop_Bgm, CustomType::Stop_DubSound}),
            (std::vector<std::string>{"Stop_Bgm", "Stop_DubSound"}));
  EXPECT_TRUE(manager->tempTasks.empty());
  EXPECT_TRUE(manager->tempPrompts.empty());
  EXPECT_TRUE(manager->tempItems.empty());
  EXPECT_TRUE(UIManager::scenePanels.empty());
  ASSERT_EQ(UIManager::normalPanels.size(), 1u);
  EXPECT_EQ(UIManager::normalPanels.begin()->first, "LoginView");
  tick();
  EXPECT_EQ(world().findByName("scene301", true), nullptr);
  EXPECT_EQ(world().findByName("GameView", true), nullptr);
  EXPECT_EQ(world().findByName("SettingView", true), nullptr);
}

TEST_F(Settings, ReturningStopsTheStoryChain) {
  AvgManager* story = AvgManager::Instance();
  bool resumed = false;
  story->current = story->startRoutine([](bool& flag) -> engine::Routine {
    co_await engine::wait::seconds(1.0f);
    flag = true;
  }(resumed));
  engine::GameObject* settings = open(false);
  tapPart(settings, "bg/btnMain");
  runFor(1.5);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(story->current.running());
}

class IosSettings : public Settings {};

TEST_F(IosSettings, PagesOpenInTheBrowserAndTheWayBackKeepsTheDubbing) {
  engine::GameObject* settings = open(true, "SettingIOSView");
  auto* ios = settings->getComponent<SettingIOSView>();
  ASSERT_NE(ios, nullptr);
  ios->pageStorageUrl = "https://pages.test/";
  ios->videoSiteUrl = "https://video.test/maker";
  tapPart(settings, "bg/btnUserAgreeMent");
  tapPart(settings, "bg/btnPrivacy");
  tapPart(settings, "bg/btnVideoSite");
  tapPart(settings, "bg/btnMicroBlog");  // not configured: nothing opens
  EXPECT_EQ(browser.requested(),
            (std::vector<std::string>{"https://pages.test/game-dremb/oshvaneagreement.html",
                                      "https://pages.test/game-dremb/oshvaneyszc.html", "https://video.test/maker"}));
  EXPECT_EQ(view("UseragreementView"), nullptr);

  open(false, "SettingIOSView");
  trace.clear();
  tapPart(settings, "bg/btnMain");
  EXPECT_EQ(trace.lines({CustomType::Stop_Bgm, CustomType::Stop_DubSound}), (std::vector<std::string>{"Stop_Bgm"}));
  EXPECT_NE(view("LoginView"), nullptr);
}

}  // namespace
