#pragma once
// Registers the story layer's components by the names templates use ("AvgManager", "GameScene",
// "MiniGameBase", "NewTranSparency", "shakeCommon" ...). app/ calls it once on the global registry;
// tests on theirs. Also names the managers the story needs alive from the start.
namespace engine {
class ComponentRegistry;
}

void registerStoryComponents(engine::ComponentRegistry& registry);

// Creates the long-lived task and hint services and the story interpreter (they subscribe to the bus
// as they wake), and installs the interpreter's layer hooks.
void StartStoryServices();
