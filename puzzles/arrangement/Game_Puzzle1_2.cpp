/*
 * Runs a picture puzzle on twenty cells in two stages, with the stage kept in gameType and in the
 * save data. In stage 1 two taps exchange two pieces, and CheckData moves on once each piece is in
 * its own cell and the clue gate passes. A timed preview then turns the cells over and back, and
 * AddButsListens gives the same buttons their stage 2 handler. There a tap turns a cell, and a
 * full attempt goes to Judge, which either turns the cells back or finishes the puzzle. The turns
 * are routines, so state they share, such as rules.turned, can change during their waits.
 */
#include "puzzles/arrangement/Game_Puzzle1_2.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "core/EventCenter.h"
#include "core/SaveManager.h"
#include "core/Utils.h"
#include "engine/core/object.h"
#include "engine/platform/random.h"
#include "engine/tween/tween.h"
#include "puzzles/common/PuzzlePictures.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

std::array<int, Puzzle12Rules::kCells> Puzzle12Rules::ShuffleOrder(engine::Random& random) {
  // Draws without repeats: the number drawn is replaced by the last one still left, and the range
  // shrinks by one. Example: r = 3 at i = 0 gives order[0] = 3 and puts 19 into left[3], and the
  // next draw covers the first 19 entries. This relies on range leaving out its upper end, as
  // index 20 would be past the array.
  std::array<int, kCells> left{};
  std::iota(left.begin(), left.end(), 0);
  std::array<int, kCells> order{};
  for (size_t i = 0; i < kCells; ++i) {
    const int r = random.range(0, static_cast<int>(kCells - i));
    order[i] = left[static_cast<size_t>(r)];
    left[static_cast<size_t>(r)] = left[kCells - 1 - i];
  }
  return order;
}

void Puzzle12Rules::Exchange(size_t a, size_t b) { std::swap(shown.at(a), shown.at(b)); }

bool Puzzle12Rules::Solved() const {
  for (size_t k = 0; k < kCells; ++k)
    if (shown[k] != static_cast<int>(k)) return false;
  return true;
}

void Puzzle12Rules::Solve() { std::iota(shown.begin(), shown.end(), 0); }

bool Puzzle12Rules::CanTurn(size_t cell) const {
  // A cell counts once per attempt, so CharactersFound cannot reach its number by turning the same
  // cell again.
  return turned.size() < kTurnsPerAttempt && std::find(turned.begin(), turned.end(), cell) == turned.end();
}

size_t Puzzle12Rules::CharactersFound() const {
  return static_cast<size_t>(std::count_if(turned.begin(), turned.end(), [](size_t cell) {
    return std::find(characterCells.begin(), characterCells.end(), cell) != characterCells.end();
  }));
}

// ---------------------------------------------------------------- creation

void Game_Puzzle1_2::awake() {
  PuzzleGame::awake();
  gameType = SaveManager::currentData.puzzleGameType;
  if (!FindCells()) return;
  faces_ = LoadPicturesByNumber(spriteDir, kFirstFace, static_cast<int>(Puzzle12Rules::kCells), gameObject());
  pieces_ = LoadPicturesByNumber(spriteDir, kFirstPiece, static_cast<int>(Puzzle12Rules::kCells), gameObject());
  for (size_t k = 0; k < btns_.size(); ++k) btns_[k]->onClick.addListener([this, k] { OnCellClick(k); });
  if (gameType == PuzzleGameType::gmaeOne) {
    rules.Shuffle(engine::randomLogic());
    ShowAll();
    return;
  }
  // Stage 2, also after its finish: the solved picture, ready for turning, without the preview.
  setLabel(MiniGameListName(MiniGameList::Game_Puzzle1_22));
  SetMark(jiluindex_, false);
  rules.Solve();
  ShowAll();
  // Replaces the stage 1 handlers added above and sends the start report, so the label has to be
  // set before it.
  AddButsListens();
}

bool Game_Puzzle1_2::FindCells() {
  engine::GameObject* content = RequireChild("game/Viewport/Content");
  if (!content) return false;
  const std::string where = "\"game/Viewport/Content\"";
  if (content->childCount() != Puzzle12Rules::kCells) {
    RejectTemplate(where, "the twenty cells img_1 to img_20 are needed, it has " + std::to_string(content->childCount()));
    return false;
  }
  // images_ and btns_ are addressed by cell number, so img_1 must be child 0 and so on. The loop
  // goes on past a bad cell so that the other cells are checked too, and the answer is read from
  // inert() at the end.
  for (size_t k = 0; k < Puzzle12Rules::kCells; ++k) {
    engine::GameObject* cell = content->child(k);
    const std::string name = "img_" + std::to_string(k + 1);
    const std::string at = where + "[" + std::to_string(k) + "]";
    if (cell->name() != name) {
      RejectTemplate(at, "is " + cell->name() + ", not " + name + ": the cells stand in their order");
      continue;
    }
    engine::Button* button = RequireComponent<engine::Button>(cell, at);
    images_.push_back(RequireComponent<engine::Image>(cell, at));
    if (cell->childCount() == 0) RejectTemplate(at + " (" + name + ")", "no selection mark (child 0)");
    if (button) btns_.push_back(button->handleAs<engine::Button>());
  }
  return !inert();
}

void Game_Puzzle1_2::Init(int id) {
  PuzzleGame::Init(id);
  // gameType was read in awake, which must therefore have run. In stage 2 the stage's own row
  // takes the place of the one set up by the base.
  if (gameType != PuzzleGameType::gmaeTwo) return;
  UseStageRow(kStageTwoRow);
  ClearFinishLatch();
}

void Game_Puzzle1_2::onEnable() {
  if (!inert() && gameType == PuzzleGameType::gmaeTwo) EventCenter::Emit(CustomType::Active_Reset, true);
}

void Game_Puzzle1_2::update() {
  if (!inert() && gameType == PuzzleGameType::gmaeTwo) EventCenter::Emit(CustomType::Active_Reset, true);
}

void Game_Puzzle1_2::onDestroy() {
  PuzzleGame::onDestroy();
  faces_.clear();
  ReleasePictures(pieces_, spriteDir);
}

// ---------------------------------------------------------------- pictures

void Game_Puzzle1_2::ShowCell(size_t k) {
  engine::Image* image = images_[k];
  // The picture follows rules.shown, not the cell number, whereas ShowFace goes by the cell
  // number. In stage 2 the order is solved, so cell k has piece k and face k.
  const size_t piece = static_cast<size_t>(rules.shown[k]);
  image->sprite = piece < pieces_.size() ? pieces_[piece] : nullptr;
  // A missing picture leaves the cell blank, not a plate of its colour; it still takes taps.
  image->color.a = image->sprite ? 1.0f : 0.0f;
}

void Game_Puzzle1_2::ShowFace(size_t k) {
  engine::Image* image = images_[k];
  image->sprite = k < faces_.size() ? faces_[k] : nullptr;
  image->color.a = image->sprite ? 1.0f : 0.0f;
}

void Game_Puzzle1_2::ShowAll() {
  for (size_t k = 0; k < images_.size(); ++k) ShowCell(k);
}

void Game_Puzzle1_2::SetMark(size_t k, bool shown) { cell(k)->child(0)->setActive(shown); }

void Game_Puzzle1_2::SetInteractable(bool interactable) {
  for (const auto& button : btns_) button->interactable = interactable;
}

// ---------------------------------------------------------------- stage 1

void Game_Puzzle1_2::OnCellClick(size_t s) {
  if (inert() || gameType != PuzzleGameType::gmaeOne || finishLatched()) return;
  Utils::Log(std::to_string(s));
  // Reported before the check: once the check has moved on to stage 2, stage 2's own start report
  // must find the flag clear.
  ReportStartOnce();
  // selected_ decides whether this is the first or second tap; jiluindex_ cannot, because 0 is
  // both cell 0 and its cleared value. Example: taps on 3 and 7 exchange shown[3] and shown[7],
  // while two taps on 3 only take the mark away.
  if (!selected_) {
    selected_ = s;
    jiluindex_ = s;
    SetMark(s, true);
    return;
  }
  const size_t exindex = *selected_;
  SetMark(jiluindex_, false);
  selected_.reset();
  jiluindex_ = 0;
  if (exindex == s) return;
  rules.Exchange(exindex, s);
  ShowCell(exindex);
  ShowCell(s);
  PlayEffectSound(kExchangeSound);
  CheckData();
}

void Game_Puzzle1_2::CheckData() {
  if (!rules.Solved()) return;
  if (!PassClueGate(OnClueMissing::Nothing)) return;  // the board stays solved
  Utils::Log("恭喜第一个游戏通关");
  // Must come before EnterStageTwo, which changes the row and the label and clears the latch: the
  // report belongs to stage 1.
  ReportFinish();
  EnterStageTwo();
  EventCenter::Emit(CustomType::Finish_Tip, kStageOneTip);
  EventCenter::Emit(CustomType::Finish_Task, kStageOneTask);
  EventCenter::Emit(CustomType::Active_Reset, true);
  gameIsPlaying = false;
  StartPlaySecondGame();
  // Sent last, when EnterStageTwo has already put stage 2 into the save data.
  EventCenter::Emit(CustomType::Save_Data, true, false);
}

void Game_Puzzle1_2::EnterStageTwo() {
  gameType = PuzzleGameType::gmaeTwo;
  // The next awake reads this and opens directly in stage 2.
  SaveManager::currentData.puzzleGameType = gameType;
  UseStageRow(kStageTwoRow);
  setLabel(MiniGameListName(MiniGameList::Game_Puzzle1_22));
  ClearFinishLatch();  // stage 2 is an attempt of its own
}

void Game_Puzzle1_2::StartPlaySecondGame() {
  SetMaskTrue(5);
  PlayEffectSound(kPreviewSound);
  for (size_t k = 0; k < btns_.size(); ++k) startRoutine(Preview(k));
  // The slowest cell waits 1 s, turns, is shown for 3 s and needs two more turns, so it is
  // straight after 4 + 3 x overturnTime seconds. That fits the mask and this delay of 5 s only
  // while overturnTime is at most 1/3 s; change these times together.
  invoke("AddButsListens", 5, [this] { AddButsListens(); });
}

engine::Routine Game_Puzzle1_2::Preview(size_t k) {
  co_await engine::wait::seconds(engine::randomLogic().range(0.1f, 1.0f));
  engine::GameObject* c = cell(k);
  // Takes the stage 1 handler off; the cell has none until AddButsListens runs.
  btns_[k]->onClick.removeAllListeners();
  engine::tween::localRotate(c, {0, 90, 0}, overturnTime);
  co_await engine::wait::seconds(overturnTime);
  // The picture changes at 90 degrees, when the cell is edge-on and the change cannot be seen.
  // TurnCell and TurnBack use the same moment.
  ShowFace(k);
  c->transform().localScale = {-1, 1, 1};  // mirrored, so the face reads right once turned
  engine::tween::localRotate(c, {0, 180, 0}, overturnTime);
  co_await engine::wait::seconds(3);
  engine::tween::localRotate(c, {0, 90, 0}, overturnTime);
  co_await engine::wait::seconds(overturnTime);
  ShowCell(k);
  c->transform().localScale = {1, 1, 1};
  engine::tween::localRotate(c, {0, 0, 0}, overturnTime);
  co_await engine::wait::seconds(1);
}

void Game_Puzzle1_2::AddButsListens() {
  if (inert()) return;
  for (size_t k = 0; k < btns_.size(); ++k) {
    // Clearing first keeps a single handler per button, whether the stage 1 one is still there or
    // not.
    btns_[k]->onClick.removeAllListeners();
    btns_[k]->onClick.addListener([this, k] { OnTurnClick(k); });
  }
  ReportStartOnce();
}

// ---------------------------------------------------------------- stage 2

void Game_Puzzle1_2::OnTurnClick(size_t k) {
  if (inert()) return;
  SetMaskTrue(overturnTime);
  startRoutine(TurnCell(k));
}

engine::Routine Game_Puzzle1_2::TurnCell(size_t k) {
  if (!rules.CanTurn(k)) co_return;
  // Recorded before the first wait, so another tap on this cell is refused by CanTurn while it is
  // still turning.
  rules.Turn(k);
  PlayEffectSound(kTurnSound);
  SetInteractable(false);
  engine::GameObject* c = cell(k);
  engine::tween::localRotate(c, {0, 90, 0}, overturnTime);
  co_await engine::wait::seconds(overturnTime);
  ShowFace(k);
  c->transform().localScale = {-1, 1, 1};
  engine::tween::localRotate(c, {0, 180, 0}, overturnTime);
  const bool fourth = rules.AttemptComplete();
  if (fourth) {
    SetMaskTrue(overturnTime + 1);
    // Lets the second half of the turn end and leaves the last face in view for half a second
    // before the verdict.
    co_await engine::wait::seconds(overturnTime + 0.5f);
  }
  SetInteractable(true);
  Utils::Log("点击次数" + std::to_string(rules.turned.size()));
  // Tested again because OnSetCallBack may have emptied turned during the wait, and an empty
  // attempt must not be judged. Judge stays the last step: on success it reaches stopAllRoutines,
  // which takes in this routine too.
  if (fourth && rules.AttemptComplete()) Judge();
}

void Game_Puzzle1_2::Judge() {
  if (!rules.AttemptRight()) {
    Utils::Log("请再试一次");
    UIManager::ShowTip(kWrongCells);
    OnSetCallBack();
    return;
  }
  if (!SaveManager::currentData.IsTaskFinished(kCharacterClue)) {
    UIManager::ShowClueNotFoundTip();
    OnSetCallBack();
    return;
  }
  // The latch comes after both refusals, so a wrong or clueless attempt leaves it unset and
  // FinishGame, which requires it, stays closed.
  if (!LatchFinish()) {  // the stage's row is missing (logged): nothing to finish with
    OnSetCallBack();
    return;
  }
  Utils::Log("恭喜你通关");
  SecondGameFinish();
}

void Game_Puzzle1_2::OnSetCallBack() {
  SetMaskTrue(1);
  Utils::Log("数量11111111" + std::to_string(rules.turned.size()));
  // Emptied before the routines start, so CanTurn already works for a new attempt while the old
  // cells turn back.
  const std::vector<size_t> back = std::exchange(rules.turned, {});
  for (size_t k : back) startRoutine(TurnBack(k));
  // The base version is named on purpose: a plain SetToDefault() would reach this class's
  // override, which calls OnSetCallBack again.
  MiniGameBase::SetToDefault();
}

engine::Routine Game_Puzzle1_2::TurnBack(size_t k) {
  engine::GameObject* c = cell(k);
  engine::tween::localRotate(c, {0, 90, 0}, overturnTime);
  co_await engine::wait::seconds(overturnTime);
  ShowCell(k);
  c->transform().localScale = {1, 1, 1};
  engine::tween::localRotate(c, {0, 0, 0}, overturnTime);
  co_await engine::wait::seconds(overturnTime);
}

void Game_Puzzle1_2::SecondGameFinish() {
  // At once: the leave hides the panel and stops its routines, so a turn back by routine would
  // leave the cells face down for the next opening.
  StraightenAllCells();
  SaveManager::currentData.puzzleGameType = gameType;
  FinishGame();
}

void Game_Puzzle1_2::StraightenAllCells() {
  // Routines stop before the tweens are killed, otherwise one that wakes later could start a new
  // turn or show a face on a straightened cell.
  stopAllRoutines();
  for (size_t k = 0; k < btns_.size(); ++k) {
    engine::GameObject* c = cell(k);
    engine::tween::killTweensOf(c);
    ShowCell(k);
    c->transform().localScale = {1, 1, 1};
    c->transform().localRotation = engine::Quat{};
  }
  rules.turned.clear();
  // A stopped TurnCell may have switched the buttons off without reaching the line that switches
  // them on again.
  SetInteractable(true);
}

void Game_Puzzle1_2::FinishGame() {
  if (!finishLatched()) return;
  EventCenter::Emit(CustomType::Finish_Tip, kStageTwoTip);
  GrantFinish();
  Leave();
  ReportFinish();
}

// ---------------------------------------------------------------- game view buttons

void Game_Puzzle1_2::SetToDefault() {
  if (!BeginReset()) return;
  OnSetCallBack();
}

void Game_Puzzle1_2::Skip() {
  if (inert()) return;
  if (gameType == PuzzleGameType::gmaeTwo) {
    // The clue of row 245 is the game view's to test; the turned cells do not matter.
    if (!BeginSkip()) return;
    SecondGameFinish();
    return;
  }
  // A skip in stage 1 ends only that stage: the board is solved and the preview leads into stage
  // 2, which needs its own finish or skip.
  if (!BeginSkip()) return;
  SetMark(jiluindex_, false);
  selected_.reset();
  jiluindex_ = 0;
  rules.Solve();
  ShowAll();
  ReportFinish();
  EnterStageTwo();
  StartPlaySecondGame();
  EventCenter::Emit(CustomType::Active_Reset, true);
  EventCenter::Emit(CustomType::Finish_Task, kStageOneTask);
  EventCenter::Emit(CustomType::Finish_Tip, kStageOneTip);
  EventCenter::Emit(CustomType::Save_Data, true, false);
}
