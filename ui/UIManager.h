#pragma once
// The panel registry: the one place where views and scene panels come into being. Story commands,
// scenes, puzzles and views open, hide and destroy panels here by template name or scene id, and
// show toasts.
//
//   UIManager::OpenNormalPanel("GameRuleView", UILayer::UITip, {languageRow});  // InitData({row}), shown
//   UIManager::HideNormalPanel("OSView");
//   UIManager::ShowTip("还缺少线索");                       // the one toast, restarted, in front
//   engine::GameObject* p = UIManager::OpenScenePanel(50201, UILayer::Scene);  // shown, Init(50201)
//   engine::GameObject* q = UIManager::GetScenePanel(5020101);                 // nullptr when not loaded
//
// Views are registered by template name in `normalPanels` and reused: only the first opening
// builds the view (and decides its layer); every opening runs its InitData with the arguments.
// Root scene panels are registered by scene id in `scenePanels`; a child scene panel lives under its
// parent's root object and is found again by its path. Entries hold weak handles: a panel
// destroyed behind the registry's back reads as not registered.
//
// Errors: a missing table row rises (MissingRowError); a template the resource layer cannot find
// is a PanelTemplateError and nothing is registered; opening a child scene whose parent is not
// loaded is a PanelTemplateError too. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "core/ContentError.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "core/UILayer.h"
#include "ui/ViewBase.h"

struct SceneData;
class UIContent;

// A panel that cannot be built: its template is missing, or its parent panel is not loaded.
class PanelTemplateError : public ContentError {
 public:
  using ContentError::ContentError;
};

class UIManager {
 public:
  using PanelHandle = engine::Handle<engine::GameObject>;

  // Root scene panels by "Scene" index (rows whose parent is 0 only).
  static inline std::map<int, PanelHandle> scenePanels;
  // Views by template name, the toast "Tips" included.
  static inline std::map<std::string, PanelHandle> normalPanels;

  // ---- views
  // Reuses the registered view (InitData, then activated) or builds it from template `panelName`
  // (folder "UI") under the root of `layer`, registers it and runs InitData. Returns the view.
  static engine::GameObject* OpenNormalPanel(const std::string& panelName, UILayer layer, const ViewArgs& param = {});
  // The registered view, or nullptr.
  static engine::GameObject* GetNormalPanel(const std::string& panelName);
  // Deactivates the view if it is registered and active; anything else does nothing.
  static void HideNormalPanel(const std::string& panelName);
  // Removes, destroys and releases the assets nothing uses any more; an unknown name does nothing.
  static void DestroyNormalPanel(const std::string& panelName);
  static void HideAllUI();
  static void DestroyAllUI();
  // The one-line toast: the single "Tips" object, restarted with the text, in front of its layer.
  static void ShowTip(const std::string& content);
  // The toast with the Chinese text of language row 29949 (a needed clue is still missing).
  static void ShowClueNotFoundTip();
  static constexpr int kClueNotFoundTextId = 29949;
  static void ShowGameOver();

  // ---- scene panels
  static engine::GameObject* GetScenePanel(int sceneId);
  static engine::GameObject* OpenScenePanel(int panelId, UILayer layer);
  static void PreLoadScenePanel(int panelId, UILayer layer);
  // Destroys the registered root panels of the list that are not active in the hierarchy.
  static void DestroyScenePanel(const std::vector<int>& sceneId);
  static void DestroyScenePanel();
  static void DestroyAllScenes();

  // ---- chapter panels (not registered; the caller owns them)
  static engine::GameObject* OpenChapterStart(int chapterIndex);
  static engine::GameObject* OpenChapterEnd(int chapterIndex);

  // The interface root panels are placed under: the launch scene's, or, when it holds none, one
  // built from template "UIRoot" the first time a panel needs it (kept for the life of the program).
  static UIContent* InterfaceRoot();
  static constexpr const char* kInterfaceRootName = "UIRoot";

  // Installs the registry's operations into core's layer hooks (first view, scene panels, toasts).
  static void InstallLayerHooks();
  // Forgets every entry without destroying anything (a fresh world, and between tests).
  static void Reset();

 private:
  static engine::GameObject* instantiateTemplate(const std::string& name, const std::string& folder,
                                                 engine::GameObject* parent, bool activeCopy);
  static ViewBase* viewOf(engine::GameObject* view);
  static engine::GameObject* buildScenePanel(int panelId, const SceneData& row, UILayer layer);
  static void applySavedStates(engine::GameObject* panel, int panelId, const SceneData& row, bool keepNodes);
  static void releaseUnusedAssets();
};
