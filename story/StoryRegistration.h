#pragma once
// The story layer's part of the program, called once from app/registration.cpp.
//
//   registerStoryComponents(engine::ComponentRegistry::global());  // component names for templates
//   registerStory(registry);                                        // start-up: hooks, interpreter
namespace engine {
class ComponentRegistry;
class Registry;
}  // namespace engine

// Enters the story layer's components under their names (the interpreter, scenes, puzzle base,
// tasks, guides, fades, decorations).
void registerStoryComponents(engine::ComponentRegistry& registry);

// Start-up step "story": installs the interpreter's layer hooks and creates the interpreter, which
// lives until the program ends.
void registerStory(engine::Registry& registry);
