#pragma once
// The seal rings: concentric rings, each dragged about the common centre (hold it over 0.1 s, then
// drag round) with a looping grind that pauses while the ring is held still. A release with every
// ring within 10 degrees of upright checks again 2 s later: the start report, the same test, then the
// rings lock and turn exactly upright over 0.5 s under the mask, and 1 s later the outcome.
// Before the red-eye clue (task 3076) a showing leaves the pictures tinted and the outcome is the
// toast "没有什么变化" and the picture "noRed", the rings staying locked until a reset. A showing with
// 3076 done recolours every picture white, shows the red-eye marks and starts a fresh attempt with
// the rings unlocked and scrambled; its outcome finishes: "Minigame-Bead_light", the line "xian" for
// 0.5 s, then "win" fading in, the row's grants (3077 among them) and the finish report. The panel
// stays open. Every frame the game view's skip button is offered while 3076 is done and 3077 is not.
// The enable step is replaced (each showing scrambles; the row's autoReset is not applied). Reset
// scrambles and unlocks every ring; the skip settles the rings and, in the red-eye state only,
// finishes as a skip. Analytics label: Game_SealPuzzle.
#include <span>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "puzzles/common/DragRotate.h"
#include "puzzles/common/PuzzleGame.h"

// The release test and the ring a press selects, without the scene.
struct SealRules {
  static constexpr float angle = 10;         // either side of upright, both bounds included
  static constexpr float kScrambleClear = 5;  // a scrambled ring stands further than this from upright
  static constexpr float kPressMargin = 10;   // canvas units beyond a ring's circle that still select it

  static bool Upright(float z) { return z <= angle || z >= 360 - angle; }
  static bool AllUpright(std::span<const float> angles);
  // A scramble that lands here is drawn again.
  static bool NearUpright(float z) { return z <= kScrambleClear || z >= 360 - kScrambleClear; }
  // A press on ring s, `distance` from its centre: ring s when within its circle (`width` across,
  // plus the margin), else the ring below it (ring 0 stays itself). The rings overlap, larger first.
  static int Chosen(int s, float distance, float width);
};

class SealPuzzle : public PuzzleGame {
 public:
  static constexpr int kRedEyeTask = 3076;  // the red-eye clue, found in the room
  static constexpr int kSealTask = 3077;    // the seal's own finish task, granted by its row
  static constexpr const char* kLoopSound = "Minigame-Seal_puzzle";
  static constexpr const char* kWinSound = "Minigame-Bead_light";
  static constexpr const char* kNoChange = "没有什么变化";
  static constexpr float kCheckDelay = 2;  // s from a passing release to the check
  static constexpr float kIdlePause = 0.5f;  // s of a still hold before the grind pauses

  // One ring, a child of "quan" in child order.
  struct Puzzle {
    int location = 0;        // child index
    float filstAngle = 0;    // world angle when the panel was made: upright
    engine::Handle<engine::GameObject> go;
    bool isNoRet = false;    // locked: presses ignored, showings do not scramble it

    // Turns the ring by whole degrees drawn in [0, 360) until it stands clear of upright.
    void ChangAngle();
    // Locks the ring and turns it back to its start angle over `seconds`.
    void SuccessAngle(float seconds);
  };

  std::vector<Puzzle> puzzleList;
  std::vector<engine::Vec2> modelPosList;  // each ring's pivot: x, y of its world position at creation
  int target = -1;                         // the selected ring, -1 for none
  bool isRedEye = false;                   // decided at a showing; never cleared
  bool isWin = false;                      // never cleared
  bool flag = true;                        // the grind starts at the next selection
  bool changTarget = true;                 // the next press event decides the ring
  float time = 0;                          // s the selected ring has been held still

  SealPuzzle() : PuzzleGame(MiniGameList::Game_SealPuzzle) {}

  void Init(int sceneId) override;
  // The press event of ring s's RepeatButton, with the pointer's screen position.
  void SelectRing(int s, engine::Vec2 screen);
  // 2 s after a passing release: the start report, the test again, lock and turn upright.
  void CheckPuzzle();
  // 1 s after a passing check, or from the skip: the outcome.
  void GameSuccess();
  // 0.5 s into the win: "xian" gives way to "win".
  void SetXian();
  // The no-change outcome's picture.
  void NoRedTrue();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  // Each ring's world angle about z, degrees in [0, 360).
  std::vector<float> RingAngles() const;
  bool AllLocked() const;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  // Replaced: each showing decides the red-eye state, recolours, unlocks and scrambles the rings
  // itself, so the base's reset at a showing (and the row's autoReset) does not run.
  void onEnable() override;

 private:
  static bool TaskDone(int task);
  void ShowRedEye(bool shown);

  engine::Handle<engine::GameObject> winGo_, xian_, noRed_, old0_;
  DragRotate drag_;
};
