/*
 * Builds a world that runs the interface on the sample's real templates, and packs those templates
 * into in-memory archives for the resource layer. The constructor registers the component types,
 * creates the world with its interface systems and hooks, and finally enters the templates, which
 * can then be instantiated. Files travel from sampleFiles through enterArchive, which adds the
 * path prefix, to addArchive, which packs and registers them. Taps go through the injected input
 * and one tick, so they follow the same route as a player's. The destructor undoes the static
 * state after the world is gone.
 */
#include "support/game/UiTestEnv.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/EventCenter.h"
#include "core/GameConfig.h"
#include "core/GameDataManager.h"
#include "core/LayerHooks.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/tables/JsonManager.h"
#include "engine/anim/register.h"
#include "engine/archive/archive.h"
#include "engine/archive/archive_writer.h"
#include "engine/core/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect.h"
#include "engine/ui/registry.h"
#include "engine/ui/template.h"
#include "resources/ResourcesManager.h"
#include "story/StoryComponents.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"
#include "ui/UiRegistration.h"
#include "support/game/GameState.h"

namespace test {

namespace {

const char* const kTableNames[] = {"chapter", "SI-Function", "SI-Interact", "SceneItem", "Task", "Scene",
                                   "language", "dialog", "item", "Tip", "Sc-Interact", "MiniGame",
                                   "Sc-Audio", "paper", "book", "game010"};

// Turns short names into full entry names: "GameView" in "prefabs/ui" becomes
// "prefabs/ui/GameView.prefab".
void enterArchive(const std::string& abPath, const std::vector<std::pair<std::string, std::string>>& templates) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [name, document] : templates) entries.emplace_back(abPath + "/" + name + ".prefab", document);
  addArchive(abPath, entries);
}

}  // namespace

// The ending includes its dot, as in ".prefab". A folder that does not exist gives an empty list,
// not an error.
std::vector<std::pair<std::string, std::string>> sampleFiles(const std::string& folder, const std::string& ending) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::filesystem::path dir = std::filesystem::path(GAME_SOURCE_DIR) / "content/sample" / folder;
  if (!std::filesystem::is_directory(dir)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ending) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out.emplace_back(entry.path().stem().string(), bytes.str());
  }
  // Directory iteration has no fixed order; sorting gives the same order on each run.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::pair<std::string, std::string>> sampleUiTemplates() { return sampleFiles("prefabs/ui", ".prefab"); }

// Entering a path a second time replaces the archive held under it. Packing or opening errors
// throw, so a test stops before it runs on missing assets.
void addArchive(const std::string& abPath, const std::vector<std::pair<std::string, std::string>>& entries) {
  engine::ArchiveWriter writer;
  for (const auto& [name, bytes] : entries) writer.add(name, bytes);
  auto packed = writer.finish();
  if (!packed) throw std::runtime_error("archive " + abPath + ": " + packed.error());
  auto archive = engine::Archive::openMemory(std::move(*packed), abPath);
  if (!archive) throw std::runtime_error("archive " + abPath + ": " + archive.error());
  ResourcesManager* resources = ResourcesManager::Instance();
  resources->_loadType = ResourcesLoadType::AB_Local;
  auto loaded = std::make_shared<LoadedArchive>(abPath, *archive);
  resources->_assets[abPath] = loaded;
  resources->InitABPath(abPath, loaded);
}

UiTestEnv::UiTestEnv()
    : scopedFiles_(files),
      scopedPrefs_(prefs),
      scopedWorker_(worker),
      scopedClock_(clock),
      scopedPaths_(engine::Paths{"/data", "/content", "com.test.game"}) {
  // Runs once the fakes are in place and before the world exists, so the world starts from clean
  // shared state.
  test::resetGameState();
  engine::ComponentRegistry& registry = engine::ComponentRegistry::global();
  engine::registerAnimComponents(registry);
  engine::registerPhysicsComponents(registry);
  registerStoryComponents(registry);
  ::registerUiComponents(registry);
  for (const char* name : kTableNames) texts.set(name, "[]");
  (void)files.createDirectories("/data");
  world_ = std::make_unique<engine::World>();
  world_->time().setFrameRate(60);
  engine::installUi(*world_);
  UIManager::InstallLayerHooks();
  // Template fields that name a template resolve through the resource layer, as in the game.
  engine::assets().setResolver<engine::Template>([](const std::string& name) -> engine::TemplatePtr {
    // Existing can give null, in which case the lookup yields no template. The resolver is shared
    // by the whole process, so the destructor takes it away.
    ResourcesManager* m = ResourcesManager::Existing();
    return m ? m->GetAsset<engine::Template>(name, "") : nullptr;
  });
  // No test templates are queued yet, so this enters just "prefabs/ui".
  installTemplates();
}

UiTestEnv::~UiTestEnv() {
  // Destroyed before the resets below, while its components can still reach the registry and the
  // bus.
  world_.reset();
  UIManager::Reset();
  EventCenter::Clear();
  LayerHooks::Reset();
  engine::assets().setResolver<engine::Template>(nullptr);
  Utils::SetLogType(LogType::Log);
}

void UiTestEnv::loadTables() { JsonManager::Instance()->LoadJson(); }

void UiTestEnv::addTemplate(const std::string& name, std::string document) {
  // Queued only: the template can't be found until installTemplates runs again.
  extraTemplates_.emplace_back(name, std::move(document));
}

void UiTestEnv::installTemplates() {
  enterArchive("prefabs/ui", sampleUiTemplates());
  // Built from the whole queue, so templates added before an earlier call stay available.
  if (!extraTemplates_.empty()) enterArchive("prefabs/test", extraTemplates_);
}

UIContent* UiTestEnv::makeInterfaceRoot() {
  auto source = ResourcesManager::Instance()->GetAsset<engine::Template>("UIRoot", "");
  if (!source) throw std::runtime_error("no UIRoot template");
  engine::GameObject* root = engine::instantiate(*source);
  return root->getComponent<UIContent>();
}


engine::Vec2 UiTestEnv::screenCentre(const engine::GameObject& object) {
  auto r = engine::screenRectOf(object);
  EXPECT_TRUE(r.has_value()) << object.path() << " has no screen rect";
  // EXPECT_TRUE records the failure but does not leave the function, so this return keeps the
  // empty rectangle from being read.
  if (!r) return {};
  // A rectangle at x 100 with width 80 has its centre at x 140.
  return {r->x + r->w / 2, r->y + r->h / 2};
}

void UiTestEnv::tapAt(engine::Vec2 screen) {
  auto& input = world_->system<engine::Input>();
  // Press and release are both queued before the single tick, so that one frame sees the complete
  // tap.
  input.injectPointerDown(screen);
  input.injectPointerUp(screen);
  tick();
}

void UiTestEnv::tapOn(const engine::GameObject& object) { tapAt(screenCentre(object)); }

}  // namespace test
