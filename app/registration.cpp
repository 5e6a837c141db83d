#include "app/registration.h"

#include "core/SaveDump.h"
#include "engine/anim/register.h"
#include "engine/physics/physics.h"
#include "engine/ui/register.h"
#include "engine/ui/registry.h"
#include "ui/UIManager.h"
#include "ui/UiRegistration.h"

namespace app {

void registerAll(engine::Registry& registry) {
  engine::registerEngineCore(registry);
  engine::registerEngineUi(registry);
  engine::registerAnimComponents(engine::ComponentRegistry::global());
  engine::registerPhysicsComponents(engine::ComponentRegistry::global());
  registerSaveDump(registry);
  ::registerUiComponents(engine::ComponentRegistry::global());  // the game's views and widgets
  UIManager::InstallLayerHooks();
}

}  // namespace app
