#pragma once
// The swinging handles: six handles on a desk swing like pendulums; a tap swings one 10 degrees further
// its way over 0.2 s (taps during a swing are ignored), turning back once it stands at 60 either side.
// A weapon hangs from the handles; after every swing, with its world angle within -90 to 50 (signed,
// whole degrees) and the clue found (HasFinishNeedTask): under the fade mask the finish report,
// `redWeapon` shown and the row's grants, then story function 1108; the fade mask lifts 0.5 s later.
// The clue missing gives its toast only, and the handles go on. The start report goes with the first
// swing's check. Skip turns handles 3-5 upright over 0.3 s and finishes at 0.4 s, as skipped. Reset
// keeps the handles where they are; after the finish it frees them again, but the puzzle finishes once.
// The base enable hook runs. The puzzle does not leave. Angles are degrees about z. Label: Game_Desk.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The handles' rules, without the scene.
struct DeskRules {
  static constexpr size_t kHandles = 6;
  static constexpr int kSwing = 10;       // degrees a tap swings
  static constexpr int kTurnBack = 60;    // a handle at 60 either side turns back
  static constexpr int kWindowLow = -90;  // the weapon's winning angles, ends included
  static constexpr int kWindowHigh = 50;

  // An angle read back in [0, 360), to the nearest whole degree, signed: a below 180, else a - 360.
  static int Signed(float degrees);
  // A handle's direction for its next swing: back at 60 either side, else as it was.
  static int Direction(int signedAngle, int order);
  static bool InWindow(int signedAngle) { return signedAngle >= kWindowLow && signedAngle <= kWindowHigh; }
};

class GameDesk : public PuzzleGame {
 public:
  static constexpr int kStoryFunction = 1108;
  static constexpr float kSwingTime = 0.2f;
  static constexpr float kFadeTime = 0.5f;      // the fade mask over the finish
  static constexpr float kSkipTurnTime = 0.3f;  // the skip's handles
  static constexpr float kSkipFinish = 0.4f;

  // Template: the six handles (each button's object turns), the weapon and the red weapon.
  std::vector<engine::Handle<engine::Button>> btnLists;
  engine::Handle<engine::GameObject> weapon;
  engine::Handle<engine::GameObject> redWeapon;

  std::array<int, DeskRules::kHandles> orders{-1, -1, -1, -1, -1, -1};  // -1 clockwise, +1 counter-clockwise
  bool bRotate = false;      // a swing is running
  engine::Vec3 rotateAngle;  // the target of the last swing
  bool bGameFinish = false;  // solved or skipped; cleared by a reset

  GameDesk() : PuzzleGame(MiniGameList::Game_Desk) {}

  // A swing of handle `index`.
  void onBtnClicked(size_t index);
  // After each swing: the start report, the weapon's window, the clue gate.
  void JudgeGameCondition();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;

 private:
  // The finish of this attempt ran (the latch stays set after it).
  bool finished_ = false;
};
