// The input widgets: press-and-hold, pointer relays, polygon hits and the hide helper.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/ui/registry.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "resources/ResourcesManager.h"
#include "support/game/UiTestEnv.h"
#include "ui/HidePanel.h"
#include "ui/KWImage.h"
#include "ui/MyButton.h"
#include "ui/RepeatButton.h"

namespace {

// A canvas with, from the bottom up: a full-screen button, a hold button at (-300, 0), a polygon
// image at (300, 0) whose outline is the triangle (-100,-100) (100,-100) (-100,100) of its 200 x 200
// rect, a relay at (0, 500) and a panel that hides itself from its button at (0, -500).
constexpr const char* kBoard = R"({"name": "Board", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
  "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "below", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "hold", "rect": {"pos": [-300, 0], "size": [200, 200]},
     "components": [{"type": "Image"}, {"type": "RepeatButton"}]},
    {"name": "circle", "rect": {"pos": [300, 0], "size": [200, 200]},
     "components": [{"type": "KWImage"}, {"type": "Button"},
                    {"type": "PolygonCollider2D", "fields": {"points": [[-100, -100], [100, -100], [-100, 100]]}}]},
    {"name": "relay", "rect": {"pos": [0, 500], "size": [200, 200]},
     "components": [{"type": "Image"}, {"type": "MyButton"}]},
    {"name": "panel", "rect": {"pos": [0, -500], "size": [300, 300]},
     "components": [{"type": "Image"}, {"type": "HidePanel"}],
     "children": [{"name": "close", "rect": {"size": [100, 100]},
                   "components": [{"type": "Image"},
                                  {"type": "Button", "fields": {"onClick": [{"target": {"ref": "panel", "component": "HidePanel"}, "method": "DeActive"}]}}]}]}
  ]})";

class InputWidgets : public test::UiTestEnv {
 protected:
  InputWidgets() {
    addTemplate("Board", kBoard);
    installTemplates();
    loadTables();
    board = engine::instantiate(*ResourcesManager::Instance()->GetAsset<engine::Template>("Board", ""));
    hold = board->find("hold")->getComponent<RepeatButton>();
    hold->onClickDown.addListener([this] { events.push_back("down"); });
    hold->onPress.addListener([this] { ++presses; });
    hold->onRelease.addListener([this] { events.push_back("release"); });
    hold->onClickUp.addListener([this] { events.push_back("up"); });
    board->find("below")->getComponent<engine::Button>()->onClick.addListener([this] { events.push_back("below"); });
    board->find("circle")->getComponent<engine::Button>()->onClick.addListener([this] { events.push_back("circle"); });
    tick();
  }
  engine::Input& input() { return world().system<engine::Input>(); }
  // Screen pixel of a point given in canvas units (origin at the centre).
  static engine::Vec2 at(float x, float y) { return {540 + x, 960 + y}; }

  engine::GameObject* board = nullptr;
  RepeatButton* hold = nullptr;
  std::vector<std::string> events;
  int presses = 0;
};

// The pointer leaves the button when it is lifted, as on a touch screen: a release over the button
// raises onClickUp and then onRelease in the same frame; a release after dragging off it raises
// onRelease when it leaves and onClickUp where it is lifted.
TEST_F(InputWidgets, PressHoldAndReleaseInsideOrOutside) {
  struct Case {
    const char* label;
    double hold;   // seconds held over the button
    bool outside;  // dragged off before it is lifted
    std::vector<std::string> events;
    bool pressed;  // onPress was raised
  };
  const Case cases[] = {
      {"tap shorter than the interval", 0.05, false, {"down", "up", "release"}, false},
      {"hold, released over the button", 0.5, false, {"down", "up", "release"}, true},
      {"press, released outside", 0.05, true, {"down", "release", "up"}, false},
      {"hold, released outside", 0.5, true, {"down", "release", "up"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    events.clear();
    presses = 0;
    input().injectPointerDown(at(-300, 0));
    tick();
    runFor(c.hold);
    if (c.outside) {
      input().injectPointerMove(at(0, -200));
      tick();
      EXPECT_FALSE(hold->isPointerDown) << "leaving ends the hold";
      const int held = presses;
      runFor(0.3);
      EXPECT_EQ(presses, held) << "no press once it left";
      input().injectPointerUp(at(0, -200));
    } else {
      input().injectPointerUp(at(-300, 0));
    }
    tick();
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(presses > 0, c.pressed);
    EXPECT_FALSE(hold->isPointerDown);
    EXPECT_FALSE(hold->hadInvoke);
  }
}

TEST_F(InputWidgets, AHoldRaisesPressInEveryFrameAfterTheInterval) {
  // Down is delivered in frame 0 (recordTime = its time) and up in frame 30, half a second later.
  // Update runs in frames 0..29 (in frame 30 the up came first); frame j is j/60 s after the press.
  // More than 0.1 s has passed from frame 7 on (frame 6 is exactly 0.1 s): frames 7..29, 23 presses.
  input().injectPointerDown(at(-300, 0));
  tick();
  for (int frame = 1; frame < 30; ++frame) tick();
  input().injectPointerUp(at(-300, 0));
  tick();
  EXPECT_EQ(presses, 23);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "release"}));
  runFor(0.5);
  EXPECT_EQ(presses, 23) << "nothing after the release";
}

TEST_F(InputWidgets, InvokeOnceRaisesOnePressPerHold) {
  hold->invokeOnce = true;
  for (int round = 0; round < 2; ++round) {
    input().injectPointerDown(at(-300, 0));
    tick();
    runFor(0.5);
    input().injectPointerUp(at(-300, 0));
    tick();
  }
  EXPECT_EQ(presses, 2);
}

TEST_F(InputWidgets, LeavingTheButtonEndsTheHoldAndComingBackDoesNotRestartIt) {
  input().injectPointerDown(at(-300, 0));
  tick();
  runFor(0.3);
  const int before = presses;
  EXPECT_GT(before, 0);
  input().injectPointerMove(at(0, -200));
  tick();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "release"}));
  EXPECT_FALSE(hold->isPointerDown);
  input().injectPointerMove(at(-300, 0));
  tick();
  runFor(0.3);
  EXPECT_EQ(presses, before);
  input().injectPointerUp(at(-300, 0));
  tick();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "release", "up", "release"}));
  EXPECT_EQ(presses, before);
}

TEST_F(InputWidgets, NotInteractableStillRaisesDownAndUp) {
  hold->interactable = false;
  input().injectPointerDown(at(-300, 0));
  tick();
  runFor(0.5);
  input().injectPointerUp(at(-300, 0));
  tick();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "release"}));
  EXPECT_EQ(presses, 0);
}

TEST_F(InputWidgets, AHoldBegunWhileTheGameIsPausedNeverPresses) {
  world().time().setTimeScale(0);
  input().injectPointerDown(at(-300, 0));
  tick();
  for (int i = 0; i < 60; ++i) tick();
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(hold->isPointerDown);
  // a hold that had passed the interval goes on pressing in every frame of a pause
  world().time().setTimeScale(1);
  runFor(0.2);
  world().time().setTimeScale(0);
  const int before = presses;
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(presses, before + 10);
}

TEST_F(InputWidgets, DisablingEndsTheHold) {
  input().injectPointerDown(at(-300, 0));
  tick();
  hold->setEnabled(false);
  EXPECT_FALSE(hold->isPointerDown);
  hold->setEnabled(true);
  runFor(0.5);
  EXPECT_EQ(presses, 0);
}

TEST_F(InputWidgets, TransparentPartsOfAPictureDoNotTakeTheHold) {
  EXPECT_FLOAT_EQ(board->find("hold")->getComponent<engine::Image>()->alphaHitTestMinimumThreshold, 0.5f);
  hold->isAlpha = false;
  auto* plain = board->find("relay")->addComponent<RepeatButton>();
  plain->isAlpha = false;
  tick();
  EXPECT_FLOAT_EQ(board->find("relay")->getComponent<engine::Image>()->alphaHitTestMinimumThreshold, 0.f);
}

TEST_F(InputWidgets, RemovingListenersSilencesEveryEvent) {
  hold->RemoveAddListenter();
  input().injectPointerDown(at(-300, 0));
  tick();
  runFor(0.3);
  input().injectPointerUp(at(-300, 0));
  tick();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(presses, 0);
}

TEST_F(InputWidgets, PolygonImageTakesOnlyTapsInsideItsOutline) {
  // inside the rect, outside the triangle: the tap goes to the button below
  tapAt(at(300 + 60, 60));
  EXPECT_EQ(events, (std::vector<std::string>{"below"}));
  events.clear();
  // inside the triangle
  tapAt(at(300 - 60, -60));
  EXPECT_EQ(events, (std::vector<std::string>{"circle"}));
  auto* image = board->find("circle")->getComponent<KWImage>();
  EXPECT_EQ(image->Polygon(), board->find("circle")->getComponent<engine::PolygonCollider2D>());
}

TEST_F(InputWidgets, PolygonImageFollowsItsObjectsPlacement) {
  board->find("circle")->transform().localRotation = engine::Quat::fromEulerZ(180);
  tick();
  tapAt(at(300 + 60, 60));  // the triangle now covers the upper right corner
  EXPECT_EQ(events, (std::vector<std::string>{"circle"}));
}

TEST_F(InputWidgets, RelayHandsPointerEventsToItsHandlers) {
  auto* relay = board->find("relay")->getComponent<MyButton>();
  tapAt(at(0, 500));  // no handlers: nothing happens, nothing breaks
  std::vector<std::string> seen;
  relay->PointDownEvent = [&](engine::PointerEventData& e) { seen.push_back("down " + std::to_string(int(e.position.y))); };
  relay->PointEnterEvent = [&](engine::PointerEventData&) { seen.push_back("enter"); };
  relay->PointExitEvent = [&](engine::PointerEventData&) { seen.push_back("exit"); };
  relay->PointUpEvent = [&](engine::PointerEventData&) { seen.push_back("up"); };
  tapAt(at(0, 500));
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down 1460", "up", "exit"}));
  relay->PointDownEvent = nullptr;
  seen.clear();
  tapAt(at(0, 500));
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "up", "exit"}));
}

TEST_F(InputWidgets, HidePanelHidesItsOwnObject) {
  tapAt(at(0, -500));
  EXPECT_FALSE(board->find("panel")->activeSelf());
  EXPECT_TRUE(board->activeSelf());
}

}  // namespace
