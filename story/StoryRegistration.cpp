#include "story/StoryRegistration.h"

#include "engine/core/registry.h"
#include "engine/ui/registry.h"
#include "story/AvgManager.h"

void registerStoryComponents(engine::ComponentRegistry& registry) {
  registry.add<AvgManager>("AvgManager");
  // Scene, task, guide, fade and decoration components are entered here as well, one line each.
}

void registerStory(engine::Registry& registry) {
  registry.addStartup("story", [](engine::World&, const engine::LaunchSettings&) {
    AvgManager::InstallLayerHooks();
    AvgManager::Instance();
  });
}
