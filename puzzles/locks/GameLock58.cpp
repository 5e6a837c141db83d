/*
 * Steps three digit wheels on button clicks and finishes the puzzle when the digits match a code.
 * The digits live in `rules`, and the pictures are redrawn from them after each change and never
 * read back. awake() checks the template and fills the image and sprite lists that ShowDigits()
 * reads, then start() connects the clicks. A solve and a skip both end in FinishGame(), and isWin
 * closes stepping, reset and skip afterwards.
 */
#include "puzzles/locks/GameLock58.h"

#include "engine/platform/log.h"
#include "puzzles/common/PuzzlePictures.h"

void Lock58Rules::Step(size_t wheel) {
  int& digit = location.at(wheel);
  digit = digit >= 9 ? 0 : digit + 1;
}

void GameLock58::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("games", games);
  r.field("btns", btns);
  r.field("isWin", isWin);
}

void GameLock58::awake() {
  PuzzleGame::awake();
  if (games.size() != Lock58Rules::kWheels || btns.size() != games.size()) {
    RejectTemplate("games, btns", "three wheels and three buttons in the same order are needed");
    return;
  }
  for (size_t i = 0; i < games.size(); ++i) {
    const std::string where = "games[" + std::to_string(i) + "]";
    engine::Image* image = RequireComponent<engine::Image>(RequireObject(games[i], where), where);
    // An empty handle is stored when the Image is missing, so that an index in wheelImages_ stays
    // the wheel's index.
    wheelImages_.push_back(image ? image->handleAs<engine::Image>() : engine::Handle<engine::Image>());
    if (!btns[i].get()) RejectTemplate("btns[" + std::to_string(i) + "]", "no Button");
  }
  if (inert()) return;
  sprites_ = LoadPicturesByNumber(spriteDir, kFirstPicture, kPictures, gameObject());
  ShowDigits();
}

void GameLock58::start() {
  if (inert()) return;
  for (size_t i = 0; i < btns.size(); ++i)
    if (engine::Button* button = btns[i].get()) button->onClick.addListener([this, i] { StepWheel(i); });
}

void GameLock58::StepWheel(size_t wheel) {
  if (inert() || isWin) return;
  PlayEffectSound(kStepSound);
  rules.Step(wheel);
  ShowDigits();
  // The test follows the redraw, so the player sees the winning digits: at 1 6 3 a tap on the last
  // wheel shows 1 6 4 and then matches.
  ChackWin();
}

void GameLock58::ChackWin() {
  ReportStartOnce();
  if (!rules.Matches()) return;
  // isWin is still false when the gate refuses, so the wheels go on turning. The next tap breaks
  // the match, and ten taps on one wheel bring it back.
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the digits stay
  engine::log::error("游戏成功！", gameObject()->path());
  isWin = true;
  FinishGame();
}

void GameLock58::FinishGame() {
  RunStoryFunction(kStoryFunction);
  ReportFinish();
  GrantFinish();
}

void GameLock58::SetToDefault() {
  if (isWin || !BeginReset()) return;
  rules.Reset();
  ShowDigits();
}

void GameLock58::Skip() {
  if (isWin || !BeginSkip()) return;
  rules.Solve();
  ShowDigits();
  isWin = true;
  FinishGame();
}

void GameLock58::ShowDigits() {
  for (size_t i = 0; i < wheelImages_.size(); ++i) {
    engine::Image* image = wheelImages_[i].get();
    if (!image) continue;
    // The digit is also the index into sprites_, so digit 4 takes the fifth entry. The bounds test
    // on the next line covers a list shorter than ten.
    const size_t digit = static_cast<size_t>(rules.location[i]);
    image->sprite = digit < sprites_.size() ? sprites_[digit] : nullptr;
    // A missing picture leaves its wheel empty rather than a blank plate.
    image->setEnabled(image->sprite != nullptr);
  }
}
