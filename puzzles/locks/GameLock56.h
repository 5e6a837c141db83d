#pragma once
// The linked discs: three discs of eight positions (position L stands at the world angle -45 x L) and
// three buttons; button i turns the two other discs one position each, in their own directions, over
// 1 s under a 1 s mask ("Minigame-5-Gamelock1"), and the discs are checked 1 s after the press. The
// first check sends the start report; 1 3 5 with the clue found runs story function 1106, the finish
// report and the grants, fades the locked view out from 1 s and shows `gameItemsBtn` instead at 3 s;
// the clue missing gives its toast and clears both flags, the discs stay. The start row is one of six,
// drawn once per panel object; reset puts the discs back on it. Skip turns the discs to 1 3 5 over 1 s
// under a 2 s mask and checks at 2 s. A lock whose finishTask is done at Init opens solved. The enable
// hook is empty (no autoReset, no first-showing reset). Label: Game_Lock56.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"
#include "story/fades/NewTranSparency.h"

// The discs' rules, without the scene: each disc's position, what each button turns, the solution
// and the six start rows.
struct Lock56Rules {
  static constexpr size_t kDiscs = 3;
  static constexpr int kPositions = 8;
  static constexpr float kStepDegrees = 45;
  struct Turn {
    size_t disc;
    int direction;  // -1 or +1 positions
  };
  // For each button, the discs it turns (the rows' "disc,direction" pairs).
  static constexpr std::array<std::array<Turn, 2>, kDiscs> gameList{{{{{1, -1}, {2, 1}}},
                                                                    {{{0, 1}, {2, 1}}},
                                                                    {{{0, 1}, {1, -1}}}}};
  static constexpr std::array<int, kDiscs> winList{1, 3, 5};
  static constexpr std::array<std::array<int, kDiscs>, 6> radomList{
      {{0, 0, 7}, {4, 6, 7}, {1, 7, 7}, {4, 1, 6}, {3, 6, 6}, {2, 7, 0}}};

  std::array<int, kDiscs> location{0, 0, 0};

  // A position stepped by -1 or +1, wrapping round (0 - 1 = 7, 7 + 1 = 0).
  static int Stepped(int position, int direction);
  // The world z angle a disc at that position stands at.
  static float Angle(int position) { return -kStepDegrees * static_cast<float>(position); }
  // Button i: the two other discs step.
  void Press(size_t button);
  bool Matches() const { return location == winList; }
};

class GameLock56 : public PuzzleGame {
 public:
  static constexpr int kStoryFunction = 1106;
  static constexpr const char* kTurnSound = "Minigame-5-Gamelock1";
  static constexpr float kTurnTime = 1;  // a press's turn, its mask and the delay of its check
  static constexpr float kSkipMask = 2;  // the skip's mask and the delay of its check

  // A disc: its object and what the button of its index turns (its position is the rules').
  struct GameLockItem {
    engine::Handle<engine::GameObject> go;
    std::array<Lock56Rules::Turn, 2> target{};
  };

  // Template: the locked view (its children are the three discs, in order), what shows once solved,
  // the three buttons, and the fade on the locked view.
  engine::Handle<engine::GameObject> gameItems;
  engine::Handle<engine::GameObject> gameItemsBtn;
  std::vector<engine::Handle<engine::Button>> btnsList;
  engine::Handle<NewTranSparency> tranSparency;

  std::vector<GameLockItem> gmaeItemList;
  int radomNum = -1;  // the start row drawn, -1 until one is
  // Set when the clue gate passes, by the skip's check, or by Init when the finishTask is done; never
  // cleared.
  bool isWin = false;
  Lock56Rules rules;

  GameLock56() : PuzzleGame(MiniGameList::Game_Lock56) {}

  void Init(int sceneId) override;
  // From Init: opens solved when the row's finishTask is done, else draws the start row (once).
  void ChackFinish();
  void Radom();
  // The click of button i of `btnsList`.
  void TurnButton(size_t button);
  // 1 s after a press, 2 s after the skip: the start report, the solution, the clue gate.
  void ChackWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the discs stay where the player left them whenever the panel is shown again,
  // and the base's first-showing reset does not run.
  void onEnable() override {}

 private:
  // Disc by disc, the position at once (its world angle set): `FirstRot`.
  void PlaceDiscs(const std::array<int, Lock56Rules::kDiscs>& row);
  void ShowOpened();
};
