#pragma once
// A fresh world for the publisher tests: empty bus and layer hooks, a new game in chapter 2, files
// and preferences in memory under "/data", a wall clock fixed at 2024-05-01T10:00:00+08:00, the
// SDK facade, receiver and channel objects forgotten, the language rows of the advert toasts, and
// toasts collected in `tips`.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/core/world.h"
#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "publisher/AnalyticsManager.h"
#include "publisher/FakeHostActivity.h"
#include "publisher/FirstIn.h"
#include "publisher/GameSetting.h"
#include "publisher/MiniConfig.h"
#include "publisher/OshSDKManager.h"
#include "publisher/WepControl.h"
#include "support/game/GameState.h"
#include "support/common/memory_file_system.h"
#include "support/game/TableTexts.h"

namespace test {

class PublisherTest : public ::testing::Test {
 protected:
  static constexpr int64_t kNowMs = 1714528800000;  // 2024-05-01T02:00:00Z
  static constexpr int kOffsetMinutes = 8 * 60;

  PublisherTest()
      : scopedFiles_(files),
        scopedPrefs_(prefs),
        scopedClock_(clock),
        scopedPaths_(engine::Paths{"/data", "/content", "com.test.game"}),
        scopedHost_(nullptr) {
    EventCenter::Clear();
    LayerHooks::Reset();
    GameConfig::SetCurrent(GameConfig());
    Utils::SetLogType(LogType::All);
    resetSdk();
    EXPECT_TRUE(files.createDirectories("/data").ok());
    world_ = std::make_unique<engine::World>();
    SaveManager::currentData = GameData(true);
    SaveManager::currentData.chapterId = 2;
    LayerHooks::showTip = [this](const std::string& t) { tips.push_back(t); };
    texts.set("language", R"([{"index":29946,"cn":"暂无可播放的视频","en":""},{"index":29934,"cn":"网络不可用","en":""}])");
    JsonManager::Instance()->setLanguageTable(std::make_shared<LanguageTable>());
    world_->runFrames(1);  // the managers' start-up lines are behind us
  }

  ~PublisherTest() override {
    world_.reset();
    resetSdk();
    EventCenter::Clear();
    LayerHooks::Reset();
    Utils::SetLogType(LogType::Log);
  }

  static void resetSdk() { test::resetPublisherSdk(); }

  engine::World& world() { return *world_; }
  void frames(int n) { world_->runFrames(n); }
  float timeScale() { return world_->time().timeScale(); }

  // The scene's channel setting.
  GameSetting* channel(GameSetting::ChannelType type) {
    GameSetting* s = world_->createObject("GameSetting")->addComponent<GameSetting>();
    s->appChannelType = type;
    return s;
  }
  // The Android channel with a fake host installed as the current activity.
  std::shared_ptr<FakeHostActivity> androidHost(FakeHostConfig config = {}) {
    channel(GameSetting::ChannelType::Android);
    host = std::make_shared<FakeHostActivity>(std::move(config));
    HostActivity::SetCurrent(host);
    return host;
  }
  OshSDK::OshSDKManager* sdk() { return OshSDK::OshSDKManager::Instance(); }
  OshSDK::OshSDKInterface* platform() { return OshSDK::OshSDKManager::_oshSDKInterface(); }
  std::string fileText(const std::string& path) {
    auto text = files.readAll(path);
    return text ? *text : std::string("<missing>");
  }
  void loginType(LoginType type) { GameDataManager::Instance()->loginType = type; }

  MemoryFileSystem files;
  engine::MemoryPreferences prefs;
  engine::FixedClock clock{kNowMs, kOffsetMinutes};
  TableTexts texts;
  std::vector<std::string> tips;
  std::shared_ptr<FakeHostActivity> host;

 private:
  engine::ScopedFileSystem scopedFiles_;
  engine::ScopedPreferences scopedPrefs_;
  engine::ScopedWallClock scopedClock_;
  engine::ScopedPaths scopedPaths_;
  ScopedHostActivity scopedHost_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace test
