#pragma once
#include "engine/core/registry.h"

namespace engine {

// The desktop backend's part: the screenshot backend of the headless driver (software rendering
// into memory, then PNG), the windowed front end, and a start-up step that, in windowed runs, makes
// sound play through SDL2_mixer before the game's own start-up steps run.
void registerEngineRender(Registry& registry);

}  // namespace engine
