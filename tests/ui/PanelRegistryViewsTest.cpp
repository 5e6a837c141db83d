// The panel registry's views: reuse by name, layers, the plain view base, toasts, destroying.
#include <gtest/gtest.h>

#include "core/LayerHooks.h"
#include "core/tables/JsonManager.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"
#include "resources/ResourcesManager.h"
#include "support/game/UiTestEnv.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"
#include "ui/views/Tips.h"

namespace {

// A view that keeps the arguments of each opening and whether it was awake by then.
class ProbeView : public ViewBase {
 public:
  // First argument of each opening, in order. One list with two entries proves that a view was
  // reused, and a list with one entry that it was built anew.
  std::vector<int> openings;
  bool wokeBeforeFirstOpening = false;
  bool awoken = false;
  void InitData(const ViewArgs& data) override {
    // Tested before the push below, while an empty list still marks the first opening.
    if (openings.empty()) wokeBeforeFirstOpening = awoken;
    openings.push_back(ViewArgInt(data, 0));
  }

 protected:
  void awake() override { awoken = true; }
};

// The position 12, 34 is checked after the view has been moved under its layer, so it must differ
// from zero to show whether the move kept it.
constexpr const char* kProbe = R"({"name": "ProbeView", "rect": {"pos": [12, 34], "size": [300, 200]},
  "components": [{"type": "Image"}, {"type": "ProbeView"}]})";

class PanelRegistryViews : public test::UiTestEnv {
 protected:
  PanelRegistryViews() {
    engine::ComponentRegistry::global().add<ProbeView>("ProbeView");
    addTemplate("ProbeView", kProbe);
    installTemplates();
    // Only the clue toast reads this row; the toast test replaces the table to try the case
    // without it.
    table("language", R"([{"index": 29949, "cn": "还缺少线索", "en": ""}])");
    loadTables();
    root = makeInterfaceRoot();
  }
  UIContent* root = nullptr;
};

// The second call names another layer, but the view stays under ui_tip: the layer counts only when
// a view is built. The arguments, in contrast, are delivered on both openings.
TEST_F(PanelRegistryViews, ReopeningReusesTheViewOnItsFirstLayerWithNewArguments) {
  engine::GameObject* first = UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1001});
  engine::GameObject* second = UIManager::OpenNormalPanel("ProbeView", UILayer::UIGuide, {1002});

  EXPECT_EQ(first, second);
  EXPECT_EQ(UIManager::normalPanels.size(), 1u);
  EXPECT_EQ(second->parent(), root->ui_tip.get());
  auto* probe = second->getComponent<ProbeView>();
  EXPECT_EQ(probe->openings, (std::vector<int>{1001, 1002}));
  // its own creation handlers ran before the first InitData
  EXPECT_TRUE(probe->wokeBeforeFirstOpening);
  EXPECT_TRUE(second->activeSelf());
  // the move onto the layer kept the template's placement
  EXPECT_EQ(second->transform().localPosition, (engine::Vec3{12, 34, 0}));
}

// Hiding only deactivates the view and leaves it registered, so GetNormalPanel still returns it
// and can be dereferenced here without a null check.
TEST_F(PanelRegistryViews, ReopeningAHiddenViewShowsItAgain) {
  UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1});
  UIManager::HideNormalPanel("ProbeView");
  EXPECT_FALSE(UIManager::GetNormalPanel("ProbeView")->activeSelf());
  UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {2});
  EXPECT_TRUE(UIManager::GetNormalPanel("ProbeView")->activeSelf());
}

TEST_F(PanelRegistryViews, ATemplateWithoutAViewComponentGetsThePlainBase) {
  // the guide overlay's template carries the guide's manager and no view of its own
  engine::GameObject* guide = UIManager::OpenNormalPanel("GuideView", UILayer::UIGuide);
  ASSERT_NE(guide, nullptr);
  std::vector<ViewBase*> views = guide->getComponents<ViewBase>();
  ASSERT_EQ(views.size(), 1u);
  // The exact class is compared because a cast to ViewBase would also accept a derived view.
  EXPECT_EQ(typeid(*views[0]), typeid(ViewBase));
  EXPECT_EQ(guide->parent(), root->ui_guide.get());
  // opening it again does not add a second one
  UIManager::OpenNormalPanel("GuideView", UILayer::UIGuide);
  EXPECT_EQ(guide->getComponents<ViewBase>().size(), 1u);
}

// The name must not be entered before the build has succeeded, or a later lookup would find an
// entry with no view behind it.
TEST_F(PanelRegistryViews, AMissingTemplateRegistersNothing) {
  EXPECT_THROW(UIManager::OpenNormalPanel("NoSuchView", UILayer::UITip), PanelTemplateError);
  EXPECT_TRUE(UIManager::normalPanels.empty());
}

// Uses the asset cache as a witness. An asset loaded and then dropped stays counted until a
// release, so an unchanged count means the unknown names triggered no release, and a lower one
// means a real destroy did.
TEST_F(PanelRegistryViews, UnknownNamesAreIgnoredByHideAndDestroy) {
  ResourcesManager* resources = ResourcesManager::Instance();
  // A decoded asset nobody holds any more stays cached until assets are released.
  (void)resources->GetAsset<engine::Template>("OSView", "");
  const size_t cached = resources->_assets.at("prefabs/ui")->LoadedCount();
  ASSERT_GT(cached, 0u);

  UIManager::HideNormalPanel("nope");
  UIManager::DestroyNormalPanel("nope");
  EXPECT_EQ(resources->_assets.at("prefabs/ui")->LoadedCount(), cached);

  // A real destroy releases what nothing uses.
  UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1});
  UIManager::DestroyNormalPanel("ProbeView");
  // Lower than the count taken before ProbeView was opened, so the release also removed assets
  // that had been cached earlier and not just what this view loaded.
  EXPECT_LT(resources->_assets.at("prefabs/ui")->LoadedCount(), cached);
  EXPECT_EQ(UIManager::GetNormalPanel("ProbeView"), nullptr);
}

// The counterpart of reuse: after destroying, the argument list holds only 2 and the view lies on
// the newly requested layer, because nothing of the first one is left to find.
TEST_F(PanelRegistryViews, DestroyedViewIsBuiltAfreshNextTime) {
  engine::GameObject* first = UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1});
  engine::Handle<engine::GameObject> old = first->handle();
  UIManager::DestroyNormalPanel("ProbeView");
  tick();
  EXPECT_FALSE(old.get());
  engine::GameObject* again = UIManager::OpenNormalPanel("ProbeView", UILayer::UIView, {2});
  EXPECT_EQ(again->getComponent<ProbeView>()->openings, (std::vector<int>{2}));
  EXPECT_EQ(again->parent(), root->ui_view.get());
}

// Hiding everything keeps both entries in the registry, whereas destroying everything empties it
// at once. The objects are checked a frame later, through a handle taken while the view was still
// registered.
TEST_F(PanelRegistryViews, HideAllAndDestroyAll) {
  UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1});
  UIManager::OpenNormalPanel("GuideView", UILayer::UIGuide);
  UIManager::HideAllUI();
  for (auto& [name, view] : UIManager::normalPanels) EXPECT_FALSE(view->activeSelf()) << name;
  EXPECT_EQ(UIManager::normalPanels.size(), 2u);

  engine::Handle<engine::GameObject> probe = UIManager::GetNormalPanel("ProbeView")->handle();
  UIManager::DestroyAllUI();
  EXPECT_TRUE(UIManager::normalPanels.empty());
  tick();
  EXPECT_FALSE(probe.get());
}

// The tip layer is filled in the order ProbeView, Tips, GuideView. The second toast must reuse
// Tips and also move it behind GuideView in the child list, because the last child is drawn in
// front.
TEST_F(PanelRegistryViews, TwoToastsInOneFrameLeaveOneToastWithTheSecondTextInFront) {
  UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1});
  UIManager::ShowTip("甲");
  UIManager::OpenNormalPanel("GuideView", UILayer::UITip);  // a tip-layer panel now lies above the toast
  UIManager::ShowTip("乙");

  engine::GameObject* tips = UIManager::GetNormalPanel("Tips");
  ASSERT_NE(tips, nullptr);
  int count = 0;
  // Counts by name over the whole world. The registry has one entry for each name, so it could not
  // reveal a second toast object left beside the first.
  world().walk([&](engine::GameObject& o) {
    if (o.name() == "Tips") ++count;
    return true;
  });
  EXPECT_EQ(count, 1);
  EXPECT_EQ(tips->getComponent<Tips>()->txt_content->text, "乙");
  engine::GameObject* tipLayer = root->ui_tip.get();
  EXPECT_EQ(tips->parent(), tipLayer);
  EXPECT_EQ(tipLayer->child(tipLayer->childCount() - 1), tips);
  EXPECT_TRUE(tips->activeSelf());
}

// The toast ends its own display by going inactive, not by being destroyed. Showing it again must
// therefore reactivate it, replace the text and move it past ProbeView, which joined the layer in
// the meantime.
TEST_F(PanelRegistryViews, TheToastHidesItselfAfterItsAnimationAndComesBackInFront) {
  UIManager::ShowTip("第一条");
  engine::GameObject* tips = UIManager::GetNormalPanel("Tips");
  runFor(2.5);
  EXPECT_FALSE(tips->activeSelf()) << "the appearing animation ends by hiding the toast";

  UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1});
  UIManager::ShowTip("第二条");
  EXPECT_EQ(UIManager::GetNormalPanel("Tips"), tips) << "the hidden toast is reused";
  EXPECT_TRUE(tips->activeSelf());
  EXPECT_EQ(tips->getComponent<Tips>()->txt_content->text, "第二条");
  engine::GameObject* tipLayer = root->ui_tip.get();
  EXPECT_EQ(tipLayer->child(tipLayer->childCount() - 1), tips);
}

TEST_F(PanelRegistryViews, ClueNotFoundToastUsesLanguageRow29949AndAMissingRowShowsAnEmptyOne) {
  // Both passes share one interface root, so the second finds the toast of the first. Its text
  // must turn empty there; a leftover from the pass with the row would fail the check.
  for (bool withRow : {true, false}) {
    SCOPED_TRACE(withRow ? "with the row" : "without the row");
    table("language", withRow ? R"([{"index": 29949, "cn": "还缺少线索", "en": ""}])" : "[]");
    loadTables();
    // Created inside the loop and after the tables are loaded, so each pass counts only the errors
    // of its own toast: 0 with the row, 1 without.
    engine::LogCapture log;
    UIManager::ShowClueNotFoundTip();
    engine::GameObject* tips = UIManager::GetNormalPanel("Tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->activeSelf());
    EXPECT_EQ(tips->getComponent<Tips>()->txt_content->text, withRow ? "还缺少线索" : "");
    EXPECT_EQ(log.count(engine::LogLevel::Error), withRow ? 0u : 1u);
    EXPECT_EQ(log.contains("languageTable未正确配置index29949", engine::LogLevel::Error), !withRow);
  }
}

TEST_F(PanelRegistryViews, ChapterPanelsComeFromTheChapterRowAndAreNotRegistered) {
  addTemplate("CS2", R"({"name": "CS2"})");
  addTemplate("CE2", R"({"name": "CE2"})");
  // The fixture has already installed templates and loaded tables, so both steps are repeated for
  // the chapter's additions to take effect.
  installTemplates();
  table("chapter", R"([{"index": 2, "beginning": "CS2", "ending": "CE2"}])");
  loadTables();
  engine::LogCapture log;
  engine::GameObject* start = UIManager::OpenChapterStart(2);
  EXPECT_TRUE(log.contains("OpenChapterStart chapterIndex : 2 && beginning CS2"));
  EXPECT_EQ(start->parent(), root->ui_tip.get());
  engine::GameObject* end = UIManager::OpenChapterEnd(2);
  EXPECT_EQ(end->name(), "CE2");
  EXPECT_EQ(end->parent(), root->ui_tip.get());
  // Chapter panels stay out of normalPanels, so they cannot be looked up, hidden or destroyed by
  // name; the returned pointer is how the test reaches them.
  EXPECT_EQ(UIManager::normalPanels.size(), 0u);
  EXPECT_THROW(UIManager::OpenChapterStart(3), ContentError);
}

// Order matters here: a toast is first built from the good template, then the template is
// replaced, and only then is the old toast destroyed. Without that last step the hook would reuse
// the working toast and the failure would not occur.
TEST_F(PanelRegistryViews, AToastThatCannotBeShownThroughTheHookIsOnlyLogged) {
  UIManager::OpenNormalPanel("ProbeView", UILayer::UITip, {1});
  UIManager::ShowTip("先来一条");
  // a toast template that no longer builds (a broken content update)
  addTemplate("Tips", R"({"name": "Tips", "components": [{"type": "NoSuchComponent"}]})");
  installTemplates();
  UIManager::DestroyAllUI();
  engine::LogCapture log;
  // The hook must not let the build error out to its caller. The message itself goes to the error
  // log, so its text is not lost.
  EXPECT_NO_THROW(LayerHooks::showTip("存档已损坏"));
  EXPECT_TRUE(log.contains("存档已损坏", engine::LogLevel::Error));
}

// The calls go through the hooks and the results are read from UIManager, which shows that both
// share the same registered panels.
TEST_F(PanelRegistryViews, LayerHooksReachTheRegistry) {
  LayerHooks::showTip("经由钩子");
  EXPECT_EQ(UIManager::GetNormalPanel("Tips")->getComponent<Tips>()->txt_content->text, "经由钩子");
  LayerHooks::openNormalPanel("GuideView", UILayer::UIGuide);
  EXPECT_NE(UIManager::GetNormalPanel("GuideView"), nullptr);
}

// The button deactivates the pop-up without removing it, so showing it a second time gives back
// the same object, active again.
TEST_F(PanelRegistryViews, GameOverPopUpIsBuiltOnceAndItsButtonHidesIt) {
  UIManager::ShowGameOver();
  engine::GameObject* pop = UIManager::GetNormalPanel("Pop_gameOver");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->parent(), root->ui_tip.get());
  tick();
  tapOn(*pop->find("btnClose"));
  EXPECT_FALSE(pop->activeSelf());
  UIManager::ShowGameOver();
  EXPECT_EQ(UIManager::GetNormalPanel("Pop_gameOver"), pop);
  EXPECT_TRUE(pop->activeSelf());
}

}  // namespace

namespace {

// Leaves out makeInterfaceRoot(), which the other fixture calls, so that the first panel has to
// create the root itself.
class WithoutLaunchRoot : public test::UiTestEnv {
 protected:
  WithoutLaunchRoot() { loadTables(); }
};

TEST_F(WithoutLaunchRoot, TheFirstPanelBuildsTheInterfaceRootOnce) {
  engine::GameObject* guide = UIManager::OpenNormalPanel("GuideView", UILayer::UIGuide);
  UIManager::ShowTip("一");
  int roots = 0;
  // Counts roots after two panels on different layers have been opened; a root built for each
  // opening would give 2.
  world().walk([&](engine::GameObject& o) {
    if (o.getComponent<UIContent>()) ++roots;
    return true;
  });
  EXPECT_EQ(roots, 1);
  UIContent* root = UIManager::InterfaceRoot();
  EXPECT_EQ(guide->parent(), root->ui_guide.get());
  EXPECT_EQ(UIManager::GetNormalPanel("Tips")->parent(), root->ui_tip.get());
  // The root was made on demand, but it must carry the same mark that lets it and its panels
  // outlive a scene change.
  EXPECT_TRUE(root->gameObject()->dontDestroyOnLoad());
  EXPECT_FALSE(root->animationMask->activeSelf());
}

}  // namespace
