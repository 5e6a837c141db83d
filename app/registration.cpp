#include "app/registration.h"

#include "core/SaveDump.h"
#include "engine/ui/register.h"

namespace app {

void registerAll(engine::Registry& registry) {
  engine::registerEngineCore(registry);
  engine::registerEngineUi(registry);
  registerSaveDump(registry);
}

}  // namespace app
