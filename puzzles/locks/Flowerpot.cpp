/*
 * A tap steps one spot's number in `rules`, plays the sound, redraws that spot and then tests the
 * pattern. The numbers in `rules.numList` are the state and the marks are only drawn from them, so
 * any change there has to be followed by a redraw. A win and a skip meet in `Solved`, which sets
 * `isWin`, and that flag then turns away taps, resets and further skips.
 */
#include "puzzles/locks/Flowerpot.h"

#include "engine/platform/log.h"
#include "engine/tween/tween.h"

void FlowerpotRules::Tap(size_t spot) {
  int& state = numList.at(spot);
  // Runs 0, 1, 2, 0; `>=` also brings a number above 2 back to 0.
  state = state >= kStates - 1 ? 0 : state + 1;
}

void FlowerpotRules::Draw(engine::Random& random) {
  for (int& state : numList) state = random.range(0, kStates);
}

void Flowerpot::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("buttonsList", buttonsList);
  r.field("table", table);
  r.field("isWin", isWin);
}

void Flowerpot::awake() {
  PuzzleGame::awake();
  if (buttonsList.size() != FlowerpotRules::kSpots) {
    RejectTemplate("buttonsList", "ten spots are needed");
    return;
  }
  for (size_t i = 0; i < buttonsList.size(); ++i) {
    const std::string where = "buttonsList[" + std::to_string(i) + "]";
    engine::Button* button = buttonsList[i].get();
    if (!button) {
      RejectTemplate(where, "no Button");
    } else if (button->gameObject()->childCount() < 2) {
      RejectTemplate(where, "a spot needs two children, its marks");
    }
  }
  RequireObject(table, "table");
}

void Flowerpot::start() {
  if (inert()) return;
  rules.Draw(engine::randomLogic());
  ShowAll();
  for (size_t i = 0; i < buttonsList.size(); ++i) buttonsList[i]->onClick.addListener([this, i] { TapSpot(i); });
}

void Flowerpot::TapSpot(size_t spot) {
  if (inert() || isWin) return;
  rules.Tap(spot);
  PlayEffectSound(kTapSound);
  ChangPot(spot);
  ChackWin();
}

void Flowerpot::ChackWin() {
  ReportStartOnce();
  if (!rules.Matches()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the spots stay
  engine::log::error("游戏成功！", gameObject()->path());
  Solved();
}

void Flowerpot::Solved() {
  // Set before the one-second wait, so no tap or reset can change the pattern while the story
  // function is pending.
  isWin = true;
  engine::tween::sequence(this).insertCallback(kStoryAfter, [this] {
    RunStoryFunction(kStoryFunction);
    table->setActive(true);
  });
  // Runs at once, without waiting for the callback above.
  FinishGame();
}

void Flowerpot::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void Flowerpot::SetToDefault() {
  // `isWin` is tested first, so after a win `BeginReset` is not even called.
  if (isWin || !BeginReset()) return;
  rules.Draw(engine::randomLogic());
  ShowAll();
}

void Flowerpot::Skip() {
  if (isWin || !BeginSkip()) return;
  rules.Solve();
  ShowAll();
  Solved();
}

void Flowerpot::ChangPot(size_t spot) {
  engine::GameObject* go = buttonsList[spot]->gameObject();
  const int state = rules.numList[spot];
  // State 2 equals neither 0 nor 1, so both marks are hidden.
  for (size_t k = 0; k < go->childCount(); ++k) go->child(k)->setActive(static_cast<int>(k) == state);
}

void Flowerpot::ShowAll() {
  for (size_t i = 0; i < buttonsList.size(); ++i) ChangPot(i);
}
