#pragma once
#include "engine/core/registry.h"

namespace app {

// Has every layer register its part (start-up steps, dumps, backends), in layer order. Each
// layer adds one call here to its own register function.
void registerAll(engine::Registry& registry);

}  // namespace app
