/*
 * Collects button presses into a list and judges them once seven are in. Each click goes through
 * Press, which plays the call and records the button, then through ChickWin, which either waits,
 * empties the list for another attempt or goes on to Win. The skip enters at Win too, so finish,
 * snakes and delayed leave have a single path. isWin is the shared latch that Press and Skip test
 * before doing anything.
 */
#include "puzzles/sequence/FoKanSnake.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "ui/UIManager.h"

bool FoKanSnakeRules::Matches() const {
  // Complete() must come first: it fixes the length at seven, so std::equal cannot read past the
  // end of winList.
  return Complete() && std::equal(nawList.begin(), nawList.end(), winList.begin());
}

void FoKanSnake::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("buttonsList", buttonsList);
  r.field("snake1", snake1);
  r.field("snake2", snake2);
  r.field("isWin", isWin);
}

void FoKanSnake::awake() {
  PuzzleGame::awake();
  if (buttonsList.size() != FoKanSnakeRules::kButtons) {
    RejectTemplate("buttonsList", "seven call buttons are needed");
    return;
  }
  for (size_t i = 0; i < buttonsList.size(); ++i)
    if (!buttonsList[i].get()) RejectTemplate("buttonsList[" + std::to_string(i) + "]", "no Button");
  if (!snake1.get()) RejectTemplate("snake1", "no Animator");
  if (!snake2.get()) RejectTemplate("snake2", "no Animator");
}

void FoKanSnake::start() {
  if (inert()) return;
  for (size_t i = 0; i < buttonsList.size(); ++i)
    buttonsList[i]->onClick.addListener([this, i] { Press(static_cast<int>(i)); });
}

void FoKanSnake::Press(int button) {
  if (inert() || isWin) return;
  PlayEffectSound(FoKanSnakeRules::calls.at(static_cast<size_t>(button)));
  rules.Press(button);
  ChickWin();
}

void FoKanSnake::ChickWin() {
  ReportStartOnce();
  // A wrong early press gives no sign until the seventh, when the whole list is compared.
  if (!rules.Complete()) return;
  if (!rules.Matches()) {
    UIManager::ShowTip(kWrongOrder);
    ResetNewGame();
    return;
  }
  if (!PassClueGate(OnClueMissing::Nothing)) {
    ResetNewGame();  // after the clue toast: a new attempt
    return;
  }
  Win();
}

void FoKanSnake::Win() {
  FinishGame();
  isWin = true;
  TriggerSnakes(kSnakeMove);
  engine::tween::sequence(this).insertCallback(kLeaveAfter, [this] { OutScene(); });
}

void FoKanSnake::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void FoKanSnake::ResetNewGame() {
  rules.Reset();
  // The qualified name calls the base's version directly. A virtual call would land in this
  // class's SetToDefault, which itself calls ResetNewGame.
  MiniGameBase::SetToDefault();
}

void FoKanSnake::SetToDefault() {
  if (!BeginReset()) return;
  ResetNewGame();
  UIManager::ShowTip(kResetDone);
  TriggerSnakes(kSnakeEye);
}

void FoKanSnake::Skip() {
  if (isWin || !BeginSkip()) return;
  Win();
}

void FoKanSnake::TriggerSnakes(const char* trigger) {
  snake1->setTrigger(trigger);
  snake2->setTrigger(trigger);
}
