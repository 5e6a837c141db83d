#pragma once
// The bead rings: an outer and an inner ring of eight bead slots round a lid. Two outer slots tapped in
// turn exchange their beads in both rings ("Minigame-5-Gamelock2"): the facing pairs stay. The lid
// ("Minigame-5-Gamelock1", a 0.8 s mask) turns the inner ring a slot on, its beads shifting after the
// 0.5 s turn. Every pair matching with the clue found: at 0.5 s lights on the numbered beads under a 6 s
// mask, at 1.5 s the rings turn half a circle, story function 1110, the report, the grants. The clue
// missing toasts and clears both flags; the rings stay. The first swap or lid turn reports the start.
// The rings are scrambled before the first frame and by the reset, from where they stand; skip shows
// the solved copies and finishes at 1.5 s, as skipped. After a match or a skip nothing acts. The enable
// hook is empty (no autoReset). Angles are degrees about z. Label: Game_LockChapter52.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/assets.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The rings' rules, without the scene: the bead in each slot of both rings.
struct BeadRules {
  static constexpr int kSlots = 8;
  static constexpr int kNumbered = 4;  // beads 1-4; 0 is a plain bead
  using Ring = std::array<int, kSlots>;
  static constexpr Ring data{1, 0, 2, 0, 3, 0, 4, 0};
  static constexpr float kSlotDegrees = -45;  // slot k sits at k x -45 degrees

  Ring outer = data;
  Ring inner = data;

  // The lid: every inner bead moves on to the next slot, the last to slot 0.
  void Shift();
  // The player's swap: both rings, at the same two slots.
  void Swap(int a, int b);
  // The scramble's exchange: the outer ring alone.
  void SwapOuter(int a, int b);
  bool Matched() const { return inner == outer; }
  // The outer slot holding that bead, or -1.
  int SlotOf(int bead) const;
};

class GameLockChapter52 : public PuzzleGame {
 public:
  static constexpr int kStoryFunction = 1110;
  static constexpr const char* kSwapSound = "Minigame-5-Gamelock2";
  static constexpr const char* kTurnSound = "Minigame-5-Gamelock1";
  static constexpr const char* kLightSound = "Minigame-Bead_light";
  static constexpr float kLidMask = 0.8f;
  static constexpr float kLidTurn = 0.5f;
  static constexpr float kEndDelay = 0.5f;  // from the match to the lights
  static constexpr float kEndMask = 6;
  static constexpr float kRingsTurnAt = 1;  // after the lights
  static constexpr float kRingsTurnTime = 5;
  static constexpr float kSkipLights = 0.5f;
  static constexpr float kSkipTurn = 1.5f;

  // A slot: its object (outer slots are buttons), its ring (1 outer, 2 inner) and its index.
  struct LockItem {
    engine::Handle<engine::GameObject> go;
    int type = 0;
    int location = 0;
  };

  // Template: the rings (eight slots each, in index order), a highlight per outer slot, the lid and
  // its button, the light rings of the ending (light k for bead k + 1), the skip's solved copies.
  engine::Handle<engine::GameObject> wai, nei;
  std::vector<engine::Handle<engine::GameObject>> select;
  engine::Handle<engine::GameObject> lid;
  engine::Handle<engine::Button> lid_btn;
  engine::Handle<engine::GameObject> waiLight, neiLight;
  engine::Handle<engine::GameObject> win, waiSkip, neiSkip, waiLightSkip, neiLightSkip;

  std::vector<LockItem> waiItem, neiItem;
  int target = -1;   // the selected outer slot (and the inner slot of the same index), -1 for none
  bool isWin = false;  // matched with the clue, or skipped: nothing acts after
  BeadRules rules;

  GameLockChapter52() : PuzzleGame(MiniGameList::Game_LockChapter52) {}

  // A tap on outer slot s.
  void OnSlot(int s);
  // The lid's button.
  void OnLid();
  // After every swap and lid turn: the start report, the match, the clue gate.
  void ChicketWin();
  // `Radum`: the inner ring shifted two or three slots, then seven to fifteen exchanges of two outer
  // slots, from the layout as it stands.
  void Radum();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the rings stay as they are whenever the panel is shown again.
  void onEnable() override {}

 private:
  void ShowBeads();
  void ClearSelection();
  void GameEnd();
  void GameOverRot();

  // The picture of each bead, by ring (0 outer, 1 inner), as the template shows them when made.
  std::array<std::array<engine::SpritePtr, BeadRules::kNumbered + 1>, 2> beadSprites_;
};
