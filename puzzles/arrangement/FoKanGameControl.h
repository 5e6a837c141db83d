#pragma once
// The lock of a shrine niche: five picture pieces lie shuffled over five slots (each a FoKanItem),
// never solved at the start. A tap chooses a slot (its piece lights up), a tap on another swaps the
// two pieces with "Minigame-Fokan_change"; the same slot twice only clears the choice. Piece i in
// slot i for every slot with the clue found: "Open_wooden_door", the lock's button hidden, the lock
// slides to local height -63 over 1 s, then the row's grants, the finish report and the leave. The
// clue missing: the clue toast, the pieces stay and the next swap checks again. No win flag and no
// mask: the finishing latch keeps taps, skips and resets out from the win on. Reset draws a new start
// (refused once the lock opens); skip puts every piece in place, and 0.5 s later slides the lock and
// finishes as skipped. The enable hook is replaced by the lock's "Lock_on": the row's autoReset is not
// applied. Label: Game_ShenKanSuo.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

namespace engine {
class Random;
}

class FoKanItem;

// The swap's rules, without the shrine: the piece each slot holds (piece i belongs in slot i).
struct FoKanRules {
  static constexpr int kSlots = 5;
  // The start permutation: slot i starts with piece m_randomIndex[i].
  std::array<int, kSlots> m_randomIndex{0, 1, 2, 3, 4};
  // The piece each slot holds now.
  std::array<int, kSlots> inSlot{0, 1, 2, 3, 4};

  // Draws in [0, 5), keeping each value not drawn yet, until all five are in; a draw that comes out
  // as the identity is drawn again. Answers the number of draws of the last pass.
  int RandomIndex(engine::Random& random);
  void Swap(int a, int b);
  bool Solved() const;
  void Solve() { inSlot = {0, 1, 2, 3, 4}; }
};

class FoKanGameControl : public PuzzleGame {
 public:
  static constexpr const char* kLockOnSound = "Lock_on";
  static constexpr const char* kChangeSound = "Minigame-Fokan_change";
  static constexpr const char* kOpenSound = "Open_wooden_door";
  static constexpr float kLockOpenY = -63;      // local units of the template (not world units)
  static constexpr float kSlideSeconds = 1;
  static constexpr float kSkipSlideAt = 0.5f;  // seconds after the skip

  // Template: the five slots in slot order, the five pieces in solution order (each with its
  // highlight as child 1), the lock that slides away and the lock's button.
  std::vector<engine::Handle<FoKanItem>> m_FokanItems;
  std::vector<engine::Handle<engine::GameObject>> m_itemlist;
  engine::Handle<engine::GameObject> GuoSuoNode;
  engine::Handle<engine::Button> lockBtn;
  // The first and the second slot chosen, -1 for none.
  int m_curindex = -1;
  int m_nextIndex = -1;
  FoKanRules rules;

  FoKanGameControl() : PuzzleGame(MiniGameList::Game_ShenKanSuo) {}

  // A slot's tap.
  void CheckItemState(int index);
  // After a swap: the solution and the clue gate.
  void CheckGameStep();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override;
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  // Replaced by the lock's sound each time the panel is shown: a shuffle under way is kept, so the
  // row's autoReset is not applied.
  void onEnable() override;

 private:
  void InitItemAction();
  // Draws the start permutation and places the pieces.
  void RandomIndex();
  // Both chosen slots: the same one twice lets go of it, two swap their pieces.
  void CheckIndex();
  void ClearChoice();
  void PlacePieces();
  // The lock's button goes and the lock slides away; then the finish and the leave.
  void OpenLock();
  void OutScene();

  FoKanItem* slot(int index) const;
  engine::GameObject* piece(int index) const;
};
