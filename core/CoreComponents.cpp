/*
 * Ties each core component type to the text name the registry knows it by.
 */
#include "core/CoreComponents.h"

#include "core/GameDataManager.h"
#include "core/SoundManager.h"
#include "engine/ui/registry.h"

void registerCoreComponents(engine::ComponentRegistry& registry) {
  registry.add<GameDataManager>("GameDataManager");
  registry.add<SoundManager>("SoundManager");
}
