#include "app/registration.h"

#include "core/CoreComponents.h"
#include "core/SaveDump.h"
#include "engine/anim/register.h"
#include "engine/physics/physics.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "engine/ui/registry.h"
#include "publisher/PublisherSetup.h"
#include "resources/RegisterResources.h"
#include "story/StoryComponents.h"
#include "ui/UIManager.h"
#include "ui/UiRegistration.h"

namespace app {

void registerAll(engine::Registry& registry) {
  engine::registerEngineCore(registry);
  engine::registerEngineUi(registry);
  engine::registerEngineRender(registry);
  engine::registerAnimComponents(engine::ComponentRegistry::global());
  engine::registerPhysicsComponents(engine::ComponentRegistry::global());
  registerSaveDump(registry);
  registerResources(registry);  // launch hooks, asset names, "resources" dump
  registerCoreComponents(engine::ComponentRegistry::global());  // launch driver, sound
  ::registerUiComponents(engine::ComponentRegistry::global());  // the game's views and widgets
  UIManager::InstallLayerHooks();
  registerStoryComponents(engine::ComponentRegistry::global());  // scenes, puzzle base, fades, decorations
  registry.addStartup("story services", [](engine::World&, const engine::LaunchSettings&) { StartStoryServices(); });
  registerPublisher(registry);  // channel setting, desktop stand-in host, SDK start-up entry, "fakehost" dump
}

}  // namespace app
