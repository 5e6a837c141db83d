#pragma once
// Operations of the layers built on top of core/ that core/ has to call: the interface shell opens
// the first view and finds loaded scene panels, the publisher glue sends analytics events, the story
// interpreter knows the open main scene, and the resource layer starts up and reports its base
// packs. Each of those layers installs its operations here when it is set up (app/ wires them at
// start, tests install recorders); core/ calls whatever is installed.
//
//   LayerHooks::openNormalPanel = [](const std::string& name, UILayer layer) { UIManager::OpenNormalPanel(...); };
//
// What happens while one is missing is stated on each; nothing here ever throws for a missing hook.
// Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/OshSDKEventID.h"
#include "core/UILayer.h"

namespace engine {
class GameObject;
}

struct LayerHooks {
  // Analytics data: string keys and values, in the order they were given.
  using EventData = std::vector<std::pair<std::string, std::string>>;

  // Interface shell: open a view by template name on a layer, with no arguments. Missing: the view
  // cannot be opened; the caller logs an error.
  static inline std::function<void(const std::string& panelName, UILayer layer)> openNormalPanel;
  // Interface shell: the loaded panel of a scene, or nullptr. Missing: no panel is loaded.
  static inline std::function<engine::GameObject*(int sceneId)> getScenePanel;
  // Interface shell: a one-line toast. Missing: the text goes to the error log only.
  static inline std::function<void(const std::string& text)> showTip;
  // Interface shell: the notice that content tables could not be read, with the message naming
  // the file, row and key, that stays until its retry (GameDataManager::RetryTables). Missing: a
  // toast instead.
  static inline std::function<void(const std::string& message)> showTableError;

  // Publisher glue: analytics event with a label / with key-value data (the glue applies its own
  // login gate). Missing: the event is not sent.
  static inline std::function<void(OshSDKEventID id, const std::string& label)> uploadMarkEvent;
  static inline std::function<void(OshSDKEventID id, const EventData& data)> uploadEventWithDict;

  // Story interpreter: id of the open main scene, 0 before the first one. Missing: 0.
  static inline std::function<int()> currentSceneId;

  // Resource layer: start it (cache, local paths, server base, base packs), and whether its base
  // packs are ready. Missing: nothing is started, and the base packs never read as ready.
  static inline std::function<void()> initResources;
  static inline std::function<bool()> baseResourcesReady;

  // Uninstalls everything (between tests).
  static void Reset() {
    openNormalPanel = nullptr;
    getScenePanel = nullptr;
    showTip = nullptr;
    showTableError = nullptr;
    uploadMarkEvent = nullptr;
    uploadEventWithDict = nullptr;
    currentSceneId = nullptr;
    initResources = nullptr;
    baseResourcesReady = nullptr;
  }
};
