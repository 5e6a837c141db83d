#pragma once
// The coin lock of the right cabinet: four copper coins on a door sealed with a paper strip, each
// showing one of six characters. A tap turns its coin a quarter turn clockwise in 0.5 s to its next
// character ("Revovle_coin2", 0.45 s under the input mask); after each completed turn the first of
// an attempt reports the start and the faces are tested. Pictures 5, 3, 9, 6 on show (faces 3, 3, 3,
// 2 from the start) with the clue found: the finish report at once, 2 s under the mask, "Little_fire"
// at 0.5 s while the seal burns away in 1 s, and at 1.5 s the seal goes, "Open_wooden_door", the
// row's grants and the leave; with the clue missing the clue toast, faces and flags stay. Reset puts
// every coin on face 0 and clears both flags; skip shows the solution and runs the same ending,
// reported as skipped. After the win or the skip nothing turns. The enable hook is replaced: the seal
// whole again and "Lock_on" (the row's autoReset is not applied); the door answers "Lock_on".
// Faces are pictures 22211-22222 of "Chapter1/screens/222", unloaded with the panel.
// Analytics label: Cabinet_Right1_2.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/SealBurn.h"

// The coins' rules, without the scene: each coin's faces (indexes into the folder's twelve
// pictures), the pictures they must show and the face each shows.
struct CoinLockRules {
  static constexpr size_t kCoins = 4;
  static constexpr int kFaces = 6;
  static constexpr std::array<std::array<int, kFaces>, kCoins> numList{
      {{2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}, {4, 5, 6, 7, 8, 9}}};
  static constexpr std::array<int, kCoins> money{5, 3, 9, 6};  // money1 … money4

  std::array<int, kCoins> ints{};

  // The coin's next face; face 5 turns to 0.
  void Turn(size_t coin);
  // The picture (0..11) the coin shows.
  int Picture(size_t coin) const { return numList.at(coin).at(static_cast<size_t>(ints.at(coin))); }
  bool Matches() const;
  void Reset() { ints = {}; }
  // The faces that show the solution.
  void Solve();
};

class Cabinet_Right1_2 : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/222";
  static constexpr int kFirstPicture = 22211;  // picture index i is 22211 + i
  static constexpr int kPictures = 12;
  static constexpr const char* kLockSound = "Lock_on";
  static constexpr const char* kTurnSound = "Revovle_coin2";
  static constexpr const char* kFireSound = "Little_fire";
  static constexpr const char* kDoorSound = "Open_wooden_door";
  static constexpr float kTurnMask = 0.45f;
  static constexpr float kTurnTime = 0.5f;

  CoinLockRules rules;
  SealBurn burn{1.0f};

  Cabinet_Right1_2() : PuzzleGame(MiniGameList::Cabinet_Right1_2) {}

  // A tap on coin `index` (0-based).
  void OnChangeTextCallBack(size_t index);
  // After each completed turn: the start report, the faces, the clue gate.
  void IsWin();
  // The ending, from the win or the skip.
  void GameFinish();
  void OnDoorCallBack() { PlayEffectSound(kLockSound); }

  void SetToDefault() override;
  void Skip() override;
  // The game view's start button reports the start once per attempt (repeated presses send no
  // second report), whatever the row's `start` offers.
  void StartGame() override { ReportStartOnce(); }
  // The row's grants only: the finish report went out at the win.
  void FinishGame() override { GrantFinish(); }

  // The coins' objects, in order (for tests and the template check).
  engine::GameObject* coin(size_t index) const;
  engine::Image* paper() const { return img_paper.get(); }

 protected:
  void awake() override;
  void start() override;
  // Replaced: the seal is whole again and the lock clicks each time the panel is shown; the coins
  // keep their faces (the row's autoReset is not applied).
  void onEnable() override;
  void onDestroy() override;
  void update() override;

 private:
  void ShowFaces();
  // The ending's 1.5 s step: the seal gone, the door, the grants, the leave.
  void WaitSecond();
  void StopTurns();

  std::array<engine::Handle<engine::Button>, CoinLockRules::kCoins> _btns;
  std::array<engine::Handle<engine::Image>, CoinLockRules::kCoins> _imgs;
  engine::Handle<engine::Button> btn_door;
  engine::Handle<engine::Image> img_paper;
  std::vector<engine::SpritePtr> _sprites;
};
