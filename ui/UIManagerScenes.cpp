// Scene panels of the panel registry: building, reusing, preloading and destroying them, and
// restoring the saved placement of their objects.
#include <utility>
#include <algorithm>

#include "core/Extension.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/records/SceneType.h"
#include "core/tables/JsonManager.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "story/scenes/GameScene.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/NearScene.h"
#include "story/scenes/PaperScene.h"
#include "story/scenes/PhotoScene.h"
#include "story/scenes/ScreenScene.h"
#include "story/tasks/TaskManager.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"

namespace {

const SceneData& sceneRow(int sceneId) { return JsonManager::Instance()->sceneTable()->GetData(sceneId); }

engine::GameObject* registeredRoot(int sceneId) {
  auto it = UIManager::scenePanels.find(sceneId);
  if (it == UIManager::scenePanels.end()) return nullptr;
  engine::GameObject* o = it->second.get();
  if (!o || o->destroyRequested()) {
    UIManager::scenePanels.erase(it);
    return nullptr;
  }
  return o;
}

engine::GameObject* parentRootOf(const SceneData& row) {
  engine::GameObject* parent = registeredRoot(row.parent);
  if (!parent)
    throw PanelTemplateError("场景 " + std::to_string(row.index) + " 的父场景 " + std::to_string(row.parent) +
                             " 未加载");
  return parent;
}

// The scene component a child panel gets by its row's type.
GameScene* attachChildScene(engine::GameObject* panel, const SceneData& row) {
  switch (static_cast<SceneType>(row.type)) {
    case SceneType::MiniGame: {
      // A puzzle's own class comes with its template.
      GameScene* game = panel->getComponent<MiniGameBase>();
      if (!game) engine::log::error("场景 " + std::to_string(row.index) + " 的模板没有小游戏组件", panel->path());
      return game;
    }
    case SceneType::PhotoScene: return panel->getOrAddComponent<PhotoScene>();
    case SceneType::NearScene:
    case SceneType::BookScene: return panel->getOrAddComponent<NearScene>();
    case SceneType::PaperScene: return panel->getOrAddComponent<PaperScene>();
    default: return panel->getOrAddComponent<ScreenScene>();
  }
}

GameScene* sceneComponentOf(engine::GameObject* panel) { return panel->getComponent<GameScene>(); }

// Panels OpenScenePanel has shown at least once (weak; gone panels drop out).
std::vector<engine::Handle<engine::GameObject>>& shownPanels() {
  static std::vector<engine::Handle<engine::GameObject>> panels;
  return panels;
}

bool wasShown(engine::GameObject* panel) {
  auto& panels = shownPanels();
  std::erase_if(panels, [](const engine::Handle<engine::GameObject>& h) { return !h.get(); });
  return std::any_of(panels.begin(), panels.end(), [panel](const auto& h) { return h.get() == panel; });
}

void markShown(engine::GameObject* panel) {
  if (!wasShown(panel)) shownPanels().push_back(panel->handle());
}

}  // namespace

engine::GameObject* UIManager::GetScenePanel(int sceneId) {
  const SceneData& row = sceneRow(sceneId);
  if (row.parent == 0) return registeredRoot(sceneId);
  engine::GameObject* parent = registeredRoot(row.parent);
  if (!parent) return nullptr;
  return parent->find(row.path);
}

// Steps shared by opening and preloading: obtain the panel, place it, attach its scene component.
engine::GameObject* UIManager::buildScenePanel(int panelId, const SceneData& row, UILayer layer) {
  if (row.parent != 0) {
    engine::GameObject* parent = parentRootOf(row);
    engine::GameObject* panel = parent->find(row.path);
    if (!panel) {
      panel = instantiateTemplate(row.path, "", nullptr, false);
      panel->setName(row.path);
    }
    panel->setParent(parent, false);
    attachChildScene(panel, row);
    return panel;
  }
  engine::GameObject* panel = instantiateTemplate(row.path, "", nullptr, false);
  panel->setName(row.path);
  scenePanels[panelId] = panel->handle();
  InterfaceRoot()->AddPanel(panel, layer);
  panel->getOrAddComponent<GameScene>();
  return panel;
}

void UIManager::applySavedStates(engine::GameObject* panel, int panelId, const SceneData& row, bool keepNodes) {
  const GameData& save = SaveManager::currentData;
  auto at = std::find(save.scendIDs.begin(), save.scendIDs.end(), panelId);
  if (at == save.scendIDs.end()) return;
  const size_t position = static_cast<size_t>(at - save.scendIDs.begin());

  std::vector<std::string> nodes;
  if (keepNodes && !row.node.empty()) nodes = Extension::ParseString2List(row.node);
  auto kept = [&nodes](const engine::GameObject& o) {
    return std::find(nodes.begin(), nodes.end(), o.name()) != nodes.end();
  };
  for (auto* a : panel->getComponentsInChildren<engine::Animator>(true))
    if (!kept(*a->gameObject())) a->setEnabled(false);
  for (auto* a : panel->getComponentsInChildren<engine::Animation>(true))
    if (!kept(*a->gameObject())) a->setEnabled(false);

  // A save whose two lists do not match (a damaged or hand-edited file) restores nothing.
  if (position >= save.scenePanels.size()) {
    engine::log::error("存档场景 " + std::to_string(panelId) + " 没有保存的物体状态", panel->path());
    return;
  }
  const std::vector<SceneObjectVO>& records = save.scenePanels[position];
  panel->walk([&](engine::GameObject& o) {
    const std::string path = Extension::GetTransformPath(&o, panel);
    auto record = std::find_if(records.begin(), records.end(),
                               [&path](const SceneObjectVO& r) { return r.path && *r.path == path; });
    if (record == records.end()) return true;
    engine::Transform& t = o.transform();
    t.localPosition = record->position;
    t.localRotation = record->rotation;
    t.localScale = record->scale;
    if (auto* image = o.getComponent<engine::Image>()) image->color = record->color;
    return true;
  });
}

engine::GameObject* UIManager::OpenScenePanel(int panelId, UILayer layer) {
  if (engine::GameObject* panel = GetScenePanel(panelId)) {
    const SceneData& row = sceneRow(panelId);
    GameScene* scene = sceneComponentOf(panel);
    const bool nearChild = row.parent != 0 && row.type != static_cast<int>(SceneType::MiniGame);
    // A child that came with its parent's template and was never opened has no scene component yet.
    if (!scene) scene = row.parent != 0 ? attachChildScene(panel, row) : panel->getOrAddComponent<GameScene>();
    // A panel that was never shown (preloaded, or found under its parent) is woken before it is set
    // up, as a newly built one; one shown before is set up first and then shown again.
    const bool firstShow = !wasShown(panel);
    if (!firstShow && scene) scene->Init(panelId);
    // A near scene is shown through its own show step; it is also activated, since a panel that was
    // only preloaded (or switched off) would otherwise stay invisible.
    panel->setActive(true);
    if (nearChild) Utils::ShowNearScene(panel);
    if (firstShow && scene) scene->Init(panelId);
    markShown(panel);
    return panel;
  }
  const SceneData& row = sceneRow(panelId);
  engine::GameObject* panel = buildScenePanel(panelId, row, layer);
  applySavedStates(panel, panelId, row, true);
  panel->setActive(true);
  markShown(panel);
  if (GameScene* scene = sceneComponentOf(panel)) scene->Init(panelId);
  return panel;
}

void UIManager::PreLoadScenePanel(int panelId, UILayer layer) {
  if (GetScenePanel(panelId)) return;
  const SceneData& row = sceneRow(panelId);
  engine::GameObject* panel = buildScenePanel(panelId, row, layer);
  applySavedStates(panel, panelId, row, false);
}

void UIManager::DestroyScenePanel(const std::vector<int>& sceneId) {
  for (int id : sceneId) {
    engine::GameObject* panel = registeredRoot(id);
    if (!panel || panel->activeInHierarchy()) continue;
    scenePanels.erase(id);
    panel->destroy();
  }
}

void UIManager::DestroyScenePanel() {
  std::vector<int> ids;
  for (const auto& [id, handle] : scenePanels) ids.push_back(id);
  DestroyScenePanel(ids);
}

void UIManager::DestroyAllScenes() {
  // Taken out first: destroying a panel may open or close others.
  std::map<int, PanelHandle> panels = std::exchange(scenePanels, {});
  for (auto& [id, handle] : panels)
    if (engine::GameObject* panel = handle.get()) panel->destroy();
  if (TaskManager* tasks = TaskManager::Existing()) tasks->ClearTaskDic();
}
