// The desktop window under a display (run by ctest inside xvfb-run; skipped where there is none):
// clicks through SDL's event queue reach the UI, keys become back and home, the window's frame
// matches the offscreen picture, and closing it ends the run after queued work is done.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/input.h"
#include "engine/platform/executor.h"
#include "engine/render/offscreen.h"
#include "engine/render/window.h"
#include "engine/ui/rect.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"

namespace enginetest {
namespace {

using namespace engine;
using render::DesktopWindow;
using render::Rgba;

// An empty value counts as no display, so the first character is tested as well as the pointer.
// Either variable is enough.
bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

// Two buttons mirrored about the middle of the screen, so a click whose y is not flipped from
// SDL's top-left origin lands on the wrong one.
constexpr const char* kButtons = R"({
  "name": "Buttons",
  "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "background", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
     "components": [{"type": "Image", "fields": {"color": "#303030", "raycastTarget": false}}]},
    {"name": "upper", "rect": {"pos": [-200, 500], "size": [300, 200]},
     "components": [{"type": "Image", "fields": {"color": "#FF0000"}}, {"type": "Button"}]},
    {"name": "lower", "rect": {"pos": [-200, -500], "size": [300, 200]},
     "components": [{"type": "Image", "fields": {"color": "#0000FF"}}, {"type": "Button"}]},
    {"name": "label", "rect": {"pos": [0, 0], "size": [600, 120]},
     "components": [{"type": "Text", "fields": {"text": "点我<color=#00FF00>开始</color>", "fontSize": 60,
                                                "alignment": "MiddleCenter", "raycastTarget": false}}]}
  ]
})";

// The helpers only queue SDL events; a test sees their effect after `window->frame()` or, for a
// resize, `pumpEvents()`. The click counters are the evidence of which button was hit.
class DesktopWindowTest : public testing::Test {
 protected:
  // A skip here also keeps the test body from running, so no test uses `window` while it is null.
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no display (ctest runs these inside xvfb-run)";
    // Set before the window opens, as SDL reads the variable when its audio starts. The final 0
    // keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    root = instantiate(*Template::parse("Buttons", kButtons));
    world.find("Buttons/upper")->getComponent<Button>()->onClick.addListener([this] { ++upperClicks; });
    world.find("Buttons/lower")->getComponent<Button>()->onClick.addListener([this] { ++lowerClicks; });
    auto opened = DesktopWindow::open(world, testFonts());
    ASSERT_TRUE(opened) << opened.error();
    window = std::move(*opened);
  }

  // Follows the same layout that places the button on screen, so it holds at any window size. At
  // 540 x 960, "upper" at canvas (-200, 500) comes out at (170, 230) from the window's top left.
  Vec2 centreInWindow(const std::string& path) {
    auto rect = screenRectOf(*world.find(path));
    EXPECT_TRUE(rect);
    return window->toWindow({rect->x + rect->w / 2, rect->y + rect->h / 2});
  }

  // SDL copies the event into its queue, so callers may change and push the same one again. A
  // filtered event returns 0 and fails too. The assertion leaves only this helper, not the test
  // that called it.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  // Press and release are queued together, so a single frame has to handle both as one click.
  void pushClick(Vec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    push(e);
  }

  // Only the press is sent, never a release.
  void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window->window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    push(e);
  }

  // `window` is declared after `world`, so it is destroyed first, while the world it was opened on
  // still exists.
  World world;
  GameObject* root = nullptr;
  std::unique_ptr<DesktopWindow> window;
  int upperClicks = 0, lowerClicks = 0;
};

TEST_F(DesktopWindowTest, OpensAtHalfSizeAndTheScreenFollowsTheWindow) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window(), &w, &h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(world.time().screenWidth(), 540);
  EXPECT_EQ(world.time().screenHeight(), 960);
  EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_RESIZABLE);
}

TEST_F(DesktopWindowTest, AClickThroughTheEventQueueRunsTheButtonUnderIt) {
  pushClick(centreInWindow("Buttons/upper"));
  window->frame();
  // A second frame with no new events shows that the click is not delivered twice.
  window->frame();
  EXPECT_EQ(upperClicks, 1);
  EXPECT_EQ(lowerClicks, 0);

  pushClick(centreInWindow("Buttons/lower"));
  window->frame();
  EXPECT_EQ(upperClicks, 1);
  EXPECT_EQ(lowerClicks, 1);

  // Outside both: nothing.
  pushClick(window->toWindow({270, 480}));
  // The point clicked is canvas (0, 0), on the label, which is no raycast target. The buttons'
  // nearest edges are 400 units above and below.
  window->frame();
  EXPECT_EQ(upperClicks + lowerClicks, 2);
}

TEST_F(DesktopWindowTest, ATouchIsThePointerToo) {
  Vec2 at = centreInWindow("Buttons/lower");
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 7;
  // SDL gives touch positions as fractions of the window, so pixels are divided by its 540 x 960
  // size.
  e.tfinger.x = at.x / 540.f;
  e.tfinger.y = at.y / 960.f;
  push(e);
  // A second finger does not move the pointer or end the press.
  SDL_Event other = e;
  // This finger is at pixel (486, 96), canvas (432, 768), clear of both buttons. If it took over
  // the pointer, or its release ended the press, "lower" would not get its click.
  other.tfinger.fingerId = 8;
  other.tfinger.x = 0.9f;
  other.tfinger.y = 0.1f;
  push(other);
  other.type = SDL_FINGERUP;
  push(other);
  e.type = SDL_FINGERUP;
  push(e);
  window->frame();
  EXPECT_EQ(lowerClicks, 1);
  EXPECT_EQ(upperClicks, 0);
}

TEST_F(DesktopWindowTest, EscapeIsBackAndHIsHome) {
  auto& input = world.system<Input>();
  pushKey(SDLK_ESCAPE);
  window->frame();
  EXPECT_TRUE(input.keyPressed(Key::Back));
  EXPECT_FALSE(input.keyPressed(Key::Home));
  pushKey(SDLK_h);
  window->frame();
  EXPECT_TRUE(input.keyPressed(Key::Home));
  EXPECT_FALSE(input.keyPressed(Key::Back));
  // With no new key event the press must be gone: it lasts one frame, even though no release was
  // sent.
  window->frame();
  EXPECT_FALSE(input.keyPressed(Key::Home));
}

TEST_F(DesktopWindowTest, TheWindowShowsWhatTheOffscreenPictureShows) {
  world.tick();
  // The pixels are read between drawing and presenting, because the back buffer's contents are
  // undefined once it has been presented. No tick comes between the two pictures, so both show the
  // same state of the world.
  window->draw();
  auto shown = window->readPixels();
  ASSERT_TRUE(shown) << shown.error();
  window->present();
  render::OffscreenRenderer offscreen(testFonts());
  auto picture = offscreen.render(world);
  ASSERT_TRUE(picture) << picture.error();
  ASSERT_EQ((*shown)->w, (*picture)->w);
  ASSERT_EQ((*shown)->h, (*picture)->h);
  // Half size: canvas point (x, y) is pixel (270 + x / 2, 480 - y / 2).
  struct Probe {
    float x, y;
    Rgba colour;
  };
  // For example (-200, 500) is pixel (170, 230) and (300, 700) is pixel (420, 130), on the #303030
  // background, which is 48 per channel.
  const std::vector<Probe> probes = {
      {-200, 500, kRed}, {-200, -500, kBlue}, {300, 700, {48, 48, 48, 255}}, {300, -700, {48, 48, 48, 255}}};
  for (const Probe& p : probes) {
    int px = static_cast<int>(270 + p.x / 2), py = static_cast<int>(480 - p.y / 2);
    Rgba a = render::pixelAt(*shown, px, py), b = render::pixelAt(*picture, px, py);
    EXPECT_PRED2(near, a, p.colour) << "window at " << p.x << "," << p.y << " " << describe(a);
    EXPECT_PRED2(near, b, p.colour) << "picture at " << p.x << "," << p.y << " " << describe(b);
  }
  // The label's text is in both.
  auto ink = [](SDL_Surface* s) {
    // The region is the label's box at half size: 600 x 120 units about the centre give x 120 to
    // 420 and y 450 to 510. The test on `c` accepts the green characters and rejects the grey
    // background.
    return countPixels(s, 120, 450, 420, 510, [](const Rgba& c) { return c.g > 200 && c.r < 80; });
  };
  EXPECT_GT(ink(*shown), 50);
  EXPECT_GT(ink(*picture), 50);
  SDL_FreeSurface(*shown);
}

TEST_F(DesktopWindowTest, AWiderWindowPillarboxesTheCanvas) {
  SDL_SetWindowSize(window->window(), 960, 540);
  // A resize may take effect later under a window system, so events are pumped for up to about a
  // second until the world reports the new width.
  for (int i = 0; i < 100 && world.time().screenWidth() != 960; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    window->pumpEvents();
  }
  ASSERT_EQ(world.time().screenWidth(), 960);
  ASSERT_EQ(world.time().screenHeight(), 540);
  SDL_Rect area = render::canvasArea(world);
  // The height limits the fit: 540 * 1080 / 1920 = 303.75 pixels wide, leaving (960 - 303.75) / 2
  // = 328.1 on each side.
  EXPECT_NEAR(area.w, 304, 1);
  EXPECT_NEAR(area.x, 328, 1);
  // Clicks still find the buttons where they are drawn.
  pushClick(centreInWindow("Buttons/upper"));
  window->frame();
  EXPECT_EQ(upperClicks, 1);
  window->draw();
  auto shown = window->readPixels();
  ASSERT_TRUE(shown) << shown.error();
  // Column 100 lies in the left bar. Column 480 is the canvas middle, between the second and third
  // of the label's four characters, so the background shows there.
  EXPECT_PRED2(near, render::pixelAt(*shown, 100, 270), kBlack);
  EXPECT_PRED2(near, render::pixelAt(*shown, 480, 270), (Rgba{48, 48, 48, 255}));
  SDL_FreeSurface(*shown);
}

// Closes the window (as the user would) a few frames in, after handing slow work to the workers.
class CloseSoon : public Component {
 public:
  // Borrowed from the test, which must set it before the third update.
  std::atomic<bool>* written = nullptr;
  int frames = 0;

 protected:
  void update() override {
    // Equality makes this happen once, however many updates follow.
    if (++frames == 3) {
      // The task captures the flag's pointer by value, so it does not depend on this component
      // still existing. Its sleep makes it likely that the work is unfinished when the quit is
      // handled.
      executor().post([flag = written] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        flag->store(true);
      });
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
};

TEST(DesktopRun, ClosingTheWindowEndsTheRunAfterQueuedWork) {
  if (!haveDisplay()) GTEST_SKIP() << "no display (ctest runs these inside xvfb-run)";
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ThreadPoolExecutor workers(1);
  ScopedExecutor useWorkers(workers);
  World world;
  std::atomic<bool> written{false};
  auto* closer = world.createObject("closer")->addComponent<CloseSoon>();
  closer->written = &written;
  LaunchSettings settings;
  EXPECT_EQ(render::runWindowed(world, settings), 0);
  EXPECT_TRUE(world.quitRequested());
  // Read while `workers` is still alive, so waiting in its destructor could not hide a run that
  // returned too early.
  EXPECT_TRUE(written.load()) << "the run ended before the work handed to the workers was done";
  // The quit queued in the third update must be taken before a fourth one runs.
  EXPECT_EQ(closer->frames, 3);
}

}  // namespace
}  // namespace enginetest
