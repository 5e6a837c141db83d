/*
 * Connects the hooks and asset lookups that the rest of the program calls to ResourcesManager.
 * Apart from the start hook, the lambdas ask for the existing manager at call time, so the hooks
 * can be installed before it is created and answer false, null or a fixed text until then. The
 * dump reads the manager's flags and archive cache without changing them.
 */
#include "resources/RegisterResources.h"

#include <algorithm>
#include <sstream>

#include "core/LayerHooks.h"
#include "engine/core/registry.h"
#include "engine/platform/file_system.h"
#include "engine/ui/assets.h"
#include "resources/ResourcesManager.h"

void InstallResourceHooks() {
  LayerHooks::initResources = [] { ResourcesManager::Instance()->Init(); };
  LayerHooks::baseResourcesReady = [] {
    ResourcesManager* m = ResourcesManager::Existing();
    return m && m->_setBaseRes;
  };
  engine::Assets& assets = engine::assets();
  // A picture is named by its folder and file name: "chapter1/screens/502/50254".
  assets.setResolver<engine::Sprite>([](const std::string& name) -> engine::SpritePtr {
    ResourcesManager* m = ResourcesManager::Existing();
    if (!m) return nullptr;
    // The example above splits into asset "50254" and folder "chapter1/screens/502". Templates and
    // clips skip this split and pass their whole name.
    return m->GetAsset<engine::Sprite>(engine::fileName(name), engine::parentPath(name));
  });
  assets.setResolver<engine::Template>([](const std::string& name) -> engine::TemplatePtr {
    ResourcesManager* m = ResourcesManager::Existing();
    return m ? m->GetAsset<engine::Template>(name, "") : nullptr;
  });
  assets.setResolver<engine::AudioClip>([](const std::string& name) -> engine::AudioClipPtr {
    ResourcesManager* m = ResourcesManager::Existing();
    return m ? m->GetAsset<engine::AudioClip>(name, "") : nullptr;
  });
}

void registerResources(engine::Registry& registry) {
  // Registration only stores this callback; the hooks take effect when the startup step runs.
  registry.addStartup("resources", [](engine::World&, const engine::LaunchSettings&) { InstallResourceHooks(); });
  // The cached archives and the layer's flags, one per line, in a fixed order.
  registry.addDump("resources", [](engine::World&, std::string_view) {
    ResourcesManager* m = ResourcesManager::Existing();
    if (!m) return std::string("resources: not started");
    std::vector<std::string> cached;
    for (const auto& [path, archive] : m->_assets) cached.push_back(path);
    std::sort(cached.begin(), cached.end());
    std::ostringstream out;
    out << "setBaseRes " << (m->_setBaseRes ? "true" : "false") << "\n";
    out << "setAllRes " << (m->_setAllRes ? "true" : "false") << "\n";
    out << "backendDownload " << (m->_isBackendDownload ? "true" : "false") << "\n";
    for (const auto& path : cached) out << "cached " << path << "\n";
    std::string text = out.str();
    // Each line ends in a newline, so the last one is dropped to keep a blank line out of the
    // dump.
    if (!text.empty()) text.pop_back();
    return text;
  });
}
