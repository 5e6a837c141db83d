/*
 * Connects the views to the two layers that reach them indirectly: the component registry, which
 * maps a name to a view class, and the resource layer, which calls a stored function. Each
 * registered string must match the component name used by the templates.
 */
#include "ui/views/ViewRegistration.h"

#include "engine/ui/registry.h"
#include "resources/ResourcesManager.h"
#include "ui/UIManager.h"
#include "ui/views/ChapterEnd.h"
#include "ui/views/ClearDataView.h"
#include "ui/views/ItemDetail.h"
#include "ui/views/LoadingTips.h"
#include "ui/views/LoginView.h"
#include "ui/views/NoticeView.h"
#include "ui/views/PreLoginView.h"
#include "ui/views/PrivacyagreementView.h"
#include "ui/views/SettingIOSView.h"
#include "ui/views/SettingView.h"
#include "ui/views/StarScoringView.h"
#include "ui/views/TipsView.h"
#include "ui/views/UseragreementView.h"

void registerViewComponents(engine::ComponentRegistry& registry) {
  registry.add<PreLoginView>("PreLoginView");
  registry.add<LoginView>("LoginView");
  registry.add<LoadingTips>("LoadingTips");
  registry.add<ItemDetail>("ItemDetail");
  registry.add<TipsView>("TipsView");
  registry.add<ChapterEnd>("ChapterEnd");
  registry.add<SettingView>("SettingView");
  registry.add<SettingIOSView>("SettingIOSView");
  registry.add<ClearDataView>("ClearDataView");
  registry.add<NoticeView>("NoticeView");
  registry.add<UseragreementView>("UseragreementView");
  registry.add<PrivacyagreementView>("PrivacyagreementView");
  registry.add<StarScoringView>("StarScoringView");
}

void InstallViewHooks() {
  // The hook takes plain integers, so the mode is cast back to LoadTipsViewType here. The panel
  // receives mode first and size second, and the lambda captures nothing that could expire.
  ResourcesManager::openLoadingTips = [](int mode, int size) {
    UIManager::OpenNormalPanel(LoadingTips::kViewName, UILayer::UITip, {static_cast<LoadTipsViewType>(mode), size});
  };
}
