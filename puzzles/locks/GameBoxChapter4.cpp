/*
 * A press moves one button to its next picture, redraws it and tests whether the whole row is on
 * picture 0. `rules.index` and `rules.pictures` run parallel to `buttonsList` and are filled in
 * `awake`, before `start` connects the clicks. The win and the skip both end in `OpenLid`, which
 * sets `isWin` and so closes the lock to presses, resets and skips.
 */
#include "puzzles/locks/GameBoxChapter4.h"

#include <algorithm>

#include "engine/tween/tween.h"

void BoxChapter4Rules::Press(size_t button) {
  int& at = index.at(button);
  // With four pictures the index runs 0, 1, 2, 3, 0; the count is per button, so buttons in one
  // row may wrap at different points.
  at = at + 1 >= pictures.at(button) ? 0 : at + 1;
}

bool BoxChapter4Rules::Matches() const {
  // True for an empty row as well, which is why `awake` rejects an empty `buttonsList`.
  return std::all_of(index.begin(), index.end(), [](int at) { return at == 0; });
}

void BoxChapter4Rules::Draw(engine::Random& random) {
  for (int& at : index) at = random.range(0, kStartPictures);
}

void GameBoxChapter4::reflect(engine::Reflector& r) {
  PuzzleGame::reflect(r);
  r.field("buttonsList", buttonsList);
  r.field("gai", gai);
  r.field("target", target);
  r.field("isWin", isWin);
}

void GameBoxChapter4::awake() {
  PuzzleGame::awake();
  if (buttonsList.empty()) RejectTemplate("buttonsList", "no buttons");
  for (size_t i = 0; i < buttonsList.size(); ++i) {
    const std::string where = "buttonsList[" + std::to_string(i) + "]";
    engine::Button* button = buttonsList[i].get();
    if (!button) {
      RejectTemplate(where, "no Button");
      // There is no object whose children could be counted, so this button adds no entry to
      // `rules.pictures`.
      continue;
    }
    const size_t pictures = button->gameObject()->childCount();
    // The start is drawn from the first three pictures: a button with fewer could start on none.
    if (pictures < static_cast<size_t>(BoxChapter4Rules::kStartPictures))
      RejectTemplate(where, "a button needs three pictures or more, it has " + std::to_string(pictures));
    rules.pictures.push_back(static_cast<int>(pictures));
  }
  if (NewTranSparency* fade = RequireComponent<NewTranSparency>(RequireObject(gai, "gai"), "gai"))
    lidFade_ = fade->handleAs<NewTranSparency>();
  RequireObject(target, "target");
  if (inert()) return;
  // Must come before `Draw`, which fills only the entries that exist and would draw nothing into
  // an empty list.
  rules.index.assign(buttonsList.size(), 0);
  rules.Draw(engine::randomLogic());
  ShowAll();
}

void GameBoxChapter4::start() {
  if (inert()) return;
  for (size_t i = 0; i < buttonsList.size(); ++i) buttonsList[i]->onClick.addListener([this, i] { Press(i); });
}

void GameBoxChapter4::Press(size_t button) {
  if (inert() || isWin) return;
  PlayEffectSound(kPressSound);
  rules.Press(button);
  ChangGo(button);
  ChickWin();
}

void GameBoxChapter4::ChickWin() {
  ReportStartOnce();
  if (!rules.Matches()) return;
  if (!PassClueGate(OnClueMissing::ClearBothFlags)) return;  // the pictures stay
  OpenLid();
}

void GameBoxChapter4::OpenLid() {
  isWin = true;
  PlayEffectSound(kOpenSound);
  // The slide ends at 1.5 s and the fade starts at 2 s, so the lid rests on `target` for half a
  // second before it fades.
  engine::tween::move(gai.get(), target->worldPosition(), kSlideTime);
  engine::tween::sequence(this).insertCallback(kFadeAt, [this] { lidFade_->BeginOut(kFadeTime, 0); });
  FinishGame();
}

void GameBoxChapter4::FinishGame() {
  ReportFinish();
  GrantFinish();
}

void GameBoxChapter4::SetToDefault() {
  if (isWin || !BeginReset()) return;
  rules.Draw(engine::randomLogic());
  ShowAll();
}

void GameBoxChapter4::Skip() {
  if (isWin || !BeginSkip()) return;
  // `Solve` keeps the list's length, so `ShowAll` still finds an index for each button.
  rules.Solve();
  ShowAll();
  OpenLid();
}

void GameBoxChapter4::ChangGo(size_t button) {
  engine::GameObject* go = buttonsList[button]->gameObject();
  for (size_t k = 0; k < go->childCount(); ++k) go->child(k)->setActive(static_cast<int>(k) == rules.index[button]);
}

void GameBoxChapter4::ShowAll() {
  for (size_t i = 0; i < buttonsList.size(); ++i) ChangGo(i);
}
