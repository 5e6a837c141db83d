#include "app/registration.h"

#include "core/SaveDump.h"

namespace app {

void registerAll(engine::Registry& registry) {
  engine::registerEngineCore(registry);
  registerSaveDump(registry);
}

}  // namespace app
