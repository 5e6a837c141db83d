#include "app/registration.h"

#include "core/CoreComponents.h"
#include "core/GameDataManager.h"
#include "core/SoundManager.h"
#include "core/SaveDump.h"
#include "engine/anim/register.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"
#include "engine/ui/registry.h"
#include "publisher/PublisherSetup.h"
#include "puzzles/PuzzleComponents.h"
#include "resources/RegisterResources.h"
#include "story/AvgManager.h"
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
  registerPuzzleComponents(engine::ComponentRegistry::global());  // every puzzle, by class name
  registry.addStartup("story services", [](engine::World&, const engine::LaunchSettings&) { StartStoryServices(); });
  registerPublisher(registry);  // channel setting, desktop stand-in host, SDK start-up entry, "fakehost" dump
  // The launch scene's long-lived managers, last, once every layer has installed its hooks: the sound
  // channels and the story interpreter subscribe as they wake, and GameDataManager starts the launch
  // (resource layer, tables, save, "PreLoginView") on the first frame. The interface root is built
  // from "UIRoot" when the first view opens.
  registry.addStartup("launch scene", [](engine::World& world, const engine::LaunchSettings&) {
    // The sound manager's host comes with its three channel objects, as the scene places them.
    engine::GameObject* sound = world.createObject("SoundManager");
    sound->setActive(false);
    for (const char* channel : {SoundManager::kDubChild, SoundManager::kBgmChild, SoundManager::kEffectChild})
      world.createObject(channel)->setParent(sound, false);
    sound->addComponent<SoundManager>();
    sound->setActive(true);
    SoundManager::Instance();
    AvgManager::Instance();
    GameDataManager::Instance();
  });
}

}  // namespace app
