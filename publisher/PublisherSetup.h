#pragma once
// Wiring of the publisher layer into the program.
//
//   registerPublisher(registry);   // app/: start-up step "publisher", dump "fakehost", components
//
// The start-up step makes the scene's "GameSetting" (from GameConfig::Current()), installs the
// desktop stand-in host (FakeHostActivity from the "fakeHost" object) unless a real host activity
// is installed, installs the analytics hooks of core/, wakes OshsdkUtil (its log file) and
// makes the SDK's start-up entry "FirstIn".
#include "engine/core/registry.h"

class GameConfig;
namespace engine {
class ComponentRegistry;
class World;
}  // namespace engine

void registerPublisher(engine::Registry& registry);
void registerPublisherComponents(engine::ComponentRegistry& components);
// The start-up step itself.
void StartPublisher(engine::World& world, const GameConfig& config);
