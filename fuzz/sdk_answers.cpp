// The publisher SDK's answers as the host activity delivers them to the receiver object: the first
// byte picks what the game has asked for (nothing, a rewarded video, a splash, an interstitial,
// blocked words, a cloud archive), the rest is one answer per line. Whatever arrives, nothing may
// crash and a rewarded video is settled at most once: success and failure never both run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"
#include "publisher/FakeHostActivity.h"
#include "publisher/GameSetting.h"
#include "publisher/HostActivity.h"
#include "publisher/OshSDKManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  if (size == 0) return 0;
  const std::string_view answers = fuzz::text(data + 1, size - 1);

  FakeHostConfig config;
  config.login = FakeHostConfig::Login::Never;
  config.reward = FakeHostConfig::Reward::Never;
  auto host = std::make_shared<FakeHostActivity>(config);
  ScopedHostActivity useHost(host);
  OshSDK::OshSDKManager::Shutdown();
  int settled = 0;
  {
    engine::World world;
    world.createObject("GameSetting")->addComponent<GameSetting>()->appChannelType = GameSetting::ChannelType::Android;
    OshSDK::OshSDKManager* sdk = OshSDK::OshSDKManager::Instance();
    world.runFrames(1);
    switch (data[0] % 6) {
      case 0: break;
      case 1: sdk->ShowReward([&] { ++settled; }, [&] { ++settled; }); break;
      case 2: sdk->ShowSplash(); break;
      case 3: sdk->ShowInters(); break;
      case 4: sdk->GetBlockedWords("词", [](bool, bool) {}); break;
      case 5: sdk->GetGameArchive("1", [](const std::string&) {}); break;
    }
    size_t at = 0;
    while (at <= answers.size()) {
      size_t end = answers.find('\n', at);
      if (end == std::string_view::npos) end = answers.size();
      host->inject(std::string(answers.substr(at, end - at)));
      at = end + 1;
    }
    world.runFrames(3);
    FUZZ_CHECK(settled <= 1, std::string(answers));
  }
  OshSDK::OshSDKManager::Shutdown();
  return 0;
}
