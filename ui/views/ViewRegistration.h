#pragma once
// Registers the menu and dialog views (login screens, download dialog, item detail and hints,
// chapter end, settings, clear data, notices, agreements, rating) by their template names;
// registerUiComponents calls it.
//
// InstallViewHooks gives the resource layer its way to open the download dialog
// (ResourcesManager::openLoadingTips, layer UITip).
namespace engine {
class ComponentRegistry;
}

void registerViewComponents(engine::ComponentRegistry& registry);
void InstallViewHooks();
