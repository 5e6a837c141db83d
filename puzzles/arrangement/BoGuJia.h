#pragma once
// The curio shelf: six compartments hold five curios (ids 0, 1, 2, 4, 5) and one gap, from the
// template's layout 1, 5, 4, gap, 0, 2. A tap selects a compartment (its highlight shows), a tap on
// another exchanges their contents with "Minigame-Click_Bagua" (a curio with the gap leaves its old
// compartment invisible), a tap on the selected one deselects it. Each exchange checks the shelf; the
// first reports the start. Compartment i holding curio i (the gap in 3) with the clue found: isWin,
// "skip" (the hidden object) shown, the root's "336_shake", the row's grants, then the finish report;
// no mask and no leave events. The clue missing: the clue toast only. The fixed objects under "noMove"
// say "此物体无法移动". Reset clears both flags and keeps the shelf as it is (its row offers none);
// skip, with the clue found, does what the win does without moving a curio. Label: Game_BoGuJia.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/assets.h"
#include "puzzles/common/PuzzleGame.h"

// The shelf's rules, without the scene: the start layout and the arrangement to reach.
struct BoGuJiaRules {
  static constexpr size_t kCompartments = 6;
  static constexpr int kGap = -1;
  static constexpr std::array<int, kCompartments> locationList{1, 5, 4, kGap, 0, 2};
  static constexpr std::array<int, kCompartments> winList{0, 1, 2, kGap, 4, 5};

  static bool Matches(const std::array<int, kCompartments>& locations) { return locations == winList; }
};

class BoGuJia : public PuzzleGame {
 public:
  static constexpr const char* kClickSound = "Minigame-Click_Bagua";
  static constexpr const char* kNoMoveTip = "此物体无法移动";
  static constexpr const char* kShakeState = "336_shake";

  // One compartment: its object (Image, Button, CanvasGroup), its content and its highlight (Image,
  // CanvasGroup), which travels with the content.
  struct GameItem {
    engine::Handle<engine::GameObject> go;
    int location = BoGuJiaRules::kGap;  // the curio it holds
    engine::SpritePtr sprite;
    engine::Vec2 rect;  // the size of its image
    engine::Handle<engine::GameObject> select;
    engine::SpritePtr selectSprite;

    // Records the highlight and its picture.
    void GetSelect(engine::GameObject* highlight);
    // Takes over the content of `other`: pictures and size, the highlight onto this compartment, both
    // seen, or unseen when the content is the gap.
    void ChangData(const GameItem& other);
  };

  // Found at creation under the panel root.
  engine::Handle<engine::GameObject> locationContent;
  engine::Handle<engine::GameObject> selectContent;
  engine::Handle<engine::GameObject> skip;
  engine::Handle<engine::GameObject> noMove;
  engine::Handle<engine::Animator> animator;
  std::vector<GameItem> gameItemList;
  // The selected compartment, -1 for none; the one tapped second.
  int targetId = -1;
  int target2 = -1;
  // Solved or skipped; taps are ignored from then on.
  bool isWin = false;

  BoGuJia() : PuzzleGame(MiniGameList::Game_BoGuJia) {}

  // The tap on compartment s.
  void OnItemClick(int s);
  // After every exchange: the start report, the arrangement, the clue gate.
  void ChacketWin();
  // The compartments' contents, in order.
  std::array<int, BoGuJiaRules::kCompartments> locations() const;

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;

 private:
  // "skip" shown, the shake, the finish.
  void Win();
  void HideHighlights();
};
