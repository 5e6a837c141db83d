#pragma once
// The armillary clue dial: a trigram ring and a character ring of eight pictures each, one picture of
// each shown; buttons "A" (trigram back), "D" (trigram forward), "B" (character forward) and "C"
// (character back) step them with wrap-around and "Minigame-Huntianyi". Whenever the two pictures
// shown stand for one number, the lit numbers hide, the needle turns to it in 0.3 s and then only
// that number lights; moving off a match hides it at once and turns the needle back to the zero
// mark. Presses during a turn are ignored. It never wins, finishes or leaves (the return button
// closes it): no clue gate, no mask, no grants. The first accepted press of an attempt reports the
// start; reset (also the base's reset on enable) only clears both flags, skip only marks it skipped;
// neither moves a ring. Nothing is saved. Analytics label: Game_ArmillarySphere.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The dial's rules, without the scene: which number each picture stands for, the rings' positions
// and the number they light together.
struct ArmillaryRules {
  static constexpr size_t kPictures = 8;
  static constexpr std::array<int, kPictures> guaList{8, 7, 3, 2, 1, 5, 6, 4};
  static constexpr std::array<int, kPictures> ziList{1, 7, 4, 8, 5, 2, 3, 6};

  int guaIndex = 0;
  int ziIndex = 0;

  // A ring steps forward (+1) or back (-1), wrapping over its eight positions.
  static int Step(int index, int delta);
  void StepGua(int delta) { guaIndex = Step(guaIndex, delta); }
  void StepZi(int delta) { ziIndex = Step(ziIndex, delta); }
  // The number both pictures shown stand for, 0 when they differ.
  int Lit() const;
};

// One picture of a ring: its 1-based place, the number it stands for and its group opacity.
struct Armillary {
  int location = 0;
  int gua = 0;
  engine::Handle<engine::GameObject> gem;
  engine::Handle<engine::CanvasGroup> group;

  void SetAlpha0() const { SetAlpha(0); }
  void SetAlpha1() const { SetAlpha(1); }

 private:
  void SetAlpha(float alpha) const;
};

class ArmillarySphere : public PuzzleGame {
 public:
  static constexpr const char* kStepSound = "Minigame-Huntianyi";

  float limitSpeed = 0.3f;  // seconds of a needle turn, and until the lit number shows
  int nowNumber = 0;        // the number the needle points at, 0: none
  bool isChange = true;     // presses are taken only while true
  ArmillaryRules rules;

  std::vector<Armillary> guaArmillaryList, ziArmillaryList;
  // The children of "number": the zero mark, then the numbers 1 to 8.
  std::vector<engine::Handle<engine::GameObject>> numberArmillaryList;

  ArmillarySphere() : PuzzleGame(MiniGameList::Game_ArmillarySphere) {}

  // A ring stepped: the start report, the sound, the picture, the pair test.
  void GuaChange();
  void ZiChange();
  // Starts a needle turn when the lit number changes.
  void ChackNumber();
  void RotateNumber();
  // The end of a turn: presses are taken again and only the lit number shows.
  void Zi();

  // Both flags only: the rings, the needle and the lit number stay.
  void SetToDefault() override { BeginReset(); }
  // Only marks the attempt skipped: the dial has no solution to show and nothing to finish.
  void Skip() override { MiniGameBase::Skip(); }
  void StartGame() override {}

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  void ButtonClick();
  // A button's press: ignored during a turn, else one step of its ring.
  void Press(bool trigram, int delta);
  void RingChanged(const std::vector<Armillary>& ring, int index);
  std::vector<Armillary> BuildRing(engine::GameObject* ring, const std::array<int, ArmillaryRules::kPictures>& numbers,
                                   int shown, const char* name);
  static void ShowOnly(const std::vector<Armillary>& ring, int index);
  void HideNumbers();

  engine::Handle<engine::GameObject> zheng_;  // the needle
  std::array<engine::Handle<engine::Button>, 4> buttons_;  // A, B, C, D
};
