#pragma once
// Registers the interface shell's components (views, input widgets, the interface root, developer
// tools) by their template names. app/ calls it once on the global registry; tests on theirs.
namespace engine {
class ComponentRegistry;
}

// (Global namespace; call it as ::registerUiComponents, since engine::registerUiComponents takes
// the same argument and argument-dependent lookup finds both.)
void registerUiComponents(engine::ComponentRegistry& registry);
