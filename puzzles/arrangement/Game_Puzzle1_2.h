#pragma once
// The two-stage picture board of twenty cells. Stage 1: pieces shuffled when the panel is made, two
// taps exchange two cells (a tap on the selected cell only deselects it); every cell showing its own
// piece, with the row's clue found: the stage-1 report, hint 15, task 2015, a save, and stage 2 under
// "MiniGame" row 245 after a 5 s preview of the hidden faces. Four cells are then turned one by one:
// the four hiding the characters (4, 10, 17, 19, any order) with task 2032 found finish 0.9 s after
// the fourth (hint 16, row 245's grants, the leave, the stage-2 report); any other four, or the clue
// missing, turn back. Reset: the turned cells turn back (stage 1: a 1 s mask only). Skip: stage 1
// solves and switches, stage 2 finishes at once. The stage stays gmaeTwo after the finish. Enable hook
// replaced (it shows the reset button). Pictures 22411-22450 of "Chapter1/screens/224", released with
// the panel. Analytics labels: Game_Puzzle1_21, Game_Puzzle1_22.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/GameData.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "puzzles/common/PuzzleGame.h"

namespace engine {
class Random;
}

// The board's rules, without the scene: the piece each cell shows and the cells turned.
struct Puzzle12Rules {
  static constexpr size_t kCells = 20;
  static constexpr std::array<size_t, 4> characterCells{4, 10, 17, 19};
  static constexpr size_t kTurnsPerAttempt = 4;

  // Stage 1: the piece each cell shows (piece k is cell k's own).
  std::array<int, kCells> shown{};
  // Stage 2: the cells turned in the current attempt, in the order turned.
  std::vector<size_t> turned;

  Puzzle12Rules() { Solve(); }

  // The shuffle order: each draw in [0, 20 - i) takes one of the pieces left, the last one left
  // moving into its place; cell k then shows piece order[k].
  static std::array<int, kCells> ShuffleOrder(engine::Random& random);
  void Shuffle(engine::Random& random) { shown = ShuffleOrder(random); }
  void Exchange(size_t a, size_t b);
  bool Solved() const;
  void Solve();

  // Fewer than four cells turned in this attempt, and not this one.
  bool CanTurn(size_t cell) const;
  void Turn(size_t cell) { turned.push_back(cell); }
  bool AttemptComplete() const { return turned.size() == kTurnsPerAttempt; }
  // How many of the turned cells hide a character; the order does not matter.
  size_t CharactersFound() const;
  bool AttemptRight() const { return AttemptComplete() && CharactersFound() == characterCells.size(); }
};

class Game_Puzzle1_2 : public PuzzleGame {
 public:
  static constexpr const char* spriteDir = "Chapter1/screens/224";
  static constexpr int kFirstPiece = 22411;  // cell k's own piece is picture 22411 + k
  static constexpr int kFirstFace = 22431;   // cell k's hidden face is picture 22431 + k
  static constexpr int kStageTwoRow = 245;
  static constexpr int kStageOneTask = 2015;
  static constexpr int kStageOneTip = 15;
  static constexpr int kStageTwoTip = 16;
  static constexpr int kCharacterClue = 2032;
  static constexpr const char* kExchangeSound = "Minigame-Puzzle";
  static constexpr const char* kPreviewSound = "Minigame-Table_over";
  static constexpr const char* kTurnSound = "Minigame-Fanzi";
  static constexpr const char* kWrongCells = "所按的文字和顺序错误";
  static constexpr float overturnTime = 0.2f;  // a quarter turn, seconds

  PuzzleGameType gameType = PuzzleGameType::gmaeOne;
  Puzzle12Rules rules;

  Game_Puzzle1_2() : PuzzleGame(MiniGameList::Game_Puzzle1_21) {}

  // In stage 2 every opening runs under row 245 and starts a new attempt: the stage has no
  // finished state of its own, so a panel opened again after the finish plays (and grants) again.
  void Init(int sceneId) override;

  // The tap on cell s in stage 1 (the exchange) and in stage 2 (the turn).
  void OnCellClick(size_t cell);
  void OnTurnClick(size_t cell);
  void CheckData();
  void AddButsListens();

  void SetToDefault() override;
  void Skip() override;
  void StartGame() override {}
  void FinishGame() override;

  std::optional<size_t> selected() const { return selected_; }
  engine::GameObject* cell(size_t k) const { return btns_.at(k)->gameObject(); }

  void reflect(engine::Reflector& r) { PuzzleGame::reflect(r); }

 protected:
  void awake() override;
  // Replaced: showing the panel again keeps the board as it is; in stage 2 it shows the game view's
  // reset button, so the row's autoReset is not applied.
  void onEnable() override;
  // Stage 2 keeps the reset button shown, whatever else hides it.
  void update() override;
  void onDestroy() override;

 private:
  bool FindCells();
  void ShowCell(size_t k);
  void ShowFace(size_t k);
  void ShowAll();
  void SetMark(size_t k, bool shown);
  void SetInteractable(bool interactable);
  void EnterStageTwo();
  void StartPlaySecondGame();
  void Judge();
  void OnSetCallBack();
  void SecondGameFinish();
  void StraightenAllCells();
  engine::Routine Preview(size_t k);
  engine::Routine TurnCell(size_t k);
  engine::Routine TurnBack(size_t k);

  std::vector<engine::Handle<engine::Button>> btns_;  // cell k's button, on "img_<k+1>"
  std::vector<engine::Image*> images_;                // on the panel's own objects
  std::vector<engine::SpritePtr> pieces_, faces_;     // by cell
  std::optional<size_t> selected_;
  size_t jiluindex_ = 0;  // the cell whose selection mark shows
};
