#pragma once
// The vault door's glyph lock: four glyph wheels in "password", the outer two showing one set of
// nine glyphs and the middle two another. A tap plays "Metal_lock" and steps its wheel to the next
// glyph (the ninth back to the first). Glyphs 3 8 7 6 with the clue found switch the wheels' input
// off (the group stops blocking the pointer) and, 1 s later, finish (the row's grants, then the
// report) and leave. The start is reported at the panel's first frame, not at a tap; a missing clue
// shows the clue toast and nothing else. Reset turns the glyphs back (a blocked wheel stays blocked);
// skip shows the code, blocks the wheels and finishes and leaves at once, as skipped. A skip in the
// second between a solve and its finish starts nothing. The base enable hook is kept (the row's
// autoReset applies). Label: Game_VaultDoor.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The lock's rules, without the scene: each wheel's glyph and the combination.
struct VaultDoorRules {
  static constexpr size_t kWheels = 4;
  static constexpr int kGlyphs = 9;  // in each set
  static constexpr std::array<int, kWheels> succeedPasswordList{3, 8, 7, 6};
  std::array<int, kWheels> number{0, 0, 0, 0};

  // The next glyph; the last (or beyond) back to the first.
  void Step(size_t wheel);
  bool Matches() const { return number == succeedPasswordList; }
  void Reset() { number = {0, 0, 0, 0}; }
  void Solve() { number = succeedPasswordList; }
  // The first and the last wheel show the outer set, the others the middle set.
  static bool OuterWheel(size_t wheel) { return wheel == 0 || wheel + 1 == kWheels; }
};

class VaultDoor : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/327";
  static constexpr int kMiddleFirst = 32721;  // imgList1: the middle wheels' glyphs
  static constexpr int kOuterFirst = 32711;   // imgList2: the outer wheels' glyphs
  static constexpr const char* kStepSound = "Metal_lock";
  static constexpr float kFinishAfter = 1.0f;

  // The child "password": its canvas group and its four wheels (each a Button with the Image of its
  // glyph), in child order.
  engine::Handle<engine::GameObject> password;
  VaultDoorRules rules;

  VaultDoor() : PuzzleGame(MiniGameList::Game_VaultDoor) {}

  // At the first frame: the start report and the wheels' press handlers.
  void OnPasswordClick();
  void PressWheel(size_t wheel);
  // After every press: the combination, the clue gate.
  void ChackPassword();
  // The finish, then the leave.
  void FinishTheGame();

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
  // The wheels take no more taps: the group lets the pointer through.
  void BlockWheels();
  void ShowGlyphs();

  engine::Handle<engine::CanvasGroup> group_;
  PictureButtons wheels_;
  std::vector<engine::SpritePtr> imgList1_;  // the middle set
  std::vector<engine::SpritePtr> imgList2_;  // the outer set
};
