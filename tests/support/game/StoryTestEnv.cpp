/*
 * Builds and tears down a world in which story code can run on panels and views made in memory,
 * and hands tests what that code looks up. The constructor swaps in the fakes, resets the shared
 * state, then creates the world and installs the layer hooks; the destructor removes the world
 * before it empties the static registries. Panels and views are plain objects entered in
 * UIManager's maps, and what gets shown is written back into the fixture's `openings` and
 * `toasts`. Tables must be loaded before a panel is placed, because its path comes from the scene
 * row.
 */
#include "support/game/StoryTestEnv.h"

#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/anim/register.h"
#include "engine/archive/archive.h"
#include "engine/archive/archive_writer.h"
#include "engine/core/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"
#include "resources/ResourcesManager.h"
#include "story/AvgManager.h"
#include "story/scenes/GameScene.h"
#include "ui/UIManager.h"
#include "support/game/GameState.h"

namespace test {

namespace {
// A name left out of this list has no text unless the test sets one, and TableTexts then answers
// nullopt instead of an empty table.
const char* const kTableNames[] = {"chapter", "SI-Function", "SI-Interact", "SceneItem", "Task", "Scene",
                                   "language", "dialog", "item", "Tip", "Sc-Interact", "MiniGame",
                                   "Sc-Audio", "paper", "book", "game010"};
}

void RecordingView::InitData(const ViewArgs& data) {
  lastArgs = data;
  // Without a list the arguments are still kept in lastArgs; just the line is skipped.
  if (!openings) return;
  std::string line = viewName;
  // A view named "DialogueView" opened with first argument 12 gives "DialogueView 12"; further
  // arguments are seen in lastArgs alone.
  if (!data.empty()) line += " " + std::to_string(ViewArgInt(data, 0));
  openings->push_back(line);
}

// The fakes are declared before the scoped guards in the class, so they exist when the guards take
// them and are destroyed after them.
StoryTestEnv::StoryTestEnv()
    : scopedFiles_(files),
      scopedPrefs_(prefs),
      scopedWorker_(worker),
      scopedClock_(clock),
      scopedPaths_(engine::Paths{"/data", "/content", "com.test.game"}) {
  test::resetGameState();
  engine::registerAnimComponents(engine::ComponentRegistry::global());
  for (const char* name : kTableNames) texts.set(name, "[]");
  world_ = std::make_unique<engine::World>();
  world_->time().setFrameRate(10);
  UIManager::InstallLayerHooks();
  AvgManager::InstallLayerHooks();
  (void)files.createDirectories("/data");
}

StoryTestEnv::~StoryTestEnv() {
  // The world goes first, so components being destroyed still find the registry, the bus and the
  // hooks that the next lines empty.
  world_.reset();
  UIManager::Reset();
  EventCenter::Clear();
  LayerHooks::Reset();
  Utils::SetLogType(LogType::Log);
}

void StoryTestEnv::loadTables() { JsonManager::Instance()->LoadJson(); }

engine::GameObject* StoryTestEnv::placePanel(int sceneId, bool root) {
  const SceneData& row = JsonManager::Instance()->sceneTable()->GetData(sceneId);
  if (root) {
    engine::GameObject* panel = world_->createObject(row.path);
    UIManager::scenePanels[sceneId] = panel->handle();
    return panel;
  }
  // The parent's entry must already exist, so a root panel is added before its children. The child
  // itself is not entered in scenePanels.
  engine::GameObject* parent = UIManager::scenePanels.at(row.parent).get();
  return parent->createChild(row.path);
}

RecordingView* StoryTestEnv::addView(const std::string& name) {
  engine::GameObject* view = world_->createObject(name);
  view->setActive(false);
  auto* recorder = view->addComponent<RecordingView>();
  recorder->viewName = name;
  recorder->openings = &openings;
  UIManager::normalPanels[name] = view->handle();
  return recorder;
}

namespace {
// Records the toast's text each time the toast object is shown.
class ToastRecorder : public engine::Component {
 public:
  std::vector<ShownToast>* toasts = nullptr;
  engine::Text* label = nullptr;

 protected:
  void onEnable() override {
    // The label is read at activation, so a text set later is not recorded for that showing.
    if (toasts && label) toasts->push_back({world().time().time(), label->text});
  }
};
}  // namespace

void StoryTestEnv::addToast() {
  engine::GameObject* tip = world_->createObject("Tips");
  // Deactivated before the recorder is attached, so onEnable does not run for a toast nobody has
  // shown.
  tip->setActive(false);
  auto* label = tip->createChild("content")->addComponent<engine::Text>();
  auto* recorder = tip->addComponent<ToastRecorder>();
  recorder->toasts = &toasts;
  recorder->label = label;
  UIManager::normalPanels["Tips"] = tip->handle();
}

void StoryTestEnv::addStoryViews() {
  for (const char* name : {"DialogueView", "Gorogoa-texBox", "GameView", "GuideView", "ItemDetail", "OSView",
                           "GorogoaGuideView"})
    addView(name);
  addToast();
}

void StoryTestEnv::installCovers() {
  for (CustomType id : {CustomType::LoadScene_Effect, CustomType::Chapter_Effect}) {
    EventCenter::AddCoroutineEventListener(
        id, EventCenter::MyAction<engine::Color, float, float>(
                ListenerOwner(), OperationKey::named("test cover"),
                [](const engine::Color&, const float& fadeIn, const float&) -> engine::Routine {
                  // An emitter awaiting the event goes on when this coroutine ends: a fade-in of
                  // 0.5 holds it for 0.5 s. The colour and the last argument have no effect.
                  co_await engine::wait::seconds(fadeIn);
                }));
  }
}


void StoryTestEnv::tap() {
  // Nothing is ticked here, so the caller must tick before the press and release take effect.
  auto& input = world_->system<engine::Input>();
  input.injectPointerDown({540, 960});
  input.injectPointerUp({540, 960});
}

void TemplateShelf::add(const std::string& name, std::string document) {
  templates_.emplace_back(name, std::move(document));
}

// Packs the whole list again on each call, so the archive that replaces the earlier one under the
// same key still holds the older templates.
void TemplateShelf::install() {
  engine::ArchiveWriter writer;
  // The name "CS2" becomes the entry "prefabs/test/CS2.prefab".
  for (const auto& [name, document] : templates_) writer.add("prefabs/test/" + name + ".prefab", document);
  auto bytes = writer.finish();
  if (!bytes) throw std::runtime_error("template archive: " + bytes.error());
  auto archive = engine::Archive::openMemory(std::move(*bytes), "prefabs/test");
  if (!archive) throw std::runtime_error("template archive: " + archive.error());
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->_loadType = ResourcesLoadType::AB_Local;
  auto loaded = std::make_shared<LoadedArchive>("prefabs/test", *archive);
  resources->_assets["prefabs/test"] = loaded;
  resources->InitABPath("prefabs/test", loaded);
}

}  // namespace test
