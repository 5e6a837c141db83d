// Drawing a busy screen offscreen: 500 images (half of them pictures, some turned, a few under
// canvas groups and masks) and 100 Chinese rich-text labels on the 1080 x 1920 canvas, through the
// same renderer the window uses, into SDL's software renderer (the headless screenshot path). Reports
// heap allocations per frame ("allocs").
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/world.h"
#include "engine/render/offscreen.h"
#include "engine/ui/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include "alloc_counter.h"

using bench::g_allocations;

namespace {

using namespace engine;

// Builds one crowded scene in memory and times how long the offscreen renderer takes to draw it at
// two sizes. Busy fills a world with panels of images and a column pair of labels cycling through
// these four lines; renderFrames then draws that unchanged world repeatedly. One untimed draw
// comes first, so the loop measures a steady state. Failures in setup travel out as text and end
// the benchmark as skipped.
const char* const kLines[] = {
    "<color=#FFCC00>旁白</color>：夜色渐深，灯火一盏盏熄灭。",
    "我记得那扇门后面，<b>还有一个房间</b>。",
    "<size=48>第三章</size> 墨痕",
    "把三个铜铃按正确的顺序敲响，门就会打开。",
};

// Members are destroyed in reverse order, so the renderer goes before the fonts and the world it
// was used with.
struct Busy {
  World world;
  std::shared_ptr<render::FontSet> fonts;
  // Stays null when the default fonts can't be opened; the constructor then leaves the reason in
  // error and builds no scene, so check this before rendering.
  std::unique_ptr<render::OffscreenRenderer> renderer;
  std::string error;

  Busy(int width, int height) {
    world.time().setScreenSize(width, height);
    auto opened = render::FontSet::openDefault();
    if (!opened) {
      error = opened.error();
      return;
    }
    fonts = *opened;
    renderer = std::make_unique<render::OffscreenRenderer>(fonts);
    // Four pictures of 128 x 128 shared by the images, as a scene shares its atlas.
    std::vector<SpritePtr> pictures;
    for (int p = 0; p < 4; ++p) {
      std::vector<uint8_t> rgba(128 * 128 * 4);
      for (size_t i = 0; i < rgba.size(); i += 4) {
        // The cast wraps modulo 256: picture 3 starts at 180, and 180 + 96 = 276 is stored as 20.
        rgba[i] = static_cast<uint8_t>(60 * p + i % 97);
        // A row takes 128 x 4 = 512 bytes, so i / 512 is the row number, 0 to 127.
        rgba[i + 1] = static_cast<uint8_t>(i / 512 % 255);
        rgba[i + 2] = 120;
        // (i / 4) % 128 is the column: the leftmost 8 are fully transparent, the other 120 opaque.
        rgba[i + 3] = (i / 4) % 128 < 8 ? 0 : 255;
      }
      pictures.push_back(Sprite::fromTexture(std::make_shared<Texture>("pic" + std::to_string(p), 128, 128, rgba)));
    }
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int panel = 0; panel < 10; ++panel) {
      GameObject* group = canvas->createChild("panel" + std::to_string(panel));
      group->transform().sizeDelta = {1080, 1920};
      // Panels 1, 5 and 9 fade as groups and panels 2 and 7 clip, so no panel does both.
      if (panel % 4 == 1) group->addComponent<CanvasGroup>()->alpha = 0.8f;
      if (panel % 5 == 2) group->addComponent<RectMask2D>();
      for (int i = 0; i < 50; ++i) {
        GameObject* item = group->createChild("image" + std::to_string(i));
        // Ten columns by five rows, shifted a little per panel so the panels overlap without
        // coinciding. Image 23 of panel 2 lands at x = -480 + 288 + 16 = -176, y = -860 + 340 + 34
        // = -486.
        item->transform().localPosition = {-480.0f + 96.0f * static_cast<float>(i % 10) + 8.0f * panel,
                                           -860.0f + 170.0f * static_cast<float>(i / 10) + 17.0f * panel, 0};
        item->transform().sizeDelta = {90, 90};
        // Picks 3, 10, 17, 24, 31, 38 and 45; of these, 10 and 45 get an angle of 0 because i % 5
        // is 0.
        if (i % 7 == 3) item->transform().localRotation = Quat::fromEulerZ(15.0f * static_cast<float>(i % 5));
        auto* image = item->addComponent<Image>();
        // Odd images are given no sprite. As i is even here, an even panel uses pictures 0 and 2
        // and an odd one 1 and 3.
        if (i % 2 == 0) image->sprite = pictures[static_cast<size_t>(i + panel) % pictures.size()];
        image->color = {1, 1, 1, i % 3 == 0 ? 0.7f : 1.0f};
      }
    }
    for (int i = 0; i < 100; ++i) {
      GameObject* item = canvas->createChild("label" + std::to_string(i));
      // Two columns, with labels in the same column 36 units apart but 80 high, so neighbouring
      // boxes overlap.
      item->transform().localPosition = {-270.0f + 540.0f * static_cast<float>(i % 2), -900.0f + 18.0f * i, 0};
      item->transform().sizeDelta = {500, 80};
      auto* text = item->addComponent<Text>();
      text->text = kLines[i % 4];
      text->fontSize = 28 + 4 * (i % 3);
      text->alignment = i % 2 ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft;
    }
  }
};

void renderFrames(benchmark::State& state, int width, int height) {
  Busy busy(width, height);
  if (!busy.renderer) {
    state.SkipWithError(busy.error.c_str());
    return;
  }
  auto warm = busy.renderer->render(busy.world);  // uploads pictures, renders glyphs
  if (!warm) {
    state.SkipWithError(warm.error().c_str());
    return;
  }
  long long allocations = 0;
  for (auto _ : state) {
    // Sampled around render alone, leaving the benchmark loop's own work out of the count.
    long long before = g_allocations.load();
    auto frame = busy.renderer->render(busy.world);
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(frame);
  }
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_RenderBusyScreen(benchmark::State& state) { renderFrames(state, 1080, 1920); }
BENCHMARK(BM_RenderBusyScreen)->Unit(benchmark::kMillisecond);

// The window's default size: the same screen at half the pixels.
void BM_RenderBusyScreenHalfSize(benchmark::State& state) { renderFrames(state, 540, 960); }
BENCHMARK(BM_RenderBusyScreenHalfSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
