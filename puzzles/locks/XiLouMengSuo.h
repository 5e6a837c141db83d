#pragma once
// The swappable number lock: four wheel buttons, each with its own list of five digits, and three
// swap buttons between them. A tap steps a wheel to the next digit of its list (after the last, its
// first); swap s exchanges wheels s and s + 1 with their lists and positions. Each tap or swap plays
// "Metal_lock" and is checked; 1 3 2 6 (reachable only with the lists in reverse order) with the clue
// found lights the glow with "Minigame-Bead_light", finishes 0.5 s later (report, then the row's
// grants) and leaves 0.5 s after that. With the clue missing: the clue toast, only gameIsPlaying
// cleared (the next action reports the start again), the wheels stay. Reset gives every wheel its own
// list back at its first digit (5 2 2 1) and clears both flags; skip shows 1 3 2 6 and runs the same
// ending, reported as skipped. The base enable hook is kept. Label: Game_XiLouMengSuo.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The lock's rules, without the scene: each wheel's digit list and its position in it.
struct XiLouMengSuoRules {
  static constexpr size_t kWheels = 4;
  static constexpr size_t kEntries = 5;
  using DigitList = std::array<int, kEntries>;
  // The digit lists, by the wheel they start on.
  static constexpr std::array<DigitList, kWheels> itemNumberList{
      {{5, 6, 7, 8, 9}, {2, 4, 5, 6, 7}, {2, 3, 4, 7, 8}, {1, 3, 5, 7, 8}}};
  static constexpr std::array<int, kWheels> winList{1, 3, 2, 6};

  struct Wheel {
    DigitList numList;
    size_t index = 0;  // the position of the digit shown in numList
    int number() const { return numList[index]; }
    friend bool operator==(const Wheel&, const Wheel&) = default;
  };
  std::array<Wheel, kWheels> wheels = Start();

  static std::array<Wheel, kWheels> Start();
  // The wheel's next digit; after the last entry its first.
  void Step(size_t wheel);
  // Wheels s and s + 1 exchange their lists and positions.
  void Swap(size_t s);
  bool Matches() const;
  std::array<int, kWheels> Digits() const;
  void Reset() { wheels = Start(); }
};

class XiLouMengSuo : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/413";
  static constexpr int kFirstPicture = 41311;  // digit d (1-9) is picture 41310 + d
  static constexpr int kPictures = 9;
  static constexpr const char* kStepSound = "Metal_lock";
  static constexpr const char* kLightSound = "Minigame-Bead_light";
  static constexpr float kLightTime = 0.5f;   // from the glow to the finish
  static constexpr float kLeaveAfter = 1.0f;  // from the glow to the leave

  // The panel's children "gameContent" (the four wheel buttons, each with the Image of its digit),
  // "changeContent" (the three swap buttons) and "light_zi" (the glow, hidden until the win).
  engine::Handle<engine::GameObject> gameContent;
  engine::Handle<engine::GameObject> changeContent;
  engine::Handle<engine::GameObject> light_zi;
  // Set by the win or the skip; never cleared.
  bool isWin = false;
  XiLouMengSuoRules rules;

  XiLouMengSuo() : PuzzleGame(MiniGameList::Game_XiLouMengSuo) {}

  // The click of wheel button `wheel`, of swap button `s`.
  void TapWheel(size_t wheel);
  void SwapWheels(size_t s);
  // After every tap and swap: the start report, the code, the clue gate.
  void ChacketWin();
  // The glow and its sound; the finish 0.5 s later, the leave 1 s later.
  void LightStart();
  void LightEnd();
  void OutScene() { Leave(); }

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  // A tap or a swap: the sound, the move, the redraw, the check.
  template <class MoveFn>
  void Turn(MoveFn move);
  void ShowDigits(const std::array<int, XiLouMengSuoRules::kWheels>& digits);

  std::vector<engine::SpritePtr> spriteList_;                   // index = digit - 1
  PictureButtons wheels_;                                       // in wheel order
  std::vector<engine::Handle<engine::Button>> changeDataList_;  // swap button s: wheels s and s + 1
};
