#pragma once
// The colour wheels: seven overlapping wheels of six coloured sectors; a tap on an outer wheel turns
// it one sector clockwise over 0.1 s ("Minigame-change_color"; the centre, 3, never turns, and taps
// during a turn are ignored), then the patches where it overlaps others show the blends of the
// colours that meet there. After each turn the start report (once per attempt), then the test: turn
// counts 2 2 1 0 5 5 2 with the clue found -> the fade mask, the report, the row's grants and, 0.5 s
// later, story function 1109 and the fade mask lowered; the clue missing gives its toast and play
// goes on. Reset scrambles the wheels again (the centre at 0) and clears the win flag, also after a
// finish; skip turns every wheel to the solution over 0.1 s, redraws at 0.1 s and finishes at 0.3 s
// as skipped. A reset or skip stops a turn under way. The base enable hook runs. Pictures of
// "Chapter1/screens/611", kept loaded. Analytics label: Game_ColorN.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/ColorWheels.h"
#include "puzzles/common/PuzzleGame.h"

// The wheels' rules, without the scene: each wheel's turn count and what the pictures show.
struct ColorNRules {
  static constexpr std::array<int, ColorWheels::kWheels> correctOrders{2, 2, 1, 0, 5, 5, 2};
  std::array<int, ColorWheels::kWheels> currentOrders{};

  // The colour a wheel turned `turns` times shows at a position: (position - turns) mod 6.
  static int ColourAt(int turns, int position) { return ColorWheels::GetPositiveValue(position - turns) % 6; }
  // Where sector k of that wheel lies: (k + turns) mod 6.
  int PositionOf(int wheel, int sector) const;
  // The picture of a sector (sector k carries colour k) and of a patch.
  int SectorPicture(int wheel, int sector) const;
  int PatchPicture(int patch) const;
  // One sector further (the count grows by one, 6 turns to 0).
  void Turn(int wheel);
  bool Matches() const { return currentOrders == correctOrders; }
  // Seven draws in [0, 6), the centre's then set to 0.
  void Scramble(engine::Random& random);
  void Solve() { currentOrders = correctOrders; }
};

class GameColorN : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = ColorWheels::spriteDir;
  static constexpr const char* kTurnSound = "Minigame-change_color";
  static constexpr int kStoryFunction = 1109;
  static constexpr float kTurnSeconds = 0.1f;
  static constexpr float kSkipFinishAt = 0.3f;
  static constexpr float kStoryAt = 0.5f;

  // Template: one button and one wheel object per wheel (index = wheel), the twelve patches.
  std::vector<engine::Handle<engine::Button>> btnLists;
  std::vector<engine::Handle<engine::GameObject>> circles;
  std::vector<engine::Handle<engine::Image>> blendImgs;
  // index = wheel x 6 + sector: "img_circle/piece_<sector>/img_1" of each wheel, found at creation
  std::vector<engine::Handle<engine::Image>> normalImgs;
  ColorNRules rules;
  bool bRotate = false;      // a wheel is turning
  bool bGameFinish = false;  // the win flag, also set by the skip; cleared by the reset

  GameColorN() : PuzzleGame(MiniGameList::Game_ColorN) {}

  // The click of button i of btnLists.
  void OnBtnClick(int i);
  // After each turn: the start report, the solution, the clue gate.
  void CheckGameState();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  void DrawPatches(const std::vector<int>& patches);
  void DrawAllPatches();
  void DrawSectors(int wheel);
  // Stops a turn under way: the wheel rests where the caller puts it.
  void StopTurn();

  ColorWheelPictures pictures_;
  engine::tween::TweenRef turn_;
};
