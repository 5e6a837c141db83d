// The tutorial overlays: what a tap on the main guide's hand does with and without a story
// function, the per-step actions and reports, views that were never opened, steps without a row,
// and the picture-frame guide's hands, masks and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameDataManager.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "story/AvgManager.h"
#include "story/guides/GuideManager.h"
#include "story/tasks/TaskManager.h"
#include "support/game/EventTrace.h"
#include "support/game/StoryTestEnv.h"
#include "ui/UIManager.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture that builds the main guide's overlay by hand and drives it with Guide events and taps on
// its button. The step number decides the text, the hand's position and the action. The checks
// read the overlay's own fields, the traced bus events and the analytics lines in the log.
class Guides : public test::StoryTestEnv {
 protected:
  Guides() {
    // Sixteen ids give sixteen rows, so step 16 is left without a text. Their order is not
    // numeric: the id at index 4 is 29964, which is the text expected for step 4.
    std::string language = "[";
    for (int id : {29901, 29902, 29903, 29904, 29964, 29905, 29906, 29907, 29908, 29909, 29965, 29910, 29911, 29912,
                   29913, 29914}) {
      // The string starts as a lone bracket of size 1, so the comma is left out before the first
      // row only and the JSON stays valid.
      if (language.size() > 1) language += ",";
      language += R"({"index":)" + std::to_string(id) + R"(,"cn":"步骤)" + std::to_string(id) + R"("})";
    }
    table("language", language + "]");
    // Row 777 carries the sound g777, which makes a run of the function visible in the trace.
    table("SI-Function", R"([{"index":777,"function":106,"audio1":"g777"}])");
    loadTables();
    addView("TipsView");
    TaskManager::Instance();
    TipsManager::Instance();
  }

  // The "GuideView" panel with its overlay, fields set before it wakes (as from its template).
  GuideManager* openGuide() {
    engine::GameObject* view = world().createObject("GuideView");
    view->setActive(false);
    view->addComponent<ViewBase>();
    engine::GameObject* bubble = view->createChild("tips");
    auto* label = bubble->createChild("text")->addComponent<engine::Text>();
    engine::GameObject* hand = view->createChild("hand");
    hand->addComponent<engine::Image>();
    auto* button = hand->addComponent<engine::Button>();
    auto* guide = view->addComponent<GuideManager>();
    guide->tipsObject = bubble->handle();
    guide->guideTips = label->handleAs<engine::Text>();
    guide->btnGuide = button->handleAs<engine::Button>();
    UIManager::normalPanels["GuideView"] = view->handle();
    // Activating the view wakes the overlay, so this comes after its three handles are set and the
    // panel is registered.
    view->setActive(true);
    return guide;
  }
  // Shows the step and taps the hand.
  void play(GuideManager* guide, int step, int function = 0) {
    // No frame runs between the two calls: the step has to be shown during the emit itself, or the
    // tap would still act on the previous one.
    EventCenter::Emit(CustomType::Guide, step, function);
    guide->btnGuide.get()->onClick.invoke();
  }
  Lines uploads() const {
    Lines out;
    // Searching with rfind at position 0 matches only at the start of a line. The prefix is 24
    // characters long, so the rest is the event text, such as "ndo_guide_step0 & label: 0".
    for (const auto& line : log.lines())
      if (line.text.rfind("OshsdkUtil-UploadEvent: ", 0) == 0) out.push_back(line.text.substr(24));
    return out;
  }

  // Members are constructed before the constructor's body runs, so both recorders are already in
  // place while the tables load. Tests that count from a later point clear them first.
  engine::LogCapture log;
  test::EventTrace trace;
};

TEST_F(Guides, AStepShowsItsTextAndPutsTheHandInPlace) {
  GuideManager* guide = openGuide();
  EXPECT_FALSE(guide->tipsObject.get()->activeSelf()) << "the bubble starts hidden";
  EventCenter::Emit(CustomType::Guide, 4, 0);
  EXPECT_TRUE(guide->tipsObject.get()->activeSelf());
  EXPECT_EQ(guide->guideTips.get()->text, "步骤29964");
  EXPECT_EQ(guide->btnGuide.get()->gameObject()->transform().localPosition, (engine::Vec3{175, 525, 0}));
  EXPECT_EQ(guide->guideId, 4);

  // One tap takes away both the hand and the bubble, so the hand seen at step 16 below was
  // switched on again by that step.
  guide->btnGuide.get()->onClick.invoke();
  EXPECT_FALSE(guide->btnGuide.get()->gameObject()->activeSelf());
  EXPECT_FALSE(guide->tipsObject.get()->activeSelf());

  // A step without a row: no bubble, the hand stays where it was and can still be tapped.
  EventCenter::Emit(CustomType::Guide, 16, 0);
  EXPECT_FALSE(guide->tipsObject.get()->activeSelf());
  EXPECT_TRUE(guide->btnGuide.get()->gameObject()->activeSelf());
  EXPECT_EQ(guide->btnGuide.get()->gameObject()->transform().localPosition, (engine::Vec3{175, 525, 0}));
  guide->btnGuide.get()->onClick.invoke();
  EXPECT_TRUE(guide->clickGuide);
}

TEST_F(Guides, AStepWithAFunctionRunsItInsteadOfItsActionButStillFinishesItsHint) {
  GuideManager* guide = openGuide();
  play(guide, 3);
  EXPECT_EQ(trace.lines({CustomType::Unlock_TipUI, CustomType::Finish_Tip}), (Lines{"Unlock_TipUI", "Finish_Tip 1"}));
  EXPECT_TRUE(guide->clickGuide);

  // The first tap left the flag true. It is cleared by hand so that the check after the second tap
  // shows whether that tap set it.
  guide->clickGuide = false;
  trace.clear();
  play(guide, 3, 777);
  // Unlock_TipUI is in the filter but not among the expected lines, which shows that function 777
  // replaced the action of step 3. The hint is still finished, after the function's sound.
  EXPECT_EQ(trace.lines({CustomType::Unlock_TipUI, CustomType::Finish_Tip, CustomType::Play_EffectSound}),
            (Lines{"Play_EffectSound \"g777\"", "Finish_Tip 1"}));
  EXPECT_FALSE(guide->clickGuide);
  // Time runs on before this check so that a delayed finish of tasks or hints would be caught too.
  runFor(0.3);
  EXPECT_EQ(trace.lines({CustomType::Finish_Tasks, CustomType::Finish_Tips}), Lines{}) << "handed empty lists";
}

TEST_F(Guides, TheLastStepClosesTheGuideEitherWay) {
  for (int function : {0, 777}) {
    GuideManager* guide = openGuide();
    trace.clear();
    play(guide, 15, function);
    EXPECT_FALSE(guide->gameObject()->activeSelf()) << "function " << function;
    EXPECT_EQ(trace.lines({CustomType::Finish_Tip}), (Lines{"Finish_Tip 2"}));
    // The old overlay is destroyed and a frame runs before the next round builds another
    // "GuideView", so that two overlays do not answer the same Guide event.
    guide->gameObject()->destroy();
    tick();
    runFor(0.3);
  }
}

TEST_F(Guides, StepActionsOpenAndHideViewsAndRaiseTheirEvents) {
  GuideManager* guide = openGuide();
  play(guide, 2);
  EXPECT_EQ(openings, (Lines{"TipsView"}));
  EXPECT_EQ(trace.lines({CustomType::Play_EffectSound}), (Lines{"Play_EffectSound \"Setting_UI2\""}));
  play(guide, 5);
  EXPECT_FALSE(UIManager::GetNormalPanel("TipsView")->activeSelf());
  play(guide, 9);
  play(guide, 14);
  // The trace has not been cleared since the guide opened, so the exact match also shows that
  // steps 2 and 5 raised neither of these events.
  EXPECT_EQ(trace.lines({CustomType::UnLockItemTips, CustomType::SelectItem}), (Lines{"UnLockItemTips", "SelectItem true 1002"}));

  // "ItemDetail" opens only for an announced new item; hiding it when it never opened is harmless.
  ASSERT_EQ(UIManager::GetNormalPanel("ItemDetail"), nullptr);
  EXPECT_NO_THROW(play(guide, 11));
  EXPECT_TRUE(guide->clickGuide);
}

TEST_F(Guides, EveryStepButTheLastIsReportedWithThePublisherLogin) {
  GuideManager* guide = openGuide();
  play(guide, 0);
  EXPECT_TRUE(uploads().empty()) << "no report without the publisher login";

  GameDataManager::Instance()->loginType = LoginType::OshSDK;
  Lines expected;
  // Step 0 is played again because its first run, without the login, left no line. Steps 0 to 14
  // then give fifteen reports in the order they were played.
  for (int step = 0; step <= 14; ++step) {
    play(guide, step, 0);
    expected.push_back("ndo_guide_step" + std::to_string(step) + " & label: 0");
  }
  EXPECT_EQ(uploads(), expected);
  log.clear();
  // The login is still OshSDK here, so the silence comes from the step and not from the login
  // type.
  play(guide, 15);
  EXPECT_TRUE(uploads().empty());
}

TEST_F(Guides, ThePictureFrameGuideShowsItsHandsAndMasksAndCloses) {
  engine::GameObject* view = world().createObject("GorogoaGuideView");
  view->setActive(false);
  engine::GameObject* bubble = view->createChild("tips");
  auto* label = bubble->createChild("text")->addComponent<engine::Text>();
  engine::GameObject* tapHand = view->createChild("tap");
  engine::GameObject* dragHand = view->createChild("drag");
  engine::GameObject* mask = view->createChild("mask");
  engine::GameObject* content = view->createChild("maskContent");
  auto* guide = view->addComponent<GorogoaGuideManager>();
  guide->tipsObject = bubble->handle();
  guide->guideTips = label->handleAs<engine::Text>();
  // Here the two hands are plain objects and not buttons, so the test never taps them and drives
  // the guide by events alone.
  guide->btnGuide = tapHand->handle();
  guide->btnMoveGuide = dragHand->handle();
  guide->mask = mask->handle();
  guide->maskContent = content->handle();
  view->setActive(true);
  EXPECT_FALSE(bubble->activeSelf());

  EventCenter::Emit(CustomType::GorogoaGuide, 0, 0);
  EXPECT_TRUE(dragHand->activeSelf());
  EXPECT_FALSE(tapHand->activeSelf());
  EXPECT_EQ(dragHand->transform().localPosition, (engine::Vec3{170, 50, 0}));
  EXPECT_EQ(label->text, "按住拖动椅子");
  EXPECT_FALSE(mask->activeSelf());

  // Step 2 swaps the hands: the tap hand replaces the drag hand of step 0, and the dark mask comes
  // on without a separate request.
  EventCenter::Emit(CustomType::GorogoaGuide, 2, 55);
  EXPECT_TRUE(tapHand->activeSelf());
  EXPECT_FALSE(dragHand->activeSelf());
  EXPECT_EQ(tapHand->transform().localPosition, (engine::Vec3{50, -185, 0}));
  EXPECT_EQ(label->text, "点击小锣");
  EXPECT_TRUE(mask->activeSelf());

  EventCenter::Emit(CustomType::SetGorogoaGuideNask, false);
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_FALSE(content->activeSelf());
  EventCenter::Emit(CustomType::SetGorogoaGuideNask, true);
  EXPECT_TRUE(mask->activeSelf());
  EXPECT_TRUE(content->activeSelf());

  // The same request to show the masks gives a different result at step 1: the content appears and
  // the dark mask stays off, because the current step is taken into account.
  EventCenter::Emit(CustomType::GorogoaGuide, 1, 0);
  EventCenter::Emit(CustomType::SetGorogoaGuideNask, true);
  EXPECT_FALSE(mask->activeSelf()) << "the dark mask belongs to step 2 only";
  EXPECT_TRUE(content->activeSelf());

  EventCenter::Emit(CustomType::GorogoaGuide, 7, 0);  // no such step: no bubble
  EXPECT_FALSE(bubble->activeSelf());

  EventCenter::Emit(CustomType::GorogoaGuideClose);
  EXPECT_FALSE(view->activeSelf());
  EXPECT_TRUE(guide->clickGuide);
  // Closing left the flag true. Activating the view again must clear it, or the next showing would
  // start as if its hand had already been tapped.
  view->setActive(true);
  EXPECT_FALSE(guide->clickGuide) << "cleared whenever the overlay becomes active";
}

}  // namespace
