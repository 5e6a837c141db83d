#pragma once
// The one-stroke drawing: one of the template's cell layouts, chosen at random when the panel is
// made, is drawn with the finger. A stroke starts with a press on cell 0 (later on the last cell
// drawn) and takes each cell the finger enters that lies near the stroke's end; entering a cell of
// the stroke again cuts the stroke back to it. On release the stroke is replayed: its cells vanish
// one by one, 0.15 s apart, under a brush marker ("Minigame-coin" on all but the first), and are
// committed 0.15 s after the last. Every cell committed in the layout's child order, with the clue,
// wins: "游戏胜利" in the error log, the marker fades, the finish report, the grants, and the two
// leave events 2 s later; without the clue the clue-missing toast (the drawing stays); a full path
// in another order does nothing (the player resets). The reset (the template's "reset" button and
// the game view's) clears the board, not during a replay; the skip draws every cell and finishes as
// skipped, and during a replay only marks the attempt as skipped. Once the win or the skip latched,
// presses start no stroke. The enable hook is replaced (see onEnable). Analytics label: Game_YiBiHua.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzleGame.h"

class NewTranSparency;
class YiBiHuaItem;

// The drawing's rules without the scene: the cells' places and states, the stroke, the committed
// path and the replay.
struct YiBiHuaRules {
  struct Point {
    float x = 0, y = 0;
  };
  struct Cell {
    Point at;              // world position
    bool isChange = false;  // marked: in the stroke or drawn in an earlier one
    bool drawn = false;     // replayed: shown transparent
  };
  // What one replay step did: drew the stroke's first cell, a later one, or committed the stroke.
  enum class Replayed { Nothing, First, Next, Committed };

  std::vector<Cell> cells;           // the layout's cells in child order
  float reach = 0;                   // the farthest a cell may lie from the stroke's end
  std::vector<int> numList;          // the committed path
  std::vector<int> temporaryNumList;  // the stroke
  bool isChange = false;             // a stroke may be drawn
  bool isPathColor = false;          // a replay runs
  int pathNumber = 0;                // the replay's place in the stroke
  int pos1 = -1, pos2 = -1;          // the cell just replayed and the one before it
  float markerAngle = 0;             // the marker's z angle, turned by the last step

  // A new board: every cell clear, the marker's last cell the first one.
  void Layout(std::vector<Point> places, float reachDistance);
  // A press on cell s allows a stroke when nothing is committed and s is 0, or s is the last cell
  // committed; it never disallows one.
  void Press(int s);
  // The pointer down on cell s: it starts or joins the stroke (true) when a stroke is allowed, no
  // replay runs and s is not in the stroke.
  bool Down(int s);
  // The pointer entering cell s while a stroke may be drawn: a marked cell cuts the stroke back to
  // it; another joins the stroke when it lies within reach of the stroke's end. True when anything
  // changed.
  bool Enter(int s);
  // The release: a stroke with no replay running starts the replay (true); an empty one ends any.
  bool Release();
  // One replay step (the first at the release, then every 0.15 s): draws the next cell of the
  // stroke and turns the marker, or, once all are drawn, commits the stroke.
  Replayed ColorPath();
  // Every cell committed, in child order.
  bool CheakWin() const;
  // The board clear and the marker back on the first cell, when no replay runs (false otherwise).
  bool Reset();
  // Every cell drawn, nothing committed; the marker's cell the last one.
  void Solve();

 private:
  bool InStroke(int s) const;
  void DelNum(int s);
  static float Distance(Point a, Point b);
};

class YiBiHua : public PuzzleGame {
 public:
  static constexpr const char* kCellSound = "Minigame-coin";
  static constexpr const char* kWinLine = "游戏胜利";
  static constexpr float kStepSeconds = 0.15f;
  static constexpr float kLeaveDelay = 2;
  static constexpr float kMarkerFade = 1;
  // World units: the farthest apart two cells of a stroke may lie.
  static constexpr float kReach = 11;

  std::vector<engine::Handle<YiBiHuaItem>> itemList;  // the chosen layout's cells, in child order
  engine::Handle<engine::GameObject> copy;             // the brush marker (set on the template)
  engine::Handle<engine::GameObject> gameContent;
  engine::Handle<engine::GameObject> bg;
  engine::Handle<engine::Button> reset;
  int nowGame = -1;  // the chosen layout
  YiBiHuaRules rules;

  YiBiHua() : PuzzleGame(MiniGameList::Game_YiBiHua) {}

  // From the cells: the press (the cell's RepeatButton), the pointer down and the pointer entering.
  void OnCellPress(int s);
  void OnCellDown(int s);
  void OnCellEnter(int s);

  // The reset button's operation, also the game view's reset.
  void ResetOnClick();
  void SetToDefault() override { ResetOnClick(); }
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  void update() override;
  // Replaced by nothing: the drawing stays as it is whenever the panel is shown again, and the
  // board was laid out when the panel was made, so the row's autoReset is not applied.
  void onEnable() override {}

 private:
  // Checks one layout of the template: its cells, their parts and their spacing.
  void CheckLayout(engine::GameObject* layout, const std::string& where);
  void ColorPath();
  void CheakWin();
  void OutScene() { Leave(); }
  // The marker shown on cell s, or hidden (s -1).
  void SetCopy(int s);
  void FadeMarker();
  // Every cell's mark and opacity from the rules.
  void Redraw();

  engine::tween::Sequence replay_;
  engine::tween::Sequence ending_;
};
