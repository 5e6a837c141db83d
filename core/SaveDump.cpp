#include "core/SaveDump.h"

#include "core/GameDataManager.h"
#include "core/GameDataXml.h"
#include "core/SaveManager.h"
#include "engine/core/registry.h"

void registerSaveDump(engine::Registry& registry) {
  registry.addDump("save", [](engine::World&, std::string_view) {
    // What the dump shows is on disk too: a run killed right after it relaunches from it.
    if (GameDataManager* manager = GameDataManager::Existing()) manager->FlushPendingSaves();
    return GameDataToXml(SaveManager::currentData);
  });
}
