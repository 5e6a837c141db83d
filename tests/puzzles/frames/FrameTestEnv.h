#pragma once
// The picture frame from the sample's template, opened as the story opens it (scene 31001 under the
// test room) with the save's stage set first, and played through the pointer: taps, drags and the
// zoom buttons. Every story function the frame runs is a row that finishes a task of its own, so
// its chain ends at once and shows in the record as "Finish_Func <id>".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"
#include "puzzles/frames/Gorogoa.h"
#include "puzzles/frames/GorogoaItem.h"
#include "puzzles/frames/GorogoaItemData.h"
#include "story/fades/NewTranSparency.h"
#include "support/game/PuzzleTestEnv.h"

namespace test {

using Lines = std::vector<std::string>;

class FrameTestEnv : public PuzzleTestEnv {
 public:
  // ---- play, by the card's paths (tables of cases call these)
  void drag(int cardIndex, const std::string& from, const std::string& to) { drag(*on(cardIndex, from), *on(cardIndex, to)); }
  void tap(int cardIndex, const std::string& path) {
    tapOn(*on(cardIndex, path));
    tick();
  }
  void wait(double seconds) { runFor(seconds); }
  void step(int story) { EventCenter::Emit(CustomType::GorogoaActive, story); }

 protected:
  static constexpr int kFrame = 31001;
  static constexpr const char* kRow =
      R"([{"index":31001,"skip":1,"reset":0,"autoReset":0,"start":1,"needTask":"","finishTask":"3701","finishTip":"30","take":"","give":""}])";

  // The story functions the frame runs by number: each finishes task 9000 + its number's last digits.
  static std::string storyRows() {
    std::string rows = "[";
    for (int id : {1023, 1025, 1027, 1029, 1031, 1035, 1038, 1046, 1048, 1052, 1055, 1060, 1066, 1070, 1085, 1086, 1087,
                   1088, 3366}) {
      if (rows.size() > 1) rows += ",";
      rows += R"({"index":)" + std::to_string(id) + R"(,"function":105,"para1":")" + std::to_string(9000 + id % 1000) +
              R"(","para2":"","para3":"","para4":"","next":0})";
    }
    return rows + "]";
  }

  // Opens the frame with the save at `stage` (the opening story already told unless `intro`).
  Gorogoa* open(int stage = 0, bool introTold = true) {
    openFrame(stage, introTold);
    recorder.clear();
    return frame;
  }
  // The same, keeping what the opening recorded (its log lines).
  Gorogoa* openFrame(int stage, bool introTold = true, const std::string& templateName = "Gorogoa") {
    SaveManager::currentData.GorogoaGameId = stage;
    if (introTold) SaveManager::currentData.FinishTask(Gorogoa::kIntroTask);
    table("SI-Function", storyRows());
    openRoom({{kFrame, templateName}}, kRow);
    frame = enter<Gorogoa>(kFrame);
    tick();  // the first frame: the current card is shown
    return frame;
  }
  // The game view's start button, then a frame.
  void start() {
    tapGameButton("btnStartMask/btnStart");
    tick();
  }

  engine::GameObject* card(int index) const { return frame->gameItemList.at(static_cast<size_t>(index))->gameObject(); }
  GorogoaItemData* cardData(int index) const { return frame->gameItemList.at(static_cast<size_t>(index)).get(); }
  // An object of a card by its path from the card ("A/yi", "add/B/luo").
  engine::GameObject* on(int cardIndex, const std::string& path) const {
    engine::GameObject* o = card(cardIndex)->find(path);
    EXPECT_NE(o, nullptr) << "card " << cardIndex << " has no " << path;
    return o;
  }
  static float alphaOf(const engine::GameObject* o) {
    const engine::CanvasGroup* group = o->getComponent<engine::CanvasGroup>();
    return group ? group->alpha : 1.0f;
  }
  // Shown: a fade's last frame may write a little past 1.
  static bool shown(const engine::GameObject* o) { return alphaOf(o) >= 0.99f; }
  static bool hidden(const engine::GameObject* o) { return alphaOf(o) <= 0.01f; }
  static bool takesInput(const engine::GameObject* o) {
    const engine::CanvasGroup* group = o->getComponent<engine::CanvasGroup>();
    return !group || group->blocksRaycasts;
  }
  // The zoom buttons shown, in the order rem1 add1 rem2 add2.
  std::string zoomButtons() const {
    std::string shown;
    for (const auto* b : {&frame->rem1, &frame->add1, &frame->rem2, &frame->add2})
      if ((*b)->gameObject()->activeSelf()) shown += (shown.empty() ? "" : " ") + (*b)->gameObject()->name();
    return shown;
  }
  // A zoom button by name ("add2") or "win".
  engine::Button* button(const std::string& name) const {
    engine::GameObject* o = frame->gameObject()->find(name == "win" ? name : "ButtonContent/" + name);
    return o ? o->getComponent<engine::Button>() : nullptr;
  }
 public:
  // Taps it through the pointer.
  void press(const std::string& name) {
    engine::Button* b = button(name);
    ASSERT_NE(b, nullptr) << name;
    tapOn(*b->gameObject());
    tick();
  }
 protected:
  // Whether every picture SetItemActive reaches belongs to the card.
  bool picturesOf(int cardIndex) const {
    for (const engine::Image* image : frame->gamList) {
      const engine::GameObject* o = image->gameObject();
      while (o && o != card(cardIndex)) o = o->parent();
      if (!o) return false;
    }
    return !frame->gamList.empty();
  }

  // Presses at `from`'s centre, moves to `to`'s centre in `frames` steps (one a frame) and lets go there.
  void drag(const engine::GameObject& from, const engine::GameObject& to, int frames = 8) {
    dragTo(from, screenCentre(to), frames);
  }
  void dragTo(const engine::GameObject& from, engine::Vec2 to, int frames = 8) {
    auto& input = world().system<engine::Input>();
    const engine::Vec2 a = screenCentre(from);
    input.injectPointerDown(a);
    tick();
    for (int i = 1; i <= frames; ++i) {
      input.injectPointerMove(a + (to - a) * (static_cast<float>(i) / static_cast<float>(frames)));
      tick();
    }
    input.injectPointerUp(to);
    tick();
  }
  // A point on the frame's border, outside the cards.
  engine::Vec2 onTheBorder() {
    const auto r = engine::screenRectOf(*frame->bgKuang->gameObject());
    return {r->x + 4, r->y + r->h / 2};
  }

  // The bus lines that tell what the frame did, without the hint view's free-time saves.
  Lines lines(std::initializer_list<CustomType> ids) const {
    Lines out;
    for (const std::string& line : recorder.lines(ids))
      if (line != "Save_Data false false") out.push_back(line);
    return out;
  }

  // Runs `seconds` of frames and lists what came of `ids` (and every upload) since the record was
  // last cleared, each line with the time since the call to the half second ("1.5 Play_EffectSound
  // \"Rock\""); what came before the call is at 0.0.
  Lines timeline(double seconds, std::initializer_list<CustomType> ids) {
    const double from = now();
    Lines out;
    size_t seen = 0;
    for (const std::string& line : lines(ids)) out.push_back("0.0 " + line), ++seen;
    while (now() - from < seconds - 1e-6) {
      tick();
      const Lines all = lines(ids);
      char at[16];
      std::snprintf(at, sizeof at, "%.1f", std::round((now() - from) * 2) / 2);
      for (; seen < all.size(); ++seen) out.push_back(std::string(at) + " " + all[seen]);
    }
    return out;
  }

  Gorogoa* frame = nullptr;
};

}  // namespace test
