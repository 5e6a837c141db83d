/*
 * Builds small trees of images and text under canvases, then checks which graphic a screen point
 * hits, in what order the graphics are drawn, and how the tree prints as text. Most tests place
 * images by offsets from the canvas centre and probe with hitName; where sorting matters they
 * compare drawOrder as well, since the graphic drawn last is expected to be hit first. Many tests
 * change a live component between two probes, so results must follow the current state and not one
 * remembered from an earlier probe. The picture tests add decoded pixels for hits that depend on
 * alpha.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/assets.h"
#include "engine/ui/rect.h"
#include "engine/ui/register.h"
#include "ui_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using testing::ElementsAre;

using Raycast = UiTest;

// Image a spans x -100 to 100 and b spans -50 to 150. The probe at 80 lies in both and goes to the
// later sibling, -80 lies in a alone, and 400 is beyond both.
TEST_F(Raycast, LaterSiblingDrawsAboveAndTakesTheHit) {
  image("a", nullptr, 0, 0, 200, 200);
  image("b", nullptr, 50, 0, 200, 200);
  EXPECT_EQ(hitName(at(80, 0)), "b");
  EXPECT_EQ(hitName(at(-80, 0)), "a");
  EXPECT_EQ(hitName(at(400, 0)), "<none>");
  EXPECT_THAT(drawOrder(), ElementsAre("a", "b"));
}

TEST_F(Raycast, SortingOverrideAboveALaterSiblingWinsTheHit) {
  Image* a = image("a", nullptr, 0, 0, 200, 200);
  image("a-child", a->gameObject(), 0, 0, 50, 50);
  image("b", nullptr, 0, 0, 200, 200);
  a->gameObject()->addComponent<SortingGroup>()->sortingOrder = 1;
  // The child spans only -25 to 25, so x = 80 tests a against b, while the probe at 0 below it has
  // all three images under it.
  EXPECT_EQ(hitName(at(80, 0)), "a");
  EXPECT_EQ(hitName(at(0, 0)), "a-child");  // the whole subtree moves up with it
  EXPECT_THAT(drawOrder(), ElementsAre("b", "a", "a-child"));

  // A nested canvas that overrides sorting does the same; one that doesn't is no scope.
  a->gameObject()->getComponent<SortingGroup>()->sortingOrder = 0;
  auto* nested = a->gameObject()->addComponent<Canvas>();
  // With the group back at 0 sibling order decides again, and b wins. The nested canvas has been
  // added but overrideSorting is still off, so it must not lift a.
  EXPECT_EQ(hitName(at(80, 0)), "b");
  nested->overrideSorting = true;
  nested->sortingOrder = 20;
  EXPECT_EQ(hitName(at(80, 0)), "a");
}

TEST_F(Raycast, SortingOrdersStayInsideTheirLayer) {
  // Layer roots carry sorting groups of their layer's order: a panel shown with order 1 inside the
  // scene layer stays below the view layer, and one hidden with -50 goes below its layer's rest.
  GameObject* sceneLayer = canvas->createChild("Scene");
  sceneLayer->addComponent<SortingGroup>()->sortingOrder = 0;
  GameObject* viewLayer = canvas->createChild("UIView");
  viewLayer->addComponent<SortingGroup>()->sortingOrder = 1;
  Image* nearScene = image("near", sceneLayer, 0, 0, 300, 300);
  image("main", sceneLayer, 0, 0, 300, 300);
  image("hud", viewLayer, 0, 0, 100, 100);
  auto* sorting = nearScene->gameObject()->addComponent<SortingGroup>();

  // This 1 equals the view layer's own order. It is compared with the other orders inside the
  // scene layer, where it lifts "near" over "main", and never with the view layer's, so "hud"
  // stays last.
  sorting->sortingOrder = 1;
  EXPECT_THAT(drawOrder(), ElementsAre("main", "near", "hud"));
  // x = 120 is inside the two 300-wide images, which reach 150, but outside "hud", which ends at
  // 50. That makes it the point for seeing the order within the scene layer.
  EXPECT_EQ(hitName(at(120, 0)), "near");
  EXPECT_EQ(hitName(at(0, 0)), "hud");
  sorting->sortingOrder = -50;
  EXPECT_THAT(drawOrder(), ElementsAre("near", "main", "hud"));
  EXPECT_EQ(hitName(at(120, 0)), "main");
}

TEST_F(Raycast, RootCanvasesAreOrderedBySortingOrder) {
  GameObject* second = world.createObject("Overlay");
  auto* overlayCanvas = second->addComponent<Canvas>();
  second->addComponent<GraphicRaycaster>();
  image("under", nullptr, 0, 0, 100, 100);
  image("over", second, 0, 0, 100, 100);
  // Neither canvas has been given an order yet, so the one created later is on top. Setting -1 on
  // it below reverses that without touching the objects' positions in the world.
  EXPECT_EQ(hitName(at(0, 0)), "over");
  overlayCanvas->sortingOrder = -1;
  EXPECT_EQ(hitName(at(0, 0)), "under");
}

// The group sits on the panel, but its setting reaches the button below it as well: at the centre
// the tap passes through both to "below". At x = 120 the button, which ends at 50, is not
// involved, so that probe covers the panel itself.
TEST_F(Raycast, CanvasGroupWithBlocksRaycastsOffLetsTheTapThrough) {
  image("below", nullptr, 0, 0, 300, 300);
  Image* panel = image("panel", nullptr, 0, 0, 300, 300);
  image("button", panel->gameObject(), 0, 0, 100, 100);
  auto* group = panel->gameObject()->addComponent<CanvasGroup>();
  EXPECT_EQ(hitName(at(0, 0)), "button");
  group->blocksRaycasts = false;
  EXPECT_EQ(hitName(at(0, 0)), "below");
  EXPECT_EQ(hitName(at(120, 0)), "below");
  group->setEnabled(false);  // a disabled group changes nothing
  EXPECT_EQ(hitName(at(0, 0)), "button");
}

// Alpha is the product of the groups on the way down: outer gives 0.5 and inner 0.5 * 0.5 = 0.25.
// The third image would come to 0.25 * 0.8 = 0.2 if its group did not cut off the ones above;
// ignoring them, it keeps 0.8.
TEST_F(Raycast, GroupAlphaMultipliesDownAndAnIgnoringGroupStartsAfresh) {
  Image* outer = image("outer", nullptr, 0, 0, 300, 300);
  Image* inner = image("inner", outer->gameObject(), 0, 0, 100, 100);
  Image* fresh = image("fresh", inner->gameObject(), 0, 0, 50, 50);
  outer->gameObject()->addComponent<CanvasGroup>()->alpha = 0.5f;
  inner->gameObject()->addComponent<CanvasGroup>()->alpha = 0.5f;
  auto* ignoring = fresh->gameObject()->addComponent<CanvasGroup>();
  ignoring->ignoreParentGroups = true;
  ignoring->alpha = 0.8f;
  auto list = buildDrawList(world);
  // Fatal on a mismatch, because the checks that follow index the list directly. They also rely on
  // parents being drawn before their children.
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_FLOAT_EQ(list.items[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(list.items[1].alpha, 0.25f);
  EXPECT_FLOAT_EQ(list.items[2].alpha, 0.8f);
}

TEST_F(Raycast, MaskBlocksEverythingBelowIt) {
  image("button", nullptr, 0, 0, 100, 100);
  Image* mask = fullScreen("animationMask");
  EXPECT_EQ(hitName(at(0, 0)), "animationMask");
  // These two are plain screen pixels, not offsets from the centre. They sit one pixel in from
  // opposite corners of a 1080 x 1920 screen, so a mask that falls short of the edges would fail
  // here.
  EXPECT_EQ(hitName({1, 1}), "animationMask");
  EXPECT_EQ(hitName({1079, 1919}), "animationMask");
  mask->gameObject()->setActive(false);
  EXPECT_EQ(hitName(at(0, 0)), "button");
}

// Tries three separate reasons for a graphic to be passed over: the flag, a scale of zero and a
// disabled component. Each of the first two is undone before the next is applied, so a pass cannot
// be owed to an earlier setting.
TEST_F(Raycast, ElementsThatDoNotTakeThePointerAreSkipped) {
  image("below", nullptr, 0, 0, 300, 300);
  Image* off = image("off", nullptr, 0, 0, 300, 300);
  off->raycastTarget = false;
  EXPECT_EQ(hitName(at(0, 0)), "below");
  off->raycastTarget = true;
  off->gameObject()->transform().localScale = {0, 0, 1};  // shrunk to nothing by a tween
  EXPECT_EQ(hitName(at(0, 0)), "below");
  off->gameObject()->transform().localScale = {1, 1, 1};
  off->setEnabled(false);
  EXPECT_EQ(hitName(at(0, 0)), "below");
}

TEST_F(Raycast, GraphicsNeedARaycasterOnACanvasAbove) {
  GameObject* bare = world.createObject("Bare");
  bare->addComponent<Canvas>();
  image("unseen", bare, 0, 0, 100, 100);
  // The canvas alone is not enough to be hit: the result changes to "unseen" when the raycaster is
  // added and nothing else has changed.
  EXPECT_EQ(hitName(at(0, 0)), "<none>");
  bare->addComponent<GraphicRaycaster>();
  EXPECT_EQ(hitName(at(0, 0)), "unseen");
  // Outside every canvas nothing is drawn or hit.
  GameObject* loose = world.createObject("Loose");
  loose->addComponent<Image>();
  EXPECT_THAT(drawOrder(), ElementsAre("unseen"));
}

TEST_F(Raycast, DisabledCanvasHidesItsSubtree) {
  Image* panel = image("panel", nullptr, 0, 0, 300, 300);
  image("child", panel->gameObject(), 0, 0, 100, 100);
  // This nested canvas doesn't override sorting, yet disabling it still hides what is below it.
  // The panel's own image, on the same object as the canvas, disappears too, which is why the list
  // is empty and not just one item shorter.
  auto* c = panel->gameObject()->addComponent<Canvas>();
  c->setEnabled(false);
  EXPECT_TRUE(drawOrder().empty());
}

TEST_F(Raycast, RectMaskClipsHitsToItsRect) {
  Image* view = image("viewport", nullptr, 0, 0, 200, 200);
  view->gameObject()->addComponent<RectMask2D>();
  image("slot", view->gameObject(), 100, 0, 100, 100);  // half outside the viewport
  // The viewport reaches x = 100 and the slot spans 50 to 150. The point at 80 is in both; the one
  // at 130 is in the slot's own rect but clipped away, and the viewport does not reach it either,
  // so nothing is hit.
  EXPECT_EQ(hitName(at(80, 0)), "slot");
  EXPECT_EQ(hitName(at(130, 0)), "<none>");
}

// Adds a sprite whose alpha varies by column to the common fixture, so that tests can tell a hit
// on the rectangle from a hit on the picture in it.
class PictureRaycast : public UiTest {
 protected:
  // The pixel function ignores y, so a tap's column alone decides its alpha: 255 in columns 0 to
  // 5, 100 in 6 and 7, and 0 from 8 to 15.
  PictureRaycast() {
    // Left half opaque, right half transparent, a 4-pixel soft edge of alpha 100 in columns 6 and 7.
    auto bytes = pngBytes(16, 8, [](int x, int) -> uint8_t { return x < 6 ? 255 : x < 8 ? 100 : 0; });
    auto texture = Texture::decode("half", bytes);
    EXPECT_TRUE(texture.ok()) << texture.error();
    sprite = Sprite::fromTexture(*texture);
  }
  // Shared with the images that show it. A test may reset an image's own pointer and this one
  // still holds the sprite.
  SpritePtr sprite;
};

// Bytes become floats from 0 to 1, so the soft edge reads 100 / 255, about 0.392. The alpha tests
// below depend on that value lying between their two thresholds, 0.3 and 0.5.
TEST_F(PictureRaycast, DecodedPixelsKeepTheirAlpha) {
  const Texture& t = *sprite->texture();
  EXPECT_EQ(t.width(), 16);
  EXPECT_EQ(t.height(), 8);
  EXPECT_FLOAT_EQ(t.pixel(0, 0).a, 1.0f);
  EXPECT_NEAR(t.pixel(6, 3).a, 100 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(t.pixel(15, 7).a, 0.0f);
  EXPECT_NEAR(t.pixel(0, 0).r, 200 / 255.0f, 1e-6);
}

TEST_F(PictureRaycast, AlphaThresholdRejectsTapsOnTransparentPixels) {
  image("below", nullptr, 0, 0, 400, 400);
  // The rect spans x -160 to 160, so the column is (x + 160) / 20 rounded down: -100 gives 60 / 20
  // = 3, -30 gives 130 / 20 = 6, and 100 gives 260 / 20 = 13.
  Image* picture = image("picture", nullptr, 0, 0, 320, 160);  // 20 units per pixel
  picture->sprite = sprite;
  EXPECT_EQ(hitName(at(100, 0)), "picture");  // no threshold: the whole rect counts

  picture->alphaHitTestMinimumThreshold = 0.5f;
  EXPECT_EQ(hitName(at(-100, 0)), "picture");  // column 3: opaque
  EXPECT_EQ(hitName(at(-30, 0)), "below");     // column 6: alpha 100/255 < 0.5
  EXPECT_EQ(hitName(at(100, 0)), "below");     // column 13: transparent
  picture->alphaHitTestMinimumThreshold = 0.3f;
  EXPECT_EQ(hitName(at(-30, 0)), "picture");   // 100/255 >= 0.3

  picture->sprite.reset();  // a flat colour rectangle has no pixels to test
  EXPECT_EQ(hitName(at(100, 0)), "picture");
}

// A 16 x 8 picture fitted into a 320 x 320 rect fills the width and covers y from -80 to 80. Both
// probes share column 3, which is opaque, so the miss at y = 120 can come only from the empty band
// above the picture. A test that stretched the pixels over the whole rect would report a hit
// there.
TEST_F(PictureRaycast, AlphaTestFollowsTheDrawnPictureWhenAspectIsKept) {
  image("below", nullptr, 0, 0, 400, 400);
  Image* picture = image("picture", nullptr, 0, 0, 320, 320);
  picture->sprite = sprite;
  picture->preserveAspect = true;  // drawn 320 x 160, centred
  picture->alphaHitTestMinimumThreshold = 0.5f;
  EXPECT_EQ(hitName(at(-100, 0)), "picture");
  EXPECT_EQ(hitName(at(-100, 120)), "below");  // inside the rect, above the drawn picture
}

// Undecodable input comes back as a failed result and not as an exception. The message carries the
// name passed in, so a caller can tell which picture was bad; an empty buffer fails in the same
// way.
TEST(Texture, BadBytesAreAnErrorValue) {
  std::vector<uint8_t> junk{1, 2, 3, 4, 5};
  auto t = Texture::decode("junk", junk);
  EXPECT_FALSE(t.ok());
  EXPECT_THAT(t.error(), testing::HasSubstr("picture 'junk'"));
  EXPECT_FALSE(Texture::decode("empty", {}).ok());
}

// An image that takes the pointer only inside a triangle given in world units: the hook an image
// with a polygon collider overrides.
class TriangleImage : public Image {
 public:
  // May be listed clockwise or anticlockwise; the hit test accepts both.
  Vec2 corners[3];
  // Carries the screen point onto the rectangle's plane first, so that the comparison with the
  // corners is made in world units. If no point on the plane can be found, the tap is refused.
  bool isRaycastLocationValid(Vec2 screen, const Camera* camera) const override {
    Vec3 world;
    if (!screenPointToWorldPointInRectangle(*gameObject(), screen, camera, world)) return false;
    // Cross product of the edge a to b with the line from a to the point. Its sign tells which
    // side of the edge the point is on, and zero means on the edge's line.
    auto side = [&](Vec2 a, Vec2 b) { return (b.x - a.x) * (world.y - a.y) - (b.y - a.y) * (world.x - a.x); };
    float s0 = side(corners[0], corners[1]), s1 = side(corners[1], corners[2]), s2 = side(corners[2], corners[0]);
    // Inside means on the same side of all three edges; zeros pass, so the border counts as
    // inside. For the corners (0, 0), (200, 0), (0, 200), the point (50, 50) gives 10000, 20000,
    // 10000 and is accepted, while (150, 150) gives 30000, -20000, 30000 and is refused.
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  }
};

TEST_F(Raycast, HitTestHookRejectsTapsOutsideThePolygon) {
  image("below", nullptr, 0, 0, 400, 400);
  GameObject* o = canvas->createChild("circle");
  o->transform().localPosition = {100, 100, 0};
  // Centred on (100, 100), the rect covers 0 to 200 on both axes, so its lower-left corner falls
  // on the world origin and the triangle's corners below are corners of the rect.
  o->transform().sizeDelta = {200, 200};
  auto* tri = o->addComponent<TriangleImage>();
  // The lower-left half of the rect, in world units (the canvas sits at the world origin).
  tri->corners[0] = {0, 0};
  tri->corners[1] = {200, 0};
  tri->corners[2] = {0, 200};
  EXPECT_EQ(hitName(at(50, 50)), "circle");
  EXPECT_EQ(hitName(at(150, 150)), "below");  // in the rect, outside the triangle
}

// Rects are x, y, width and height in screen pixels, measured from the lower left: the panel's x
// is 540 - 100 = 440 and its y 960 - 50 = 910. The label was added last but has order -1, so it
// comes first. The icon prints the alpha it inherits, and lacks the word pointer because its
// raycastTarget is off.
TEST_F(Raycast, UiDumpListsGraphicsInDrawingOrderWithScreenRects) {
  Image* panel = image("panel", nullptr, 0, 0, 200, 100);
  panel->gameObject()->addComponent<CanvasGroup>()->alpha = 0.5f;
  image("icon", panel->gameObject(), 10, 0, 20, 20)->raycastTarget = false;
  Image* label = image("label", nullptr, 0, -300, 100, 40);
  label->gameObject()->addComponent<SortingGroup>()->sortingOrder = -1;
  EXPECT_EQ(dumpUi(world),
            "Canvas/label [Image] rect=(490.0, 640.0, 100.0, 40.0) pointer\n"
            "Canvas/panel [Image] rect=(440.0, 910.0, 200.0, 100.0) alpha=0.5 pointer\n"
            "Canvas/panel/icon [Image] rect=(540.0, 950.0, 20.0, 20.0) alpha=0.5\n");
  // Given an object, the dump is limited to that subtree, but paths still begin at the canvas, so
  // the lines match those of the full dump.
  EXPECT_EQ(dumpUi(world, panel->gameObject()),
            "Canvas/panel [Image] rect=(440.0, 910.0, 200.0, 100.0) alpha=0.5 pointer\n"
            "Canvas/panel/icon [Image] rect=(540.0, 950.0, 20.0, 20.0) alpha=0.5\n");
}

TEST_F(Raycast, UiDumpNamesTheShownPictureAndText) {
  // 2 x 2 pixels at four bytes each make the 16 bytes. The dump is expected to show the sprite's
  // name, not the name of the texture behind it.
  auto texture = std::make_shared<Texture>("digits", 2, 2, std::vector<uint8_t>(16, 255));
  Image* digit = image("digit", nullptr, 0, 0, 100, 100);
  digit->sprite = std::make_shared<Sprite>("60692", texture);
  GameObject* tip = canvas->createChild("tip");
  tip->transform().sizeDelta = {300, 60};
  Text* label = tip->addComponent<Text>();
  label->raycastTarget = false;
  // Quotes and line breaks are escaped in the dump, which keeps one graphic to one line. The text
  // outside those characters is printed as it is, in UTF-8.
  label->text = "只能\"横向\"\n移动";
  GameObject* empty = canvas->createChild("empty");
  // With no text set, the line ends after the rect and has no text="" part.
  empty->addComponent<Text>()->raycastTarget = false;
  EXPECT_EQ(dumpUi(world),
            "Canvas/digit [Image] rect=(490.0, 910.0, 100.0, 100.0) pointer sprite=60692\n"
            "Canvas/tip [Text] rect=(390.0, 930.0, 300.0, 60.0) text=\"只能\\\"横向\\\"\\n移动\"\n"
            "Canvas/empty [Text] rect=(490.0, 910.0, 100.0, 100.0)\n");
}

TEST_F(Raycast, UiDumpGivesATurnedPartsAngle) {
  Image* dial = image("dial", nullptr, 0, 0, 100, 100);
  dial->raycastTarget = false;
  Image* mark = image("mark", dial->gameObject(), 0, 40, 10, 10);
  mark->raycastTarget = false;
  // The dump gives angles from 0 upwards, so a turn of -90 is printed as 270.
  dial->gameObject()->transform().localRotation = Quat::fromEulerZ(-90);
  // The printed angle is the world one: -90 from the dial plus 90 here makes 0, and a zero angle
  // is left out.
  mark->gameObject()->transform().localRotation = Quat::fromEulerZ(90);  // upright again in the world
  const std::string dump = dumpUi(world);
  const size_t markLine = dump.find("Canvas/dial/mark [Image]");
  ASSERT_NE(markLine, std::string::npos) << dump;
  // The dial is drawn before its child, so everything ahead of the mark's line is the dial's line.
  // The search for "angle" below starts at markLine, since otherwise it would find the dial's own.
  EXPECT_EQ(dump.substr(0, markLine), "Canvas/dial [Image] rect=(490.0, 910.0, 100.0, 100.0) angle=270.0\n");
  EXPECT_EQ(dump.find("angle", markLine), std::string::npos) << "a part upright in the world shows none: " << dump;
}

}  // namespace
}  // namespace enginetest
