#pragma once
// The tangram: three figures played one after another on one panel. In each the player drags shapes
// onto the drop zones of a figure (every shape, zone and the return area "100" is a
// TangramItemOnClick); at each release over one of them the figure is checked: every zone with a
// shape of its kind within 2.5 world units -> the shapes snap onto their zones over 0.5 s with
// "Minigame-Click_Bagua", then the clue gate. Passed on an earlier figure: 2 s under the mask, the
// stage's finish report at once, then the next figure (saved at once in TangramGameId). Passed on
// the last: the row's grants, 5 s under the mask, "Applause" at 1 s, the leave at 4.5 s and the
// report at once. The clue missing: its toast and both flags cleared, the shapes stay snapped. A drag
// over the return area puts the shape back at its start; a drop anywhere else runs no check.
// Skip finishes the figure in play (zones shown, shapes hidden), one figure per press, as skipped;
// reset hides the zones and puts the shapes back, keeping the figure. The base enable hook runs.
// Analytics label: "Game_Tangram" + the figure's number.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "puzzles/common/PuzzleGame.h"
#include "puzzles/common/WorldUnits.h"

class TangramItemOnClick;

// The figure's rules, without the scene: which zones have a fitting shape and what snaps where.
struct TangramRules {
  static constexpr float kFitDistance = RuleWorld(2.5f);  // 2.5 world units, in canvas units
  static constexpr int kReturnArea = 100;                   // the kind of the return area

  struct Piece {
    int kind = 0;
    float x = 0, y = 0, z = 0;  // world position
  };
  struct Snap {
    size_t zone, shape;
    friend bool operator==(Snap, Snap) = default;
  };

  // Same kind and at most kFitDistance apart.
  static bool Fits(const Piece& shape, const Piece& zone);
  // For each zone, whether some shape fits it; one shape may fit several zones of its kind.
  static std::vector<bool> FittedZones(const std::vector<Piece>& zones, const std::vector<Piece>& shapes);
  // Every (zone, shape) that fits, zone by zone: each such shape moves onto its zone.
  static std::vector<Snap> Snaps(const std::vector<Piece>& zones, const std::vector<Piece>& shapes);
  // The stage a saved number opens: itself, or the last one when it lies beyond (the first when
  // negative).
  static int StageToOpen(int saved, int stages);
  static std::string Label(int stage) { return "Game_Tangram" + std::to_string(stage); }
};

class Tangram : public PuzzleGame {
 public:
  static constexpr const char* kSnapSound = "Minigame-Click_Bagua";
  static constexpr const char* kApplause = "Applause";
  static constexpr float kSnapSeconds = 0.5f;
  static constexpr float kStageSeconds = 2;  // from a stage won to the next one shown
  static constexpr float kFinishMask = 5;
  static constexpr float kApplauseAt = 1;
  static constexpr float kLeaveAt = 4.5f;

  // "gameContent": one child per stage; in a stage, child 1 holds the drop zones, child 2 the shapes.
  engine::Handle<engine::GameObject> gameContent;
  int gameId = 0;  // the stage in play
  engine::Handle<engine::GameObject> game;
  std::vector<engine::Handle<TangramItemOnClick>> gameItemList;    // the stage's shapes
  std::vector<engine::Handle<TangramItemOnClick>> targetItemList;  // the stage's drop zones
  engine::Handle<TangramItemOnClick> target;                       // the shape being dragged
  // Set when the last stage is won or skipped. Nothing reads it: a panel shown again after the
  // ending plays its last stage again (the sample hides the puzzle's scene item by then).
  bool isGameSuccess = false;

  Tangram() : PuzzleGame(TangramRules::Label(0)) {}

  // The check, after a drag ends over one of the puzzle's pieces.
  void ChacketWin();
  // Saves the stage in play and shows it (a new attempt).
  void ChangeGame();

  // The pieces' pointer events.
  void PressItem(TangramItemOnClick& item);
  void EnterItem(TangramItemOnClick& item);

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void update() override;

 private:
  bool IsLastStage() const;
  void ShowStage();
  // An earlier stage won or skipped: its finish report now, the next stage at kStageSeconds.
  void NextStageLater();
  // Ends the drag of `shape`: it stays where it is and takes the pointer again.
  void EndDrag(TangramItemOnClick& shape);
  static std::vector<TangramRules::Piece> Pieces(const std::vector<engine::Handle<TangramItemOnClick>>& items);

  std::vector<engine::Handle<TangramItemOnClick>> stageItems_;  // every piece of the stage in play
};
