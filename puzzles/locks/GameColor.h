#pragma once
// The old colour wheels: the board of the colour wheels, but the wheels never turn. A tap on an outer
// wheel ("Minigame-change_color") shifts the colours of its sectors back by one and redraws every
// sector and patch at once; shift counts 4 4 5 0 1 1 4 finish with the row's grants alone: no clue
// gate, no analytics (the puzzle has no label), no mask, no story function. Once finished (or
// skipped) taps do nothing until a reset, which scrambles the counts (the centre at 0) and makes it
// playable again. Skip shows the solution and finishes at once; it reports nothing, and its skip flag
// stays until the reset. The base enable hook runs. Pictures of "Chapter1/screens/611", kept loaded.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/ColorWheels.h"
#include "puzzles/common/PuzzleGame.h"

// The shifted wheels' rules, without the scene: each wheel's shift count and what the pictures show.
struct ColorRules {
  static constexpr std::array<int, ColorWheels::kWheels> correctOrders{4, 4, 5, 0, 1, 1, 4};
  // The pieces (wheel x 6 + piece) at an overlap position, in patch order: patch i is drawn on the
  // second image of piece aboveIndex[i].
  static constexpr std::array<int, ColorWheels::kPatches> aboveIndex{2, 4, 18, 19, 20, 21, 22, 23, 24, 26, 30, 34};
  std::array<int, ColorWheels::kWheels> orders{};

  // The colour a wheel shifted `shift` times shows on a piece: (piece + shift) mod 6.
  static int ColourOf(int shift, int piece) { return (piece + shift) % ColorWheels::kPositions; }
  // The picture of piece (wheel x 6 + piece), and of a patch.
  int PiecePicture(int index) const;
  int PatchPicture(int patch) const;
  // The count goes down by one, 0 turning to 5.
  void Shift(int wheel);
  bool Matches() const { return orders == correctOrders; }
  // Seven draws in [0, 6), the centre's then set to 0.
  void Scramble(engine::Random& random);
  void Solve() { orders = correctOrders; }
};

class GameColor : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = ColorWheels::spriteDir;
  static constexpr const char* kShiftSound = "Minigame-change_color";

  // Template: one button and one wheel object per wheel (index = wheel).
  std::vector<engine::Handle<engine::Button>> btnLists;
  std::vector<engine::Handle<engine::GameObject>> circles;
  // Found at creation: "img_circle/piece_<piece>/img_1" of each wheel (index = wheel x 6 + piece),
  // and "img_2" of the pieces of aboveIndex, shown, in patch order.
  std::vector<engine::Handle<engine::Image>> normalImgs;
  std::vector<engine::Handle<engine::Image>> blendImgs;
  ColorRules rules;
  // Set by the win and the skip; while set taps do nothing; cleared by the reset.
  bool isWin = false;

  // No label: the puzzle reports neither its start nor its finish.
  GameColor() : PuzzleGame(std::string()) {}

  // The click of button i of btnLists.
  void OnBtnClick(int i);
  // Redraws every piece and patch.
  void InitUI();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  ColorWheelPictures pictures_;
};
