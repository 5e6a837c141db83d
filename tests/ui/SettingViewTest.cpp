// The settings: volumes and mute flags with their preferences and bus events, the two layouts, the
// agreement and clear-data openers, and the way back to the login screen.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/GameDataManager.h"
#include "core/SaveManager.h"
#include "engine/ui/widgets.h"
#include "publisher/GameSetting.h"
#include "story/AvgManager.h"
#include "tests/ui/ViewsTestEnv.h"
#include "ui/UIManager.h"
#include "ui/views/SettingIOSView.h"
#include "ui/views/SettingView.h"

namespace {

using test::ViewsTest;

// open has to run before slider or toggle: both look the widget up by path under the registered
// SettingView at the moment of the call and go straight through the result.
class Settings : public ViewsTest {
 protected:
  // The flag travels as the panel's opening argument and picks the layout. Opening the view again
  // hands it the new flag and keeps the object, so a pointer from the first call stays usable.
  engine::GameObject* open(bool fromLogin, const char* name = "SettingView") {
    return UIManager::OpenNormalPanel(name, UILayer::UITip, {fromLogin});
  }
  engine::Slider* slider(const std::string& name) { return part(view("SettingView"), "bg/" + name)->getComponent<engine::Slider>(); }
  engine::Toggle* toggle(const std::string& name) { return part(view("SettingView"), "bg/" + name)->getComponent<engine::Toggle>(); }
};

// A slider value becomes a whole percent, with exact halves going to the even neighbour: 0.125 is
// 12.5 and gives 12, while 0.875 is 87.5 and gives 88. The eighths are exact in binary, so these
// are true halves; rounding half up would give 13 for 0.125 and 63 for 0.625.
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
  // The bus carries the raw slider value and not the rounded percent: 0.125 goes out although 12
  // is stored.
  EXPECT_EQ(trace.lines({CustomType::ChangeBgmVolume, CustomType::ChangeEffectVolume, CustomType::ChangeDubbingVolume}),
            (std::vector<std::string>{"ChangeBgmVolume 0.125", "ChangeBgmVolume 0.875", "ChangeEffectVolume 0.5",
                                      "ChangeDubbingVolume 0.34"}));
  EXPECT_EQ(SettingView::VolumeOf(0.125f), 12);
  EXPECT_EQ(SettingView::VolumeOf(0.625f), 62);
  EXPECT_EQ(SettingView::VolumeOf(0.375f), 38);
  EXPECT_EQ(SettingView::VolumeOf(1.0f), 100);
}

// Two opposite senses meet here. The toggle and the preference say whether the channel sounds,
// while settingData and the event say whether it is silent. Switching togBgm off therefore stores
// 0 under musicMute, sets settingData.musicMute to true and sends "BgmMute true".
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

// The settings are seeded before the view is opened, so the widgets have to be filled from them:
// volume 30 puts the slider at 0.3, and effectMute true turns its toggle off.
TEST_F(Settings, ShowingTakesTheStoredSettings) {
  SaveManager::settingData.musicVolume = 30;
  SaveManager::settingData.effectMute = true;
  open(false);
  EXPECT_FLOAT_EQ(slider("bgmSlider")->value(), 0.3f);
  EXPECT_FLOAT_EQ(slider("effectSlider")->value(), 1.0f);
  EXPECT_TRUE(toggle("togBgm")->isOn());
  EXPECT_FALSE(toggle("togEffect")->isOn());
  // Filling the widgets must not change what they are filled from. A change handler acting on a
  // half-filled view could write other values over the seeded ones.
  EXPECT_EQ(SaveManager::settingData.musicVolume, 30);
  EXPECT_TRUE(SaveManager::settingData.effectMute);
}

TEST_F(Settings, FromTheLoginScreenClearingTakesThePlaceOfTheWayBack) {
  engine::GameObject* settings = open(false);
  // Taken in the in-game layout, where btnMain is visible; the clear-data button has to land on
  // exactly this position after the switch.
  const engine::Vec3 mainAt = part(settings, "bg/btnMain")->worldPosition();
  EXPECT_TRUE(shown(settings, "bg/btnMain"));
  EXPECT_FALSE(shown(settings, "bg/btnClearData"));
  // The view is already open here, so the flag must be applied at every opening and not just when
  // the object is created.
  open(true);
  EXPECT_FALSE(shown(settings, "bg/btnMain"));
  EXPECT_TRUE(shown(settings, "bg/btnClearData"));
  EXPECT_EQ(part(settings, "bg/btnClearData")->worldPosition(), mainAt);
  open(false);  // the latest opener decides the layout
  EXPECT_TRUE(shown(settings, "bg/btnMain"));
  EXPECT_FALSE(shown(settings, "bg/btnClearData"));
}

TEST_F(Settings, ButtonsOpenTheAgreementAndTheClearDataViews) {
  // The login layout is needed because btnClearData is hidden in the other one.
  engine::GameObject* settings = open(true);
  tapPart(settings, "bg/btnUserAgreeMent");
  ASSERT_NE(view("UseragreementView"), nullptr);
  EXPECT_TRUE(view("UseragreementView")->activeSelf());
  tapPart(view("UseragreementView"), "bg/m_closeBtn");
  // Closing hides the view but leaves it registered, which is why view() still returns an object
  // to ask.
  EXPECT_FALSE(view("UseragreementView")->activeSelf());
  tapPart(settings, "bg/btnClearData");
  ASSERT_NE(view("ClearDataView"), nullptr);
  EXPECT_TRUE(view("ClearDataView")->activeSelf());
  UIManager::HideNormalPanel("ClearDataView");
  tapPart(settings, "bg/btnClose");
  EXPECT_FALSE(settings->activeSelf());
}

// Plants one leftover of each kind first: an entry in the three temporary lists, an open panel, a
// scene panel and the settings view itself. The single tap on btnMain then has to clear them and
// leave LoginView as the one registered panel.
TEST_F(Settings, ReturningToTheLoginScreenDropsTheUnsavedProgressAndEveryPanel) {
  GameDataManager* manager = config();
  manager->AddTempTask(7);
  manager->AddTempPrompt(8);
  manager->tempItems.push_back(9);
  UIManager::OpenNormalPanel("GameView", UILayer::UIView);
  engine::GameObject* scene = world().createObject("scene301");
  // The registry holds a handle, so a bare object is enough here and no scene has to be loaded.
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
  // Asserted rather than expected, because the next line dereferences begin().
  ASSERT_EQ(UIManager::normalPanels.size(), 1u);
  EXPECT_EQ(UIManager::normalPanels.begin()->first, "LoginView");
  // The registries are checked right after the tap, but the objects get one more tick, by which
  // time the destroyed ones must be gone from the world.
  tick();
  EXPECT_EQ(world().findByName("scene301", true), nullptr);
  EXPECT_EQ(world().findByName("GameView", true), nullptr);
  EXPECT_EQ(world().findByName("SettingView", true), nullptr);
}

// A one-second routine takes the place of the running story step. If the tap did not stop it, it
// would set the flag within the 1.5 seconds run afterwards.
TEST_F(Settings, ReturningStopsTheStoryChain) {
  AvgManager* story = AvgManager::Instance();
  bool resumed = false;
  // The flag goes in as a parameter and not as a capture: the lambda is a temporary that ends with
  // this statement, while a coroutine keeps its parameters in its own frame until it finishes.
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

// The settings buttons of the login screen and of the heads-up display open the form of the
// build's channel, each with its own login flag.
TEST_F(Settings, TheOpenersOpenTheFormOfTheChannel) {
  // One component serves the three cases. Its channel is rewritten before the taps, so the openers
  // must read it when tapped and not keep an earlier answer.
  GameSetting* setting = world().createObject("GameSetting")->addComponent<GameSetting>();
  struct Case {
    GameSetting::ChannelType channel;
    const char* form;
    const char* other;
  };
  const Case cases[] = {{GameSetting::ChannelType::Android, "SettingView", "SettingIOSView"},
                        {GameSetting::ChannelType::Ios, "SettingIOSView", "SettingView"},
                        {GameSetting::ChannelType::NoAd, "SettingView", "SettingIOSView"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    setting->appChannelType = c.channel;
    tapPart(UIManager::OpenNormalPanel("LoginView", UILayer::UIView), "btn_set");
    ASSERT_NE(view(c.form), nullptr);
    EXPECT_TRUE(view(c.form)->activeSelf());
    EXPECT_EQ(view(c.other), nullptr);
    EXPECT_FALSE(shown(view(c.form), "bg/btnMain")) << "opened from the login screen";
    // Hidden but not destroyed, so the second opener meets a form last laid out for the login
    // screen and has to bring btnMain back.
    UIManager::HideNormalPanel(c.form);
    tapPart(UIManager::OpenNormalPanel("GameView", UILayer::UIView), "btnSetting");
    EXPECT_TRUE(view(c.form)->activeSelf());
    EXPECT_TRUE(shown(view(c.form), "bg/btnMain")) << "opened from the game";
    // Hiding would leave the form registered, and the null check on the other form would then fail
    // when the cases move from Android to Ios.
    for (const char* name : {"LoginView", "GameView", c.form}) UIManager::DestroyNormalPanel(name);
    tick();
  }
}

class IosSettings : public Settings {
 protected:
  // The current configuration is shared by the whole process; putting the default back keeps one
  // test's addresses out of the next.
  ~IosSettings() override { GameConfig::SetCurrent(GameConfig()); }
  // Call it before opening the view. A failed overlay leaves only this helper, with the current
  // configuration unchanged, and the test itself carries on.
  void configure(const std::string& json) {
    GameConfig config;
    ASSERT_TRUE(config.Overlay(json, "game.json"));
    GameConfig::SetCurrent(config);
  }
};

// A link can lack its address in two ways, and both hide the button: chatGroupUrl is present but
// empty, while the addresses for btnShortVideo and btnMicroBlog are not in the JSON at all.
TEST_F(IosSettings, PagesComeFromTheBuildConfigurationAndALinkWithoutOneIsHidden) {
  configure(R"({"pageStorageUrl": "https://pages.test/", "videoSiteUrl": "https://video.test/maker", "chatGroupUrl": ""})");
  engine::GameObject* settings = open(true, "SettingIOSView");
  auto* ios = settings->getComponent<SettingIOSView>();
  ASSERT_NE(ios, nullptr);
  EXPECT_EQ(ios->pageStorageUrl, "https://pages.test/");
  for (const char* link : {"btnUserAgreeMent", "btnPrivacy", "btnVideoSite"}) EXPECT_TRUE(shown(settings, std::string("bg/") + link)) << link;
  for (const char* link : {"btnChatGroup", "btnShortVideo", "btnMicroBlog"}) EXPECT_FALSE(shown(settings, std::string("bg/") + link)) << link;
  tapPart(settings, "bg/btnUserAgreeMent");
  tapPart(settings, "bg/btnPrivacy");
  tapPart(settings, "bg/btnVideoSite");
  // The page storage is a base to which the two page paths are appended, so it brings its own
  // trailing slash; the video site address is opened as it stands.
  EXPECT_EQ(browser.requested(),
            (std::vector<std::string>{"https://pages.test/game-dremb/oshvaneagreement.html",
                                      "https://pages.test/game-dremb/oshvaneyszc.html", "https://video.test/maker"}));
  // This form sends the agreement to the browser, so the in-game agreement view must stay
  // unopened.
  EXPECT_EQ(view("UseragreementView"), nullptr);
}

// Both agreement addresses are built on the page storage, so an empty base has to hide both
// buttons. The micro blog link has its own address and stays.
TEST_F(IosSettings, WithoutAPageStorageTheAgreementLinksAreHidden) {
  configure(R"({"pageStorageUrl": "", "microBlogUrl": "https://blog.test/maker"})");
  engine::GameObject* settings = open(true, "SettingIOSView");
  EXPECT_FALSE(shown(settings, "bg/btnUserAgreeMent"));
  EXPECT_FALSE(shown(settings, "bg/btnPrivacy"));
  EXPECT_TRUE(shown(settings, "bg/btnMicroBlog"));
  EXPECT_TRUE(shown(settings, "bg/btnClose"));
}

TEST_F(IosSettings, TheWayBackKeepsTheDubbing) {
  engine::GameObject* settings = open(false, "SettingIOSView");
  trace.clear();
  tapPart(settings, "bg/btnMain");
  // The filter asks for both events so that a Stop_DubSound would show up and fail the test;
  // SettingView sends both on its way back.
  EXPECT_EQ(trace.lines({CustomType::Stop_Bgm, CustomType::Stop_DubSound}), (std::vector<std::string>{"Stop_Bgm"}));
  EXPECT_NE(view("LoginView"), nullptr);
}

}  // namespace
