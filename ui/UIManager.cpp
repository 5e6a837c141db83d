// Views, toasts, chapter panels and the layer hooks of the panel registry (scene panels are in
// UIManagerScenes.cpp).
#include "ui/UIManager.h"

#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "core/tables/LanguageText.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/registry.h"
#include "engine/ui/template.h"
#include "resources/ResourcesManager.h"
#include "ui/UIContent.h"
#include "ui/views/LoadingTips.h"
#include "ui/views/Tips.h"
#include "ui/views/ViewRegistration.h"

namespace {

constexpr const char* kTipsName = "Tips";
constexpr const char* kGameOverName = "Pop_gameOver";

// Drops entries whose object was destroyed behind the registry's back.
template <class Map>
engine::GameObject* liveEntry(Map& map, const typename Map::key_type& key) {
  auto it = map.find(key);
  if (it == map.end()) return nullptr;
  engine::GameObject* o = it->second.get();
  if (!o || o->destroyRequested()) {
    map.erase(it);
    return nullptr;
  }
  return o;
}

void addToLayer(engine::GameObject* panel, UILayer layer) { UIManager::InterfaceRoot()->AddPanel(panel, layer); }

}  // namespace

engine::GameObject* UIManager::instantiateTemplate(const std::string& name, const std::string& folder,
                                                   engine::GameObject* parent, bool activeCopy) {
  engine::TemplatePtr source = ResourcesManager::Instance()->GetAsset<engine::Template>(name, folder);
  if (!source) throw PanelTemplateError("面板模板不存在: " + name);
  if (activeCopy) return engine::instantiate(*source, parent);
  // The copy starts inactive whatever the template says, so nothing of it wakes before the caller
  // has placed it; the cached template itself is left as it was.
  struct Restore {
    engine::Template& t;
    bool active;
    ~Restore() { t.setActive(active); }
  } restore{*source, source->active()};
  source->setActive(false);
  return engine::instantiate(*source, parent);
}

ViewBase* UIManager::viewOf(engine::GameObject* view) {
  ViewBase* base = view->getComponent<ViewBase>();
  return base ? base : view->addComponent<ViewBase>();
}

// ---------------------------------------------------------------- views

engine::GameObject* UIManager::OpenNormalPanel(const std::string& panelName, UILayer layer, const ViewArgs& param) {
  if (engine::GameObject* view = liveEntry(normalPanels, panelName)) {
    viewOf(view)->InitData(param);
    view->setActive(true);
    return view;
  }
  engine::GameObject* view = instantiateTemplate(panelName, "UI", nullptr, true);
  normalPanels[panelName] = view->handle();
  addToLayer(view, layer);
  viewOf(view)->InitData(param);
  return view;
}

engine::GameObject* UIManager::GetNormalPanel(const std::string& panelName) { return liveEntry(normalPanels, panelName); }

void UIManager::HideNormalPanel(const std::string& panelName) {
  engine::GameObject* view = liveEntry(normalPanels, panelName);
  if (view && view->activeSelf()) view->setActive(false);
}

void UIManager::DestroyNormalPanel(const std::string& panelName) {
  auto it = normalPanels.find(panelName);
  if (it == normalPanels.end()) return;
  engine::GameObject* view = it->second.get();
  normalPanels.erase(it);
  if (view) view->destroy();
  releaseUnusedAssets();
}

void UIManager::HideAllUI() {
  for (auto& [name, handle] : normalPanels)
    if (engine::GameObject* view = handle.get()) view->setActive(false);
}

void UIManager::DestroyAllUI() {
  // Taken out first: destroying a panel may open or close others.
  std::map<std::string, PanelHandle> panels = std::exchange(normalPanels, {});
  for (auto& [name, handle] : panels)
    if (engine::GameObject* view = handle.get()) view->destroy();
}

void UIManager::ShowTip(const std::string& content) {
  engine::GameObject* tip = liveEntry(normalPanels, std::string(kTipsName));
  if (tip) {
    // Hidden first so that its appearing animation starts again when it is shown.
    tip->setActive(false);
  } else {
    tip = instantiateTemplate(kTipsName, "", nullptr, true);
    normalPanels[kTipsName] = tip->handle();
    addToLayer(tip, UILayer::UITip);
  }
  tip->getOrAddComponent<Tips>()->ShowTips(content);
  tip->setActive(true);
  tip->setAsLastSibling();
}

void UIManager::ShowClueNotFoundTip() {
  ShowTip(LanguageText(kClueNotFoundTextId));
}

void UIManager::ShowGameOver() {
  if (engine::GameObject* pop = liveEntry(normalPanels, std::string(kGameOverName))) {
    pop->setActive(true);
    return;
  }
  engine::GameObject* pop = instantiateTemplate(kGameOverName, "", nullptr, true);
  normalPanels[kGameOverName] = pop->handle();
  addToLayer(pop, UILayer::UITip);
  pop->setActive(true);
}

// ---------------------------------------------------------------- chapter panels

engine::GameObject* UIManager::OpenChapterStart(int chapterIndex) {
  const ChapterData& row = JsonManager::Instance()->chapterTable()->GetData(chapterIndex);
  engine::log::info("OpenChapterStart chapterIndex : " + std::to_string(chapterIndex) + " && beginning " +
                    row.beginning);
  engine::GameObject* panel = instantiateTemplate(row.beginning, "", nullptr, true);
  addToLayer(panel, UILayer::UITip);
  return panel;
}

engine::GameObject* UIManager::OpenChapterEnd(int chapterIndex) {
  const ChapterData& row = JsonManager::Instance()->chapterTable()->GetData(chapterIndex);
  engine::GameObject* panel = instantiateTemplate(row.ending, "", nullptr, true);
  addToLayer(panel, UILayer::UITip);
  return panel;
}

// ---------------------------------------------------------------- registry

UIContent* UIManager::InterfaceRoot() {
  engine::World& world = engine::World::current();
  if (UIContent* content = world.findObjectOfType<UIContent>()) return content;
  // The launch scene holds none: build it from its template, for the life of the program. Without
  // the template (a bare test world) a root without layers is made; panels then stay where they are.
  if (!ResourcesManager::Instance()->GetAsset<engine::Template>(kInterfaceRootName, "")) {
    engine::log::error(std::string("UIManager: no interface root and no template ") + kInterfaceRootName);
    return UIContent::Instance();
  }
  engine::GameObject* root = instantiateTemplate(kInterfaceRootName, "", nullptr, true);
  root->setDontDestroyOnLoad(true);
  UIContent* content = root->getComponent<UIContent>();
  if (!content) throw PanelTemplateError(std::string("模板 ") + kInterfaceRootName + " 没有 UIContent");
  return content;
}

void UIManager::releaseUnusedAssets() {
  if (ResourcesManager* resources = ResourcesManager::Existing()) resources->UnloadUnusedAssets();
}

void UIManager::InstallLayerHooks() {
  LayerHooks::openNormalPanel = [](const std::string& name, UILayer layer) { OpenNormalPanel(name, layer); };
  LayerHooks::getScenePanel = [](int sceneId) { return GetScenePanel(sceneId); };
  // Core shows its notices from places that must go on (reading the save); a toast that cannot be
  // built leaves its text in the error log.
  LayerHooks::showTip = [](const std::string& text) {
    try {
      ShowTip(text);
    } catch (const std::exception& e) {
      engine::log::error("toast not shown (" + std::string(e.what()) + "): " + text);
    }
  };
  LayerHooks::showTableError = [](const std::string& message) {
    try {
      OpenNormalPanel(LoadingTips::kViewName, UILayer::UIGuide,
                      {LoadTipsViewType::TableReadError, 0, std::string(message)});
    } catch (const std::exception& e) {
      engine::log::error("notice not shown (" + std::string(e.what()) + "): " + message);
      if (LayerHooks::showTip) LayerHooks::showTip(GameDataManager::kTablesFailed);
    }
  };
  InstallViewHooks();
}

void UIManager::Reset() {
  scenePanels.clear();
  normalPanels.clear();
}
