#pragma once
// Plugs the resource layer into the program: the launch hooks core/ calls (start the layer, are
// the base packs ready), the asset names templates use (pictures "folder/name", templates and clips
// by name) and a "resources" dump for the headless driver.
namespace engine {
class Registry;
}

void registerResources(engine::Registry& registry);
// The hooks alone (tests that build no Registry).
void InstallResourceHooks();
