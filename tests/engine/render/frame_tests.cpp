// What the offscreen renderer draws: probes of the pixels of rendered frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "engine/core/registry.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/render/register.h"
#include "engine/render/window.h"
#include "engine/ui/assets.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/template.h"
#include "render_fixture.h"
#include "support/common/temp_dir.h"

namespace enginetest {
namespace {

using namespace engine;
using render::Rgba;

// A texture of w x h pixels, `pixel(x, y)` giving each (y from the top).
TexturePtr texture(int w, int h, const std::function<Rgba(int, int)>& pixel) {
  // Four bytes per pixel in the order r, g, b, a, row by row, which makes w * h * 4 entries in
  // all.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = pixel(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  return std::make_shared<Texture>("test", w, h, std::move(rgba));
}

// Left half red, right half green.
TexturePtr redGreen() {
  // Two pixels are enough: stretched over an image 400 wide, red covers x from -200 to 0 and green
  // 0 to 200. Probes at -100 and 100 stay far from the seam, where filtering could mix the two.
  return texture(2, 1, [](int x, int) { return x == 0 ? kRed : kGreen; });
}

// The screen of the acceptance check: a coloured image raised by a sorting override above a later
// sibling, a Chinese rich-text label and a canvas group faded to nothing.
constexpr const char* kScreen = R"({
  "name": "Screen",
  "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "background", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
     "components": [{"type": "Image", "fields": {"color": "#202020"}}]},
    {"name": "raised", "rect": {"pos": [-200, 400], "size": [300, 300]},
     "components": [{"type": "SortingGroup", "fields": {"sortingOrder": 1}},
                    {"type": "Image", "fields": {"color": "#FF0000"}}]},
    {"name": "cover", "rect": {"pos": [-50, 400], "size": [300, 300]},
     "components": [{"type": "Image", "fields": {"color": "#0000FF"}}]},
    {"name": "label", "rect": {"pos": [0, -200], "size": [800, 200]},
     "components": [{"type": "Text", "fields": {
        "text": "<color=#00FF00>你好</color>，<b>世界</b><size=90>大</size>", "fontSize": 60,
        "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}}]},
    {"name": "hidden", "rect": {"pos": [0, -700], "size": [400, 200]},
     "components": [{"type": "CanvasGroup", "fields": {"alpha": 0}}],
     "children": [
       {"name": "inside", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "components": [{"type": "Image", "fields": {"color": "#FFFF00"}}]},
       {"name": "words", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "components": [{"type": "Text", "fields": {"text": "看不见", "fontSize": 60}}]}
     ]}
  ]
})";

TEST(Screenshot, DriverPictureShowsTheOverrideOnTopTheLabelAndNothingOfAHiddenGroup) {
  World world;
  // instantiate() is not told which world to use, so the World above must already exist for the
  // objects to end up in it.
  instantiate(*Template::parse("Screen", kScreen));
  Registry registry;
  registerEngineRender(registry);
  ASSERT_TRUE(registry.screenshot());
  test::TempDir dir;
  const std::string file = dir.file("screen.png");
  Status shot = registry.screenshot()(world, file);
  ASSERT_TRUE(shot) << shot.error();

  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader picks a pixel format to suit the file, so the picture is brought to a known 32-bit
  // layout before pixels are read. This makes a new surface, and both have to be freed.
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(png->w, 1080);
  ASSERT_EQ(png->h, 1920);
  // Turns canvas points, with the origin in the centre and y up, into pixels with y down: (-120,
  // 400) becomes (420, 560). The boxes below follow the same rule: the hidden group, 400x200 about
  // (0, -700), is x 340 to 740 and y 1560 to 1760.
  auto at = [&](float x, float y) { return render::pixelAt(png, static_cast<int>(540 + x), static_cast<int>(960 - y)); };
  const Rgba background{32, 32, 32, 255};

  // The raised image is drawn after its later sibling where they overlap.
  EXPECT_PRED2(near, at(-120, 400), kRed) << describe(at(-120, 400));
  // The raised image spans x from -350 to -50 and the cover -200 to 100. So -120 lies in both,
  // -300 in the raised image alone and 50 in the cover alone.
  EXPECT_PRED2(near, at(-300, 400), kRed);
  EXPECT_PRED2(near, at(50, 400), kBlue);
  // The label's rect holds text pixels: the tagged green run, the white rest.
  auto inLabel = [&](const std::function<bool(const Rgba&)>& pick) { return countPixels(png, 140, 1060, 940, 1260, pick); };
  // The box searched is the label's rect: 800x200 about (0, -200) is x 140 to 940 and y 1060 to
  // 1260. The counts are loose lower limits because the glyph shapes depend on the installed font.
  EXPECT_GT(inLabel([](const Rgba& c) { return c.g > 200 && c.r < 60 && c.b < 60; }), 200);
  EXPECT_GT(inLabel([](const Rgba& c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 400);
  // ... and none outside it, between it and the images.
  EXPECT_EQ(countPixels(png, 0, 820, 1080, 1040, [&](const Rgba& c) { return !near(c, background); }), 0);
  // The faded group draws neither its image nor its text.
  EXPECT_EQ(countPixels(png, 340, 1560, 740, 1760, [&](const Rgba& c) { return !near(c, background); }), 0);
  SDL_FreeSurface(png);
}

TEST(Screenshot, FailsWithAMessageWhenTheFileCannotBeWritten) {
  World world;
  Registry registry;
  registerEngineRender(registry);
  // An empty world will do, since the missing folder is what keeps the file from being written.
  Status shot = registry.screenshot()(world, "/nonexistent-folder/for/sure/shot.png");
  ASSERT_FALSE(shot);
  EXPECT_THAT(shot.error(), testing::HasSubstr("/nonexistent-folder/for/sure/shot.png"));
}

using Frame = RenderTest;

TEST_F(Frame, CanvasIsFittedIntoScreensOfOtherShapes) {
  // White over the whole canvas, so that the canvas area stands out from the black bars.
  image("white", nullptr, 0, 0, 1080, 1920, {1, 1, 1, 1});
  struct Case {
    int w, h;
    SDL_Rect area;  // where the canvas lands
  };
  // The canvas keeps its 1080:1920 shape, is scaled by the smaller of w / 1080 and h / 1920 and is
  // centred. For 1080x1080 the scale is 0.5625, which gives a width of 607.5 and bars of 236.25.
  // For 1080x2400 it is 1, which leaves 240 above and 240 below.
  const std::vector<Case> cases = {
      {1080, 1920, {0, 0, 1080, 1920}},
      {1080, 1080, {236, 0, 608, 1080}},  // wider: bars left and right
      {1080, 2400, {0, 240, 1080, 1920}},  // taller: bars above and below
      {540, 960, {0, 0, 540, 960}},
  };
  for (const Case& c : cases) {
    world.time().setScreenSize(c.w, c.h);
    SDL_Rect area = render::canvasArea(world);
    // One pixel of slack, as areas such as 607.5 wide have to be rounded to whole pixels.
    EXPECT_NEAR(area.x, c.area.x, 1) << c.w << "x" << c.h;
    EXPECT_NEAR(area.y, c.area.y, 1) << c.w << "x" << c.h;
    EXPECT_NEAR(area.w, c.area.w, 1) << c.w << "x" << c.h;
    EXPECT_NEAR(area.h, c.area.h, 1) << c.w << "x" << c.h;
    SDL_Surface* s = render();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, c.w);
    EXPECT_PRED2(near, render::pixelAt(s, c.w / 2, c.h / 2), kWhite);
    // A bar exists just where the area starts after 0. The probes sit 5 pixels to either side of
    // the edge, which is more than the rounding can move it.
    if (c.area.x > 0) {
      EXPECT_PRED2(near, render::pixelAt(s, c.area.x - 5, c.h / 2), kBlack);
      EXPECT_PRED2(near, render::pixelAt(s, c.area.x + c.area.w + 5, c.h / 2), kBlack);
      EXPECT_PRED2(near, render::pixelAt(s, c.area.x + 5, c.h / 2), kWhite);
    }
    if (c.area.y > 0) {
      EXPECT_PRED2(near, render::pixelAt(s, c.w / 2, c.area.y - 5), kBlack);
      EXPECT_PRED2(near, render::pixelAt(s, c.w / 2, c.area.y + c.area.h + 5), kBlack);
      EXPECT_PRED2(near, render::pixelAt(s, c.w / 2, c.area.y + 5), kWhite);
    }
  }
}

TEST_F(Frame, ObjectsOutsideTheCanvasDoNotDrawIntoTheBars) {
  // At the scale of 0.5625 this image would be about 1687 pixels wide and cover the whole screen
  // width. The canvas takes x from 236 to 844, so pixel 100 lies in the left bar.
  image("wide", nullptr, 0, 0, 3000, 100, {1, 1, 1, 1});
  world.time().setScreenSize(1080, 1080);
  SDL_Surface* s = render();
  EXPECT_PRED2(near, render::pixelAt(s, 540, 540), kWhite);
  EXPECT_PRED2(near, render::pixelAt(s, 100, 540), kBlack);
}

TEST_F(Frame, CameraPositionAndSizeMoveTheView) {
  image("dot", nullptr, 0, 0, 100, 100, {1, 0, 0, 1});
  GameObject* eye = world.createObject("Camera");
  auto* camera = eye->addComponent<Camera>();
  camera->backgroundColor = {0, 0, 1, 1};
  eye->transform().localPosition = {200, 0, -10};
  SDL_Surface* s = render();
  // The camera stands at x = 200, so the dot at the canvas centre appears 200 pixels to the left:
  // 540 - 200 = 340.
  EXPECT_PRED2(near, render::pixelAt(s, 340, 960), kRed);
  EXPECT_PRED2(near, render::pixelAt(s, 540, 960), kBlue);  // the camera's background
  // Twice the height shown: everything at half size.
  camera->orthographicSize = 1920;
  s = render();
  // The offset halves with everything else, 540 - 100 = 440. The dot is now 50 wide, from 415 to
  // 465, so the next probe at 400 shows the background.
  EXPECT_PRED2(near, render::pixelAt(s, 440, 960), kRed);
  EXPECT_PRED2(near, render::pixelAt(s, 440 - 40, 960), kBlue);
}

TEST_F(Frame, SpritesShowTheirTextureWindowTurnedAndFlippedWithTheirObject) {
  Image* img = image("pic", nullptr, 0, 0, 400, 200, {1, 1, 1, 1});
  TexturePtr tex = redGreen();
  img->sprite = std::make_shared<Sprite>("rg", tex);
  SDL_Surface* s = render();
  EXPECT_PRED2(near, at(s, -100, 0), kRed);
  EXPECT_PRED2(near, at(s, 100, 0), kGreen);
  // The image ends at x = 200, so this point is outside it.
  EXPECT_PRED2(near, at(s, 300, 0), kBlack);

  img->gameObject()->transform().localScale = {-1, 1, 1};  // a portrait facing the other way
  s = render();
  EXPECT_PRED2(near, at(s, -100, 0), kGreen);
  EXPECT_PRED2(near, at(s, 100, 0), kRed);

  img->gameObject()->transform().localScale = {1, 1, 1};
  img->gameObject()->transform().localRotation = Quat::fromEulerZ(90);  // the left end turns to the bottom
  s = render();
  EXPECT_PRED2(near, at(s, 0, -100), kRed);
  EXPECT_PRED2(near, at(s, 0, 100), kGreen);
  // Upright, the image covers x from -100 to 100, so this point, which was inside it before the
  // turn, is now empty.
  EXPECT_PRED2(near, at(s, 150, 0), kBlack);

  // A sprite that is the right pixel of the texture only; the colour tints it.
  img->gameObject()->transform().localRotation = Quat{};
  // This rect counts texture pixels, unlike the uvRect of a raw image, where 1 is the whole
  // texture.
  img->sprite = std::make_shared<Sprite>("g", tex, Rect{1, 0, 1, 1});
  img->color = {1, 1, 1, 1};
  s = render();
  EXPECT_PRED2(near, at(s, -100, 0), kGreen);
  // The colour multiplies the texture channel by channel: green 255 * 0.5 gives about 128, while
  // red and blue stay 0.
  img->color = {0, 0.5f, 0, 1};
  s = render();
  EXPECT_PRED2(near, at(s, -100, 0), (Rgba{0, 128, 0, 255}));
}

TEST_F(Frame, RawImagesShowTheirUvWindowRepeatingOutsideTheTexture) {
  GameObject* o = canvas->createChild("raw");
  o->transform().sizeDelta = {400, 200};
  auto* raw = o->addComponent<RawImage>();
  raw->texture = redGreen();
  struct Case {
    Rect uv;
    Rgba left, right;  // at a quarter and three quarters of the width
  };
  // The probes read the texture at u = x + 0.25 * w and x + 0.75 * w, with whole turns dropped.
  // For {0.5, 0, 1, 1} that is 0.75, green, and 1.25, which wraps to 0.25, red. For {1, 0, -1, 1}
  // it is 0.75 and then 0.25, so the halves trade places.
  const std::vector<Case> cases = {
      {{0, 0, 1, 1}, kRed, kGreen},
      {{0.5f, 0, 0.5f, 1}, kGreen, kGreen},
      {{0.5f, 0, 1, 1}, kGreen, kRed},  // scrolled half a texture: the left half wraps round
      {{-1, 0, 1, 1}, kRed, kGreen},
      {{1, 0, -1, 1}, kGreen, kRed},  // a negative width mirrors
  };
  for (const Case& c : cases) {
    raw->uvRect = c.uv;
    SDL_Surface* s = render();
    EXPECT_PRED2(near, at(s, -100, 0), c.left) << c.uv.x << "," << c.uv.w << " " << describe(at(s, -100, 0));
    EXPECT_PRED2(near, at(s, 100, 0), c.right) << c.uv.x << "," << c.uv.w << " " << describe(at(s, 100, 0));
  }
  raw->texture = nullptr;  // without a texture: its colour
  raw->color = {0, 0, 1, 1};
  EXPECT_PRED2(near, at(render(), 0, 0), kBlue);
}

TEST_F(Frame, MasksClipTheirSubtree) {
  Image* frame = image("window", nullptr, 0, 0, 200, 200, {0, 0, 1, 1});
  frame->gameObject()->addComponent<RectMask2D>();
  // Unclipped, this child would reach 300 from the centre in each direction; the mask on its
  // parent cuts it to 100.
  image("content", frame->gameObject(), 0, 0, 600, 600, {1, 0, 0, 1});
  image("outside", nullptr, 250, 0, 100, 100, {0, 1, 0, 1});
  SDL_Surface* s = render();
  EXPECT_PRED2(near, at(s, 50, 50), kRed);
  EXPECT_PRED2(near, at(s, 0, 150), kBlack);  // inside the content's rect, outside the mask
  EXPECT_PRED2(near, at(s, 250, 0), kGreen);  // not under the mask: not clipped
}

TEST_F(Frame, FilledImagesDrawTheFilledPartOnly) {
  Image* img = image("fill", nullptr, 0, 0, 400, 400, {1, 1, 1, 1});
  img->type = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    std::vector<Vec2> filled, empty;  // canvas points
  };
  // The image spans -200 to 200 both ways, so Horizontal from origin 1, the right edge, with 0.25
  // fills x from 100 to 200. For Radial360, origin 0 is the bottom and 2 the top; three quarters
  // clockwise from the bottom leave the lower right quarter empty. For Radial90, 0.33 is about 30
  // degrees measured from the left edge: (-150, 150) lies 8 degrees from it and is filled, (150,
  // -150) lies 82 degrees from it and is not.
  const std::vector<Case> cases = {
      {FillMethod::Horizontal, 0, 0.5f, true, {{-100, 0}}, {{100, 0}}},
      {FillMethod::Horizontal, 1, 0.25f, true, {{150, 0}}, {{0, 0}, {-150, 0}}},
      {FillMethod::Vertical, 0, 0.5f, true, {{0, -100}}, {{0, 100}}},
      // From twelve o'clock, a quarter turn clockwise: the upper right quarter.
      {FillMethod::Radial360, 2, 0.25f, true, {{100, 100}}, {{-100, 100}, {100, -100}, {-100, -100}}},
      {FillMethod::Radial360, 2, 0.25f, false, {{-100, 100}}, {{100, 100}, {-100, -100}}},
      {FillMethod::Radial360, 0, 0.75f, true, {{-100, -50}, {-100, 100}, {100, 100}}, {{100, -100}}},
      {FillMethod::Radial360, 0, 1, true, {{100, -100}, {-150, 150}}, {}},
      {FillMethod::Radial360, 0, 0, true, {}, {{0, 0}, {100, 100}}},
      // From the bottom edge's middle, half the upper half clockwise: the left half.
      {FillMethod::Radial180, 0, 0.5f, true, {{-100, 0}}, {{100, 0}}},
      // From the lower left corner, a third of the quarter clockwise: near the top edge only.
      {FillMethod::Radial90, 0, 0.33f, true, {{-150, 150}}, {{150, -150}}},
  };
  for (const Case& c : cases) {
    // One image serves all the cases, so each sets all four fill fields and inherits nothing from
    // the case before.
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    img->fillClockwise = c.clockwise;
    SDL_Surface* s = render();
    const std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) + "/" +
                             std::to_string(c.amount) + (c.clockwise ? " cw" : " ccw");
    for (Vec2 p : c.filled) EXPECT_PRED2(near, at(s, p.x, p.y), kWhite) << what << " at " << p.x << "," << p.y;
    for (Vec2 p : c.empty) EXPECT_PRED2(near, at(s, p.x, p.y), kBlack) << what << " at " << p.x << "," << p.y;
  }
}

TEST_F(Frame, CanvasGroupsAndRenderAlphaBlend) {
  image("under", nullptr, 0, 0, 400, 400, {0, 0, 1, 1});
  Image* over = image("over", nullptr, 0, 0, 200, 200, {1, 0, 0, 1});
  auto* group = over->gameObject()->addComponent<CanvasGroup>();
  group->alpha = 0.5f;
  // Half of red over opaque blue is 127.5 in both channels; the last argument is the tolerance
  // that takes up the rounding.
  EXPECT_PRED3(near3, at(render(), 0, 0), (Rgba{128, 0, 128, 255}), 3);
  over->renderAlpha = 0.5f;  // 0.25 in all
  // The two alphas multiply, 0.5 * 0.5 = 0.25, so red is 255 * 0.25 = 64 and blue 255 * 0.75 =
  // 191.
  EXPECT_PRED3(near3, at(render(), 0, 0), (Rgba{64, 0, 191, 255}), 3);
  // The factor of 0 hides the image although its own renderAlpha is still 0.5.
  group->alpha = 0;
  EXPECT_PRED2(near, at(render(), 0, 0), kBlue);
}

TEST_F(Frame, LabelsDrawStyledTextInsideTheirRect) {
  GameObject* o = canvas->createChild("label");
  o->transform().sizeDelta = {600, 200};
  auto* label = o->addComponent<Text>();
  label->fontSize = 60;
  label->alignment = TextAnchor::MiddleCenter;
  // The box is the label's rect, 600x200 about the screen centre. Ink is judged by the red
  // channel, so white text counts and pure blue text does not.
  auto ink = [&](SDL_Surface* s) { return countPixels(s, 240, 860, 840, 1060, [](const Rgba& c) { return c.r > 128; }); };
  // Looks for the faintest red in the bands above and below the label, which stop 10 pixels short
  // of its rect. The strips beside it are not counted.
  auto inkOutside = [&](SDL_Surface* s) {
    return countPixels(s, 0, 0, 1080, 850, [](const Rgba& c) { return c.r > 0; }) +
           countPixels(s, 0, 1070, 1080, 1920, [](const Rgba& c) { return c.r > 0; });
  };
  label->text = "中文";
  SDL_Surface* s = render();
  // Kept as the measure for bold text, because the absolute amount of ink depends on the font.
  const int plain = ink(s);
  EXPECT_GT(plain, 500);
  EXPECT_EQ(inkOutside(s), 0);

  label->text = "<b>中文</b>";
  // More than a tenth above the plain count, in whole numbers: for 1000 plain pixels, bold needs
  // more than 1100.
  EXPECT_GT(ink(render()), plain * 11 / 10) << "bold text has more ink";

  label->text = "<color=#0000FF>中文</color>";  // tagged blue: no red channel left
  EXPECT_EQ(ink(render()), 0);

  label->text = "中文";
  label->color = {1, 1, 1, 0};  // a label faded out draws nothing
  EXPECT_EQ(ink(render()), 0);
}

TEST_F(Frame, ANarrowLabelDrawsAColumn) {
  GameObject* o = canvas->createChild("caption");
  // At font size 30 a width of 35 has room for one Chinese character a line, so the seven
  // characters wrap into a column.
  o->transform().sizeDelta = {35, 500};
  auto* label = o->addComponent<Text>();
  label->fontSize = 30;
  label->text = "月落乌啼霜满天";
  SDL_Surface* s = render();
  // The ink's box: tall and narrow, inside the label's rect.
  int x0 = 1080, x1 = 0, y0 = 1920, y1 = 0;
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x)
      if (render::pixelAt(s, x, y).r > 128) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  // The box started inside out, with x0 at 1080 and x1 at 0, and stays so if no pixel was lit.
  ASSERT_LT(x0, x1) << "no text drawn";
  // Seven stacked characters come out more than six times as tall as wide; with two on a line the
  // ratio would be far lower.
  EXPECT_GT(y1 - y0, 6 * (x1 - x0));
  // Half of the 35 wide rect is 17.5, taken here as 18. The last check uses the rect's top edge,
  // 250 above the centre.
  EXPECT_GE(x0, 540 - 18);
  EXPECT_LE(x1, 540 + 18);
  EXPECT_GE(y0, 960 - 250);
}

TEST_F(Frame, MissingPicturesDrawTheirColourAndSaySo) {
  LogCapture log;
  // A resolver that finds nothing plays the part of a missing picture.
  assets().setResolver<Sprite>([](const std::string&) { return SpritePtr(); });
  GameObject* made = instantiate(*Template::parse("Pic", R"({
    "name": "Pic", "rect": {"size": [200, 200]},
    "components": [{"type": "Image", "fields": {"sprite": "chapter1/nowhere", "color": "#00FF00"}}]})"),
                                 canvas);
  // The sprite has been looked up by now, so the resolver can go before the checks. assets() is
  // shared, and a resolver left in place would also fail the sprites of later tests.
  assets().setResolver<Sprite>(nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(log.contains("chapter1/nowhere", LogLevel::Warning));
  EXPECT_PRED2(near, at(render(), 0, 0), kGreen);

  // A picture without pixels: the flat colour too.
  made->getComponent<Image>()->sprite =
      std::make_shared<Sprite>("empty", std::make_shared<Texture>("empty.png", 0, 0, std::vector<uint8_t>{}));
  EXPECT_PRED2(near, at(render(), 0, 0), kGreen);
}

// Draws one button whenever the GUI pass calls it. The rect is measured from the top left with y
// down, unlike canvas rects, so on a 1080x1920 screen it covers x 100 to 400 and y 100 to 180.
class GuiButton : public Component, public GuiHandler {
 public:
  void onGUI(ImmediateGui& gui) override { gui.button(Rect{100, 100, 300, 80}, "Next"); }
};

TEST_F(Frame, ImmediateButtonsDrawOnTop) {
  image("white", nullptr, 0, 0, 1080, 1920, {1, 1, 1, 1});
  world.createObject("gui")->addComponent<GuiButton>();
  world.tick();  // the GUI pass runs in the frame
  SDL_Surface* s = render();
  // Ten pixels in from the button's corner; the second probe, at x = 90, is ten pixels outside its
  // left edge and still shows the white image below.
  Rgba inside = render::pixelAt(s, 110, 110);
  EXPECT_LT(inside.r, 100) << describe(inside);
  EXPECT_PRED2(near, render::pixelAt(s, 90, 110), kWhite);
  // Its label: white pixels inside the dark box.
  EXPECT_GT(countPixels(s, 100, 100, 400, 180, [](const Rgba& c) { return c.r > 200; }), 30);
}

// ---- fonts -------------------------------------------------------------------------------------

// Sets an environment variable for a scope.
class ScopedEnv {
 public:
  // Keeps the pointer to name, so that text must outlive the object. The old value is copied,
  // because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // old_ stays empty when the variable was not set before, and then it is removed again.
    if (old_.empty()) unsetenv(name_);
    else setenv(name_, old_.c_str(), 1);
  }

 private:
  const char* name_;
  std::string old_;
};

TEST(Fonts, FontconfigFindsAFaceWithChineseCharacters) {
  auto found = render::findChineseFont();
  ASSERT_TRUE(found) << found.error();
  auto face = render::FontFace::open(*found);
  ASSERT_TRUE(face) << face.error();
  EXPECT_NE((*face)->at(24, false, false), nullptr);
  EXPECT_NE((*face)->at(24, true, true), nullptr);
  // Fontconfig by itself offers the closest match for an unknown name, so the lookup has to notice
  // the difference and fail.
  EXPECT_FALSE(render::findFontFamily("No Such Family 1234"));
}

TEST(Fonts, AConfiguredFontThatCannotBeUsedIsAClearError) {
  test::TempDir dir;
  const std::string notAFont = dir.file("readme.ttf");
  // A file that exists but holds no font data, so it gets past the check for a missing file and
  // fails when it is opened as a font.
  ASSERT_TRUE(fs().writeAll(notAFont, "this is no font"));
  struct Case {
    std::string path;
    std::string says;
  };
  const std::vector<Case> cases = {
      {dir.file("missing.ttf"), "missing.ttf"},
      {notAFont, "cannot be opened"},
  };
  for (const Case& c : cases) {
    // Has to stay set through the whole turn, since the font set, the screenshot and the window
    // below each depend on it. It is put back before the next case.
    ScopedEnv env(render::kFontVariable, c.path);
    auto fonts = render::FontSet::openDefault();
    ASSERT_FALSE(fonts) << c.path;
    EXPECT_THAT(fonts.error(), testing::HasSubstr(c.says));

    // The driver's screenshot says so instead of drawing.
    World world;
    Registry registry;
    registerEngineRender(registry);
    Status shot = registry.screenshot()(world, dir.file("x.png"));
    ASSERT_FALSE(shot);
    EXPECT_THAT(shot.error(), testing::HasSubstr(c.says));
    // The font error must come before any output, so no empty or partial picture is left behind.
    EXPECT_FALSE(fs().exists(dir.file("x.png")));

    // The window does not open: exit code 2 and the reason in the log, before any display is needed.
    LogCapture log;
    LaunchSettings settings;
    EXPECT_EQ(render::runWindowed(world, settings), 2);
    EXPECT_TRUE(log.contains(c.says, LogLevel::Error));
  }
}

TEST(Fonts, LabelsNamingAFontThatIsNotInstalledUseTheDefault) {
  auto fonts = testFonts();
  ASSERT_NE(fonts, nullptr);
  // Compares addresses: an unknown name and an empty one must both lead to the default face object
  // itself, not to a second copy of it.
  EXPECT_EQ(&fonts->face("No Such Family 1234"), &fonts->defaultFace());
  EXPECT_EQ(&fonts->face(""), &fonts->defaultFace());
}

}  // namespace
}  // namespace enginetest
