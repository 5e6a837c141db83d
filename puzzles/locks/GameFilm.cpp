/*
 * A press steps one of six digits, and a number that spells one of two codes uncovers that code's
 * film. Press leads to ChackWin, then Reveal, whose sequence calls Uncover half a second later.
 * Whether a code is spent is read from the saved tasks, with revealing_ covering the time before
 * Uncover reports them. Init has to fill the task lists before start runs, since ShowRevealedFilms
 * reads them there and a code with an empty list counts as closed.
 */
#include "puzzles/locks/GameFilm.h"

#include "core/ContentError.h"
#include "core/EventCenter.h"
#include "core/Extension.h"
#include "core/SaveManager.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "story/AvgManager.h"
#include "ui/UIManager.h"

// ---------------------------------------------------------------- rules

void FilmRules::Press(size_t digit) {
  int& d = numList.at(digit);
  d = d >= 9 ? 0 : d + 1;
}

// The digits are compared as a whole and in order; the two codes differ, so at most one index
// fits.
int FilmRules::Code() const {
  for (size_t c = 0; c < winLists.size(); ++c)
    if (numList == winLists[c]) return static_cast<int>(c);
  return -1;
}

void FilmRules::Draw(engine::Random& random) {
  // The draw is repeated because codes are checked on a press only: a panel that started on a code
  // would show it without opening anything.
  do {
    for (int& d : numList) d = random.range(0, 10);
  } while (Code() >= 0);
}

// ---------------------------------------------------------------- the panel

void GameFilm::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("buttonsList", buttonsList);
  r.field("gai1", gai1);
  r.field("gai2", gai2);
  r.field("gai11", gai11);
  r.field("gai22", gai22);
  r.field("gai111", gai111);
  r.field("gai222", gai222);
  r.field("btn_film1", btn_film1);
  r.field("btn_film2", btn_film2);
}

void GameFilm::awake() {
  PuzzleGame::awake();
  // The count must match the rules' digits, because ShowDigits uses a button's index to read
  // numList.
  if (buttonsList.size() != FilmRules::kDigits) {
    RejectTemplate("buttonsList", "six digit buttons are needed, not " + std::to_string(buttonsList.size()));
  } else {
    for (size_t i = 0; i < buttonsList.size(); ++i) {
      const std::string where = "buttonsList[" + std::to_string(i) + "]";
      if (engine::Button* button = buttonsList[i].get()) {
        // ChangPot takes the child's index as the digit it pictures, so digits 0 to 9 need ten
        // children.
        if (button->gameObject()->childCount() != 10) RejectTemplate(where, "the pictures of the ten digits are needed");
      } else {
        RejectTemplate(where, "no Button");
      }
    }
  }
  RequireObject(gai1, "gai1");
  RequireObject(gai2, "gai2");
  RequireObject(gai11, "gai11");
  RequireObject(gai22, "gai22");
  if (!gai111.get()) RejectTemplate("gai111", "no NewTranSparency");
  if (!gai222.get()) RejectTemplate("gai222", "no NewTranSparency");
  if (!btn_film1.get()) RejectTemplate("btn_film1", "no Button");
  if (!btn_film2.get()) RejectTemplate("btn_film2", "no Button");
}

void GameFilm::Init(int id) {
  PuzzleGame::Init(id);
  Task();
}

// Both lists are emptied first, so each early return leaves them empty and CodeOpen answers false
// for both codes.
void GameFilm::Task() {
  task1.clear();
  task2.clear();
  if (!miniGameData) return;
  IntList ids;
  try {
    ids = Extension::ParseString2ListInt(miniGameData->finishTask);
  } catch (const FormatError&) {
    // logged by the base at Init: the codes grant nothing
    return;
  }
  if (!ids || ids->size() < 3) {
    engine::log::error("MiniGame " + std::to_string(miniGameData->index) + " finishTask \"" + miniGameData->finishTask +
                           "\": three task ids are needed (the panel's, film 1's, film 2's); the codes grant nothing",
                       gameObject()->path());
    return;
  }
  // The first id is shared. With ids 11, 12 and 13, code 1 gets 11 and 12 and code 2 gets 11 and
  // 13, so revealing one film leaves the other open through its own id.
  task1 = {(*ids)[0], (*ids)[1]};
  task2 = {(*ids)[0], (*ids)[2]};
}

void GameFilm::start() {
  if (inert()) return;
  for (size_t i = 0; i < buttonsList.size(); ++i) buttonsList[i]->onClick.addListener([this, i] { Press(i); });
  btn_film1->onClick.addListener([this] { OnFilm(0); });
  btn_film2->onClick.addListener([this] { OnFilm(1); });
  SetData();
  ShowRevealedFilms();
}

void GameFilm::ShowRevealedFilms() {
  // A code whose tasks are done does nothing when entered again, so a new panel (after a restart)
  // shows its film already out: otherwise that film and its story would be out of reach for good.
  for (size_t code = 0; code < 2; ++code) {
    const std::vector<int>& tasks = TasksOf(code);
    // The empty test keeps a row without usable ids from putting both films out, whatever the
    // saved data answers for an empty list.
    if (tasks.empty() || !SaveManager::currentData.IsTasksAllFinished(tasks)) continue;
    (code == 0 ? gai1 : gai2)->setWorldPosition((code == 0 ? gai11 : gai22)->worldPosition());
    (code == 0 ? btn_film1 : btn_film2)->gameObject()->setActive(true);
    (code == 0 ? gai111 : gai222)->BeginIn(0, 0);
  }
}

void GameFilm::SetData() {
  rules.Draw(engine::randomLogic());
  ShowDigits();
}

void GameFilm::ShowDigits() {
  for (size_t i = 0; i < buttonsList.size(); ++i)
    if (engine::Button* button = buttonsList[i].get()) ChangPot(*button, rules.numList[i]);
}

void GameFilm::ChangPot(engine::Button& button, int digit) {
  engine::GameObject* pictures = button.gameObject();
  for (size_t k = 0; k < pictures->childCount(); ++k) pictures->child(k)->setActive(static_cast<int>(k) == digit);
}

void GameFilm::Press(size_t digit) {
  // Once both films are out the digits are locked.
  if (inert() || finishLatched() || digit >= FilmRules::kDigits) return;
  rules.Press(digit);
  PlayEffectSound(kDigitSound);
  ChangPot(*buttonsList[digit], rules.numList[digit]);
  ChackWin();
}

// The revealing_ test matters in the half second between Reveal and Uncover: the tasks are still
// unfinished then, and a skip would otherwise reveal the same code a second time.
bool GameFilm::CodeOpen(size_t code) const {
  const std::vector<int>& tasks = TasksOf(code);
  return !tasks.empty() && !revealing_.at(code) && !SaveManager::currentData.IsTasksAllFinished(tasks);
}

void GameFilm::ChackWin() {
  // The start is reported before the code is looked at, so a press that spells nothing counts as a
  // start too.
  ReportStartOnce();
  const int code = rules.Code();
  if (code < 0 || !CodeOpen(static_cast<size_t>(code))) return;
  const std::array<int, 2>& clues = kClues[static_cast<size_t>(code)];
  if (!SaveManager::currentData.IsTasksAllFinished(std::vector<int>(clues.begin(), clues.end()))) {
    UIManager::ShowClueNotFoundTip();
    // The base version is named on purpose: the override in this class would draw new digits and
    // lose the code the player has entered.
    MiniGameBase::SetToDefault();  // both flags; the digits stay
    return;
  }
  Reveal(static_cast<size_t>(code));
}

void GameFilm::Reveal(size_t code) {
  // Set before the report and the sequence, so that from here on CodeOpen refuses this code.
  revealing_[code] = true;
  // Each code is an attempt of its own, reported under its own label (the start went out as
  // Game_Film); the report clears both flags, so the next press reports the start again.
  ReportGameFinish(MiniGameListName(kFinishLabels[code]));
  // Both times count from the start of the sequence, so the film begins to fade in 1.5 s after the
  // lid starts to move.
  engine::tween::sequence(this)
      .insertCallback(0.5f, [this, code] { Uncover(code); })
      .insertCallback(2, [this, code] {
        PlayEffectSound(kFilmSound);
        (code == 0 ? gai111 : gai222)->BeginIn(1, 0);
      });
}

void GameFilm::Uncover(size_t code) {
  PlayEffectSound(kRevealSound);
  engine::GameObject* lid = (code == 0 ? gai1 : gai2).get();
  engine::tween::move(lid, (code == 0 ? gai11 : gai22)->worldPosition(), 1);
  // The tasks are reported before revealing_ is cleared below; in the other order the code would
  // look open again in between.
  EventCenter::Emit(CustomType::Finish_Tasks, IntList(TasksOf(code)));
  for (int tip : kTips[code]) EventCenter::Emit(CustomType::Finish_Tip, tip);
  (code == 0 ? btn_film1 : btn_film2)->gameObject()->setActive(true);
  revealing_[code] = false;
  // CodeOpen is false for a code under way, so revealing_ is asked as well. When a skip reveals
  // both, the first Uncover still finds the second one pending, saves and returns; the second
  // finds nothing left and goes on to the finish.
  if (CodeOpen(0) || CodeOpen(1) || revealing_[0] || revealing_[1]) {
    // Saved at once: a kill before an unrelated save would lose the film's tasks and hints.
    EventCenter::Emit(CustomType::Save_Data, true, false);
    return;
  }
  // Both films out: the digits lock and the row's finish (its grants and save) runs once.
  if (LatchFinish()) FinishGame();
}

void GameFilm::OnFilm(size_t film) {
  if (SaveManager::currentData.IsTaskFinished(kStoryTasks.at(film))) return;
  AvgManager::Instance()->ExcuteFunction(kStoryFunctions[film], std::nullopt, std::nullopt);
}

// Only the digits are drawn anew. The task lists and revealing_ are left alone, so a reveal
// already scheduled still runs to its end.
void GameFilm::SetToDefault() {
  if (inert() || !BeginReset()) return;
  SetData();
}

void GameFilm::Skip() {
  if (inert() || finishLatched()) return;
  int shown = -1;
  for (size_t code = 0; code < 2; ++code) {
    if (!CodeOpen(code)) continue;
    // The start report and the base skip are repeated for each code, because the report inside
    // Reveal clears both flags.
    ReportStartOnce();
    MiniGameBase::Skip();
    Reveal(code);
    shown = static_cast<int>(code);
  }
  if (shown < 0) return;
  // The digits show the last code revealed: with both open that is index 1, so the panel reads 8 4
  // 0 4 7 1. If no code was open the digits stay as they were.
  rules.Show(shown);
  ShowDigits();
}
