#pragma once
// Base of every puzzle: a scene component that keeps the puzzle's "MiniGame" row, answers the game
// view's start, reset and skip requests (only while it is the open puzzle), gates the finish on the
// row's clues, grants what the row grants, and reports start and finish to the analytics.
//
//   class GameLock58 : public MiniGameBase {
//     void awake() override { MiniGameBase::awake(); ... find pieces ... }
//     void SetToDefault() override { MiniGameBase::SetToDefault(); ... start layout ... }
//     void ChackWin() {
//       if (!gameIsPlaying) { gameIsPlaying = true; ReportGameStart(MiniGameListName(MiniGameList::Game_Lock58)); }
//       if (!solved()) return;
//       if (HasFinishNeedTask()) FinishGame(); else UIManager::ShowClueNotFoundTip();
//     }
//     void FinishGame() override { ReportGameFinish("Game_Lock58"); MiniGameBase::FinishGame(); }
//   };
//
// Lifecycle: the panel is built inactive, so the first activation runs the enable step before the
// first Init: it resets once (hasInit false, no row yet). Every later opening runs Init (row read
// again) and then the enable step, which resets only when the row's autoReset is 1. A derived class
// that overrides awake or onDestroy calls the base's first (Init logs an error naming the class when
// awake skipped it: the start, reset and skip listeners are added there); a replaced onEnable is
// allowed, and the puzzle says why in a comment.
//
// Bad cells: a malformed needTask is logged with the scene id and keeps the clue gate shut; a
// malformed grant cell (finishTask, finishTip, take, give) is logged at Init, and the finish then
// grants nothing and sends neither Finish_MiniGame nor its Save_Data.
//
// Bus: Start_MiniGame / Reset_MiniGame / Skip_MiniGame call StartGame / SetToDefault / Skip only
// while AvgManager::currentMiniGameId equals this puzzle's sceneId (a two-stage puzzle writes both
// when its second stage begins). The base's onDestroy removes every listener the puzzle
// registered on the bus, its own included, so a puzzle does not mirror its adds.
#include <optional>
#include <string>

#include "core/records/MiniGameData.h"
#include "story/scenes/GameScene.h"
#include "story/scenes/MiniGameList.h"

class IReset {
 public:
  virtual ~IReset() = default;
  virtual void SetToDefault() = 0;
};
class ISkip {
 public:
  virtual ~ISkip() = default;
  virtual void Skip() = 0;
};
class IStart {
 public:
  virtual ~IStart() = default;
  virtual void StartGame() = 0;
};
class IFinish {
 public:
  virtual ~IFinish() = default;
  virtual void FinishGame() = 0;
};

class MiniGameBase : public GameScene, public IReset, public ISkip, public IStart, public IFinish {
 public:
  std::optional<MiniGameData> miniGameData;
  bool gameIsSkip = false;
  bool gameIsPlaying = false;

  // The scene set-up, then the "MiniGame" row of sceneId (a missing row raises the table's error).
  void Init(int sceneId) override;

  // The clue gate: reloads the row of this puzzle's own sceneId and answers whether every task of
  // its needTask is finished (an empty cell passes). Without a scene id (never initialised) nothing
  // is looked up and the gate stays shut; a malformed cell is logged and keeps it shut.
  virtual bool HasFinishNeedTask();
  // Clears both flags; a puzzle restores its start layout as well.
  void SetToDefault() override;
  // Marks the play as finished by the skip button; a puzzle shows its solution and finishes.
  void Skip() override;
  void StartGame() override {}
  // Finish_Tasks, Finish_Tips, Delete_Items, Get_Items (each for a cell that holds a list), then
  // Finish_MiniGame(index) and Save_Data(true, false). It does not close the puzzle.
  void FinishGame() override;

  // Bus listeners; each acts only for the open puzzle.
  void ResetGame();
  void SkipGame();
  void Starting();

  // Analytics (publisher-SDK login only): the start event; the finish event (the start first when
  // none was sent for this play, the skip variant after Skip). The finish report clears both flags
  // with every login type.
  void ReportGameStart(const std::string& label);
  void ReportGameFinish(const std::string& label);

  void reflect(engine::Reflector& r);

 protected:
  void awake() override;
  void onDestroy() override;
  void onEnable() override;

  // Whether every task of the row's needTask is finished or pending (an empty cell passes). A cell
  // that does not parse is logged with the row's id and the cell, and answers false.
  bool NeedTasksFinished(const MiniGameData& row) const;

 private:
  bool IsOpenPuzzle() const;
  // Logs each grant cell of the row that does not parse; true when all of them do.
  bool GrantCellsParse(const MiniGameData& row) const;

  bool baseAwoken_ = false;
};
