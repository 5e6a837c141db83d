#pragma once
// The spring-pin lock: each pin's button drives it in with a crowbar in 0.5 s ("Minigame-spring"),
// then it springs slowly back out at its own speed. In the first frame all four pins spring back
// within 15 units of their targets the lock opens, with no clue gate ("Open_wooden_door", the opened
// lock, 0.8 s under the input mask, then the report, the grants and InActive_Near_Scene alone); a pin
// fully out first gives "弹簧没到正确位置" and a reset. Play is judged every frame from the frame after
// the first press, which sends the start report. Skip drives the pins to their targets over 1 s and
// opens 1.2 s after, as skipped; reset puts everything out at once; after the opening nothing acts.
// The base enable hook runs. The springs show pictures 51366-51369 of "Chapter1/screens/513" by their
// x scale, chosen every frame (the folder stays loaded). Positions are local x, canvas units.
// Label: Game_SpringLock.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The pins' rules, without the lock: the targets, the tolerance, the timings and the pictures.
struct SpringLockRules {
  static constexpr size_t kPins = 4;
  enum PinState { Out = 0, DrivenIn = 1, SpringingBack = 2 };
  static constexpr std::array<float, kPins> springBackTimes{5.143f, 9.9f, 9.429f, 8.609f};
  static constexpr std::array<float, kPins> correctPos{-27, -110, 29, -42};
  static constexpr std::array<float, kPins> springCorrectScale{0.51f, 0.88f, 0.27f, 0.58f};
  static constexpr float errorValue = 15;
  static constexpr float kOutX = -148, kInX = 50;
  static constexpr float kOutScale = 1.05f, kInScale = 0.21f;
  static constexpr float kPushTime = 0.5f;
  static constexpr int kFirstPicture = 51366;  // fully stretched; 51369 fully compressed

  // A pin counts only while it springs back, within the tolerance of its target (ends included).
  static bool IsOnTarget(size_t pin, float x, int state);
  // The spring's picture for its x scale.
  static int SpringPicture(float scale);
};

class GameSpringLock : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/513";
  static constexpr const char* kPushSound = "Minigame-spring";
  static constexpr const char* kOpenSound = "Open_wooden_door";
  static constexpr const char* kFailed = "弹簧没到正确位置";

  // Template: the four pins, springs, spring pictures and pin buttons in pin order; the crowbar and
  // the opened-lock picture.
  std::vector<engine::Handle<engine::GameObject>> cylinders;
  std::vector<engine::Handle<engine::GameObject>> springs;
  std::vector<engine::Handle<engine::Image>> springImgs;
  std::vector<engine::Handle<engine::Button>> btnCylinders;
  engine::Handle<engine::GameObject> imgUnlock;
  engine::Handle<engine::GameObject> crowBar;

  std::array<int, SpringLockRules::kPins> springsState{};
  int gameState = 0;  // 0 idle, 1 playing, 2 opened or skipped

  GameSpringLock() : PuzzleGame(MiniGameList::Game_SpringLock) {}

  void OnCylinderClicked(int index);
  void ShowCrowBar(int index);
  // Every frame while playing (and once 1.2 s after the skip): the start report, then the opening
  // when every pin is on target.
  void JudgeGameFinish();
  bool IsCylinderInCorrectPos(int index) const;

  void SetToDefault() override;
  void Skip() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void Unlock();
  void Fail();
  void KillSequences();
  void ShowSpringPictures();

  std::array<engine::tween::TweenRef, SpringLockRules::kPins> sequenceLists;
  std::array<int, SpringLockRules::kPins> shownPicture_{};  // the number each spring shows, 0 none
  int64_t judgeFrom_ = 0;                                   // the first frame play is judged in
};
