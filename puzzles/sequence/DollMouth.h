#pragma once
// The doll's mouth: ten pin holes, sewn shut by tapping them one after another ("Fengzhen" per tap).
// Each tap after the first draws the needle out of the previous hole and into the tapped one, marks
// both holes and, where the pair is one of the eight stitches, shows its thread; the same hole twice
// in a row only plays the sound. 2.6 s after each tap but the first the taps are judged (the start
// report goes with the first judgement): ten holes 6 1 0 5 2 7 3 8 6 4 with the clue found finish:
// every thread, hole and the blood fade in over 0.5 s, then the grants and InActive_Near_Scene alone
// (no return-button refresh); ten in another order give "顺序错误" and a bare doll; the right order with
// the clue missing gives the clue toast and a bare doll. Every tap but the first holds the input mask
// until its judgement. Skip finishes at once without the clue test, as skipped; reset makes the doll
// bare (refused once the finish is under way). The base enable hook runs. Label: Game_DollMouth.
#include <array>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The stitching rules, without the doll: the taps so far, the stitches and the solution.
struct DollMouthRules {
  static constexpr size_t kHoles = 10;
  static constexpr size_t kThreads = 8;
  // For each thread, the two holes it joins.
  static constexpr std::array<std::pair<int, int>, kThreads> threadPinHoleDic{
      {{0, 1}, {1, 4}, {6, 8}, {2, 5}, {2, 9}, {3, 6}, {6, 9}, {3, 7}}};
  static constexpr std::array<int, kHoles> correctOrders{6, 1, 0, 5, 2, 7, 3, 8, 6, 4};

  enum class Tap {
    First,   // the first hole: the needle goes in, nothing is judged
    Repeat,  // the hole tapped last: nothing but the sound
    Stitch,  // a pass from the previous hole to this one
  };
  std::vector<int> yourOrders;

  // Records the tap (a repeat is not recorded).
  Tap Press(int hole);
  // The hole tapped before the last one; valid after a Stitch.
  int Previous() const { return yourOrders[yourOrders.size() - 2]; }
  // The first thread whose pair holds both holes, or -1.
  static int FindThreadIndex(int a, int b);
  bool Complete() const { return yourOrders.size() == kHoles; }
  bool Matches() const;
  void Reset() { yourOrders.clear(); }
};

class DollMouth : public PuzzleGame {
 public:
  static constexpr const char* kSewSound = "Fengzhen";
  static constexpr const char* kWrongOrder = "顺序错误";
  static constexpr float kJudgeDelay = 2.6f;

  // Set by the finish, cleared by the reset; while set taps are ignored.
  bool bFinished = false;
  DollMouthRules rules;

  DollMouth() : PuzzleGame(MiniGameList::Game_DollMouth) {}

  // The click of hole button `index`.
  void OnHoleClick(int index);
  // 2.6 s after each tap but the first: the start report and, at ten taps, the order and the clue.
  void JudgeGameState();

  void SetToDefault() override;
  void Skip() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  void FirstTap(int hole);
  void Stitch(int hole, int previous);
  engine::Vec3 HolePosition(int hole) const;

  // The panel's own objects, found by path at creation; they live as long as it does.
  std::vector<engine::Button*> btnLists;    // index = hole
  std::vector<engine::Image*> pinHoles;     // index = hole
  std::vector<engine::Image*> threads;      // index = thread
  engine::Image* needle1 = nullptr;          // the pass into the tapped hole
  engine::Image* needle2 = nullptr;          // the pass out of the previous hole
  engine::Image* bloodImg = nullptr;
  engine::Vec3 dir;                          // the last step: tapped hole minus previous hole
};
