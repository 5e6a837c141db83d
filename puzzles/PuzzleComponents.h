#pragma once
// Registers every puzzle and its companion components under their class names (the names the
// puzzle templates use). app/ calls it once on the global registry; tests on theirs.
namespace engine {
class ComponentRegistry;
}

void registerPuzzleComponents(engine::ComponentRegistry& registry);
