/*
 * Drives the UI event system with injected pointer input and checks which objects hear of it and
 * in what order. Input is queued, a world tick delivers it, and small logging components append
 * what they receive to one shared journal that the tests compare. The later tests put buttons,
 * toggles, sliders, scroll views and immediate-mode buttons on top of the same input path, and
 * check their callbacks and state instead of the journal. Positions mostly go through at(), while
 * the immediate-mode test uses raw screen pixels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "ui_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

// One journal for all logging components, so the order of events across different objects can be
// checked. It outlives a single test and has to be emptied before the next.
std::vector<std::string> g_events;

// Journals the pointer events it receives as "<object>.<event>".
class PressLog : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  void onPointerDown(PointerEventData& e) override {
    g_events.push_back(gameObject()->name() + ".down");
    // rawPointerPress can differ from the object that handles the press: it is the element that
    // was hit, before the event bubbled up to a handler.
    pressRaw = e.rawPointerPress;
    position = e.position;
  }
  void onPointerUp(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".up"); }
  void onPointerClick(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".click"); }
  GameObject* pressRaw = nullptr;
  Vec2 position;
};

class HoverLog : public Component, public PointerEnterHandler, public PointerExitHandler {
 public:
  void onPointerEnter(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".enter"); }
  void onPointerExit(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".exit"); }
};

class DragLog : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  void onBeginDrag(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".beginDrag"); }
  void onDrag(PointerEventData& e) override {
    g_events.push_back(gameObject()->name() + ".drag");
    last = e.position;
  }
  void onEndDrag(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".endDrag"); }
  Vec2 last;
};

// Stands in for a faulty handler, to show that an exception does not stop delivery to the others.
class Throwing : public Component, public PointerDownHandler {
 public:
  void onPointerDown(PointerEventData&) override { throw std::runtime_error("boom"); }
};

class Pointer : public UiTest {
 protected:
  // GoogleTest builds a new fixture for each test, so clearing here keeps events of an earlier
  // test out of the journal.
  Pointer() { g_events.clear(); }
  Input& in() { return world.system<Input>(); }
  // This helper and the two after it tick once per injected event, so each event gets a frame of
  // its own. A test that needs several events in one frame injects them directly.
  void down(Vec2 p) {
    in().injectPointerDown(p);
    world.tick();
  }
  void move(Vec2 p) {
    in().injectPointerMove(p);
    world.tick();
  }
  void up(Vec2 p) {
    in().injectPointerUp(p);
    world.tick();
  }
};

TEST_F(Pointer, TapDeliversEnterDownUpClickThenExit) {
  Image* b = image("b", nullptr, 0, 0, 100, 100);
  b->gameObject()->addComponent<HoverLog>();
  auto* press = b->gameObject()->addComponent<PressLog>();
  tap(at(10, 10));
  // The pointer counts as a touch here, so it stops hovering once it is lifted. That is why an
  // exit follows the click although the pointer did not move away.
  EXPECT_THAT(g_events, ElementsAre("b.enter", "b.down", "b.up", "b.click", "b.exit"));
  EXPECT_EQ(press->position, at(10, 10));
}

TEST_F(Pointer, UpGoesToTheElementThatGotTheDownAndNoClickElsewhere) {
  Image* a = image("a", nullptr, -100, 0, 100, 100);
  Image* b = image("b", nullptr, 100, 0, 100, 100);
  for (Image* i : {a, b}) {
    i->gameObject()->addComponent<HoverLog>();
    i->gameObject()->addComponent<PressLog>();
  }
  down(at(-100, 0));
  move(at(100, 0));
  up(at(100, 0));
  // The release happens over b, but a got the down and so gets the up. No click follows, since
  // press and release were on different elements. The final b.exit comes from the touch ending.
  EXPECT_THAT(g_events, ElementsAre("a.enter", "a.down", "a.exit", "b.enter", "a.up", "b.exit"));
}

TEST_F(Pointer, EnterAndExitReachTheAncestorsThePointerCrosses) {
  Image* panel = image("panel", nullptr, 0, 0, 400, 200);
  Image* left = image("left", panel->gameObject(), -100, 0, 100, 100);
  Image* right = image("right", panel->gameObject(), 100, 0, 100, 100);
  for (Image* i : {panel, left, right}) i->gameObject()->addComponent<HoverLog>();
  down(at(-100, 0));
  // Enter is reported from the element under the pointer outwards, so the child comes before its
  // parent.
  EXPECT_THAT(g_events, ElementsAre("left.enter", "panel.enter"));
  g_events.clear();
  move(at(100, 0));  // the panel stays entered
  EXPECT_THAT(g_events, ElementsAre("left.exit", "right.enter"));
  g_events.clear();
  move(at(0, 0));  // onto the panel itself
  EXPECT_THAT(g_events, ElementsAre("right.exit"));
  g_events.clear();
  up(at(0, 0));
  EXPECT_THAT(g_events, ElementsAre("panel.exit"));
}

TEST_F(Pointer, MouseHoversWithoutPressingWhenThePointerIsNoTouch) {
  // With a mouse the pointer exists without a press, so moving alone must produce enter and exit.
  world.system<UiEventSystem>().setPointerIsTouch(false);
  Image* b = image("b", nullptr, 0, 0, 100, 100);
  b->gameObject()->addComponent<HoverLog>();
  move(at(0, 0));
  EXPECT_THAT(g_events, ElementsAre("b.enter"));
  tap(at(0, 0));
  EXPECT_THAT(g_events, ElementsAre("b.enter"));  // still over it after the release
  move(at(300, 0));
  EXPECT_THAT(g_events, ElementsAre("b.enter", "b.exit"));
}

TEST_F(Pointer, DownBubblesToTheFirstHandlerUpTheParents) {
  Image* card = image("card", nullptr, 0, 0, 300, 300);
  auto* press = card->gameObject()->addComponent<PressLog>();
  Image* picture = image("picture", card->gameObject(), 0, 0, 100, 100);
  tap(at(0, 0));
  EXPECT_THAT(g_events, ElementsAre("card.down", "card.up", "card.click"));
  // The picture was hit but has no press handler, so the card above it in the hierarchy handled
  // the event. The raw press still names the picture.
  EXPECT_EQ(press->pressRaw, picture->gameObject());
  EXPECT_EQ(world.system<UiEventSystem>().pressed(), nullptr);  // released
}

TEST_F(Pointer, DragBeginsPastTheThresholdAndTakesThePressOver) {
  Image* list = image("list", nullptr, 0, 0, 600, 600);
  auto* drag = list->gameObject()->addComponent<DragLog>();
  Image* item = image("item", list->gameObject(), 0, 0, 100, 100);
  item->gameObject()->addComponent<PressLog>();
  down(at(0, 0));
  move(at(5, 0));  // under the 10-pixel threshold
  EXPECT_THAT(g_events, ElementsAre("item.down"));
  move(at(40, 0));
  // All three new events come from this one move. The item gets its up before the first drag
  // event, which ends its press, so the release at the end of the drag cannot click it.
  EXPECT_THAT(g_events, ElementsAre("item.down", "list.beginDrag", "item.up", "list.drag"));
  move(at(60, 0));
  EXPECT_EQ(drag->last, at(60, 0));
  EXPECT_EQ(world.system<UiEventSystem>().dragged(), list->gameObject());
  g_events.clear();
  up(at(60, 0));
  EXPECT_THAT(g_events, ElementsAre("list.endDrag"));  // no second up, no click
}

TEST_F(Pointer, DownAndUpInOneFrameStillClick) {
  image("b", nullptr, 0, 0, 100, 100)->gameObject()->addComponent<PressLog>();
  // All three events wait in the queue for a single tick and must still be handled one by one. The
  // 3-pixel move is under the 10-pixel drag threshold, so the click survives.
  in().injectPointerDown(at(0, 0));
  in().injectPointerMove(at(3, 0));
  in().injectPointerUp(at(3, 0));
  world.tick();
  EXPECT_THAT(g_events, ElementsAre("b.down", "b.up", "b.click"));
}

TEST_F(Pointer, MaskAboveTakesTheTapAndDisabledHandlersGetNothing) {
  auto* press = image("button", nullptr, 0, 0, 100, 100)->gameObject()->addComponent<PressLog>();
  Image* mask = fullScreen("fadeMask");
  // The mask is hit instead of the button. Bubbling goes up the mask's own parents, so the event
  // does not reach the button beneath it.
  tap(at(0, 0));
  EXPECT_THAT(g_events, IsEmpty());
  mask->gameObject()->setActive(false);
  // The mask is now out of the way, so an empty journal after the next tap can only be due to the
  // disabled handler.
  press->setEnabled(false);
  tap(at(0, 0));
  EXPECT_THAT(g_events, IsEmpty());
  press->setEnabled(true);
  tap(at(0, 0));
  EXPECT_THAT(g_events, ElementsAre("button.down", "button.up", "button.click"));
}

TEST_F(Pointer, ThrowingHandlerIsLoggedWithItsPathAndDeliveryGoesOn) {
  GameObject* b = image("b", nullptr, 0, 0, 100, 100)->gameObject();
  // Both components sit on the same object, so the exception from one must not cost the other its
  // down event or the click that follows.
  b->addComponent<Throwing>();
  b->addComponent<PressLog>();
  LogCapture log;
  tap(at(0, 0));
  // The log must name the object by its path from the canvas as well as give the exception's text,
  // or the faulty handler would be hard to find.
  EXPECT_TRUE(log.contains("Canvas/b", LogLevel::Error));
  EXPECT_TRUE(log.contains("boom", LogLevel::Error));
  EXPECT_THAT(g_events, ElementsAre("b.down", "b.up", "b.click"));
}

TEST_F(Pointer, HandlerMayDestroyTheObjectItsEventReached) {
  // Destroys its own object while the event system is still delivering to it, so the system must
  // not go on using that object afterwards.
  struct Destroyer : Component, PointerDownHandler {
    void onPointerDown(PointerEventData&) override { gameObject()->destroy(); }
  };
  Image* b = image("b", nullptr, 0, 0, 100, 100);
  b->gameObject()->addComponent<Destroyer>();
  b->gameObject()->addComponent<HoverLog>();
  down(at(0, 0));
  up(at(0, 0));  // the object is gone: nothing is delivered to it
  world.tick();
  // HoverLog would have journalled an exit, so its absence shows that the destroyed object was
  // dropped from the hover state as well.
  EXPECT_THAT(g_events, ElementsAre("b.enter"));
  EXPECT_EQ(canvas->childCount(), 0u);
}

// ---- widgets ----

TEST_F(Pointer, ButtonClicksOnlyWhenInteractable) {
  Image* img = image("ok", nullptr, 0, 0, 200, 100);
  auto* button = img->gameObject()->addComponent<Button>();
  button->targetGraphic = img->handleAs<Graphic>();
  int clicks = 0;
  // The id is kept so that this one listener can be removed at the end of the test.
  ListenerId id = button->onClick.addListener([&] { ++clicks; });
  tap(at(0, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->image(), img);

  button->interactable = false;
  tap(at(0, 0));
  button->interactable = true;
  // The group sits on the canvas, an ancestor of the button. Switching it off must disable the
  // button even though the button's own flag is on again.
  auto* group = canvas->addComponent<CanvasGroup>();
  group->interactable = false;
  tap(at(0, 0));
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  button->onClick.removeListener(id);
  tap(at(0, 0));
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointer, ButtonBelowAMaskThatLetsThroughStillClicks) {
  auto* button = image("b", nullptr, 0, 0, 200, 100)->gameObject()->addComponent<Button>();
  int clicks = 0;
  button->onClick.addListener([&] { ++clicks; });
  Image* mask = fullScreen("mask");
  tap(at(0, 0));
  EXPECT_EQ(clicks, 0);
  // The mask stays where it is and stays active; only its group stops it from taking hits, so the
  // tap reaches the button.
  mask->gameObject()->addComponent<CanvasGroup>()->blocksRaycasts = false;
  tap(at(0, 0));
  EXPECT_EQ(clicks, 1);
}

// Sets up three toggles, A, B and C, in one group, with centres at x = -200, 0 and 200. Each has a
// mark as its graphic, and its changes are logged as name and state.
class Toggles : public UiTest {
 protected:
  Toggles() {
    group = canvas->addComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      std::string name(1, static_cast<char>('A' + i));
      Image* img = image(name, nullptr, -200.0f + 200.0f * static_cast<float>(i), 0, 100, 100);
      Image* mark = image(name + "-mark", img->gameObject(), 0, 0, 20, 20);
      auto* t = img->gameObject()->addComponent<Toggle>();
      t->graphic = mark->handleAs<Graphic>();
      t->setGroup(group);
      // The listener is added after setGroup(), so nothing that joining the group might report
      // gets into the list. The name is captured by copy because the loop variable is gone when
      // the listener runs.
      t->onValueChanged.addListener([this, name](bool on) { changes.push_back(name + (on ? ":on" : ":off")); });
      toggles.push_back(t);
    }
  }
  ToggleGroup* group;
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
};

TEST_F(Toggles, SelectingBSwitchesAOffBeforeBReportsOn) {
  toggles[0]->setIsOn(true);
  changes.clear();
  tap(at(0, 0));  // B
  // A listener on B can rely on A being off already, since the old choice is cleared before the
  // new one is reported.
  EXPECT_THAT(changes, ElementsAre("A:off", "B:on"));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_THAT(group->activeToggles(), ElementsAre(toggles[1]));
  // The mark follows the state.
  EXPECT_FLOAT_EQ(toggles[0]->graphic->renderAlpha, 0.0f);
  EXPECT_FLOAT_EQ(toggles[1]->graphic->renderAlpha, 1.0f);
}

TEST_F(Toggles, SettersFireOnlyOnChangeAndTheQuietSetterNever) {
  toggles[2]->setIsOn(true);
  toggles[2]->setIsOn(true);
  EXPECT_THAT(changes, ElementsAre("C:on"));
  toggles[0]->setIsOnWithoutNotify(true);
  // The quiet setter also silences its side effect: C is switched off by the group, yet no "C:off"
  // is logged.
  EXPECT_THAT(changes, ElementsAre("C:on"));
  EXPECT_FALSE(toggles[2]->isOn());  // still exclusive
}

TEST_F(Toggles, GroupKeepsOneOnUnlessSwitchOffIsAllowed) {
  toggles[1]->setIsOn(true);
  changes.clear();
  // Tapping the only toggle that is on would leave the group with none, so the tap is ignored and
  // nothing is reported.
  tap(at(0, 0));  // B again
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_THAT(changes, IsEmpty());
  group->allowSwitchOff = true;
  tap(at(0, 0));
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_THAT(changes, ElementsAre("B:off"));
  EXPECT_FALSE(group->anyTogglesOn());
}

TEST_F(Toggles, ToggleOutsideAGroupFlipsAndLeavingTheGroupEndsExclusivity) {
  // Outside the group A no longer competes with B, so both can be on at once, and a tap simply
  // flips A.
  toggles[0]->setGroup(nullptr);
  toggles[0]->setIsOn(true);
  toggles[1]->setIsOn(true);
  EXPECT_TRUE(toggles[0]->isOn());
  tap(at(-200, 0));
  EXPECT_FALSE(toggles[0]->isOn());
  // Without its listener B goes off unrecorded, which is why the expected list ends with "A:off".
  toggles[1]->onValueChanged.removeAllListeners();
  group->setAllTogglesOff();
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_THAT(changes, ElementsAre("A:on", "B:on", "A:off"));
}

TEST_F(Toggles, GroupReadFromATemplateIsJoinedWhenTheToggleWakes) {
  // Here the toggles get their group from template fields, with no call to setGroup(). s0 starts
  // on, so switching s1 on turns it off only if both really joined the group.
  auto t = Template::parse("Bag", R"({"name": "Bag", "components": [{"type": "ToggleGroup"}], "children": [
      {"name": "s0", "components": [{"type": "Toggle", "fields": {"isOn": true, "group": {"ref": ""}}}]},
      {"name": "s1", "components": [{"type": "Toggle", "fields": {"group": {"ref": ""}}}]}]})");
  GameObject* bag = instantiate(*t, canvas);
  auto* s0 = bag->find("s0")->getComponent<Toggle>();
  auto* s1 = bag->find("s1")->getComponent<Toggle>();
  EXPECT_EQ(s1->group(), bag->getComponent<ToggleGroup>());
  s1->setIsOn(true);
  EXPECT_FALSE(s0->isOn());
}

TEST_F(Pointer, SliderSetterFiresItsHandlerOncePerChange) {
  Image* bar = image("bar", nullptr, 0, 0, 400, 40);
  auto* slider = bar->gameObject()->addComponent<Slider>();
  GameObject* fill = bar->gameObject()->createChild("fill");
  // The slider shows its value by moving the right anchor of this object: a value of 0.25 puts
  // anchorMax.x at 0.25.
  slider->fillRect = fill->handle();
  std::vector<float> values;
  slider->onValueChanged.addListener([&](float v) { values.push_back(v); });

  slider->setValue(0.3f);
  EXPECT_THAT(values, ElementsAre(0.3f));
  slider->setValue(0.3f);
  // This changes the value to 0.6 without an event, so the next setValue() starts from 0.6 and not
  // from the last reported 0.3.
  slider->setValueWithoutNotify(0.6f);
  EXPECT_THAT(values, ElementsAre(0.3f));
  slider->setValue(5);  // clamped
  EXPECT_THAT(values, ElementsAre(0.3f, 1.0f));
  EXPECT_FLOAT_EQ(fill->transform().anchorMax.x, 1.0f);
  slider->setValue(0.25f);
  EXPECT_FLOAT_EQ(fill->transform().anchorMax.x, 0.25f);

  values.clear();
  // The bar is 400 wide and centred on 0, so it spans -200 to 200, and x = 100 lies 300 / 400 =
  // 0.75 along. The single entry shows that the release does not report the value a second time.
  tap(at(100, 0));  // three quarters along
  EXPECT_THAT(values, ElementsAre(0.75f));

  slider->maxValue = 10;
  slider->wholeNumbers = true;
  // Whole numbers round the value, so 3.4 becomes 3.
  slider->setValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
}

TEST_F(Pointer, ScrollViewDragsItsContentAndSpringsBackPastTheEnd) {
  Image* view = image("view", nullptr, 0, 0, 500, 100);
  auto* scroll = view->gameObject()->addComponent<ScrollRect>();
  // The view spans -250 to 250 and the content is 1000 wide, so its centre can travel from 250,
  // left edges aligned, down to -250, right edges aligned.
  Image* content = image("content", view->gameObject(), 250, 0, 1000, 100);  // left edges aligned
  scroll->content = content->gameObject()->handle();
  scroll->vertical = false;
  // Without inertia the content stops when it is released, so the positions checked below do not
  // depend on the speed of the drag.
  scroll->inertia = false;
  image("slot", content->gameObject(), 0, 0, 80, 80);

  down(at(0, 0));
  move(at(-100, 0));
  move(at(-200, 0));
  // The full 200 pixels count, including the part needed to pass the drag threshold: 250 - 200 =
  // 50.
  EXPECT_NEAR(content->gameObject()->transform().localPosition.x, 50, 1e-3);  // followed the pointer
  up(at(-200, 0));
  world.runFrames(5);
  EXPECT_NEAR(content->gameObject()->transform().localPosition.x, 50, 1e-3);  // inside its bounds: stays

  // Pulled past the left end it moves less than the pointer, then springs back.
  down(at(0, 0));
  move(at(400, 0));
  float pulled = content->gameObject()->transform().localPosition.x;
  // From 50, following the pointer fully would give 450. The content passes its limit of 250 but
  // lags behind the pointer, so the value must lie strictly between the two.
  EXPECT_GT(pulled, 250);
  EXPECT_LT(pulled, 450);
  up(at(400, 0));
  world.runFrames(120);
  EXPECT_NEAR(content->gameObject()->transform().localPosition.x, 250, 0.5);

  // With no elasticity it is back within a frame.
  scroll->elasticity = 0;
  down(at(0, 0));
  move(at(400, 0));
  up(at(400, 0));
  // up() ticks once, and that one frame has to be enough to bring the content back.
  EXPECT_NEAR(content->gameObject()->transform().localPosition.x, 250, 0.5);
}

// ---- immediate mode ----

class Switcher : public Component, public GuiHandler {
 public:
  // Counts presses of two immediate-mode buttons. The buttons have no objects of their own: they
  // exist only through the calls in onGUI, so the counters are the state that persists between
  // calls.
  int last = 0, next = 0;
  void onGUI(ImmediateGui& gui) override {
    if (gui.button({10, 10, 100, 30}, "Last")) ++last;
    // The button is placed from the right edge: on a screen 1080 wide it starts at 1080 - 110 =
    // 970 and ends at 1070.
    if (gui.button({static_cast<float>(world().time().screenWidth()) - 110, 10, 100, 30}, "Next")) ++next;
  }
};

TEST_F(Pointer, ImmediateButtonsReportAReleaseOverWhereThePressBegan) {
  auto* sw = world.createObject("switcher")->addComponent<Switcher>();
  // Screen y is up; the buttons' top is 10 pixels below the top edge.
  tap({20, 1920 - 20});
  EXPECT_EQ(sw->last, 1);
  EXPECT_EQ(sw->next, 0);
  // x = 1030 lies within 970 to 1070, and 35 pixels below the top lies within the button's 10 to
  // 40.
  tap({1080 - 50, 1920 - 35});
  EXPECT_EQ(sw->next, 1);
  down({20, 1920 - 20});
  up({1080 - 50, 1920 - 20});  // pressed on one, released on the other: neither
  tap({500, 500});
  EXPECT_EQ(sw->last, 1);
  EXPECT_EQ(sw->next, 1);
  const auto& controls = world.system<UiEventSystem>().gui().controls();
  // The list holds the two buttons once each, although several frames have been drawn, so it does
  // not pile up from frame to frame.
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0].label, "Last");
  EXPECT_EQ(controls[1].rect, (Rect{970, 10, 100, 30}));
  // A disabled component no longer draws its buttons, so a tap where one used to be has no effect.
  sw->setEnabled(false);
  tap({20, 1920 - 20});
  EXPECT_EQ(sw->last, 1);
}

}  // namespace
}  // namespace enginetest
