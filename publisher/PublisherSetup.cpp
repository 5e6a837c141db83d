#include "publisher/PublisherSetup.h"

#include <sstream>

#include "core/GameConfig.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/registry.h"
#include "publisher/FakeHostActivity.h"
#include "publisher/FirstIn.h"
#include "publisher/GameSetting.h"
#include "publisher/OshSDKCallback.h"
#include "publisher/OshSDKManager.h"
#include "publisher/OshsdkUtil.h"

void registerPublisherComponents(engine::ComponentRegistry& components) {
  components.add<GameSetting>("GameSetting");
  components.add<OshSDK::FirstIn>("FirstIn");
  components.add<OshSDK::OshSDKManager>("OshSDKManager");
  components.add<OshSDKCallback>("OshSDKCallback");
  components.add<OshsdkUtil>("OshsdkUtil");
}

void StartPublisher(engine::World& world, const GameConfig& config) {
  // A new run starts from a clean SDK: the platform interface of an earlier run is forgotten.
  OshSDK::OshSDKManager::Shutdown();
  GameSetting* setting = world.createObject("GameSetting")->addComponent<GameSetting>();
  setting->ApplyConfig(config);

  // A real host activity, when the platform layer installed one, is kept; otherwise (or when an
  // earlier run left its stand-in) this run gets a stand-in made from its own configuration.
  std::shared_ptr<HostActivity> current = HostActivity::Current();
  if (!current || std::dynamic_pointer_cast<FakeHostActivity>(current)) {
    auto fakeConfig = FakeHostConfig::FromJson(config.fakeHost);
    if (!fakeConfig) {
      engine::log::error(fakeConfig.error() + "; the stand-in host uses its defaults");
      fakeConfig = FakeHostConfig::FromJson(engine::Json::object());
    }
    OshSDK::OshSDKManager::runsOnAndroid = fakeConfig->pretendAndroid;
    auto host = std::make_shared<FakeHostActivity>(std::move(*fakeConfig));
    HostActivity::SetCurrent(host);
    host->Launch();
  }

  OshsdkUtil::InstallLayerHooks();
  // Analytics raised before this point (the story interpreter's first start) go out now, in order.
  OshsdkUtil::Instance()->SendQueuedEvents();
  world.createObject("FirstIn")->addComponent<OshSDK::FirstIn>();
}

void registerPublisher(engine::Registry& registry) {
  registerPublisherComponents(engine::ComponentRegistry::global());
  registry.addStartup("publisher", [](engine::World& world, const engine::LaunchSettings&) {
    StartPublisher(world, GameConfig::Current());
  });
  // "dump fakehost": the requests and queries the stand-in host received, one per line.
  registry.addDump("fakehost", [](engine::World&, std::string_view) {
    auto host = std::dynamic_pointer_cast<FakeHostActivity>(HostActivity::Current());
    if (!host) return std::string("no fake host");
    std::ostringstream out;
    for (const FakeHostActivity::Call& c : host->calls()) {
      if (c.kind == FakeHostActivity::Call::Kind::Request) {
        out << "request " << c.code;
        if (!c.text.empty()) out << ' ' << c.text;
      } else {
        out << "query " << c.name;
      }
      if (c.failed) out << " (failed)";
      out << '\n';
    }
    return out.str();
  });
}
