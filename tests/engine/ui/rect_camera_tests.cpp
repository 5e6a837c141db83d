/*
 * Checks conversions between screen pixels, world units and an object's local units: first for a
 * bare camera view, then for cameras in a world, then for rects under a canvas. Screen coordinates
 * start at the lower left with y upwards. The Rects tests create no camera and pass nullptr where
 * one is asked for; with the canvas at the origin, a screen point is then the world point plus
 * (540, 960).
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect.h"

namespace enginetest {
namespace {

using namespace engine;

// Compares by component, because points that went through a rotation or a projection seldom come
// back bit for bit. A failed component does not stop the others from being checked.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraView, LetterboxesThePortraitCanvasIntoTheViewport) {
  struct Case {
    int w, h;
    Rect viewport;
    float pixelsPerUnit;
    Vec2 center;
  };
  // The scale is the smaller of width / 1080 and height / 1920, taken over the viewport's part of
  // the screen. For 1080 x 2400 that is the smaller of 1 and 1.25, so 1. In the last case the
  // viewport is 0.31640625 * 1920 = 607.5 pixels wide, and 607.5 / 1080 = 0.5625, which equals
  // 1080 / 1920, so it is filled exactly.
  const Case cases[] = {
      {1080, 1920, {0, 0, 1, 1}, 1, {540, 960}},
      {540, 960, {0, 0, 1, 1}, 0.5f, {270, 480}},
      {1080, 2400, {0, 0, 1, 1}, 1, {540, 1200}},                 // taller: bars above and below
      {1920, 1080, {0, 0, 1, 1}, 0.5625f, {960, 540}},            // landscape: bars at the sides
      {1080, 2400, {0, 0.1f, 1, 0.8f}, 1, {540, 1200}},           // a 9:16 viewport inside a tall screen
      {1920, 1080, {0.341796875f, 0, 0.31640625f, 1}, 0.5625f, {960, 540}},
  };
  for (const Case& c : cases) {
    CameraView v;
    v.screenWidth = c.w;
    v.screenHeight = c.h;
    v.viewport = c.viewport;
    EXPECT_NEAR(v.pixelsPerUnit(), c.pixelsPerUnit, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(v.centerPixel().x, c.center.x, 1e-2);
    EXPECT_NEAR(v.centerPixel().y, c.center.y, 1e-2);
    // The canvas's upper-right corner lands half the canvas from the centre.
    Vec3 corner = v.worldToScreen({540, 960, 0});
    // At 540 x 960 this is 270 + 540 * 0.5 = 540, the right edge of the screen. With bars at the
    // sides the corner stops short of the edge instead.
    EXPECT_NEAR(corner.x, c.center.x + 540 * c.pixelsPerUnit, 0.05);
    EXPECT_NEAR(corner.y, c.center.y + 960 * c.pixelsPerUnit, 0.05);
  }
}

TEST(CameraView, ScreenAndWorldRoundTripThroughAMovedCamera) {
  World world;
  world.time().setScreenSize(720, 1600);
  GameObject* camObject = world.createObject("Main Camera");
  // The free function at the end of the test takes no camera, so the tag is what lets it find this
  // one.
  camObject->setTag("MainCamera");
  camObject->transform().localPosition = {100, -50, -10};
  auto* cam = camObject->addComponent<Camera>();
  cam->orthographicSize = 480;  // zoomed in twice

  // The camera looks at (100, -50), so that point lands in the middle of the 720 x 1600 screen
  // whatever the zoom. The camera stands at z = -10, which puts the plane z = 0 at depth 10.
  Vec3 screen = cam->worldToScreenPoint({100, -50, 0});
  EXPECT_NEAR(screen.x, 360, 1e-3);
  EXPECT_NEAR(screen.y, 800, 1e-3);
  EXPECT_NEAR(screen.z, 10, 1e-4);  // depth in front of the camera
  // The screen point keeps its depth in z, here 14 for a point at z = 4. Without it the way back
  // could not recover the world z.
  expectNear(cam->screenToWorldPoint(cam->worldToScreenPoint({-33, 71, 4})), {-33, 71, 4});
  // Free functions use the main camera.
  expectNear(worldToScreenPoint({100, -50, 0}), screen);
}

// The tag outranks creation order, but just among cameras that are enabled and on an active
// object. With the tagged one disabled any usable camera serves, and with none left the result is
// null, so callers must be ready for that.
TEST(CameraMain, PrefersTheTaggedEnabledCamera) {
  World world;
  EXPECT_EQ(Camera::main(world), nullptr);
  auto* first = world.createObject("a")->addComponent<Camera>();
  GameObject* tagged = world.createObject("b");
  tagged->setTag("MainCamera");
  auto* main = tagged->addComponent<Camera>();
  EXPECT_EQ(Camera::main(world), main);
  main->setEnabled(false);
  EXPECT_EQ(Camera::main(world), first);
  first->gameObject()->setActive(false);
  EXPECT_EQ(Camera::main(world), nullptr);
  main->setEnabled(true);
  EXPECT_EQ(Camera::main(world), main);
}

// A world with a root canvas and nothing else; tests hang their own objects under it.
class Rects : public testing::Test {
 protected:
  Rects() {
    canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
  }
  World world;
  GameObject* canvas;
};

TEST_F(Rects, RootCanvasCoversTheReferenceCanvas) {
  EXPECT_EQ(canvas->rectSize(), (Vec2{1080, 1920}));
  auto r = screenRectOf(*canvas);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (Rect{0, 0, 1080, 1920}));
}

TEST_F(Rects, ScreenRectFollowsPositionPivotRotationAndScale) {
  GameObject* box = canvas->createChild("box");
  box->transform().sizeDelta = {200, 100};
  box->transform().localPosition = {100, 0, 0};
  auto r = screenRectOf(*box);
  ASSERT_TRUE(r);
  // The box is centred on screen at (640, 960), so its lower-left corner is at (640 - 100, 960 -
  // 50).
  EXPECT_EQ(*r, (Rect{540, 910, 200, 100}));

  box->transform().pivot = {0, 0};  // the position now names the lower-left corner
  r = screenRectOf(*box);
  EXPECT_EQ(*r, (Rect{640, 960, 200, 100}));

  box->transform().pivot = {0.5f, 0.5f};
  box->transform().localRotation = Quat::fromEulerZ(90);
  r = screenRectOf(*box);
  // A quarter turn swaps width and height. The left edge is then 640 - 50 = 590, and the sine and
  // cosine are not exact, hence the tolerance.
  EXPECT_NEAR(r->w, 100, 1e-3);
  EXPECT_NEAR(r->h, 200, 1e-3);
  EXPECT_NEAR(r->x, 590, 1e-3);

  // The turn is undone first so that the canvas scale can be checked alone: it halves the position
  // as well as the size, which puts the centre at (590, 960) and the corner at (540, 935).
  box->transform().localRotation = {};
  canvas->transform().localScale = {0.5f, 0.5f, 1};
  r = screenRectOf(*box);
  EXPECT_EQ(*r, (Rect{540, 935, 100, 50}));

  box->transform().localScale = {0, 1, 1};
  // A width of zero leaves no area, and the answer is an empty optional, not a rect of width 0.
  EXPECT_FALSE(screenRectOf(*box));
}

TEST_F(Rects, InputResolvesScreenRectsOnceTheUiIsInstalled) {
  GameObject* box = canvas->createChild("box");  // the canvas woke and installed the UI
  box->transform().sizeDelta = {10, 20};
  auto& input = world.system<Input>();
  ASSERT_TRUE(input.hasScreenRectResolver());
  EXPECT_EQ(input.screenRect(*box), (std::optional<Rect>(Rect{535, 950, 10, 20})));
}

TEST_F(Rects, ScreenPointToLocalPointInARotatedScaledRect) {
  GameObject* parent = canvas->createChild("parent");
  parent->transform().localPosition = {100, 200, 0};
  parent->transform().localRotation = Quat::fromEulerZ(90);
  GameObject* rect = parent->createChild("rect");
  rect->transform().localScale = {2, 2, 1};
  // The size is in local units before scaling, so the rect reaches 20 to each side and 10 up and
  // down. The local point (10, 5) used below is therefore inside.
  rect->transform().sizeDelta = {40, 20};

  // Local (10, 5) of `rect` is world parent + rot90(2 * (10, 5)) = (100 - 10, 200 + 20).
  Vec3 world = rect->localToWorld({10, 5, 0});
  EXPECT_NEAR(world.x, 90, 1e-3);
  EXPECT_NEAR(world.y, 220, 1e-3);
  Vec2 screen{540 + 90, 960 + 220};
  Vec2 local;
  ASSERT_TRUE(screenPointToLocalPointInRectangle(*rect, screen, nullptr, local));
  EXPECT_NEAR(local.x, 10, 1e-3);
  EXPECT_NEAR(local.y, 5, 1e-3);
  EXPECT_TRUE(rectangleContainsScreenPoint(*rect, screen));
  EXPECT_FALSE(rectangleContainsScreenPoint(*rect, {540 + 90 + 40, 960 + 220}));  // local (10, -20): below it
}

TEST_F(Rects, ScreenPointMeetsATiltedRectOnItsPlane) {
  GameObject* rect = canvas->createChild("tilted");
  rect->transform().localPosition = {0, 0, 50};
  rect->transform().localRotation = Quat::fromEuler({45, 0, 0});  // top leans away
  Vec3 world;
  ASSERT_TRUE(screenPointToWorldPointInRectangle(*rect, {540, 960 + 10}, nullptr, world));
  // The ray runs along z, so it meets the leaning plane at the same world y as on screen. On the
  // rect itself that point is 10 / cos 45, about 14.14 units up.
  EXPECT_NEAR(world.y, 10, 1e-3);
  Vec3 local = rect->worldToLocal(world);
  EXPECT_NEAR(local.z, 0, 1e-3);  // on the plane

  // The plane is now parallel to the ray and there is no single meeting point, so the function
  // reports failure.
  rect->transform().localRotation = Quat::fromEuler({90, 0, 0});  // edge-on
  EXPECT_FALSE(screenPointToWorldPointInRectangle(*rect, {540, 960}, nullptr, world));
}

TEST_F(Rects, AnchoredPositionIsMeasuredFromTheAnchorPoint) {
  GameObject* panel = canvas->createChild("panel");
  panel->transform().sizeDelta = {400, 300};
  GameObject* child = panel->createChild("child");
  child->transform().anchorMin = {0, 1};
  child->transform().anchorMax = {0, 1};
  // The anchors are set beforehand because the offset is turned into a localPosition from the
  // anchor point in force: (-200 + 20, 150 - 30).
  setAnchoredPosition(*child, {20, -30});
  // Anchored at the panel's upper-left corner, (-200, 150) from the panel's pivot.
  EXPECT_EQ(child->transform().localPosition, (Vec3{-180, 120, 0}));
  EXPECT_EQ(anchoredPosition(*child), (Vec2{20, -30}));
}

}  // namespace
}  // namespace enginetest
