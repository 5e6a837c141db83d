#pragma once
// The circular picture: a centre and two rings of six sectors (inner pieces 1-6, outer 7-12), dealt
// shuffled within their rings with three of each ring face down. Taps are read from the pointer's
// distance to the screen centre and its angle, not from hit areas: a tap selects a sector's piece
// (its ring's frame shows), a second tap on another sector of that ring exchanges the two ("Metal_lock"),
// one on the same sector or the other ring only cancels; the turn-over button flips the selected piece
// over 0.5 s ("Card1"). After each exchange or flip the start report, then the test: every piece in
// its own sector face up -> the pieces and the centre fade into the whole picture over 2 s ("Card1"),
// the report at once, the row's grants at 2 s, InActive_Near_Scene alone at 2.5 s. There is no clue
// gate. Skip runs that ending, as skipped, without rearranging; reset deals again (stopping a flip
// under way). The base enable hook runs: the first opening deals. Analytics label: Game_Puzzle.
#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

// The ring of a tap.
enum class CirclePos { Center = 0, Inner = 1, Outer = 2, OutSide = 3 };

// The picture's rules, without the scene: the layout, the tap geometry, exchanges and flips.
struct CircleRules {
  static constexpr size_t kPieces = 12;  // positions and pieces 1..12: 1-6 inner, 7-12 outer
  // The rotation of sector k (k = 1..6), degrees counter-clockwise from the right.
  static constexpr std::array<float, 6> angles{60, 0, -60, -120, 180, 120};

  // The screen centre (integer halving) and the ring radii in pixels for a screen size.
  struct Geometry {
    int cx = 0, cy = 0;
    float r1 = 0, r2 = 0, r3 = 0;
  };
  // min(longer side / 1920, shorter side / 1080).
  static float Scale(int width, int height);
  static Geometry For(int width, int height);
  static CirclePos Ring(float distance, const Geometry& g);
  // The sector (1..6) of a signed angle in (-180, 180], counter-clockwise from the right.
  static int Sector(float degrees);
  // The position (1..12) a tap at that screen point picks, 0 for the centre and outside.
  static int PositionAt(float x, float y, const Geometry& g);
  static int SectorOf(int position) { return position > 6 ? position - 6 : position; }
  static bool SameRing(int a, int b) { return (a > 6) == (b > 6); }

  // Entry p - 1: the piece at position p, negative while it lies face down.
  std::array<int, kPieces> circleList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

  // Each ring in a random order (six draws), the inner ring first; then three positions of each
  // ring turned face down (three draws each).
  void Deal(engine::Random& random);
  // Swaps the pieces at positions a and b, each keeping its side.
  void Exchange(int a, int b);
  void Flip(int position);
  int PieceAt(int position) const;
  bool FaceUp(int position) const { return circleList.at(static_cast<size_t>(position - 1)) > 0; }
  bool Solved() const;
};

class Puzzle : public PuzzleGame {
 public:
  static constexpr const char* kExchangeSound = "Metal_lock";
  static constexpr const char* kFlipSound = "Card1";
  static constexpr float kFlipSeconds = 0.5f;  // edge-on at half of it
  static constexpr int kFlipSteps = 90;        // one degree each, per half
  static constexpr float kFadeSeconds = 2;
  static constexpr float kLeaveAt = 2.5f;

  // Template: the faces and backs of the inner pieces 1-6 and the outer 7-12, six each; the twelve
  // piece images (element n - 1 shows piece n), each in a holder turned to its sector; the centre and
  // whole pictures, the turn-over button and the two rings' selection frames.
  std::vector<engine::SpritePtr> innerFrontSprites, innerBackSprites, outerFrontSprites, outerBackSprites;
  std::vector<engine::Handle<engine::Image>> puzzleImgs;
  engine::Handle<engine::Image> imgCenter, wholeImg;
  engine::Handle<engine::Button> btnOverTurn;
  engine::Handle<engine::GameObject> selectedInner, selectedOuter;

  CircleRules rules;
  CircleRules::Geometry geometry;  // circleCenter, r1, r2, r3, read when the panel is made
  int currentSelectIndex = -1;     // the selected position, -1 for none
  bool bOverTurn = false;          // a flip is running
  bool bComplete = false;          // the win flag: the picture is whole (or skipped)

  Puzzle() : PuzzleGame(MiniGameList::Game_Puzzle) {}

  // The turn-over button.
  void OverTurn();
  // After each exchange and flip: the start report, then the solved test.
  void JudgeCompleteCondition();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void Tap(int position);
  void Select(int position);
  void CancelSelection();
  void ExchangePieces(int selected, int tapped);
  // Turns every holder to its sector and shows each piece's side.
  void InitPuzzle();
  void ShowSide(int position);
  engine::GameObject* HolderOf(int piece) const;
  engine::GameObject* FrameOf(int position) const;

  engine::tween::TweenRef flip_;
};
