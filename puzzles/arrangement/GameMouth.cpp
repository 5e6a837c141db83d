/*
 * Runs a puzzle in which three of a row of buttons must be pressed, whatever their order.
 * OnPatternClick toggles a button in rules and moves it to match, and the press that fills the set
 * schedules ChackWin, which judges the set as it stands when the delay is over. A wrong set goes
 * back through ResetsGame, while a win and a skip share PressAllIn and FinishGame. isWin is raised
 * before either of those runs and is not lowered again.
 */
#include "puzzles/arrangement/GameMouth.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "ui/UIManager.h"

// Keeps the two records in step: a button is in numList once while its flag is true and absent
// while it is false. An index outside the flags throws from at() before anything changes.
bool MouthRules::Toggle(int i) {
  const size_t at = static_cast<size_t>(i);
  const bool in = !btnDownList.at(at);
  if (in)
    numList.push_back(i);
  else
    numList.erase(std::remove(numList.begin(), numList.end(), i), numList.end());
  btnDownList[at] = in;
  return in;
}

MouthRules::Verdict MouthRules::Judge() const {
  if (numList.size() < winList.size()) return Verdict::Incomplete;
  // Membership is enough for an exact match, because numList holds no duplicates and Full stops
  // taps at three. {4, 2, 3} is Right; {2, 3, 5} is Wrong on reaching 5.
  for (int pressed : numList)
    if (std::find(winList.begin(), winList.end(), pressed) == winList.end()) return Verdict::Wrong;
  return Verdict::Right;
}

void MouthRules::Reset() {
  numList.clear();
  // The flags are overwritten, not removed, so there is still one per button for the next Toggle.
  std::fill(btnDownList.begin(), btnDownList.end(), false);
}

void GameMouth::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("buttonsList", buttonsList);
  r.field("clickList", clickList);
  r.field("clickFalseList", clickFalseList);
  r.field("animator", animator);
  r.field("isWin", isWin);
}

void GameMouth::awake() {
  PuzzleGame::awake();
  const size_t buttons = buttonsList.size();
  if (buttons < kMinButtons) {
    RejectTemplate("buttonsList", "at least five pattern buttons are needed, not " + std::to_string(buttons));
    return;
  }
  if (clickList.size() != buttons || clickFalseList.size() != buttons) {
    RejectTemplate("clickList, clickFalseList", "one pressed-in and one pulled-out place per button are needed");
    return;
  }
  for (size_t i = 0; i < buttons; ++i) {
    const std::string index = "[" + std::to_string(i) + "]";
    engine::Button* button = buttonsList[i].get();
    if (!button)
      RejectTemplate("buttonsList" + index, "no Button");
    else if (button->gameObject()->childCount() == 0)
      RejectTemplate("buttonsList" + index, "no pressed mark (child 0)");
    RequireObject(clickList[i], "clickList" + index);
    RequireObject(clickFalseList[i], "clickFalseList" + index);
  }
  if (!animator.get()) RejectTemplate("animator", "no Animator");
  if (inert()) return;
  // The default rules hold no flags at all, so without this the first Toggle would throw.
  rules = MouthRules(buttons);
  animator->setEnabled(false);
}

void GameMouth::start() {
  if (inert()) return;
  for (size_t i = 0; i < buttonsList.size(); ++i)
    buttonsList[i]->onClick.addListener([this, i] { OnPatternClick(static_cast<int>(i)); });
}

void GameMouth::OnPatternClick(int index) {
  // Full keeps the set fixed while its judgement is pending: no fourth press, and no pulling out
  // of the third.
  if (inert() || isWin || rules.Full() || index < 0 || index >= static_cast<int>(buttonsList.size())) return;
  const size_t i = static_cast<size_t>(index);
  PlayEffectSound(kPressSound);
  const bool in = rules.Toggle(index);
  ShowMark(i, in);
  MoveTo(i, in ? clickList[i] : clickFalseList[i], kMoveSeconds);
  if (rules.Full()) engine::tween::sequence(this).insertCallback(kJudgeDelay, [this] { ChackWin(); });
}

void GameMouth::ChackWin() {
  // A skip that came first has finished the mouth; a reset in the second before emptied the set.
  if (inert() || isWin || finishLatched()) return;
  const MouthRules::Verdict verdict = rules.Judge();
  if (verdict == MouthRules::Verdict::Incomplete) return;
  // Comes after the Incomplete exit, so a judgement that finds an emptied set reports no start.
  ReportStartOnce();
  if (verdict == MouthRules::Verdict::Wrong) {
    UIManager::ShowTip(kWrongSet);
    ResetsGame();
    return;
  }
  if (!PassClueGate(OnClueMissing::OwnReset)) return;  // every pattern out, both flags cleared
  // Raised only past the clue gate, so a right set without the clue leaves the buttons usable.
  isWin = true;
  engine::log::error("游戏成功！", gameObject()->path());
  PressAllIn();
  FinishGame();
}

void GameMouth::FinishGame() {
  ReportFinish();
  GrantFinish();
  if (engine::Animator* played = animator.get()) played->setEnabled(true);
}

void GameMouth::SetToDefault() {
  if (inert()) return;
  // The finish runs at once with the win, so a reset after it spoils no ending: the patterns come
  // out as before the win, and isWin keeps the taps ignored.
  if (!isWin && !BeginReset()) return;
  ResetsGame();
}

void GameMouth::Skip() {
  if (inert() || isWin || !BeginSkip()) return;
  isWin = true;
  PressAllIn();
  FinishGame();
}

void GameMouth::ResetsGame() {
  // Has to read numList before Reset empties it; with nothing pressed the reset is silent.
  if (!rules.numList.empty()) PlayEffectSound(kPressSound);
  rules.Reset();
  // Goes over the buttons rather than numList, because PressAllIn moves patterns in without
  // entering them in the rules.
  for (size_t i = 0; i < buttonsList.size(); ++i) {
    MoveTo(i, clickFalseList[i], kMoveSeconds);
    ShowMark(i, false);
  }
  // The qualified name calls the base version directly. A virtual call would come back to this
  // class's SetToDefault and from there into ResetsGame again.
  MiniGameBase::SetToDefault();
}

void GameMouth::PressAllIn() {
  for (size_t i = 0; i < buttonsList.size(); ++i) MoveTo(i, clickList[i], kWinMoveSeconds);
}

void GameMouth::MoveTo(size_t button, const engine::Handle<engine::GameObject>& place, float seconds) {
  engine::Button* pattern = buttonsList[button].get();
  engine::GameObject* at = place.get();
  if (!pattern || !at) return;
  // A pattern turned back before its move ended goes the other way from where it is.
  engine::tween::killTweensOf(pattern->gameObject());
  engine::tween::move(pattern->gameObject(), at->worldPosition(), seconds);
}

void GameMouth::ShowMark(size_t button, bool shown) {
  if (engine::Button* pattern = buttonsList[button].get()) pattern->gameObject()->child(0)->setActive(shown);
}
