#pragma once
// The butterfly chase: the butterfly starts on flower 7 of the same seven flowers as the route; each
// tap on it (while the story's puzzle is open, and not during a flight) flies it to a flower drawn
// at random from those its flower leads to (2.8 s, 2.5 s into flower 4). Landing on flower 4 plays
// a 16 s ending under the input mask: the red flower bows, the wood catches fire, the crow comes and
// watches, the butterfly flies down and burns; task 3029 at 9.5 s, task 3028 at 11 s, then the panel
// closes (InActive_Near_Scene alone). No clue gate, no start, no analytics and never the base
// finish: the story goes on from the two tasks. Reset puts the butterfly back on flower 7 at once,
// but not during a flight or the ending; skip flies straight to flower 4 and plays the ending, also
// not during a flight. The enable hook is replaced by the same reset: a flight still going when the
// panel is shown again is stopped first (the ending, which the mask keeps, is left alone), and the
// row's autoReset is not applied. Landing points are root-local canvas units.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/FlowerFlight.h"
#include "puzzles/common/PuzzleGame.h"

// The chase's rules, without the flowers: where a flight from each flower may go.
struct ButterflyChaseRules {
  static constexpr int kStart = 7;
  static constexpr int kGoal = 4;
  // Per flower (index = number - 1): its tilt while the butterfly sits on it.
  static constexpr std::array<float, kFlowerCount> shakeRotation{2, 2, -2, 0, 2, -2, -2};
  // Per flower: the flowers a flight from it may reach, each as likely.
  static inline const std::array<std::vector<int>, kFlowerCount> targetList{
      {{3, 5}, {1}, {5, 6}, {}, {2, 6}, {1, 4}, {1}}};

  static int Choices(int current) { return static_cast<int>(targetList.at(static_cast<size_t>(current - 1)).size()); }
  // The flower the draw `pick` (in [0, Choices)) leads to.
  static int Next(int current, int pick) { return targetList.at(static_cast<size_t>(current - 1)).at(static_cast<size_t>(pick)); }
};

class ChasingButterfly : public PuzzleGame {
 public:
  static constexpr int kFirstTask = 3029;
  static constexpr int kSecondTask = 3028;
  static constexpr float kEnding = 16;

  // Template: the crow, the butterfly, the light, the four state machines, the seven flowers.
  engine::Handle<engine::GameObject> crow;
  engine::Handle<engine::Button> butterFly;
  engine::Handle<engine::GameObject> lightTrans;
  engine::Handle<engine::Animator> butterflyAni;
  engine::Handle<engine::Animator> redFlowerAni;
  engine::Handle<engine::Animator> crowEyeAni;
  engine::Handle<engine::Animator> woodAni;
  std::vector<engine::Handle<engine::GameObject>> flowers;

  int curPosIndex = ButterflyChaseRules::kStart;
  bool bFly = false;  // a flight or the ending is under way

  // No label: the chase reports nothing.
  ChasingButterfly() : PuzzleGame(std::string()) {}

  // The tap on the butterfly.
  void Fly();
  void FlyToNext(int flower);
  void ResetBuffterFlyPos();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by the reset (see above).
  void onEnable() override;

 private:
  void FlowerEffect();
  engine::GameObject* FlowerObject(int flower) const { return flowers.at(static_cast<size_t>(flower - 1)).get(); }
  engine::GameObject* Butterfly() const { return butterFly->gameObject(); }

  engine::tween::TweenRef flight_;  // the flight under way, if any
};
