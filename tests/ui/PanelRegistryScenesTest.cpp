// The panel registry's scene panels: building, reuse, saved placements, child kinds, destroying.
#include <gtest/gtest.h>

#include "core/SaveManager.h"
#include "core/Utils.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"
#include "story/scenes/MiniGameBase.h"
#include "story/scenes/NearScene.h"
#include "story/scenes/PaperScene.h"
#include "story/scenes/PhotoScene.h"
#include "story/scenes/ScreenScene.h"
#include "support/game/UiTestEnv.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"

namespace {

// A main-scene component that counts its set-ups and notes whether it was awake for the first.
class CountingScene : public GameScene {
 public:
  // Goes up on each set-up, so a panel that was only preloaded reads 0 and one opened twice reads
  // 2.
  int inits = 0;
  bool awakeAtFirstInit = false;
  bool woke = false;
  void Init(int id) override {
    // Has to be read before inits goes up: the zero count is what marks the first set-up, and
    // later calls must not overwrite the answer.
    if (inits == 0) awakeAtFirstInit = woke;
    ++inits;
    GameScene::Init(id);
  }

 protected:
  void awake() override {
    GameScene::awake();
    // Set after the base class has finished waking, so a true value means the whole awake step is
    // done and not just begun.
    woke = true;
  }
};

// A puzzle that comes with its template.
class ProbeGame : public MiniGameBase {};

// A bare component object with no comma around it, to be pasted into a components list. It sets no
// enabled state, so a stopped animator in these tests was stopped by the registry.
constexpr const char* kAnimator = R"({"type": "Animator", "fields": {"clips": [{"name": "idle", "length": 1, "loop": true}]}})";

// Builds one tree that covers the restore cases: A is active with an image, a placement and an
// animator; B has only an animator; C is inactive; D sits below the inactive C; Near is an
// inactive child with no components. The name becomes the root object's name, which is also the
// first part of a saved path such as "Root/A".
std::string rootTemplate(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "CountingScene"}], "children": [
    {"name": "A", "rect": {"pos": [1, 2]}, "components": [{"type": "Image"}, )" + std::string(kAnimator) + R"(]},
    {"name": "B", "components": [)" + kAnimator + R"(]},
    {"name": "C", "active": false, "components": [{"type": "Image"}, )" + kAnimator + R"(],
     "children": [{"name": "D", "components": [)" + kAnimator + R"(]}]},
    {"name": "Near", "active": false}]})";
}

class PanelRegistryScenes : public test::UiTestEnv {
 protected:
  PanelRegistryScenes() {
    // Templates refer to components by these strings, so both test classes must be registered
    // before a panel that uses them is built.
    engine::ComponentRegistry::global().add<CountingScene>("CountingScene");
    engine::ComponentRegistry::global().add<ProbeGame>("ProbeGame");
    addTemplate("Root", rootTemplate("Root"));
    addTemplate("Other", rootTemplate("Other"));
    // These templates hold no components at all, so a scene component found on such a panel was
    // added by the registry. The digit repeats the type column of the row that uses the template.
    for (const char* kind : {"P0", "P1", "P3", "P4", "P5", "P6", "P9"}) addTemplate(kind, std::string(R"({"name": ")") + kind + R"("})");
    addTemplate("Game", R"({"name": "Game", "components": [{"type": "ProbeGame"}]})");
    installTemplates();
    // Rows with parent 0 are root panels and the others hang below the row named by parent. Only
    // row 100 names a node, B, whose animator is spared when saved states are applied. Row 118 has
    // the path of a child already inside the Root template, and row 130 belongs to the second
    // root, 120, so its parent can be left unopened while 100 is in use.
    table("Scene", R"([
      {"index":100,"path":"Root","type":0,"parent":0,"node":"B"},
      {"index":120,"path":"Other","type":0,"parent":0,"node":""},
      {"index":110,"path":"P3","type":3,"parent":100},
      {"index":111,"path":"P5","type":5,"parent":100},
      {"index":112,"path":"P1","type":1,"parent":100},
      {"index":113,"path":"P4","type":4,"parent":100},
      {"index":114,"path":"P0","type":0,"parent":100},
      {"index":115,"path":"P6","type":6,"parent":100},
      {"index":116,"path":"P9","type":9,"parent":100},
      {"index":117,"path":"Game","type":2,"parent":100},
      {"index":118,"path":"Near","type":1,"parent":100},
      {"index":130,"path":"P1","type":1,"parent":120}])");
    table("MiniGame", R"([{"index":117}])");
    loadTables();
    root = makeInterfaceRoot();
  }

  // The two save lists run in parallel: the panel id at position 0 owns the object records at
  // position 0. Call this before the panel is opened or preloaded, because records are applied
  // when the panel is built and not on a later opening.
  void saveRootSnapshot() {
    SceneObjectVO a;
    // A saved path starts with the panel's own name, whereas find() on the panel starts below it:
    // "Root/A" here is "A" there.
    a.path = "Root/A";
    a.position = {5, 6, 0};
    a.rotation = engine::Quat::fromEulerZ(90);
    a.scale = {2, 2, 1};
    a.color = {1, 0, 0, 0.5f};
    SceneObjectVO stray;
    stray.path = "Root/Gone";
    stray.position = {9, 9, 9};
    SaveManager::currentData.scendIDs = {100};
    // The record without a matching object comes first, so A is restored only if the unknown path
    // is skipped and the rest of the list still read.
    SaveManager::currentData.scenePanels = {{stray, a}};
  }
  // The path is relative to the panel and must lead to an object with an Animator, since neither
  // result is checked for null. Inactive objects such as C and C/D are looked up the same way.
  static bool animating(engine::GameObject* panel, const char* path) {
    return panel->find(path)->getComponent<engine::Animator>()->enabled();
  }

  UIContent* root = nullptr;
};

TEST_F(PanelRegistryScenes, ARootPanelIsBuiltRegisteredShownAndThenSetUp) {
  engine::GameObject* panel = UIManager::OpenScenePanel(100, UILayer::Scene);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name(), "Root");
  // The registry holds a handle and not a bare pointer, hence the get() before comparing.
  EXPECT_EQ(UIManager::scenePanels.at(100).get(), panel);
  EXPECT_EQ(panel->parent(), root->sceneContent.get());
  EXPECT_TRUE(panel->activeSelf());
  auto* scene = panel->getComponent<CountingScene>();
  // Two components here would mean the registry had added its own scene beside the one from the
  // template.
  EXPECT_EQ(panel->getComponents<GameScene>().size(), 1u) << "the template's scene component is used";
  EXPECT_EQ(scene->inits, 1);
  EXPECT_TRUE(scene->awakeAtFirstInit) << "a new panel wakes before its first set-up";
  EXPECT_EQ(UIManager::GetScenePanel(100), panel);
}

// Covers both sides of a saved panel: the first opening applies the records and stops animators,
// and the second must do neither again but still run the set-up.
TEST_F(PanelRegistryScenes, SavedPlacementsAreRestoredOnceAndAnimatorsStopExceptTheNodes) {
  saveRootSnapshot();
  engine::GameObject* panel = UIManager::OpenScenePanel(100, UILayer::Scene);
  engine::GameObject* a = panel->find("A");
  EXPECT_EQ(a->transform().localPosition, (engine::Vec3{5, 6, 0}));
  EXPECT_EQ(a->transform().localRotation, engine::Quat::fromEulerZ(90));
  EXPECT_EQ(a->transform().localScale, (engine::Vec3{2, 2, 1}));
  EXPECT_EQ(a->getComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(panel->find("C")->getComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}))
      << "objects without a record keep the template's state";
  EXPECT_FALSE(animating(panel, "A"));
  EXPECT_TRUE(animating(panel, "B")) << "named in node";
  EXPECT_FALSE(animating(panel, "C")) << "inactive objects too";
  EXPECT_FALSE(animating(panel, "C/D"));

  // Moves A away from its saved 5, 6, so a second restore would pull it back and be noticed.
  a->transform().localPosition = {50, 60, 0};
  panel->setActive(false);
  // The same pointer shows that hiding a panel leaves it registered and that opening it again does
  // not build a new one.
  EXPECT_EQ(UIManager::OpenScenePanel(100, UILayer::Scene), panel);
  EXPECT_EQ(panel->getComponent<CountingScene>()->inits, 2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(a->transform().localPosition, (engine::Vec3{50, 60, 0})) << "saved states are applied once";
}

// The counterpart of the saved case: with no record list for the panel, A stays at 1, 2 and the
// animators keep running, although row 100 names only B. Stopping them therefore depends on the
// saved state and not on the node column.
TEST_F(PanelRegistryScenes, APanelWithoutASnapshotIsLeftAsTheTemplateMadeIt) {
  engine::GameObject* panel = UIManager::OpenScenePanel(100, UILayer::Scene);
  EXPECT_EQ(panel->find("A")->transform().localPosition, (engine::Vec3{1, 2, 0}));
  EXPECT_TRUE(animating(panel, "A"));
  EXPECT_TRUE(animating(panel, "C"));
}

// Preloading builds the panel and applies its saved state but leaves out showing and set-up. The
// later opening finds it registered and does only those two steps.
TEST_F(PanelRegistryScenes, APreloadedPanelStaysHiddenAndKeepsEveryAnimatorStopped) {
  saveRootSnapshot();
  UIManager::PreLoadScenePanel(100, UILayer::Scene);
  engine::GameObject* panel = UIManager::GetScenePanel(100);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  // Zero set-ups, although the placement checked next is already restored: the two belong to
  // different steps.
  EXPECT_EQ(panel->getComponent<CountingScene>()->inits, 0);
  EXPECT_EQ(panel->find("A")->transform().localPosition, (engine::Vec3{5, 6, 0}));
  UIManager::PreLoadScenePanel(100, UILayer::Scene);  // already there: nothing
  EXPECT_EQ(UIManager::scenePanels.size(), 1u);

  EXPECT_EQ(UIManager::OpenScenePanel(100, UILayer::Scene), panel);
  EXPECT_TRUE(panel->activeSelf());
  auto* scene = panel->getComponent<CountingScene>();
  EXPECT_EQ(scene->inits, 1);
  EXPECT_TRUE(scene->awakeAtFirstInit) << "a panel never shown wakes before its first set-up";
  EXPECT_FALSE(animating(panel, "B")) << "node exceptions apply only to a panel built by the opening";
  EXPECT_FALSE(animating(panel, "A"));
}

// The id is listed as saved, but there is no record list at its position 0. The lookup by position
// must notice this and leave the template's state, not read past the end.
TEST_F(PanelRegistryScenes, AMissingSnapshotListRestoresNothing) {
  SaveManager::currentData.scendIDs = {100};
  SaveManager::currentData.scenePanels = {};
  engine::GameObject* panel = nullptr;
  EXPECT_NO_THROW(panel = UIManager::OpenScenePanel(100, UILayer::Scene));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->find("A")->transform().localPosition, (engine::Vec3{1, 2, 0}));
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(PanelRegistryScenes, ChildPanelsGetTheSceneComponentOfTheirKind) {
  engine::GameObject* parent = UIManager::OpenScenePanel(100, UILayer::Scene);
  // Builds the child by preloading, so no set-up runs, and names the scene class it received. A
  // missing panel is returned as a word because gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  auto kindOf = [&](int id) -> std::string {
    UIManager::PreLoadScenePanel(id, UILayer::Scene);
    engine::GameObject* panel = UIManager::GetScenePanel(id);
    if (!panel) return "none";
    EXPECT_EQ(panel->parent(), parent) << id;
    EXPECT_EQ(panel->getComponents<GameScene>().size(), 1u) << id;
    GameScene* scene = panel->getComponent<GameScene>();
    if (dynamic_cast<ProbeGame*>(scene)) return "template puzzle";
    if (dynamic_cast<PhotoScene*>(scene)) return "photo";
    if (dynamic_cast<PaperScene*>(scene)) return "paper";
    if (dynamic_cast<ScreenScene*>(scene)) return "screen";
    // Compares the exact class, so a subclass of NearScene is not taken for a plain near scene and
    // falls through to "other".
    if (typeid(*scene) == typeid(NearScene)) return "near";
    return "other";
  };
  // Follows the type column: 3 gives photo, 5 paper, 1 and 4 near, and 0, 6 and 9 screen. For
  // example, scene 113 has type 4 and gets the same class as 112 with type 1. Scene 117 keeps the
  // puzzle its template brought.
  const std::vector<std::pair<int, std::string>> cases{{110, "photo"},  {111, "paper"},  {112, "near"},
                                                       {113, "near"},   {114, "screen"}, {115, "screen"},
                                                       {116, "screen"}, {117, "template puzzle"}};
  for (const auto& [id, kind] : cases) EXPECT_EQ(kindOf(id), kind) << "scene " << id;
  // The one entry is the parent, 100. Children are found through their parent, so code that walks
  // scenePanels sees root panels only.
  EXPECT_EQ(UIManager::scenePanels.size(), 1u) << "child panels are never registered";
}

// The path of row 118 matches an object that the parent's template already contains, so that
// object becomes the panel and no new one is built.
TEST_F(PanelRegistryScenes, AChildFoundUnderItsParentIsUsedWhereItIs) {
  engine::GameObject* parent = UIManager::OpenScenePanel(100, UILayer::Scene);
  engine::GameObject* near = parent->find("Near");
  EXPECT_EQ(UIManager::GetScenePanel(118), near) << "found even though never opened";
  EXPECT_EQ(UIManager::OpenScenePanel(118, UILayer::Scene), near);
  EXPECT_TRUE(near->activeSelf());
  // The template gives Near no components, so opening it in place has to add the scene component
  // as well.
  EXPECT_NE(near->getComponent<NearScene>(), nullptr);
}

TEST_F(PanelRegistryScenes, ANearSceneOpenedAgainIsSetUpAndShownThroughItsShowStep) {
  UIManager::OpenScenePanel(100, UILayer::Scene);
  engine::GameObject* near = UIManager::OpenScenePanel(112, UILayer::Scene);
  ASSERT_NE(near, nullptr);
  EXPECT_TRUE(near->activeSelf());
  // Hiding a near scene brings its canvas group's alpha to 0. Activating the object alone would
  // not make it visible again, so the next opening has to restore alpha and raycasts too.
  Utils::HideNearScene(near);
  EXPECT_EQ(near->getComponent<engine::CanvasGroup>()->alpha, 0.f);
  EXPECT_EQ(UIManager::OpenScenePanel(112, UILayer::Scene), near);
  EXPECT_EQ(near->getComponent<engine::CanvasGroup>()->alpha, 1.f);
  EXPECT_TRUE(near->getComponent<engine::CanvasGroup>()->blocksRaycasts);
  EXPECT_EQ(near->getComponent<engine::SortingGroup>()->sortingOrder, 1);
  EXPECT_EQ(near->getComponent<NearScene>()->sceneId, 112);
}

// Row 130 exists, but its parent 120 was not opened. Looking it up gives null, while opening or
// preloading throws, since the registry does not build the parent on demand.
TEST_F(PanelRegistryScenes, AChildOfAPanelThatIsNotLoadedIsNotFoundAndCannotBeOpened) {
  EXPECT_EQ(UIManager::GetScenePanel(130), nullptr);
  EXPECT_THROW(UIManager::OpenScenePanel(130, UILayer::Scene), PanelTemplateError);
  EXPECT_THROW(UIManager::PreLoadScenePanel(130, UILayer::Scene), PanelTemplateError);
  EXPECT_EQ(UIManager::GetScenePanel(100), nullptr);
  // An id without a row fails with a different exception type than a row whose parent is not
  // loaded.
  EXPECT_THROW(UIManager::OpenScenePanel(999, UILayer::Scene), ContentError) << "no such row";
}

TEST_F(PanelRegistryScenes, DestroyingAListKeepsTheOpenPanels) {
  engine::GameObject* open = UIManager::OpenScenePanel(100, UILayer::Scene);
  engine::GameObject* closed = UIManager::OpenScenePanel(120, UILayer::Scene);
  closed->setActive(false);
  engine::Handle<engine::GameObject> closedHandle = closed->handle();
  // The list mixes an open root, a hidden root, a child that was not opened and an id without a
  // row. Only the hidden root, 120, may go, and the last two must pass without an exception.
  UIManager::DestroyScenePanel({100, 120, 112, 555});
  EXPECT_EQ(UIManager::GetScenePanel(100), open);
  EXPECT_EQ(UIManager::scenePanels.count(120), 0u);
  // The registry entry is gone at once, but the object itself is checked only after a frame. The
  // handle then reads empty, where a kept raw pointer would dangle.
  tick();
  EXPECT_FALSE(closedHandle.get());
  EXPECT_TRUE(open->activeSelf());
}

// The child is not in scenePanels, so it can only go together with its parent object. Its handle
// is taken before the destroying to prove that.
TEST_F(PanelRegistryScenes, DestroyingEveryRootTakesTheChildrenWithIt) {
  UIManager::OpenScenePanel(100, UILayer::Scene);
  engine::Handle<engine::GameObject> child = UIManager::OpenScenePanel(112, UILayer::Scene)->handle();
  UIManager::OpenScenePanel(120, UILayer::Scene);
  UIManager::DestroyAllScenes();
  EXPECT_TRUE(UIManager::scenePanels.empty());
  tick();
  EXPECT_FALSE(child.get());
  // the next opening builds anew
  engine::GameObject* again = UIManager::OpenScenePanel(100, UILayer::Scene);
  // A count of 1 shows a new component; a reused panel would read 2.
  EXPECT_EQ(again->getComponent<CountingScene>()->inits, 1);
}

}  // namespace
