#pragma once
// The butterfly route: seven flowers; the butterfly starts on flower 7 and the flowers it can reach
// from where it sits glow. After the start button, a tap on a glowing flower flies it there (2.8 s
// under a 4 s input mask, "Minigame-Flower" at the landing); a tap on a dark flower wiggles it
// (never flower 4). Landing on flower 4 wins (no clue gate): the red flower bows ("down"),
// "Butterfly_light" and the light fades in, the grants, then the finish report, and the leave 1 s
// later. The only way in is 7 1 3 5 6 4. Reset flies the butterfly back to flower 7 (play goes on
// without a new start); skip flies it straight to flower 4 and wins, as skipped; neither is taken
// during a flight or once won. The enable hook is replaced: the base's opening reset would be a
// flight, so a panel shown again off flower 7 puts the butterfly back at once, not started (the
// row's autoReset is not applied). Landing points are root-local canvas units. Label: Game_Butterfly.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "puzzles/action/FlowerItem.h"
#include "puzzles/common/FlowerFlight.h"
#include "puzzles/common/PuzzleGame.h"

// The route's rules, without the flowers: which flowers glow from where, and what a tap does.
struct ButterflyRouteRules {
  static constexpr int kStart = 7;
  static constexpr int kGoal = 4;
  // Per flower (index = number - 1): its tilt when the butterfly lands on it (and its wiggle).
  static constexpr std::array<float, kFlowerCount> shakeRotation{2, 2, -1, 12, 2, -2, -2};
  // Per flower: the flowers that glow while the butterfly sits there, the flower itself first.
  static inline const std::array<std::vector<int>, kFlowerCount> targetList{
      {{1, 3, 2}, {2, 7, 3}, {3, 5}, {4}, {5, 2, 6, 1}, {6, 4}, {7, 1}}};

  enum class Tap {
    Ignored,  // before the start, during a flight, or the flower the butterfly sits on
    Fly,      // a glowing flower: the butterfly flies there
    Wiggle,   // a dark flower
  };
  static bool Glows(int current, int flower);
  static Tap OnTap(bool started, bool flying, int current, int flower, bool glowing);
};

class NewChasingButterfly : public PuzzleGame {
 public:
  static constexpr const char* kLandSound = "Minigame-Flower";
  static constexpr const char* kLightSound = "Butterfly_light";
  static constexpr float kFlightMask = 4;
  static constexpr float kLandedAt = 2.8f;

  // Template: the butterfly, its and the red flower's state machines, the light, the seven flowers.
  engine::Handle<engine::Button> butterFly;
  engine::Handle<engine::Animator> butterflyAni;
  engine::Handle<engine::GameObject> lightTrans;
  engine::Handle<engine::Animator> redFlowerAni;
  std::vector<engine::Handle<engine::GameObject>> flowers;

  int curPosIndex = ButterflyRouteRules::kStart;  // the flower the butterfly sits on or flies to
  bool bFly = false;
  bool isStartGame = false;
  engine::Vec3 firstPos;  // the butterfly's world position when the panel was made
  std::vector<FlowerItem> flowerItems;

  NewChasingButterfly() : PuzzleGame(MiniGameList::Game_Butterfly) {}

  // A tap on the flower at `index` of `flowers`.
  void OnFlowerClick(size_t index);
  void FlyToNext(int flower);
  // Lights the flowers of the current flower's list with 1 s fades, darkens the others; ends the flight.
  void ResetFlower();
  // The same choice at once.
  void FirstFlower();
  // Sets the butterfly's trigger (track and loop are not used).
  void SetAnimation(int track, const std::string& trigger, bool loop);
  void OutScene() { Leave(); }

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced (see above): back on flower 7 at once when shown off it.
  void onEnable() override;

 private:
  void FlowerEffect();
  void Wiggle(size_t index);
  engine::GameObject* FlowerObject(int flower) const { return flowerItems.at(static_cast<size_t>(flower - 1)).go; }
  engine::GameObject* Butterfly() const { return butterFly->gameObject(); }
};
