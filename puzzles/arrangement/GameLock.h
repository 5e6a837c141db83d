#pragma once
// The quarter-piece lock: a round lock face cut into four quarters that show the four quarter
// pictures (50254-50257 of "Chapter1/screens/502") in a dealt order that is never the solved one. A
// tap selects a quarter (the selection mark turns to it), a tap on another exchanges the two pictures
// with "Minigame-Change_season"; a tap on the selected quarter only deselects it. The quarters overlap
// in their rects, so each one is a KWImage that takes a tap only inside its own quarter's outline.
// Every quarter showing its own picture with the clue found: gameFinished, the input mask, the trigger
// "4-4-GameLock-unlock" at 0.2 s, and at 3.5 s the finish report, the row's grants,
// InActive_Near_Scene (no Refresh_ReturnButton) and the mask off. The clue missing: the clue toast and
// both flags cleared; the pictures stay, and the next exchange that keeps them solved checks again.
// Reset deals anew and clears both flags; skip shows the solved lock and plays the same ending, as
// skipped. After the win a tap only clears the selection. Label: Game_Lock.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"
#include "ui/KWImage.h"

namespace engine {
class Random;
}

// The lock's rules, without the scene: the picture value each quarter shows.
struct GameLockRules {
  static constexpr int kSlots = 4;
  // currentOrders[i]: the picture value (0-3) quarter i shows; quarter i is right when it shows i.
  std::array<int, kSlots> currentOrders{0, 1, 2, 3};

  // Deals from a pool of 0-3, a draw in [0, pool size) per quarter, again while the deal is solved.
  void RandomOrder(engine::Random& random);
  void Exchange(int a, int b) { std::swap(currentOrders.at(a), currentOrders.at(b)); }
  bool Solved() const;
  void Solve() { currentOrders = {0, 1, 2, 3}; }
};

class GameLock : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/502";
  static constexpr int kFirstPicture = 50254;  // picture value v is picture 50254 + v
  static constexpr const char* kExchangeSound = "Minigame-Change_season";
  static constexpr const char* kUnlockTrigger = "4-4-GameLock-unlock";
  static constexpr float kUnlockAt = 0.2f;  // seconds into the ending
  static constexpr float kCloseAt = 3.5f;

  // Template: the four quarters' images (each with its PolygonCollider2D) and their buttons, in slot
  // order; the lock's state machine; the selection mark, turned by -90 degrees per slot.
  std::vector<engine::Handle<KWImage>> KWImages;
  std::vector<engine::Handle<engine::Button>> buttons;
  engine::Handle<engine::Animator> ani;
  engine::Handle<engine::Image> selectedImg;
  // The selected quarter, -1 for none.
  int currentSelectIndex = -1;
  // Set when the clue gate passes or by the skip; cleared by a reset that restarts play.
  bool gameFinished = false;
  GameLockRules rules;

  GameLock() : PuzzleGame(MiniGameList::Game_Lock) {}

  // The click of quarter i.
  void OnCircleClick(int slot);
  // After every exchange: the solution and the clue gate.
  void JudgeGameCondition();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  // The mask, the unlock at 0.2 s and, at 3.5 s, the finish and the leave.
  void PlayUnlock();
  void ClearSelection();
  void ShowPictures();

  std::vector<engine::SpritePtr> sprites_;  // index = picture value
};
