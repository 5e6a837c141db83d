// The dialogue box, the caption box and the monologue: typing, completing, portraits, columns.
#include <gtest/gtest.h>

#include "core/EventCenter.h"
#include "engine/core/timer.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "story/AvgManager.h"
#include "support/game/EventTrace.h"
#include "support/game/UiTestEnv.h"
#include "ui/UIContent.h"
#include "ui/UIManager.h"
#include "ui/views/DialogueView.h"
#include "ui/views/GorogoaTextBox.h"
#include "ui/views/OSView.h"

namespace {

// Length of one test frame, used as slack where a check must fall just before or just after a
// typing step.
constexpr float kFrame = 1.0f / 60;

// Base for the text views. It supplies small text and dialogue tables and an interface root, and
// measures typing against the test clock, so that a check can say what must stand on screen a
// given time after the command.
class DialogueViews : public test::UiTestEnv {
 protected:
  DialogueViews() {
    // The lengths matter: row 1 has 20 characters, row 3 has 15, row 4 has 16 and row 7 has 10.
    // The caption box breaks after 15, so rows 3 and 4 lie on either side of that limit. In row 6
    // the closing bracket is the sixteenth character and falls into the second column.
    table("language", R"([
      {"index":1,"cn":"一二三四五六七八九十一二三四五六七八九十","en":""},
      {"index":2,"cn":"林","en":""},
      {"index":3,"cn":"一二三四五六七八九十一二三四五","en":""},
      {"index":4,"cn":"一二三四五六七八九十一二三四五六","en":""},
      {"index":5,"cn":"读《山海经》","en":""},
      {"index":6,"cn":"一二三四五六七八九十一二三《书》六","en":""},
      {"index":7,"cn":"一二三四五六七八九十","en":""}])");
    // Rows 10 to 16 vary speaker, side and picture for the dialogue box. Rows 20 to 24 carry only
    // a text and serve the captions.
    table("dialog", R"([
      {"index":10,"name":2,"namePos":0,"img":1020,"pos":0,"content":1,"dubbing":7001},
      {"index":11,"name":2,"namePos":0,"img":1370,"pos":1,"content":7,"dubbing":0},
      {"index":12,"name":2,"namePos":0,"img":1015,"pos":2,"content":7,"dubbing":0},
      {"index":13,"name":2,"namePos":1,"img":9999,"pos":2,"content":7,"dubbing":0},
      {"index":14,"name":0,"namePos":0,"img":9999,"pos":0,"content":7,"dubbing":0},
      {"index":15,"name":2,"namePos":2,"img":9999,"pos":2,"content":7,"dubbing":0},
      {"index":16,"name":2,"namePos":0,"img":9999,"pos":1,"content":7,"dubbing":0},
      {"index":20,"content":3},{"index":21,"content":4},{"index":22,"content":5},{"index":23,"content":6},
      {"index":24,"content":1}])");
    loadTables();
    root = makeInterfaceRoot();
  }

  // Runs `fn` inside the next frame, before its tweens, as a story command would; returns the time.
  double inNextFrame(std::function<void()> fn) {
    // A delay of 0 makes the function run in the coming tick. The time returned is that of the
    // frame in which the text began, so typing times can be added to it without an offset of one
    // frame.
    world().timers().schedule(0, std::move(fn));
    tick();
    return now();
  }
  void runUntilTime(double t) {
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // one more frame and let another character appear.
    runUntil([&] { return now() >= t - 1e-4; });
  }
  // The flag by which a view tells the interpreter that its command is done. Tests set it to false
  // first, so that a true can only come from the view.
  bool over() { return AvgManager::Instance()->bFunctionOver; }

  UIContent* root = nullptr;
};

TEST_F(DialogueViews, ALineIsTypedAtATenthOfASecondPerCharacter) {
  // The panel is opened before the event is raised, since the view has to exist to receive it.
  DialogueView* view = UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue)->getComponent<DialogueView>();
  EXPECT_EQ(view->gameObject()->parent(), root->ui_dialogue.get());
  AvgManager::Instance()->bFunctionOver = false;
  test::EventTrace trace;
  const double t0 = inNextFrame([] { EventCenter::Emit(CustomType::Avg_Dialogue, 10); });
  EXPECT_EQ(trace.lines({CustomType::Play_DubSound}), (std::vector<std::string>{"Play_DubSound 7001"}));
  EXPECT_FALSE(view->imgNext->activeSelf());

  // Ten of the twenty characters are due after 1.0 s and the last one at 2.0 s. The arrow and the
  // end of the command must wait for that last character.
  runUntilTime(t0 + 1.0);
  EXPECT_EQ(view->dialogueText->text, "一二三四五六七八九十");
  EXPECT_FALSE(over());
  EXPECT_FALSE(view->imgNext->activeSelf());
  runUntilTime(t0 + 2.0);
  EXPECT_EQ(view->dialogueText->text, "一二三四五六七八九十一二三四五六七八九十");
  EXPECT_TRUE(over());
  EXPECT_TRUE(view->imgNext->activeSelf());
}

TEST_F(DialogueViews, SkippingShowsTheWholeLineAtOnce) {
  DialogueView* view = UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue)->getComponent<DialogueView>();
  AvgManager::Instance()->bFunctionOver = false;
  const double t0 = inNextFrame([] { EventCenter::Emit(CustomType::Avg_Dialogue, 10); });
  // About five characters are typed at this point, so the skip meets a running tween.
  runUntilTime(t0 + 0.5);
  EventCenter::Emit(CustomType::Skip_Avg_Dialogue);
  EXPECT_EQ(view->dialogueText->text, "一二三四五六七八九十一二三四五六七八九十");
  EXPECT_TRUE(over());
  EXPECT_TRUE(view->imgNext->activeSelf());
  // If the tween were still alive, it would overwrite the full line with a shorter piece during
  // this half second.
  runFor(0.5);
  EXPECT_EQ(view->dialogueText->text, "一二三四五六七八九十一二三四五六七八九十") << "the stopped tween types no more";
}

TEST_F(DialogueViews, TheNextArrowBobsAndHidesWhenTheViewIsShownAgain) {
  DialogueView* view = UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue)->getComponent<DialogueView>();
  EventCenter::Emit(CustomType::Avg_Dialogue, 10);
  // Skipping completes the line at once, which is what makes the arrow visible and starts its
  // movement.
  EventCenter::Emit(CustomType::Skip_Avg_Dialogue);
  const float y0 = view->imgNext->transform().localPosition.y;
  // The arrow takes one second to reach y = -70 and one second to return to where it was. The
  // tolerance of 1 allows for the frame on which the check falls.
  runFor(1.0);
  EXPECT_NEAR(view->imgNext->transform().localPosition.y, -70, 1.0f);
  runFor(1.0);
  EXPECT_NEAR(view->imgNext->transform().localPosition.y, y0, 1.0f);
  // Hiding and opening again keeps the same view object, so the arrow from the last line would
  // still be visible unless the view hides it on showing.
  UIManager::HideNormalPanel("DialogueView");
  UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue);
  EXPECT_FALSE(view->imgNext->activeSelf());
}

TEST_F(DialogueViews, PortraitsArePlacedByTheTable) {
  DialogueView* view = UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue)->getComponent<DialogueView>();
  struct Case {
    int dialog;
    engine::Vec3 position;
    engine::Vec3 scale;
  };
  // Rows 13, 14 and 16 share picture 9999 and give the plain places: x = 0 for pos 2, -160 for pos
  // 0 and 160 for pos 1, with y = -70. Rows 10 to 12 have pictures with their own offset and size.
  // For pos 0 the x scale is negative, which mirrors the portrait: row 10 has -1.55 by 1.55.
  for (const Case& c : std::vector<Case>{{10, {-200, -120, 0}, {-1.55f, 1.55f, 0}},
                                         {11, {160, 10, 0}, {1.95f, 1.95f, 0}},
                                         {12, {75, -80, 0}, {1.5f, 1.5f, 0}},
                                         {13, {0, -70, 0}, {1, 1, 0}},
                                         {14, {-160, -70, 0}, {-1, 1, 0}},
                                         {16, {160, -70, 0}, {1, 1, 0}}}) {
    EventCenter::Emit(CustomType::Avg_Dialogue, c.dialog);
    const engine::Transform& t = view->roleIcon->gameObject()->transform();
    EXPECT_EQ(t.localPosition, c.position) << "dialog " << c.dialog;
    EXPECT_EQ(t.localScale, c.scale) << "dialog " << c.dialog;
    // Position and scale are set even when the picture cannot be loaded; only the object stays
    // hidden.
    EXPECT_FALSE(view->roleIcon->gameObject()->activeSelf()) << "no picture in the test resources";
  }
  // The size is read after lines with picture 9999 were shown, so an entry added by a mere lookup
  // would be noticed here.
  EXPECT_EQ(view->keyValuePairs.size(), 61u);
}

TEST_F(DialogueViews, NamePlatesFollowTheSpeakersSide) {
  DialogueView* view = UIManager::OpenNormalPanel("DialogueView", UILayer::UIDialogue)->getComponent<DialogueView>();
  // Writes both plates as two characters: "L-" for the left one only, "-R" for the right one only,
  // "--" for none. One comparison then also proves that the other plate is hidden.
  auto plates = [&] {
    return std::string(view->leftName->activeSelf() ? "L" : "-") + (view->rightName->activeSelf() ? "R" : "-");
  };
  auto label = [](engine::GameObject* plate) { return plate->findChild("name")->getComponent<engine::Text>()->text; };

  EventCenter::Emit(CustomType::Avg_Dialogue, 11);  // pos 1
  EXPECT_EQ(plates(), "-R");
  EXPECT_EQ(label(view->rightName.get()), "林");
  EventCenter::Emit(CustomType::Avg_Dialogue, 10);  // pos 0
  EXPECT_EQ(plates(), "L-");
  EXPECT_EQ(label(view->leftName.get()), "林");
  EventCenter::Emit(CustomType::Avg_Dialogue, 13);  // pos 2, namePos 1
  EXPECT_EQ(plates(), "-R");
  // Row 15 is shown once after a right plate and once after no plate. Both times the earlier state
  // must remain, which a fixed default for namePos 2 could not satisfy.
  EventCenter::Emit(CustomType::Avg_Dialogue, 15);  // pos 2, namePos 2: left as it was
  EXPECT_EQ(plates(), "-R");
  EventCenter::Emit(CustomType::Avg_Dialogue, 14);  // no name
  EXPECT_EQ(plates(), "--");
  EventCenter::Emit(CustomType::Avg_Dialogue, 15);
  EXPECT_EQ(plates(), "--");
}

// Opens the vertical caption box once for each test. Its text runs in two columns, the second of
// which is shown and typed only from the sixteenth character on.
class Captions : public DialogueViews {
 protected:
  Captions() {
    box = UIManager::OpenNormalPanel("Gorogoa-texBox", UILayer::UIDialogue)->getComponent<GorogoaTextBox>();
    // Reset after opening, so that only the caption's own completion can set it to true.
    AvgManager::Instance()->bFunctionOver = false;
  }
  engine::Vec2 bgSize() { return box->bg->transform().sizeDelta; }
  engine::Vec2 texSize() { return box->tex->transform().sizeDelta; }
  bool secondShown() { return box->dialogueText2->gameObject()->activeSelf(); }
  GorogoaTextBox* box = nullptr;
};

TEST_F(Captions, FifteenCharactersUseOneColumn) {
  // The second argument is the position as text; "0" leaves the box where it is.
  const double t0 = inNextFrame([] { EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 20, std::string("0")); });
  // 15 characters at 0.1 s each end at 1.5 s, and with no second column the command is finished
  // then.
  runUntilTime(t0 + 1.5);
  EXPECT_EQ(box->dialogueText->text, "一二三四五六七八九十一二三四五");
  EXPECT_TRUE(over());
  EXPECT_FALSE(secondShown());
  EXPECT_EQ(bgSize(), (engine::Vec2{600, 90}));
  EXPECT_EQ(texSize(), (engine::Vec2{35, 500}));
}

TEST_F(Captions, TheSixteenthCharacterIsTypedIntoTheSecondColumnAfterTheFirst) {
  const double t0 = inNextFrame([] { EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 21, std::string("0")); });
  // One frame before the first column is full, the box must still have its size for one column: 90
  // high, not 130.
  runUntilTime(t0 + 1.5 - kFrame);
  EXPECT_EQ(box->dialogueText2->text, "");
  EXPECT_FALSE(secondShown());
  EXPECT_EQ(bgSize(), (engine::Vec2{600, 90}));
  // Between 1.5 s and 1.6 s the second column is open but its only character is not due yet. The
  // command must not count as finished merely because the first column is.
  runUntilTime(t0 + 1.55);
  EXPECT_EQ(box->dialogueText->text, "一二三四五六七八九十一二三四五");
  EXPECT_TRUE(secondShown());
  EXPECT_EQ(bgSize(), (engine::Vec2{600, 130}));
  EXPECT_EQ(texSize(), (engine::Vec2{70, 500}));
  EXPECT_FALSE(over());
  runUntilTime(t0 + 1.6 + kFrame);
  EXPECT_EQ(box->dialogueText2->text, "六");
  EXPECT_TRUE(over());
}

TEST_F(Captions, DoubleAngleBracketsShowInVerticalForms) {
  const double t0 = inNextFrame([] { EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 22, std::string("0")); });
  // The caption has 6 characters, so typing ends at 0.6 s. Each bracket is exchanged for exactly
  // one vertical form, which leaves the length and the timing alone.
  runUntilTime(t0 + 0.6);
  EXPECT_EQ(box->dialogueText->text, "读︽山海经︾");
  // The stored text keeps the brackets as written in the table; only what is displayed is
  // converted.
  EXPECT_EQ(box->currentDialogueText, "读《山海经》");

  // The title is cut by the limit of 15 characters: its opening bracket stands in the first column
  // and its closing one in the second. Both must be converted although they are in different
  // columns.
  EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 23, std::string("0"));
  EventCenter::Emit(CustomType::Skip_Avg_GorogoaDialogue);
  EXPECT_EQ(box->dialogueText->text, "一二三四五六七八九十一二三︽书");
  EXPECT_EQ(box->dialogueText2->text, "︾六");
}

TEST_F(Captions, SkippingDuringTheFirstColumnNeverStartsTheSecond) {
  const double t0 = inNextFrame([] { EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 24, std::string("0")); });
  // About seven characters are typed, so the second column has not begun when the skip arrives.
  runUntilTime(t0 + 0.7);
  EventCenter::Emit(CustomType::Skip_Avg_GorogoaDialogue);
  EXPECT_EQ(box->dialogueText->text, "一二三四五六七八九十一二三四五");
  EXPECT_EQ(box->dialogueText2->text, "六七八九十");
  EXPECT_TRUE(secondShown());
  EXPECT_EQ(bgSize(), (engine::Vec2{600, 130}));
  EXPECT_TRUE(over());
  // 120 frames are 2 s, more than the 0.8 s left for the first column and the 0.5 s for the
  // second. Checking each frame catches a tween that restarts a column and fills it again before
  // the end.
  for (int i = 0; i < 120; ++i) {
    tick();
    ASSERT_EQ(box->dialogueText2->text, "六七八九十") << "frame " << i;
    ASSERT_EQ(box->dialogueText->text, "一二三四五六七八九十一二三四五") << "frame " << i;
  }
}

TEST_F(Captions, SkippingAShortCaptionKeepsOneColumn) {
  EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 20, std::string("0"));
  EventCenter::Emit(CustomType::Skip_Avg_GorogoaDialogue);
  EXPECT_EQ(box->dialogueText->text, "一二三四五六七八九十一二三四五");
  // The skip has to look at the length too: 15 characters must not open an empty second column.
  EXPECT_FALSE(secondShown());
  EXPECT_EQ(bgSize(), (engine::Vec2{600, 90}));
  EXPECT_TRUE(over());
}

TEST_F(Captions, PositionMovesTheBoxAndABadOneLeavesItWhereItIs) {
  // Two whole numbers parted by a comma become x and y. The values differ from the starting place,
  // so that later cases can show that the box did not move.
  EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 20, std::string("120,-340"));
  EXPECT_EQ(box->gameObject()->transform().localPosition, (engine::Vec3{120, -340, 0}));
  EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 20, std::string("0"));
  EXPECT_EQ(box->gameObject()->transform().localPosition, (engine::Vec3{120, -340, 0}));
  // Among these are a single number, letters, an empty middle part and a number beyond the 32-bit
  // range. Each must give exactly one warning and no exception, and the caption must still be
  // shown.
  for (const char* bad : {"12", "a,b", "1,,2", "99999999999,1", ""}) {
    // A new capture for each case keeps the warnings of earlier cases out of the count.
    engine::LogCapture log;
    EXPECT_NO_THROW(EventCenter::Emit(CustomType::Avg_GorogoaDialogue, 20, std::string(bad))) << bad;
    EXPECT_EQ(box->gameObject()->transform().localPosition, (engine::Vec3{120, -340, 0})) << bad;
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u) << bad;
    EXPECT_EQ(box->currentDialogueText, "一二三四五六七八九十一二三四五") << "the caption still shows";
  }
}

TEST_F(DialogueViews, AMonologueTypesStaysFadesAndHidesItself) {
  OSView* view = nullptr;
  // The panel is opened inside the frame because opening it with its argument starts the typing;
  // there is no separate event as with the dialogue box.
  const double t0 = inNextFrame([&] {
    view = UIManager::OpenNormalPanel("OSView", UILayer::UITip, {7})->getComponent<OSView>();
  });
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->gameObject()->parent(), root->ui_tip.get());
  runUntilTime(t0 + 1.5);
  EXPECT_EQ(view->textOS->text, "一二三四五六七八九十");
  // The text stands fully opaque until 5.5 s and then fades for one second. Two frames before that
  // moment the value must be exactly 1; at the moment itself a small tolerance allows for the
  // first step of the fade.
  runUntilTime(t0 + 5.5 - 2 * kFrame);
  EXPECT_FLOAT_EQ(view->textOS->color.a, 1.f);
  runUntilTime(t0 + 5.5);
  EXPECT_NEAR(view->textOS->color.a, 1.f, 1e-3);
  runUntilTime(t0 + 5.6);
  EXPECT_LT(view->textOS->color.a, 1.f);
  EXPECT_GT(view->textOS->color.a, 0.f);
  runUntilTime(t0 + 6.5);
  // At 6.5 s the view clears its label and hides itself without an event from outside.
  EXPECT_EQ(view->textOS->text, "");
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_EQ(UIManager::GetNormalPanel("OSView"), view->gameObject()) << "hidden, still registered";

  // the next monologue starts from an opaque, empty label
  UIManager::OpenNormalPanel("OSView", UILayer::UITip, {2});
  // The fade left the label transparent, so opening must restore its alpha or the next monologue
  // would be invisible.
  EXPECT_FLOAT_EQ(view->textOS->color.a, 1.f);
  runFor(0.2);
  EXPECT_EQ(view->textOS->text, "林");
}

TEST_F(DialogueViews, AMonologueNeedsANumber) {
  // An argument that is no number and a missing argument both throw on opening. The text "7" below
  // is accepted and shows row 7 just as the number would.
  EXPECT_THROW(UIManager::OpenNormalPanel("OSView", UILayer::UITip, {std::string("七")}), ViewArgError);
  EXPECT_THROW(UIManager::OpenNormalPanel("OSView", UILayer::UITip, {}), ViewArgError);
  UIManager::OpenNormalPanel("OSView", UILayer::UITip, {std::string("7")});
  runFor(2);
  EXPECT_EQ(UIManager::GetNormalPanel("OSView")->getComponent<OSView>()->textOS->text, "一二三四五六七八九十");
}

}  // namespace
