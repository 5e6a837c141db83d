#include "core/SaveDump.h"

#include "core/GameDataXml.h"
#include "core/SaveManager.h"
#include "engine/core/registry.h"

void registerSaveDump(engine::Registry& registry) {
  registry.addDump("save", [](engine::World&, std::string_view) { return GameDataToXml(SaveManager::currentData); });
}
