#pragma once
// The core layer's component types, by name, so the start scene's template can place them
// ("GameDataManager", "SoundManager").
namespace engine {
class ComponentRegistry;
}

void registerCoreComponents(engine::ComponentRegistry& registry);
