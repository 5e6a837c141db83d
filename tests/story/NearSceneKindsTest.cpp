// The near-scene kinds: the book's page turns and grants, the check button and its rules text, the
// photo's flip, the paper sheet, and the folding screen's panels.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/SaveManager.h"
#include "core/Utils.h"
#include "core/records/LanguageData.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "story/AvgManager.h"
#include "story/scenes/BookScene.h"
#include "story/scenes/PaperScene.h"
#include "story/scenes/PhotoScene.h"
#include "story/scenes/ScreenScene.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"
#include "ui/UIManager.h"

namespace {

using Lines = std::vector<std::string>;

// "GameRuleView" as the near scenes see it: it keeps the argument list of every opening.
class RulesView : public ViewBase {
 public:
  std::vector<ViewArgs> openings;
  // Copies the arguments, so a test can still read them after the opening call has returned, and
  // the list's size counts the openings.
  void InitData(const ViewArgs& data) override { openings.push_back(data); }
};

// Fixture with one hall and a near scene of each kind beneath it. Tests build the panel they need,
// wake it and call Init with its scene id, then tap its buttons or emit CheckPaper. Results are
// read from the scene's fields, the traced events, the toasts and the arguments kept by the rules
// view.
class NearScenes : public test::StoryTestEnv {
 protected:
  NearScenes() {
    // Scene 30106 has the same type as the letter but no row in the paper table, which makes it
    // the case of a sheet without data.
    table("Scene", R"([{"index":301,"path":"Hall","type":0,"parent":0},
                       {"index":30102,"path":"Book","type":4,"parent":301},
                       {"index":30103,"path":"Photo","type":3,"parent":301},
                       {"index":30104,"path":"Letter","type":5,"parent":301},
                       {"index":30105,"path":"Screen","type":6,"parent":301},
                       {"index":30106,"path":"Blank","type":5,"parent":301}])");
    // The rows are out of page order on purpose of the sorting check: pages 2, 0, 1, then a row of
    // another book. Page 1 is locked behind task 40, page 2 grants task 20 and hint 31, and page 0
    // has language id 0, so it offers no text to check.
    table("book", R"([
      {"index":3,"book":1,"page":2,"needTask":"","finishTask":"20","languageId":7001,"finishTip":"31"},
      {"index":1,"book":1,"page":0,"needTask":"","finishTask":"","languageId":0,"finishTip":""},
      {"index":2,"book":1,"page":1,"needTask":"40","finishTask":"","languageId":7000,"finishTip":""},
      {"index":9,"book":2,"page":0,"needTask":"","finishTask":"","languageId":0,"finishTip":""}])");
    // The photo has two sheets, of which only the back has a text, so its check button depends on
    // the side shown. The path values match the child names the photo test creates.
    table("paper", R"([{"index":1,"type":0,"path":"front","sceneId":30103,"languageId":0},
                       {"index":2,"type":1,"path":"back","sceneId":30103,"languageId":7002},
                       {"index":3,"type":0,"path":"sheet","sceneId":30104,"languageId":7003}])");
    table("language", R"([{"index":7000,"cn":"第一页"},{"index":7001,"cn":"第二页"},{"index":7002,"cn":"背面"},
                          {"index":7003,"cn":"信"},{"index":20128,"cn":"左屏"},{"index":20109,"cn":"中屏"},
                          {"index":20129,"cn":"右屏"}])");
    loadTables();
    addStoryViews();
    engine::GameObject* view = world().createObject("GameRuleView");
    view->setActive(false);
    rules = view->addComponent<RulesView>();
    UIManager::normalPanels["GameRuleView"] = view->handle();
    TaskManager::Instance();
    TipsManager::Instance();
    SaveManager::currentData.chapterId = 2;
    hall = addRootPanel<GameScene>(301);
    AvgManager::Instance()->currentSceneId = 301;
  }

  // A near-scene panel under the hall, built inactive so its fields and children are in place
  // when it wakes (as a template copy is).
  engine::GameObject* panel(const std::string& path) {
    engine::GameObject* p = hall->createChild(path);
    p->setActive(false);
    return p;
  }
  static engine::Button* button(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = parent->createChild(name);
    o->addComponent<engine::Image>();
    return o->addComponent<engine::Button>();
  }
  BookScene* openBook() {
    engine::GameObject* p = panel("Book");
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* page = p->createChild("img_page_" + std::to_string(i));
      // Pages and their buttons all start hidden, so whatever a test finds visible was switched on
      // by the book.
      page->setActive(false);
      page->createChild("btn_page_" + std::to_string(i))->setActive(false);
    }
    p->createChild("img_page_turn")->setActive(false);
    next = button(p, "btn_next");
    prev = button(p, "btn_prev");
    auto* book = p->addComponent<BookScene>();
    // The book type is set before the panel wakes and Init runs. With it the book picks three of
    // the four rows and leaves out index 9.
    book->bookType = BookType::XuShiMifa;
    p->setActive(true);
    book->Init(30102);
    tick();
    return book;
  }
  engine::GameObject* page(int i) { return hall->find("Book/img_page_" + std::to_string(i)); }
  // The text of the last opening's language row.
  std::string rulesShown() {
    // Without an opening there is no last element to read, so an empty text is returned instead of
    // calling back() on an empty vector.
    if (rules->openings.empty()) return "";
    return ViewArg<LanguageData>(rules->openings.back(), 0).cn;
  }

  engine::GameObject* hall = nullptr;
  // Both buttons stay null until openBook() has run, so tests call it before they tap.
  engine::Button* next = nullptr;
  engine::Button* prev = nullptr;
  RulesView* rules = nullptr;
  test::EventTrace trace;
};

TEST_F(NearScenes, ABookOpensOnItsFirstPageSortedByPage) {
  BookScene* book = openBook();
  ASSERT_EQ(book->bookDatas.size(), 3u);
  // The rows were loaded as index 3, 1, 2. Sorted by page they become 1, 2, 3, so a position in
  // the list equals the page number.
  EXPECT_EQ(book->bookDatas[0].index, 1);
  EXPECT_EQ(book->bookDatas[2].index, 3);
  EXPECT_TRUE(page(0)->activeSelf());
  EXPECT_TRUE(hall->find("Book/img_page_0/btn_page_0")->activeSelf());
  EXPECT_FALSE(page(1)->activeSelf());
  EXPECT_EQ(trace.lines({CustomType::Refresh_CheckButton}), (Lines{"Refresh_CheckButton false"}));
}

TEST_F(NearScenes, TwoTapsWithinATurnTurnOnePage) {
  BookScene* book = openBook();
  // Page 1 needs task 40. Without it neither tap would turn the page and the test would say
  // nothing about double taps.
  SaveManager::currentData.FinishTask(40);
  trace.clear();
  next->onClick.invoke();
  runFor(0.05);
  next->onClick.invoke();
  runFor(0.3);
  // Page 2 has no needed task, so the second tap could have gone on to it. Staying on page 1 shows
  // that the tap was dropped because a turn was running.
  EXPECT_EQ(book->curPage, 1);
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Turn_page2\""}));
  EXPECT_FALSE(page(0)->activeSelf());
  EXPECT_TRUE(page(1)->activeSelf());
  EXPECT_TRUE(hall->find("Book/img_page_1/btn_page_1")->activeSelf());
  EXPECT_FALSE(hall->find("Book/img_page_turn")->activeSelf());
  EXPECT_FALSE(book->bTurnPage);
  EXPECT_EQ(trace.lines({CustomType::Refresh_CheckButton}), (Lines{"Refresh_CheckButton true"}));
}

TEST_F(NearScenes, ALockedPageDoesNotTurnAndTheEndsDoNothing) {
  BookScene* book = openBook();
  trace.clear();
  prev->onClick.invoke();  // page 0
  next->onClick.invoke();  // page 1 needs task 40
  runFor(0.3);
  EXPECT_EQ(book->curPage, 0);
  EXPECT_TRUE(trace.lines({CustomType::Play_EffectSound, CustomType::Refresh_CheckButton}).empty());

  SaveManager::currentData.FinishTask(40);
  next->onClick.invoke();
  // Each turn gets its own 0.3 seconds, since a tap made while the page is still turning is
  // ignored and the book would stop at page 1.
  runFor(0.3);
  next->onClick.invoke();
  runFor(0.3);
  ASSERT_EQ(book->curPage, 2);
  trace.clear();
  next->onClick.invoke();  // the last page
  runFor(0.3);
  EXPECT_EQ(book->curPage, 2);
  EXPECT_TRUE(trace.lines({CustomType::Play_EffectSound}).empty());
}

TEST_F(NearScenes, LandingOnAPageGrantsItsTasksAndHintsOnce) {
  BookScene* book = openBook();
  SaveManager::currentData.FinishTask(40);
  next->onClick.invoke();
  runFor(0.3);
  trace.clear();
  // The braces make an initializer_list whose elements live as long as the variable, so the same
  // filter can be used for both checks.
  const auto ids = {CustomType::Finish_Tasks, CustomType::Finish_Tips, CustomType::Save_Data};
  next->onClick.invoke();
  runFor(0.3);
  // Tasks and hints are granted separately, each followed by its own save, with the tasks first.
  EXPECT_EQ(trace.lines(ids), (Lines{"Finish_Tasks [20]", "Save_Data true false", "Finish_Tips [31]", "Save_Data true false"}));

  prev->onClick.invoke();
  runFor(0.3);
  EXPECT_EQ(book->curPage, 1);
  trace.clear();
  next->onClick.invoke();
  runFor(0.3);
  EXPECT_EQ(book->curPage, 2);
  EXPECT_TRUE(trace.lines(ids).empty()) << "already finished: nothing granted, no save";
}

TEST_F(NearScenes, GoingBackShowsTheTurnFirstAndChangesThePageAtItsEnd) {
  BookScene* book = openBook();
  SaveManager::currentData.FinishTask(40);
  next->onClick.invoke();
  runFor(0.3);
  trace.clear();
  prev->onClick.invoke();
  // After a single frame the turning picture is already visible while curPage is still 1. Page 0
  // takes over only once the turn has ended.
  tick();
  EXPECT_TRUE(hall->find("Book/img_page_turn")->activeSelf());
  EXPECT_EQ(book->curPage, 1);
  runFor(0.2);
  EXPECT_EQ(book->curPage, 0);
  EXPECT_TRUE(page(0)->activeSelf());
  EXPECT_FALSE(page(1)->activeSelf());
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound, CustomType::Refresh_CheckButton}),
            (Lines{"Play_EffectSound \"Turn_page2\"", "Refresh_CheckButton false"}));
}

TEST_F(NearScenes, TheCheckButtonOpensTheRulesOnlyForTheFrontNearScene) {
  BookScene* book = openBook();
  SaveManager::currentData.FinishTask(40);
  next->onClick.invoke();
  runFor(0.3);
  AvgManager* avg = AvgManager::Instance();
  // The last entry of the list is the front scene. With the photo's 30103 behind the book's id in
  // the list, the book must ignore the check button; alone in the list, it answers.
  avg->nearScene = {30102, 30103};
  EventCenter::Emit(CustomType::CheckPaper);
  EXPECT_TRUE(rules->openings.empty());
  avg->nearScene = {30102};
  EventCenter::Emit(CustomType::CheckPaper);
  ASSERT_EQ(rules->openings.size(), 1u);
  EXPECT_EQ(rulesShown(), "第一页");
  EXPECT_TRUE(rules->gameObject()->activeSelf());

  trace.clear();
  book->OnHide();
  EXPECT_EQ(trace.lines({CustomType::Refresh_CheckButton}), (Lines{"Refresh_CheckButton false"}));
  EventCenter::Emit(CustomType::CheckPaper);
  EXPECT_EQ(rules->openings.size(), 1u) << "a hidden book no longer listens";
  book->OnShow();
  book->OnShow();
  EventCenter::Emit(CustomType::CheckPaper);
  // One CheckPaper raises the count from 1 to 2. A second subscription from the repeated OnShow
  // would have made it 3.
  EXPECT_EQ(rules->openings.size(), 2u) << "shown twice, still one subscription";
}

TEST_F(NearScenes, APhotoFlipsOverHalfASecondAndIgnoresTapsMeanwhile) {
  engine::GameObject* p = panel("Photo");
  engine::Button* front = button(p, "front");
  engine::Button* back = button(p, "back");
  engine::Button* circle = button(p, "btn_cricle");
  auto* photo = p->addComponent<PhotoScene>();
  p->setActive(true);
  photo->Init(30103);
  tick();
  EXPECT_TRUE(p->findChild("front")->activeSelf());
  EXPECT_FALSE(p->findChild("back")->activeSelf());

  trace.clear();
  front->onClick.invoke();
  // The side changes at the tap itself, while the pictures still have to fade: the back is active
  // at once but starts with alpha 0.
  EXPECT_EQ(photo->currentSide, PaperSide::Back);
  EXPECT_TRUE(p->findChild("back")->activeSelf());
  engine::Image* backImage = p->findChild("back")->getComponent<engine::Image>();
  EXPECT_EQ(backImage->color.a, 0);
  runFor(0.2);
  // These taps fall 0.2 seconds into the flip. If one were accepted, the side would go back to
  // Front.
  circle->onClick.invoke();
  back->onClick.invoke();
  front->onClick.invoke();
  EXPECT_EQ(photo->currentSide, PaperSide::Back);
  // Together with the first 0.2 seconds this makes 0.6, just past the half second of the flip, so
  // both fades have reached their end values.
  runFor(0.4);
  EXPECT_FALSE(p->findChild("front")->activeSelf());
  EXPECT_NEAR(backImage->color.a, 1, 1e-4);
  EXPECT_NEAR(p->findChild("front")->getComponent<engine::Image>()->color.a, 0, 1e-4);
  EXPECT_TRUE(photo->canCircle);
  EXPECT_EQ(trace.lines({CustomType::Refresh_CheckButton}), (Lines{"Refresh_CheckButton true"}));

  AvgManager::Instance()->nearScene = {30103};
  EventCenter::Emit(CustomType::CheckPaper);
  EXPECT_EQ(rulesShown(), "背面");

  circle->onClick.invoke();
  runFor(0.6);
  EXPECT_EQ(photo->currentSide, PaperSide::Front);
  EXPECT_FALSE(p->findChild("back")->activeSelf());
}

TEST_F(NearScenes, APhotoWithoutSheetsLogsItsSceneId) {
  engine::GameObject* p = panel("Blank");
  auto* photo = p->addComponent<PhotoScene>();
  p->setActive(true);
  // The capture starts after the panel is awake, so the error found below comes from Init.
  engine::LogCapture log;
  photo->Init(30106);
  EXPECT_TRUE(log.contains("30106", engine::LogLevel::Error));
  photo->CirclePhoto();  // nothing to flip, nothing breaks
  // A photo without sheets still counts as set up, unlike a paper sheet without rows, whose
  // hasInit stays false.
  EXPECT_TRUE(photo->hasInit);
}

TEST_F(NearScenes, APaperSheetRaisesItsCheckButtonAtEveryInit) {
  engine::GameObject* p = panel("Letter");
  auto* letter = p->addComponent<PaperScene>();
  p->setActive(true);
  letter->Init(30104);
  letter->OnHide();
  letter->Init(30104);
  // The middle line comes from OnHide. The last one shows that a repeated Init raises the button
  // again and does not stop because the sheet was already set up.
  EXPECT_EQ(trace.lines({CustomType::Refresh_CheckButton}),
            (Lines{"Refresh_CheckButton true", "Refresh_CheckButton false", "Refresh_CheckButton true"}));
  EXPECT_TRUE(letter->hasInit);
  letter->OnShow();
  AvgManager::Instance()->nearScene = {30104};
  EventCenter::Emit(CustomType::CheckPaper);
  EXPECT_EQ(rulesShown(), "信");

  engine::GameObject* q = panel("Blank");
  auto* blank = q->addComponent<PaperScene>();
  q->setActive(true);
  trace.clear();
  blank->Init(30106);
  EXPECT_FALSE(blank->hasInit) << "a sheet without rows is never set up";
  EXPECT_TRUE(trace.lines({CustomType::Refresh_CheckButton}).empty());
}

TEST_F(NearScenes, TheScreenSlidesBetweenItsThreePanels) {
  engine::GameObject* p = panel("Screen");
  engine::Button* left = button(p, "left");
  engine::Button* right = button(p, "right");
  engine::Button* screen = button(p, "screen");
  engine::GameObject* strip = p->createChild("strip");
  // The strip starts at x 650 with the left panel in view. One slide moves it by 650, so the
  // middle panel is at 0 and the right one at -650.
  strip->transform().localPosition = {650, 0, 0};
  auto* scene = p->addComponent<ScreenScene>();
  scene->btnLeft = left->handleAs<engine::Button>();
  scene->btnRight = right->handleAs<engine::Button>();
  scene->btnScreen = screen->handleAs<engine::Button>();
  scene->img = strip->handle();
  p->setActive(true);
  tick();
  EXPECT_FALSE(left->gameObject()->activeSelf());
  EXPECT_TRUE(right->gameObject()->activeSelf());

  std::vector<float> xs;
  // This tap comes before the slide starts, so its toast names the left panel. The later two name
  // the panel reached by then.
  screen->onClick.invoke();
  right->onClick.invoke();
  right->onClick.invoke();  // ignored: still moving
  runFor(0.6);
  // The strip is at 0, one panel along. Had the second tap counted, it would be on its way to -650
  // or already there.
  xs.push_back(strip->transform().localPosition.x);
  screen->onClick.invoke();
  right->onClick.invoke();
  runFor(0.6);
  xs.push_back(strip->transform().localPosition.x);
  EXPECT_TRUE(left->gameObject()->activeSelf());
  EXPECT_FALSE(right->gameObject()->activeSelf());
  screen->onClick.invoke();
  // The arrow is hidden on the last panel. It is shown by hand so that the tap tests the index
  // limit itself and not just the hidden button.
  right->gameObject()->setActive(true);
  right->onClick.invoke();  // on panel 2: nothing
  left->onClick.invoke();
  runFor(0.6);
  xs.push_back(strip->transform().localPosition.x);
  EXPECT_EQ(scene->currentIndex, 1);
  EXPECT_NEAR(xs[0], 0, 1e-3);
  EXPECT_NEAR(xs[1], -650, 1e-3);
  EXPECT_NEAR(xs[2], 0, 1e-3);
  // Eight taps were made, three on the panel and five on the arrows, of which two were ignored.
  // Three sounds and three toasts are expected in all.
  EXPECT_EQ(trace.count(CustomType::Play_EffectSound), 3u);
  ASSERT_EQ(toasts.size(), 3u);
  EXPECT_EQ(toasts[0].text, "左屏");
  EXPECT_EQ(toasts[1].text, "中屏");
  EXPECT_EQ(toasts[2].text, "右屏");
}

}  // namespace
