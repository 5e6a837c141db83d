#pragma once
// The season board: five pieces on a ring of eight cells around a centre. The player taps a piece,
// then a free cell: a straight slide between an odd ring cell and the centre, or a curve along the
// ring to the odd cell two steps away or to the shown season cell, each with "Minigame-Move_chess"
// and 0.5 s long; the ring edge beside the current season's cell is blocked. When the pieces stand
// in another season's layout and the clue is found, the world switches to it ("s1"-"s4" beside the
// board: only its own shown; tasks 1001-1004 cancelled, its task and hint finished; the season
// unlocked in the save) and the board closes 0.5 s later. An unlocked season's button switches
// without moves (and without the analytics). Whenever all four are unlocked and task 3100 is open,
// a refresh with the finish check grants the row (repeatedly: the board has no win flag and stays
// playable). Reset puts the pieces into the current season's layout; skip lights the locked
// seasons' buttons one a second and grants, without switching or leaving.
// The enable hook is replaced by nothing: a board shown again keeps its season and pieces, and the
// row's autoReset is not applied. No start report; analytics "Game_Season<n>" sent directly.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "puzzles/common/PuzzleGame.h"

// The board's rules, without the scene: layouts, the move between two locations, curve waypoints
// and the saved list of unlocked seasons.
struct SeasonRules {
  static constexpr int kSeasons = 4;
  static constexpr int kPieces = 5;
  static constexpr int kCells = 9;
  static constexpr int kCentre = 9;
  static constexpr int kMarkers = 8;
  enum Move { None = 0, Curve = 1, Straight = 2 };
  // The location of each piece (child order of "qizi") in the layout of seasons 1 to 4.
  static constexpr std::array<std::array<int, kPieces>, kSeasons> ji_jie{
      {{5, 1, 7, 9, 3}, {9, 7, 5, 3, 1}, {1, 9, 3, 7, 5}, {7, 3, 1, 5, 9}}};
  static constexpr std::array<int, kSeasons> taskIdList{1001, 1002, 1003, 1004};
  static constexpr std::array<int, kSeasons> hintIds{114, 117, 123, 0};  // season 4 finishes none
  static constexpr std::array<int, kSeasons> allSeaons_list{4, 1, 2, 3};
  static constexpr int kFinishedTask = 3100;

  static bool Valid(int season) { return season >= 1 && season <= kSeasons; }
  static int SeasonCell(int season) { return 2 * season; }
  // Whether {a, c} is the ring edge between the two odd cells beside the season's cell.
  static bool BlockedEdge(int season, int a, int c);
  // The move from location a to c while `season` holds (the rules in order, later ones winning).
  static int MoveKind(int a, int c, int season);
  // The season whose layout the pieces' locations form, 0 for none.
  static int LayoutSeason(const std::array<int, kPieces>& locations);

  // Where the first waypoint of a curve from a to c comes from.
  enum class Via { None, LastMarker, Marker, Cell };
  struct CurveVia {
    Via via = Via::None;
    int number = 0;  // the marker (1-8) or the cell's location
  };
  static CurveVia CurvePath(int a, int c);

  // Removes repeated seasons in place, each keeping its first place; answers the indexes (in the
  // list as it was) of the entries removed.
  static std::vector<size_t> RemoveRepeats(std::vector<int>& list);
  // Seasons 1-4 in the list: entries outside that range are kept in the save but never count.
  static bool Unlocked(const std::vector<int>& list, int season);
  static int UnlockedCount(const std::vector<int>& list);
};

class Season : public PuzzleGame {
 public:
  static constexpr const char* kMoveSound = "Minigame-Move_chess";
  static constexpr const char* kChangeSound = "Minigame-Change_season";
  static constexpr const char* kClueMissing = "未获得前置线索";

  // One cell: its location (1-9), object and fade group.
  struct QiPan {
    int location = 0;
    engine::Handle<engine::GameObject> qipan;
    engine::Handle<engine::CanvasGroup> cg;
    void CgTrue();   // shown, takes taps
    void CgFalse();  // hidden, takes no taps
  };
  // One piece: its number (child order from 1), the cell it stands on, its object (child 1 is the
  // selection mark), where it stood when the board was built and the location it stood on then.
  struct QiZi {
    int chess = 0;
    int location = 0;
    engine::Handle<engine::GameObject> qizi;
    engine::Vec3 position;
    int resetLocation = 0;
    void Reset(engine::Vec3 at, int loc);
    void ShowMark(bool shown) const;
  };
  // One season button and its "up", "down" and "zi" children.
  struct Seaons {
    engine::Handle<engine::GameObject> go, up, down, zi;
    void SetUpDown(int pressed);  // 1: pressed (down and zi shown), 0: raised
    void SetZi(int shown);
  };

  std::vector<engine::Handle<engine::GameObject>> _sceneList;  // "s1" .. "s4" beside the board
  std::vector<QiPan> qi_pan_class_list;                          // in location order
  std::vector<QiZi> qi_zi_class_list;                            // in child order
  std::vector<Seaons> season_list;                               // seasons 1 .. 4
  std::vector<engine::Handle<engine::GameObject>> path_list;     // marker k between cells k and k + 1
  std::array<int, 2> num_array{0, 0};  // [0] the selected piece's location (0 none), [1] the move's target
  int whether_flag = SeasonRules::None;
  bool reset_flag = true;  // no move runs
  float speed = 0.5f;      // seconds of a move
  float offset = 0.5f;     // a resting piece sits this far left of and below its cell, in the rules' world units
  int season = 4;

  Season() : PuzzleGame(SeasonLabel(4)) {}

  // "Game_Season<n>".
  static std::string SeasonLabel(int season);
  // The unlocked seasons: the save's own list, read at every use. The save object outlives the board
  // and is refilled by a new game or a load, so a copy kept here would carry an old game's seasons
  // into another.
  static std::vector<int>& unlockedSeasons();

  // Taps, as the template wires them at the first frame.
  void OnPieceTap(size_t piece);
  void OnCellTap(int location);
  void SeasonItemClick(int index);  // index 0-3: the button of season index + 1
  void ResetSeasonClick();          // the board reset: the current season's layout

  void NowSeason(bool finishCheck);
  void ChangSeason(int toSeason);
  void CheckPair();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  // The grants only: the board has no finish report and finishes again whenever a refresh with
  // the finish check finds four seasons unlocked while task 3100 is open.
  void FinishGame() override { MiniGameBase::FinishGame(); }

  // The piece standing on the location, or null.
  QiZi* PieceAt(int location);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void start() override;
  // Replaced by nothing: the board keeps its season and pieces while hidden and shows them again
  // as they were; the row's autoReset is not applied.
  void onEnable() override {}

 private:
  bool BoardGateOpen();  // the clue gate with the board's own toast
  void ExchangeSmooth(QiZi& piece, int to);
  void ExchangeCurve(QiZi& piece, int to);
  void BeginMove();
  engine::Vec3 TargetPoint(int location) const;
  void HideMarks();
  void ResetSeason(int index, bool finishCheck);
  void SeasonZi();
  void OutScene();
  void SkipLight();
  void EndLight();
  void Upload(bool skipped, int forSeason);
  void buildRecords();

  bool skipLighting_ = false;  // a skip's lights are on their way: a second skip waits for them
};
