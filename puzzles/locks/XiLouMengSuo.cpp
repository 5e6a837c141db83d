/*
 * Turns taps and swaps on a four-wheel number lock into digits, and ends the puzzle when they
 * match the code. The rules object holds the state; the panel redraws its pictures from it after a
 * change and then judges it. A tap and a swap share one path, Turn, and a win and a skip share one
 * timed ending, LightStart. Both endings set isWin first, which shuts out further moves and a
 * second ending while the glow runs.
 */
#include "puzzles/locks/XiLouMengSuo.h"

#include <utility>

#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"

std::array<XiLouMengSuoRules::Wheel, XiLouMengSuoRules::kWheels> XiLouMengSuoRules::Start() {
  std::array<Wheel, kWheels> start;
  for (size_t i = 0; i < kWheels; ++i) start[i] = Wheel{itemNumberList[i], 0};
  return start;
}

// Wraps at the end of the list: with five entries, position 3 goes to 4 and position 4 back to 0.
void XiLouMengSuoRules::Step(size_t wheel) {
  size_t& index = wheels.at(wheel).index;
  index = index + 1 >= kEntries ? 0 : index + 1;
}

// The whole Wheel moves, so a list keeps its position: from 5 2 2 1, Swap(0) gives 2 5 2 1. With s
// = 3, at(4) throws.
void XiLouMengSuoRules::Swap(size_t s) { std::swap(wheels.at(s), wheels.at(s + 1)); }

std::array<int, XiLouMengSuoRules::kWheels> XiLouMengSuoRules::Digits() const {
  std::array<int, kWheels> digits{};
  for (size_t i = 0; i < kWheels; ++i) digits[i] = wheels[i].number();
  return digits;
}

// The fewest moves from the start are six swaps to reverse the lists and two taps, to bring up the
// 3 and the 6.
bool XiLouMengSuoRules::Matches() const { return Digits() == winList; }

void XiLouMengSuo::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("isWin", isWin);
}

void XiLouMengSuo::awake() {
  PuzzleGame::awake();
  engine::GameObject* wheels = RequireChild("gameContent");
  engine::GameObject* swaps = RequireChild("changeContent");
  engine::GameObject* light = RequireChild("light_zi");
  if (inert()) return;
  gameContent = wheels->handle();
  changeContent = swaps->handle();
  light_zi = light->handle();
  wheels_ = RequirePictureButtons(wheels, "\"gameContent\"", XiLouMengSuoRules::kWheels);
  if (inert()) return;
  if (swaps->childCount() != XiLouMengSuoRules::kWheels - 1) {
    RejectTemplate("\"changeContent\"", "three swap buttons are needed");
    return;
  }
  for (size_t s = 0; s < swaps->childCount(); ++s) {
    const std::string where = "changeContent[" + std::to_string(s) + "]";
    engine::Button* button = RequireComponent<engine::Button>(swaps->child(s), where);
    // An empty handle is still pushed so that entry s stays swap button s; start() uses the
    // entries untested and relies on the inert() check.
    changeDataList_.push_back(button ? button->handleAs<engine::Button>() : engine::Handle<engine::Button>());
  }
  if (inert()) return;
  spriteList_ = LoadPicturesByNumber(spriteDir, kFirstPicture, kPictures, gameObject());
  // Must follow the loading, since ShowDigits picks from spriteList_.
  ShowDigits(rules.Digits());
}

void XiLouMengSuo::start() {
  if (inert()) return;
  wheels_.OnClick([this](size_t i) { TapWheel(i); });
  for (size_t s = 0; s < changeDataList_.size(); ++s)
    changeDataList_[s]->onClick.addListener([this, s] { SwapWheels(s); });
}

void XiLouMengSuo::onDestroy() {
  PuzzleGame::onDestroy();
  ReleasePictures(spriteList_, spriteDir);
}

template <class MoveFn>
void XiLouMengSuo::Turn(MoveFn move) {
  // A move during the ending would otherwise change the digits and could start the ending again.
  if (inert() || isWin) return;
  PlayEffectSound(kStepSound);
  move();
  ShowDigits(rules.Digits());
  ChacketWin();
}

void XiLouMengSuo::TapWheel(size_t wheel) { Turn([this, wheel] { rules.Step(wheel); }); }

void XiLouMengSuo::SwapWheels(size_t s) { Turn([this, s] { rules.Swap(s); }); }

void XiLouMengSuo::ChacketWin() {
  ReportStartOnce();
  if (!rules.Matches()) return;
  if (!PassClueGate(OnClueMissing::ClearPlaying)) return;  // the wheels stay
  isWin = true;
  LightStart();
}

void XiLouMengSuo::LightStart() {
  light_zi->setActive(true);
  PlayEffectSound(kLightSound);
  engine::tween::sequence(this)
      .insertCallback(kLightTime, [this] { LightEnd(); })
      .insertCallback(kLeaveAfter, [this] { OutScene(); });
}

void XiLouMengSuo::LightEnd() {
  light_zi->setActive(false);
  FinishGame();
}

void XiLouMengSuo::FinishGame() {
  // gameIsPlaying stays as the attempt left it: cleared here, the report would send a second start
  // for a play that already reported one.
  ReportFinish();
  GrantFinish();
}

void XiLouMengSuo::SetToDefault() {
  if (!BeginReset()) return;
  // The lists return to their own wheels too, so swaps are undone along with taps.
  rules.Reset();
  ShowDigits(rules.Digits());
}

void XiLouMengSuo::Skip() {
  if (isWin || !BeginSkip()) return;
  isWin = true;
  ShowDigits(XiLouMengSuoRules::winList);  // the code is shown; the wheels' lists stay as they were
  LightStart();
}

void XiLouMengSuo::ShowDigits(const std::array<int, XiLouMengSuoRules::kWheels>& digits) {
  for (size_t i = 0; i < wheels_.images.size(); ++i) {
    engine::Image* image = wheels_.images[i].get();
    if (!image) continue;
    // Digit 7 takes spriteList_[6]; a digit with no entry passes a null picture.
    const int entry = digits[i] - 1;
    ShowPicture(*image, entry >= 0 && static_cast<size_t>(entry) < spriteList_.size() ? spriteList_[entry] : nullptr);
  }
}
