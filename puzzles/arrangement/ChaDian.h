#pragma once
// The tea snacks: a tray of snacks ("gameContent", snack id = child index) and the guest's plates
// ("targetContent"). Two taps move a snack onto a plate: a snack, then a plate; or a filled plate,
// then a snack to put in its place (the snack it held returns to the tray). A second snack or filled
// plate tapped moves the selection; an empty plate cannot be selected, and while a plate is selected
// an empty plate's tap keeps it. A snack on a plate is unseen in the tray and lets taps through. Each
// placement plays "Minigame-Put_plate"; once every plate holds a snack the confirm button shows.
// Confirm: the start report (again after every failed press), the clue gate (missing: the clue toast,
// gameIsPlaying cleared), then snacks 1 and 3 served on any plates: the door, the mask for 2 s, the
// finish report at once, the row's grants at 1 s and the leave at 2 s; any other choice: "不符合客人喜好"
// and gameIsPlaying cleared; the plates keep their snacks. Leaving the panel and the reset empty the
// plates, return every snack and drop a pending selection; skip serves snacks 1 and 3 and finishes as
// the win does, as skipped. Label: Game_ChaDian.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/assets.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/TapSelection.h"

namespace engine {
class CanvasGroup;
}

// The serving rules, without the scene: which snack lies on which plate and what is selected.
struct ChaDianRules {
  static constexpr std::array<int, 2> winList{1, 3};  // the snacks the guest likes
  static constexpr int kEmpty = -1;
  enum class Kind { None, Snack, Plate };
  using Target = TapSelection<Kind>;
  using Outcome = TapOutcome;

  std::vector<int> plates;  // by plate: the snack it holds, kEmpty for none
  int snacks = 0;
  Target target;

  ChaDianRules(int snackCount = 0, int plateCount = 0) : plates(static_cast<size_t>(plateCount), kEmpty), snacks(snackCount) {}

  // Whether the snack lies on some plate (then it is unseen in the tray and cannot be tapped).
  bool OnPlate(int snack) const;
  Outcome TapSnack(int snack);
  Outcome TapPlate(int plate);
  bool AllPlatesFilled() const;
  // Every snack of winList lies on some plate.
  bool Served() const;
  // Every plate empty, nothing selected.
  void Clear();
};

class ChaDian : public PuzzleGame {
 public:
  static constexpr const char* kPutSound = "Minigame-Put_plate";
  static constexpr const char* kWrongChoice = "不符合客人喜好";
  static constexpr float kMaskSeconds = 2;
  static constexpr float kGrantAt = 1;
  static constexpr float kLeaveAt = 2;

  // A snack or a plate: its object (Button, CanvasGroup), its picture on child 0 and the highlight
  // "img_light" under it (Image, CanvasGroup). Which snack lies where is the rules'.
  struct ChaDianItem {
    engine::Handle<engine::GameObject> go;
    engine::SpritePtr sprite;  // a snack's own; a plate's, the snack it shows
    engine::SpritePtr selectSprite;
    engine::Vec2 size;  // the highlight's
    engine::Vec3 pos;   // the highlight's local position
    engine::Handle<engine::CanvasGroup> canvas;  // the highlight's fade group

    engine::CanvasGroup* group() const;  // the object's own fade group
    engine::GameObject* highlight() const;
    // The highlight's opacity: 0 hidden, 1 shown.
    void SetSelect(float index);
    // On a plate: puts the snack of `snack` on it ("Minigame-Put_plate"; its picture, the snack's
    // highlight shape and place), seen.
    void ChangType(const ChaDianItem& snack);
  };

  // Template: the confirm button and what the finish shows.
  engine::Handle<engine::Button> btn_miniGameTex;
  engine::Handle<engine::GameObject> door;
  std::vector<ChaDianItem> gameItemsList;    // the snacks
  std::vector<ChaDianItem> targetItemsList;  // the plates
  // Set once the check passed or by the skip; taps are ignored from then on.
  bool isWin = false;
  ChaDianRules rules;

  ChaDian() : PuzzleGame(MiniGameList::Game_ChaDian) {}

  void OnGameItemClick(int snack);
  void OnTargetItemClick(int plate);
  // The confirm button.
  void ChackWin();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void onDisable() override;

 private:
  // Shows what a tap on `tapped` did, the selection having been `before`.
  void Show(ChaDianRules::Target before, ChaDianRules::Target tapped, ChaDianRules::Outcome outcome);
  // Every snack seen and tappable unless it lies on a plate; every highlight hidden.
  void ChackSelect();
  // The confirm button once every plate holds a snack.
  void ChackButton();
  // The plates emptied, every snack back, the confirm hidden, nothing selected.
  void EmptyPlates();
  ChaDianItem* ItemOf(ChaDianRules::Target target);
};
